#pragma once
// Every test process works in its own folders, so nothing touches the user's preferences.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "common/process_temp_dir.h"

namespace corvanta::app::testing {

inline std::filesystem::path test_home() {
    static const std::filesystem::path home = [] {
        static const corvanta::testing::ProcessTempDir owned("cv_app_test_");
        const auto& dir = owned.path();
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        return dir;
    }();
    return home;
}

}  // namespace corvanta::app::testing
