#pragma once
// Exports through the editor's own dialog: the settings a returning user remembers for a small and
// quick file, and the dialog's Export button pressed and waited on.
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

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
inline fs::path export_from_dialog(Driver& d) {
    using namespace std::chrono_literals;
    EXPECT_TRUE(d.state().export_session.dialog);
    if (!d.state().export_session.dialog) return {};
    EXPECT_TRUE(d.click("export_start"));
    EXPECT_TRUE(run_until(
        d, [](const AppState& s) { return s.export_session.status.in_progress(); }, 5s));
    EXPECT_TRUE(run_until(
        d, [](const AppState& s) { return !s.export_session.status.in_progress(); }, 180s));
    const auto& dialog = d.state().export_session.dialog;
    if (!dialog) return {};
    const auto* done = dialog->job_state.get_if<ExportJobState::Completed>();
    EXPECT_TRUE(done) << (d.state().export_session.status.is<ExportRunStatus::Failed>()
                              ? d.state().export_session.status.get_if<ExportRunStatus::Failed>()->message
                              : "not completed");
    return done ? done->output_path : fs::path{};
}

}  // namespace corvanta::app::editor_testing
