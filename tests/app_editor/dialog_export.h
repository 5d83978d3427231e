#pragma once
// Exports through the editor's own dialog: the settings a returning user remembers for a small and
// quick file, and the dialog's Export button pressed and waited on.
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

#include "common/app_state_access.h"
#include "journey_editor.h"

namespace corvanta::app::editor_testing {

// Remembered from an earlier export: 720p, the smallest file, no hardware encoder, into `folder`.
inline void remember_quick_export(preferences::AppPreferences& p, const fs::path& folder) {
    preferences::LastExportSettings last;
    last.quality = ExportQuality::Low720p;
    last.quality_level = ExportQualityLevel::Smallest;
    last.hardware_acceleration = false;
    p.export_.last_settings = last;
    p.export_.output_dir = folder;
    fs::create_directories(folder);
}

// Starts the open dialog with its Export button and waits for the file; empty when it was not made.
// Export pressed in the open dialog and the export waited on: the file or folder written, or
// none with the failure it ended with in `failure`.
inline fs::path export_ended(Driver& d, std::string& failure) {
    using namespace std::chrono_literals;
    namespace access = ::corvanta::testing;
    EXPECT_TRUE(d.click("export_start"));
    EXPECT_TRUE(run_until(
        d, [](const AppState& s) { return access::export_running(s); }, 5s));
    EXPECT_TRUE(run_until(
        d, [](const AppState& s) { return !access::export_running(s); }, corvanta::testing::kHangGuard));
    return access::completed_export(d.state(), failure);
}

inline fs::path export_from_dialog(Driver& d) {
    namespace access = ::corvanta::testing;
    EXPECT_TRUE(access::export_dialog_open(d.state()));
    if (!access::export_dialog_open(d.state())) return {};
    std::string failure;
    fs::path made = export_ended(d, failure);
    EXPECT_FALSE(made.empty()) << failure;
    return made;
}

}  // namespace corvanta::app::editor_testing
