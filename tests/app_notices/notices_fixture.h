/*
 * Gives a test process its own home and XDG folders, builds an initial state inside them, and
 * supplies an update manager whose answers are set in advance. fresh_state goes through test_home
 * first, so the environment already points at the temporary folders when the state is built. A
 * test fills in the fake manager's results, hands it to a state with install_updater, and
 * afterwards reads which versions were applied.
 */
#pragma once
// A state in folders of the test's own, a scripted update manager and a recording analytics client.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/state/defaults.h"
#include "app/updater/update_manager.h"
#include "app/updater/updater.h"
#include "common/app_state_access.h"
#include "common/process_temp_dir.h"
#include "common/recording_analytics.h"

namespace corvanta::app::notices_testing {

namespace fs = std::filesystem;

// The first call makes the folder and sets the variables; later calls only return the same path.
// Tests in one process therefore share the folder and the files left in it.
inline fs::path test_home() {
    static const fs::path home = [] {
        static const corvanta::testing::ProcessTempDir owned("cv_notices_test_");
        const auto& dir = owned.path();
        ::setenv("HOME", dir.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        return dir;
    }();
    return home;
}

inline AppState fresh_state(preferences::AppPreferences prefs = {}) {
    test_home();
    return state::defaults::build_initial_state_from(std::move(prefs), false);
}

struct FakeUpdateManager final : updater::UpdateManager {
    Result<std::optional<updater::ReleaseDescriptor>> check_result = std::optional<updater::ReleaseDescriptor>{};
    std::vector<std::int32_t> progress;  // reported during the download
    Status download_result = ok();
    Status apply_result = ok();
    std::vector<std::string> applied;

    Result<std::optional<updater::ReleaseDescriptor>> check_for_updates() override { return check_result; }
    // Sends each progress value before returning, even when download_result is a failure, so a
    // download can be made to advance and then fail.
    Status download(const updater::ReleaseDescriptor&, std::shared_ptr<updater::ProgressChannel> channel) override {
        for (auto p : progress) channel->send(p);
        return download_result;
    }
    // The version is noted before the result is returned, so a failed apply is listed in applied
    // too.
    Status apply_and_restart(const updater::ReleaseDescriptor& release) override {
        applied.push_back(release.version);
        return apply_result;
    }
};

// Gives the state an updater with the fake manager (or none) on a fresh channel.
inline void install_updater(AppState& s, std::shared_ptr<updater::UpdateManager> manager) {
    ::corvanta::testing::install_updater(s, std::move(manager));
}

using ::corvanta::testing::RecordingAnalytics;
using ::corvanta::testing::TrackedEvent;

}  // namespace corvanta::app::notices_testing
