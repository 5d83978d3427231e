#pragma once
// A small filesystem of its own for a test: a tmpfs of the given size mounted on a fresh folder
// (read-only when asked), unmounted and removed again at the end. Needs the right to mount (root
// here and in CI); `ok()` is false where the test must skip.
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace corvanta::testing {

class SmallDisk {
public:
    SmallDisk(const std::string& name, std::uint64_t bytes, bool read_only = false)
        : dir_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        std::error_code ec;
        std::filesystem::create_directories(dir_, ec);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        mounted_ = ::mount("tmpfs", dir_.c_str(), "tmpfs", read_only ? MS_RDONLY : 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    [[nodiscard]] bool ok() const { return mounted_; }
    [[nodiscard]] const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path dir_;
    bool mounted_ = false;
};

}  // namespace corvanta::testing
