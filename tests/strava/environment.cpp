// Points the per-user folders of this test program at a scratch folder before any test runs, so
// the process-wide caches never touch the real home.
#include <cstdlib>

#include "strava/temp_dir.h"

namespace corvanta::strava::testing {
namespace {

struct StateHome {
    ScratchDir dir;
    StateHome() { ::setenv("XDG_STATE_HOME", dir.path().c_str(), 1); }
};

StateHome& home() {
    static StateHome h;
    return h;
}

const bool installed = (home(), true);

}  // namespace

const std::filesystem::path& state_home() { return home().dir.path(); }

}  // namespace corvanta::strava::testing
