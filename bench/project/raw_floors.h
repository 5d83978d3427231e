#pragma once
// The floors the project benchmarks compare with: a file's bytes read into a buffer kept between
// reads, and the same bytes written to a temporary beside the file, flushed to disk and renamed
// over it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace corvanta::bench {

inline void raw_read(const std::filesystem::path& file, std::string& buffer) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t got = 0;
    for (ssize_t n = 1; n > 0 && got < buffer.size(); got += static_cast<std::size_t>(n))
        n = ::read(fd, buffer.data() + got, buffer.size() - got);
    ::close(fd);
    benchmark::DoNotOptimize(buffer.data());
}

// With `sync_folder`, the folder is flushed after the rename too, as a save does so that the new
// name survives a crash.
inline void raw_write_replace(const std::filesystem::path& folder, const std::string& text, bool sync_folder = false) {
    const std::filesystem::path tmp = folder / "raw.tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::size_t done = 0;
    for (ssize_t n = 1; n > 0 && done < text.size(); done += static_cast<std::size_t>(n))
        n = ::write(fd, text.data() + done, text.size() - done);
    ::fsync(fd);
    ::close(fd);
    std::filesystem::rename(tmp, folder / "raw.cvproj");
    if (!sync_folder) return;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dir);
    ::close(dir);
}

}  // namespace corvanta::bench
