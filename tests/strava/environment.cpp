// The per-user folders of every test program point at a home of its own before any test runs
// (tests/common/private_home_main.cpp); the process-wide caches live in its state folder.
#include <cstdlib>

#include "strava/temp_dir.h"

namespace corvanta::strava::testing {

const std::filesystem::path& state_home() {
    static const std::filesystem::path home = [] {
        const char* state = std::getenv("XDG_STATE_HOME");
        return std::filesystem::path(state ? state : "");
    }();
    return home;
}

}  // namespace corvanta::strava::testing
