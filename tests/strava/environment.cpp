// The per-user folders of this test program are its own before any test runs (the main of every
// test program sees to it), so the process-wide caches never touch the real home.
#include <cstdlib>

#include "strava/temp_dir.h"

namespace corvanta::strava::testing {

const std::filesystem::path& state_home() {
    static const std::filesystem::path home = std::getenv("XDG_STATE_HOME");
    return home;
}

}  // namespace corvanta::strava::testing
