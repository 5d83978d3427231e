#pragma once
// Readers that take a path get the input through a file in memory of this process's own.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <utility>

namespace corvanta::fuzz {

// A path of its own for a reader that needs a name of a given form (a folder must exist).
struct ScratchPath {
    std::string path;
};

class ScratchFile {
public:
    ScratchFile(const std::uint8_t* data, std::size_t size, const char* extension)
        : ScratchFile(data, size, ScratchPath{"/dev/shm/corvanta-fuzz-" + std::to_string(::getpid()) + extension}) {}
    ScratchFile(const std::uint8_t* data, std::size_t size, ScratchPath at) : path_(std::move(at.path)) {
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        if (!f) return;
        written_ = std::fwrite(data, 1, size, f) == size;
        written_ = std::fclose(f) == 0 && written_;
    }
    ~ScratchFile() { ::unlink(path_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    bool ok() const { return written_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool written_ = false;
};

}  // namespace corvanta::fuzz
