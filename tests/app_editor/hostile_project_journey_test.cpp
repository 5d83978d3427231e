// File > Open Project... of projects that once froze the window or opened to nothing: every clip
// is opened on a worker while the window goes on answering, a clip that cannot be read is named
// once, a clip whose stored times no clip can have opens with its file's, and a project that opens
// to nothing stays off the recent list.
#include <atomic>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

#include "app/handlers/project_lifecycle.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "menu_driving.h"
#include "project/hostile_projects.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
namespace hostile = project::test::hostile_projects;

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

bool in_recent(const AppState& s, const fs::path& file) {
    for (const auto& r : s.preferences.recent_projects)
        if (r.path == file) return true;
    return false;
}

std::string notice(const AppState& s) { return s.editor.status_notice ? s.editor.status_notice->text : "no notice"; }

// File > Open Project... of `file` until the editor shows it; the clip opener goes back to the
// defaults either way.
bool open_through_menu(JourneyDriver& d, FakeZenity& zenity, const fs::path& file) {
    zenity.answer_project(file);
    const bool clicked = click_menu(d, "File", "Open Project...");
    const bool opened =
        clicked && run_until(
                       d, [&](const AppState& s) { return s.lifecycle.project_path == file && s.screen == Screen::Editor; },
                       std::chrono::seconds(30));
    project_io::apply_services() = project_io::ApplyServices::defaults();
    return opened;
}

// Forty clips whose players take 50 ms each to open, one of them a file no player reads: the
// window answers the menu while they open, none opens on the UI thread, the one that cannot be
// read is tried once and named once, and the other 39 are on the timeline.
TEST_F(ScriptedPlayersJourney, OpeningAProjectOfManyClipsOpensTheirPlayersOffTheWindowsThread) {
    const fs::path folder = test_home() / "many_clips";
    fs::create_directories(folder);
    std::string text = hostile::head();
    for (int i = 0; i < 40; ++i) {
        const fs::path clip = folder / (i == 7 ? "unreadable.mp4" : "clip" + std::to_string(i) + ".mp4");
        write(clip, "not looked at: the players are scripted");
        text += (i ? ", " : "") + hostile::clip(static_cast<std::uint64_t>(i + 1), clip.string());
    }
    text += "]}}";
    ASSERT_LE(text.size(), 64u * 1024u);
    const fs::path file = test_home() / "Forty Clips.cvproj";
    write(file, text);

    const auto ui_thread = std::this_thread::get_id();
    auto on_ui_thread = std::make_shared<std::atomic<int>>(0), unreadable_tries = std::make_shared<std::atomic<int>>(0);
    project_io::apply_services().open_clip = [=, o = opener](const project_io::ClipOpenRequest& r) -> Result<VideoPlayer> {
        if (std::this_thread::get_id() == ui_thread) ++*on_ui_thread;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (r.path.filename() == "unreadable.mp4") {
            ++*unreadable_tries;
            return fail("Invalid data found when processing input");
        }
        return VideoPlayer(std::make_unique<testing::ScriptedPlayer>(o->duration, o->width, o->height, o->fps, o->log));
    };
    JourneyDriver d(menu_application(opener, [](AppState&) {}));
    zenity.answer_project(file);
    ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.lifecycle.opening.has_value(); }));

    // Two seconds of players on their way: the menu acts and the window shows it meanwhile.
    ASSERT_TRUE(click_menu(d, "Help", "Keyboard Shortcuts..."));
    EXPECT_TRUE(d.state().editor.keyboard_shortcuts_visible);
    EXPECT_TRUE(d.find("Keyboard Shortcuts"));
    EXPECT_TRUE(d.state().lifecycle.opening.has_value()) << "the clips were opened before the window answered";
    press(d, ui::keys::Escape);
    EXPECT_FALSE(d.state().editor.keyboard_shortcuts_visible);

    ASSERT_TRUE(run_until(
        d, [&](const AppState& s) { return s.lifecycle.project_path == file; }, std::chrono::seconds(30)));
    const AppState& s = d.state();
    EXPECT_EQ(on_ui_thread->load(), 0);
    EXPECT_EQ(s.screen, Screen::Editor);
    EXPECT_EQ(s.document.timeline.clips.size(), 39u);
    ASSERT_EQ(s.document.kept_missing_clips.size(), 1u);
    EXPECT_EQ(unreadable_tries->load(), 1);
    EXPECT_EQ(notice(s),
              "\u201cunreadable.mp4\u201d could not be read as a video, so it cannot be played. It stays in the project.");
    EXPECT_TRUE(d.find(notice(s)));
    EXPECT_TRUE(in_recent(s, file));
}

// A real clip stored with a length of -5 s, a frame rate of 5e-324, a sync point and a trim of
// 1e308, beside a clip that is right: both open, the first with its file's length, and the notice
// names it. A project whose one clip cannot be read opens to nothing, says why and stays off the
// recent list.
TEST(HostileProjectJourney, ImpossibleTimesOpenWithTheFilesAndANothingProjectStaysOffTheRecentList) {
    const fs::path absurd = make_clip("absurd_times.mp4", 2), fine = make_clip("fine_times.mp4", 3);
    ASSERT_FALSE(absurd.empty());
    ASSERT_FALSE(fine.empty());
    const fs::path file = test_home() / "Impossible Times.cvproj";
    const std::string text = hostile::absurd_times(absurd.string(), fine.string());
    ASSERT_LE(text.size(), 64u * 1024u);
    write(file, text);
    const fs::path unreadable = test_home() / "text_not_video.mp4";
    write(unreadable, "this is text, not a video");
    const fs::path nothing = test_home() / "Opens To Nothing.cvproj";
    write(nothing, hostile::huge_times(unreadable.string()));

    // The editor's own check of a clip: the preview player.
    project_io::apply_services().open_clip = project_io::open_clip_in_preview_player;
    FakeZenity zenity;
    JourneyDriver d(menu_application(std::make_shared<ScriptedOpener>(), [](AppState&) {}));

    zenity.answer_project(nothing);
    ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
    const std::string unread =
        "\u201ctext_not_video.mp4\u201d could not be read as a video, so it cannot be played. It stays in the project.";
    const bool told = run_until(
        d, [&](const AppState& s) { return notice(s) == unread; }, std::chrono::seconds(30));
    EXPECT_TRUE(told) << notice(d.state());
    EXPECT_EQ(d.state().screen, Screen::Welcome);
    EXPECT_TRUE(d.find(unread));
    EXPECT_FALSE(in_recent(d.state(), nothing));

    ASSERT_TRUE(open_through_menu(d, zenity, file)) << notice(d.state());
    const AppState& s = d.state();
    ASSERT_EQ(s.document.timeline.clips.size(), 2u);
    const auto& first = s.document.timeline.clips[0];
    EXPECT_EQ(first.filename, "absurd_times.mp4");
    EXPECT_NEAR(first.duration, 2.0, 0.1);
    EXPECT_GT(first.fps, 1.0);
    EXPECT_FALSE(first.telemetry_sync_time);
    EXPECT_FALSE(first.source_in);
    EXPECT_NEAR(s.document.timeline.clips[1].duration, 10.0, 1e-9);  // as stored: its times are fine
    EXPECT_TRUE(std::isfinite(s.duration_seconds));
    EXPECT_NEAR(s.duration_seconds, 12.0, 0.1);
    EXPECT_EQ(notice(s),
              "The project gave \u201cabsurd_times.mp4\u201d times no clip can have: it opens with the times of its file.");
    EXPECT_TRUE(d.find(notice(s)));
    EXPECT_TRUE(in_recent(s, file));
}

// A ride and a clip group whose sync offsets are 1e300 s: the project opens with them cut to
// thirty days, says so as it says it of clip times, and the header shows a number of seconds a
// ride can be off, not 300 digits.
TEST(HostileProjectJourney, SyncOffsetsNoRideCanHaveOpenCutToThirtyDays) {
    const fs::path first = make_clip("far_offsets_1.mp4", 2), second = make_clip("far_offsets_2.mp4", 2);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    const fs::path ride = make_gpx("far_ride.gpx", 60);
    const fs::path file = test_home() / "Far Offsets.cvproj";
    const std::string text = hostile::far_offsets(first.string(), second.string(), ride.string());
    ASSERT_LE(text.size(), 64u * 1024u);
    write(file, text);

    project_io::apply_services().open_clip = project_io::open_clip_in_preview_player;
    FakeZenity zenity;
    JourneyDriver d(menu_application(std::make_shared<ScriptedOpener>(), [](AppState&) {}));
    ASSERT_TRUE(open_through_menu(d, zenity, file)) << notice(d.state());
    const AppState& s = d.state();
    constexpr double kThirtyDays = 30 * 24 * 3600.0;
    EXPECT_EQ(s.document.telemetry_offset, kThirtyDays);
    ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
    EXPECT_EQ(s.document.track_manager.entries[0].offset_seconds, kThirtyDays);
    ASSERT_EQ(s.document.timeline.groups.size(), 1u);
    EXPECT_EQ(s.document.timeline.groups[0].telemetry_offset_seconds, -kThirtyDays);
    const std::string told =
        "The project gave \u201cfar_ride.gpx\u201d and \u201cFar group\u201d sync offsets no ride can have: they open "
        "with the offsets cut to 30 days.";
    EXPECT_EQ(notice(s), told);
    EXPECT_TRUE(d.find(told));
    EXPECT_TRUE(d.find("+2592000.0s")) << "the header's sync offset";
}

}  // namespace
}  // namespace corvanta::app
