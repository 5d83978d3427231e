#pragma once
// A scratch folder owned by one test process and removed when the process ends. CTest runs every
// test case in a process of its own, so folders that outlive their process pile up by the hundred.
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace corvanta::testing {

class ProcessTempDir {
public:
    explicit ProcessTempDir(std::string_view prefix)
        : path_(std::filesystem::temp_directory_path() / (std::string(prefix) + std::to_string(::getpid()))) {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        std::filesystem::create_directories(path_);
    }
    ~ProcessTempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ProcessTempDir(const ProcessTempDir&) = delete;
    ProcessTempDir& operator=(const ProcessTempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace corvanta::testing
