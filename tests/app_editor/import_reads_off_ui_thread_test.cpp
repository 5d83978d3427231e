// Importing through "Open Video": the picked files are read (players opened, metadata probed) on
// the dialog's own thread, and the UI thread only applies what was read, so no frame of the editor
// waits on libmpv loading a file.
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

#include "app/state/app_shell_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

struct Opens {
    std::mutex mutex;
    std::vector<std::thread::id> threads;  // guarded by mutex
    std::vector<std::string> paths;        // guarded by mutex
};

// The editor with its onboarding done (no menu installed as at a real start: that leaves window
// state behind for the journeys after it).
template <class Setup>
ui::Application<AppState, Message> editor(Setup setup) {
    auto app = corvanta::testing::editor_application();
    app.boot = [setup] {
        AppState s = editor_state();
        s.shell.show_legal_dialog = false;
        s.editor.tour_manager.mark_completed("editor");
        setup(s);
        return std::pair{std::move(s), Task::none()};
    };
    return app;
}

void script_opener_thread_log(AppState& s, const std::shared_ptr<ScriptedOpener>& opener, const std::shared_ptr<Opens>& opens) {
    s.playback.open_player = [opener, opens](const PlayerOpenRequest& r) -> Result<VideoPlayer> {
        {
            std::lock_guard lock(opens->mutex);
            opens->threads.push_back(std::this_thread::get_id());
            opens->paths.push_back(r.path);
        }
        if (r.path.find("broken") != std::string::npos) return fail("Invalid data found when processing input");
        return VideoPlayer(
            std::make_unique<testing::ScriptedPlayer>(opener->duration, opener->width, opener->height, opener->fps, opener->log));
    };
}

TEST(ImportReads, OpenVideoOpensThePlayersOnTheDialogsThreadAndTheImportUsesThem) {
    FakeZenity zenity;
    const fs::path first = make_clip("off_thread_a.mp4", 1), second = make_clip("off_thread_b.mp4", 1);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    zenity.answer_video(fs::path(first.string() + "\x1e" + second.string()));  // the dialog's separator
    auto opener = std::make_shared<ScriptedOpener>();
    auto opens = std::make_shared<Opens>();
    Driver d(editor([=](AppState& s) { script_opener_thread_log(s, opener, opens); }), {1400, 900});
    const auto ui_thread = std::this_thread::get_id();

    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 2; }));
    EXPECT_TRUE(d.state().playback.player.has_value());
    std::lock_guard lock(opens->mutex);
    ASSERT_EQ(opens->threads.size(), 2u);  // each file opened once, none again on the UI thread
    for (const auto& t : opens->threads) EXPECT_NE(t, ui_thread);
}

TEST(ImportReads, AFileThatCannotBeOpenedStillGivesItsNotice) {
    FakeZenity zenity;
    const fs::path good = make_clip("off_thread_good.mp4", 1);
    ASSERT_FALSE(good.empty());
    const fs::path broken = test_home() / "off_thread_broken.mp4";
    fs::copy_file(good, broken, fs::copy_options::overwrite_existing);
    zenity.answer_video(broken);
    auto opener = std::make_shared<ScriptedOpener>();
    auto opens = std::make_shared<Opens>();
    Driver d(editor([=](AppState& s) { script_opener_thread_log(s, opener, opens); }), {1400, 900});

    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.editor.status_notice.has_value(); }));
    EXPECT_TRUE(d.state().document.timeline.clips.empty());
    EXPECT_EQ(d.state().editor.status_notice->text, "Failed to open video: Invalid data found when processing input");
    std::lock_guard lock(opens->mutex);
    EXPECT_EQ(opens->threads.size(), 1u);
}

// What the update that received each "Add Telemetry" answer did: tracks before and after, and
// whether it handed work to the task pool.
struct AddAnswer {
    std::size_t tracks_before = 0, tracks_after = 0;
    bool started_a_task = false;
};

TEST(ImportReads, AddTelemetryParsesTheFileOnTheTaskPool) {
    FakeZenity zenity;
    const fs::path clip = make_clip("off_thread_add.mp4", 1);
    ASSERT_FALSE(clip.empty());
    zenity.answer_video(clip);
    auto answers = std::make_shared<std::vector<AddAnswer>>();
    auto app = editor([](AppState&) {});
    app.update = [answers](AppState& s, Message m) {
        const auto* track = get_if<Message::Track>(&m);
        const bool add = track && holds<TrackMessage::AddTelemetryTrack>(track->message);
        const std::size_t before = s.document.track_manager.entries.size();
        Task t = update_dispatch(s, std::move(m));
        if (add) answers->push_back({before, s.document.track_manager.entries.size(), !t.actions().empty()});
        return t;
    };
    Driver d(std::move(app), {1400, 900});
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));

    // A file that is no ride still answers, with its reason.
    zenity.answer_telemetry(write_text("off_thread_broken.gpx", "<gpx><trk>"));
    ASSERT_TRUE(d.click("Add Telemetry"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.editor.status_notice.has_value(); }));
    EXPECT_EQ(d.state().editor.status_notice->kind, NoticeKind::Error);
    EXPECT_TRUE(d.state().document.track_manager.entries.empty());

    zenity.answer_telemetry(make_gpx("off_thread_added.gpx", 60));
    answers->clear();
    ASSERT_TRUE(d.click("Add Telemetry"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
    EXPECT_EQ(d.state().document.track_manager.entries.front().name, "off_thread_added.gpx");
    // The dialog's answer only started the parse; the parse's own answer added the track.
    ASSERT_EQ(answers->size(), 2u);
    EXPECT_TRUE(answers->at(0).started_a_task);
    EXPECT_EQ(answers->at(0).tracks_after, answers->at(0).tracks_before);
    EXPECT_EQ(answers->at(1).tracks_after, answers->at(1).tracks_before + 1);
}

}  // namespace
}  // namespace corvanta::app
