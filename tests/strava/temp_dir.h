#pragma once
// A private temporary folder, removed with everything in it.
#include <filesystem>
#include <string>
#include <unistd.h>

namespace corvanta::strava::testing {

class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "cv-strava-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The folder the process-wide caches of this test program live in ($XDG_STATE_HOME).
const std::filesystem::path& state_home();

}  // namespace corvanta::strava::testing
