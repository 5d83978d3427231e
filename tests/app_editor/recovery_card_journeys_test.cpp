// "Recover Unsaved Work" on the welcome screen after a kill: a Timed overlay comes back and the
// recovered window answers the pointer everywhere (through the real runtime, which the window asks
// for the cursor before it draws); a crash copy that cannot be read stays and is reported; the
// work comes back untitled and unsaved, as the killed session left it.
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "app/app.h"
#include "app/project_io/save_project.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "menu_driving.h"
#include "project/autosave.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::OverlayType;
using corvanta::project::VisibilityMode;

class RecoveryCard : public ScriptedPlayersJourney {
protected:
    void SetUp() override {
        ScriptedPlayersJourney::SetUp();
        std::error_code ec;
        fs::remove_all(*corvanta::project::autosave_folder(), ec);
    }
};

const compositor::layout::OverlayElement* first_of(const AppState& s, OverlayType kind) {
    for (const auto& e : s.document.overlay.layout.elements)
        if (e.overlay_type == kind) return &e;
    return nullptr;
}

// The autosave timer comes due and its write, done on a worker, is applied.
void autosave(Driver& d) {
    d.advance(31s, 500ms);
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.lifecycle.last_autosave.has_value(); }));
}

// The pointer over every part of the window, row by row, each move followed by the cursor query
// the window makes before it draws.
void sweep_pointer(Driver& d) {
    const ui::Size window = d.runtime().window();
    for (float y = 2; y < window.height; y += 9)
        for (float x = 2; x < window.width; x += 9) {
            d.move({x, y});
            (void)d.runtime().cursor();
        }
}

// The one crash copy the killed session left, read back as it lies on disk.
std::pair<fs::path, std::string> crash_copy() {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(*corvanta::project::autosave_folder()))
        if (e.path().extension() == ".autosave") files.push_back(e.path());
    EXPECT_EQ(files.size(), 1u);
    if (files.empty()) return {};
    std::ifstream in(files[0], std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return {files[0], bytes.str()};
}

TEST_F(RecoveryCard, ATimedOverlayComesBackAndThePointerGoesEverywhere) {
    zenity.answer_video(make_clip("timed_recovery.mp4", 1));
    zenity.answer_telemetry(make_gpx("timed_recovery.gpx", 120));
    ElementId heart{};
    double bar_start = 0, bar_end = 0;
    {
        // The session that is killed: nothing of it runs after the autosave.
        JourneyDriver killed(menu_application(opener, [](AppState&) {}));
        ASSERT_TRUE(click_menu(killed, "File", "New Project"));
        ASSERT_TRUE(killed.click("Open Video"));
        ASSERT_TRUE(run_until(killed, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));
        ASSERT_TRUE(click_menu(killed, "File", "Import Telemetry..."));
        ASSERT_TRUE(run_until(killed, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
        const auto* hr = first_of(killed.state(), OverlayType::HeartRate);
        ASSERT_TRUE(hr);
        heart = hr->id;
        ASSERT_TRUE(killed.click("rail_Overlays"));
        ASSERT_TRUE(killed.click("overlay_row." + heart.to_string()));
        ASSERT_TRUE(killed.click("Timed"));
        ASSERT_EQ(killed.state().editor.timeline_canvas.overlay_bars.size(), 1u);
        bar_start = killed.state().editor.timeline_canvas.overlay_bars[0].start;
        bar_end = killed.state().editor.timeline_canvas.overlay_bars[0].end;
        autosave(killed);
    }
    const auto [copy_path, copy_bytes] = crash_copy();
    ASSERT_FALSE(copy_bytes.empty());

    // The card is clicked wherever a user may click it: the editor that replaces the welcome
    // screen then lies under a pointer that has not moved.
    std::vector<ui::Point> clicks;
    {
        JourneyDriver probe(journey_editor(opener, {.crashed = true}));
        const auto card = probe.centre("Recover Unsaved Work");
        ASSERT_TRUE(card);
        ui::Node* n = probe.find("Recover Unsaved Work");
        const auto chain = ui::locate(probe.runtime().tree(), n->path, probe.runtime().widgets(), {0, 0, 1e6f, 1e6f});
        ui::Rect r;
        for (const auto& p : chain)
            if (p.node->kind == ui::Kind::Button) r = p.rect;
        ASSERT_GT(r.width, 0);
        for (float y = r.y + 2; y < r.bottom() - 1; y += 6)
            for (float x : {r.x + 8, r.center().x, r.right() - 8}) clicks.push_back({x, y});
    }
    for (const ui::Point at : clicks) {
        SCOPED_TRACE(::testing::Message() << "card clicked at " << at.x << "," << at.y);
        std::ofstream(copy_path, std::ios::binary | std::ios::trunc) << copy_bytes;  // as the kill left it
        JourneyDriver d(journey_editor(opener, {.crashed = true}));
        ASSERT_TRUE(d.find("Recover Unsaved Work"));
        d.click(at);
        (void)d.runtime().cursor();  // the window asks before it draws the recovered editor
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor; }));
        const AppState& s = d.state();
        ASSERT_EQ(s.document.timeline.clips.size(), 1u);
        const auto* hr = first_of(s, OverlayType::HeartRate);
        ASSERT_TRUE(hr);
        EXPECT_EQ(hr->id, heart);
        EXPECT_EQ(hr->visibility_mode, VisibilityMode::Timed);
        ASSERT_EQ(s.editor.timeline_canvas.overlay_bars.size(), 1u);
        EXPECT_DOUBLE_EQ(s.editor.timeline_canvas.overlay_bars[0].start, bar_start);
        EXPECT_DOUBLE_EQ(s.editor.timeline_canvas.overlay_bars[0].end, bar_end);
        EXPECT_TRUE(s.lifecycle.has_unsaved_changes);
        if (at.x == clicks.front().x && at.y == clicks.front().y) sweep_pointer(d);
    }
}

// The notice the toast shows, or nothing.
std::string notice_text(const AppState& s) { return s.editor.status_notice ? s.editor.status_notice->text : std::string(); }

TEST_F(RecoveryCard, ACrashCopyThatCannotBeReadStaysAndIsReported) {
    const struct {
        const char* name;
        std::string bytes;
        const char* notice_starts;
    } cases[] = {
        {"cut off", R"({"version": "2.0", "name": "Ride", "created_at": "2025-)", "Failed to recover: Failed to parse project: "},
        {"not UTF-8", "{\"version\": \"\xff\xfe\"}", "Failed to recover: File error: "},
    };
    const fs::path copy = *corvanta::project::autosave_folder() / "Ride.autosave";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(copy.parent_path());
        std::ofstream(copy, std::ios::binary | std::ios::trunc) << c.bytes;
        {
            JourneyDriver d(journey_editor(opener, {.crashed = true}));
            ASSERT_TRUE(d.click("Recover Unsaved Work"));
            d.advance(100ms, 10ms);
            EXPECT_EQ(d.state().screen, Screen::Welcome);
            EXPECT_EQ(notice_text(d.state()).rfind(c.notice_starts, 0), 0u) << notice_text(d.state());
            EXPECT_TRUE(d.find(notice_text(d.state()))) << "the toast says so";
            EXPECT_FALSE(d.find("Recover Unsaved Work"));
            // The window goes on: the next thing the user does is taken.
            ASSERT_TRUE(click_menu(d, "Help", "Keyboard Shortcuts..."));
            EXPECT_TRUE(d.state().editor.keyboard_shortcuts_visible);
        }
        std::ifstream in(copy, std::ios::binary);
        std::stringstream kept;
        kept << in.rdbuf();
        EXPECT_EQ(kept.str(), c.bytes) << "the crash copy is kept as it was";
        JourneyDriver next(journey_editor(opener, {.crashed = true}));
        EXPECT_TRUE(next.find("Recover Unsaved Work")) << "offered again at the next start";
    }
}

// Editors started over one home while the others still run: each offers a crash copy only when it
// holds it, so no two offer the same work; one that finds none left tells of the crash as a start
// without a copy does. A copy whose lock cannot be made is offered by none.
TEST_F(RecoveryCard, EditorsStartedTogetherNeverOfferTheSameCopy) {
    const fs::path folder = *corvanta::project::autosave_folder();
    fs::create_directories(folder);
    const auto copy_written = [&](const char* name, std::chrono::hours ago) {
        const fs::path p = folder / name;
        std::ofstream(p, std::ios::binary) << "{}";
        fs::last_write_time(p, fs::file_time_type::clock::now() - ago);
        return p;
    };
    const fs::path older = copy_written("Older.autosave", 30h);
    const fs::path newer = copy_written("Newer.autosave", 20h);
    const fs::path stuck = copy_written("Stuck.autosave", 10h);
    fs::create_directories(folder / ".Stuck.autosave.lock");  // in the way of its lock
    const auto saved_text = [](const fs::path& p) { return corvanta::project::last_saved_text(p).value_or("?"); };

    JourneyDriver first(journey_editor(opener, {.crashed = true}));
    ASSERT_TRUE(first.find("Recover Unsaved Work"));
    EXPECT_TRUE(first.find(saved_text(newer)));
    EXPECT_FALSE(first.find(saved_text(stuck)));
    EXPECT_FALSE(first.find("crash_notice.card"));

    JourneyDriver second(journey_editor(opener, {.crashed = true}));
    ASSERT_TRUE(second.find("Recover Unsaved Work"));
    EXPECT_TRUE(second.find(saved_text(older)));
    EXPECT_FALSE(second.find(saved_text(newer))) << "the copy the first editor offers";

    JourneyDriver third(journey_editor(opener, {.crashed = true}));
    EXPECT_FALSE(third.find("Recover Unsaved Work"));
    EXPECT_TRUE(third.find("crash_notice.card"));
}

// A project saved under a name, changed and autosaved, then killed: the recovered work is that
// project's, with unsaved changes, so the window names it and a save writes its file without
// asking where.
TEST_F(RecoveryCard, WorkOfASavedProjectComesBackAsThatProjectUnsaved) {
    const fs::path video = make_clip("saved_then_killed.mp4", 1);
    const fs::path file = test_home() / "Morning Loop.cvproj";
    zenity.answer_video(video);
    zenity.answer_save(file);
    double out_point = -1;
    {
        JourneyDriver killed(menu_application(opener, [](AppState&) {}));
        ASSERT_TRUE(killed.click("Open Video"));
        ASSERT_TRUE(run_until(killed, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));
        ASSERT_TRUE(click_menu(killed, "File", "Save As..."));
        ASSERT_TRUE(run_until(killed, [&](const AppState& s) {
            return s.lifecycle.project_path == file && !s.lifecycle.has_unsaved_changes && !project_io::save_queue().busy_for(&s);
        }));
        press(killed, 'o');  // an Out point at the start
        ASSERT_TRUE(killed.state().lifecycle.has_unsaved_changes);
        out_point = killed.state().document.out_point;
        autosave(killed);
        ASSERT_TRUE(fs::exists(*corvanta::project::autosave_folder() / "Morning Loop.autosave"));
    }
    // The Save As dialogs asked so far, one a line.
    const auto save_dialogs = [&] {
        const std::string calls = zenity.calls();
        std::size_t n = 0;
        for (auto at = calls.find("--save"); at != std::string::npos; at = calls.find("--save", at + 1)) ++n;
        return n;
    };
    const std::size_t asked_before = save_dialogs();
    JourneyDriver d(journey_editor(opener, {.crashed = true}));
    ASSERT_TRUE(d.click("Recover Unsaved Work"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor; }));
    EXPECT_EQ(d.state().lifecycle.project_path, file);
    EXPECT_TRUE(d.state().lifecycle.has_unsaved_changes);
    EXPECT_EQ(d.runtime().title(), "Morning Loop \u2022 \u2014 " + video.filename().string() + " \u2014 Corvanta");
    EXPECT_DOUBLE_EQ(d.state().document.out_point, out_point) << "the autosaved edit came back";

    press(d, 's', true);
    ASSERT_TRUE(run_until(
        d, [&](const AppState& s) { return !s.lifecycle.has_unsaved_changes && !project_io::save_queue().busy_for(&s); }));
    EXPECT_EQ(save_dialogs(), asked_before) << "the save asked where";
    EXPECT_EQ(d.state().lifecycle.project_path, file);
    auto reopened = corvanta::project::Project::load(file);
    ASSERT_TRUE(reopened);
    ASSERT_TRUE(reopened->project.timeline.video_trim);
    EXPECT_DOUBLE_EQ(reopened->project.timeline.video_trim->out_point, out_point)
        << "the project's file holds the recovered work";
}

}  // namespace
}  // namespace corvanta::app
