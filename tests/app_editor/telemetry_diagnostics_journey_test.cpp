// The telemetry diagnostics file, exported from the Files tab's "Export Diagnostics" button with
// the save dialog answered by the stand-in zenity, and read back: the file named after the merge,
// every sample of every track, the tracks before the merge, and a failed write reported.
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "core/json/value.h"
#include "journey_steps.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class TelemetryDiagnosticsJourney : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;

    // A returning user who adds more than one ride to a project.
    ui::Application<AppState, Message> application() {
        JourneyStart start;
        start.preferences = [](preferences::AppPreferences& p) { p.labs.multi_track_telemetry = true; };
        return journey_editor(opener, start);
    }

    // The Files tab's button pressed and the dialog answered with `file`; the notice it leaves.
    std::string export_to(Driver& d, const fs::path& file) {
        zenity.answer_save(file);
        const auto before = d.state().notice_sequence;
        EXPECT_TRUE(d.click("Export Diagnostics"));
        EXPECT_TRUE(run_until(d, [&](const AppState& s) { return s.notice_sequence != before; }));
        return d.state().editor.status_notice ? d.state().editor.status_notice->text : std::string();
    }
};

TEST_F(TelemetryDiagnosticsJourney, WrittenFromTheFilesTabAndReadBack) {
    JourneyDriver d(application());
    open_clip_and_ride(d, zenity, make_clip("diagnostics.mp4", 2), make_gpx("diagnostics_a.gpx", 40));
    ASSERT_TRUE(d.click("rail_Files"));

    const fs::path first = test_home() / "diagnostics" / "one ride.json";
    fs::create_directories(first.parent_path());
    fs::remove(first);
    const bool unsaved = d.state().lifecycle.has_unsaved_changes;
    const auto steps = d.state().lifecycle.undo_manager.undo_depth();
    EXPECT_EQ(export_to(d, first), "Exported telemetry diagnostics to " + first.string());
    EXPECT_NE(zenity.calls().find("--filename=telemetry-diagnostics.json"), std::string::npos) << zenity.calls();
    EXPECT_NE(zenity.calls().find("--file-filter=Telemetry diagnostics | *.[jJ][sS][oO][nN]"), std::string::npos);
    // An export is no edit of the project.
    EXPECT_EQ(d.state().lifecycle.has_unsaved_changes, unsaved);
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_depth(), steps);

    const std::string text = read_all(first);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '}') << "no newline after the document";
    auto doc = json::parse(text);
    ASSERT_TRUE(doc) << doc.error().message;
    EXPECT_EQ(doc->find("schema")->as_string(), "corvanta.telemetry-diagnostics.v1");
    EXPECT_FALSE(doc->find("telemetry_auto_merged")->as_bool());
    EXPECT_TRUE(doc->find("pre_merge_tracks")->is_null());
    const auto& clips = doc->find("timeline_clips")->as_array();
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].find("filename")->as_string(), "diagnostics.mp4");
    const auto* runtime = doc->find("runtime_tracks");
    EXPECT_EQ(runtime->find("len")->as_uint(), 1u);
    const auto& entry = runtime->find("tracks")->as_array().at(0);
    EXPECT_EQ(entry.find("id")->as_string(), d.state().document.track_manager.entries[0].id.to_string());
    EXPECT_EQ(doc->find("primary_track")->as_string(), entry.find("id")->as_string());
    const auto* track = entry.find("track");
    EXPECT_EQ(track->find("point_count")->as_uint(), 40u);
    const auto& points = track->find("points")->as_array();
    ASSERT_EQ(points.size(), 40u);
    EXPECT_EQ(points[39].find("index")->as_uint(), 39u);
    EXPECT_EQ(points[0].find("timestamp")->as_string(), "2023-11-14T22:13:20+00:00");
    EXPECT_EQ(points[0].find("heart_rate")->as_uint(), 120u);

    // A second ride, merged: the file is offered under its merged name and keeps both rides as
    // they were before the merge.
    zenity.answer_telemetry(make_gpx("diagnostics_b.gpx", 20, 5));
    ASSERT_TRUE(d.click("Add Telemetry"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.track_manager.entries.size() == 2; }));
    ASSERT_TRUE(d.click("Merge Telemetry"));
    ASSERT_TRUE(d.state().document.tracks_merged);
    const fs::path merged = test_home() / "diagnostics" / "merged.json";
    fs::remove(merged);
    EXPECT_EQ(export_to(d, merged), "Exported telemetry diagnostics to " + merged.string());
    EXPECT_NE(zenity.calls().find("--filename=telemetry-diagnostics-merged.json"), std::string::npos) << zenity.calls();
    auto after = json::parse(read_all(merged));
    ASSERT_TRUE(after) << after.error().message;
    EXPECT_TRUE(after->find("telemetry_auto_merged")->as_bool());
    const auto* before_merge = after->find("pre_merge_tracks");
    ASSERT_FALSE(before_merge->is_null());
    EXPECT_EQ(before_merge->find("len")->as_uint(), 2u);
    std::vector<std::uint64_t> counts;
    for (const auto& t : before_merge->find("tracks")->as_array())
        counts.push_back(t.find("track")->find("point_count")->as_uint());
    EXPECT_EQ(counts, (std::vector<std::uint64_t>{40u, 20u}));

    // A folder that is not there: the failure is shown and nothing is written.
    const fs::path nowhere = test_home() / "no such folder" / "diagnostics.json";
    EXPECT_EQ(export_to(d, nowhere).rfind("Failed to export telemetry diagnostics: ", 0), 0u);
    EXPECT_EQ(d.state().editor.status_notice->kind, NoticeKind::Error);
    EXPECT_FALSE(fs::exists(nowhere));
    EXPECT_FALSE(fs::exists(nowhere.parent_path()));

    // Cancelled: no notice, no file.
    zenity.answer_save(fs::path{});
    const auto notices = d.state().notice_sequence;
    const auto calls = zenity.calls().size();
    ASSERT_TRUE(d.click("Export Diagnostics"));
    ASSERT_TRUE(run_until(d, [&](const AppState&) { return zenity.calls().size() > calls; }));
    d.settle(std::chrono::milliseconds(500));
    EXPECT_EQ(d.state().notice_sequence, notices);
}

}  // namespace
}  // namespace corvanta::app
