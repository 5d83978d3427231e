// The main of every test program. Before any test runs, HOME and the XDG folders point into a
// folder of this process, so a test that forgets to ask for a home of its own still never reads
// or overwrites the preferences, autosaves, presets or terms acceptance of the user who runs it.
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/private_home.h"
#include "common/process_temp_dir.h"
#include "core/allocator_tuning.h"
#include "gpu/rasterizer_threads.h"

namespace corvanta::testing {
namespace {

const ProcessTempDir& owned_home() {
    static const ProcessTempDir dir("cv_test_home_");
    return dir;
}

void point_home_at(const std::filesystem::path& home) {
    namespace fs = std::filesystem;
    const auto set = [&](const char* variable, const fs::path& folder) {
        fs::create_directories(folder);
        ::chmod(folder.c_str(), 0700);
        ::setenv(variable, folder.c_str(), 1);
    };
    set("HOME", home);
    set("XDG_CONFIG_HOME", home / ".config");
    set("XDG_DATA_HOME", home / ".local/share");
    set("XDG_STATE_HOME", home / ".local/state");
    set("XDG_CACHE_HOME", home / ".cache");
    set("XDG_RUNTIME_DIR", home / "run");
}

}  // namespace

const std::filesystem::path& private_home() { return owned_home().path(); }

}  // namespace corvanta::testing

int main(int argc, char** argv) {
    // As the program does: large blocks are mapped and returned on free, so a process that runs
    // export after export stays as small as the editor does instead of keeping each one's peak.
    corvanta::tune_allocator_for_frames();
    // As the program does, so its exports' GL contexts are made as they are there.
    corvanta::gpu::prepare_rasterizer_threads();
    corvanta::testing::point_home_at(corvanta::testing::private_home());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
