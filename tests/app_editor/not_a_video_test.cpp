// Files picked in the open dialog that hold no video to play: a picture, a file of other bytes, a
// sound file and a pipe, each under a video's name. The import refuses each with its reason in the
// user's words, as the first clip and as a clip added later, and the timeline keeps what it had.
// A project whose clip has become a pipe opens at once and says so.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/player/video_probe.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "menu_driving.h"
#include "platform/process.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

fs::path made_with_ffmpeg(const std::string& name, std::vector<std::string> args) {
    const fs::path out = test_home() / name;
    if (fs::exists(out)) return out;
    std::vector<std::string> cmd{"ffmpeg", "-v", "error", "-y"};
    cmd.insert(cmd.end(), args.begin(), args.end());
    cmd.push_back(out.string());
    auto r = platform::run_process(cmd);
    return r && r->exit_code == 0 ? out : fs::path{};
}

struct NotAVideo {
    fs::path file;
    std::string reason;
};

std::vector<NotAVideo> not_videos() {
    const fs::path png = made_with_ffmpeg("picture.png", {"-f", "lavfi", "-i", "color=c=red:s=64x64", "-frames:v", "1"});
    const fs::path picture = test_home() / "picture.mp4";
    if (!png.empty()) fs::copy_file(png, picture, fs::copy_options::overwrite_existing);
    // Nothing ever writes to it: a reader that opens it waits for good.
    const fs::path pipe = test_home() / "pipe.mp4";
    if (!fs::exists(pipe)) ::mkfifo(pipe.c_str(), 0600);
    return {
        {picture, "\"picture.mp4\" has no length to play: it is a still image or an empty video, not a clip."},
        {write_text("noise.mp4", "these bytes are no container"), "\"noise.mp4\" is not a video file the editor can read."},
        {made_with_ffmpeg("tone.mp4", {"-f", "lavfi", "-i", "sine=frequency=440", "-t", "1"}),
         "\"tone.mp4\" has no video track."},
        {pipe, "\"pipe.mp4\" is not a regular file (a pipe, a device or a folder), so the editor cannot read it as a video."},
    };
}

// The menu bar this editor installs is left for no test after it.
class NotAVideoJourney : public ::testing::Test {
protected:
    void SetUp() override { menu::reset_menu_slots_for_test(); }
    void TearDown() override { menu::reset_menu_slots_for_test(); }
};

TEST_F(NotAVideoJourney, TheImportSaysWhyTheFileCannotBeAClip) {
    const auto cases = not_videos();
    for (const auto& c : cases) ASSERT_TRUE(fs::exists(c.file)) << c.file;
    const fs::path good = make_clip("a_real_clip.mp4", 1);
    ASSERT_FALSE(good.empty());
    FakeZenity zenity;
    auto opener = std::make_shared<ScriptedOpener>();
    Driver d(menu_application(opener, [](AppState&) {}), {1400, 900});

    // Each case's notice differs from the one before it, so the wait ends on its own answer.
    const auto refused = [&](const NotAVideo& c, const std::string& prefix, std::size_t clips) {
        SCOPED_TRACE(c.file.filename().string());
        const std::string want = prefix + c.reason;
        run_until(
            d, [&](const AppState& s) { return s.editor.status_notice && s.editor.status_notice->text == want; }, 5s);
        ASSERT_TRUE(d.state().editor.status_notice);
        EXPECT_EQ(d.state().editor.status_notice->text, want);
        EXPECT_EQ(d.state().editor.status_notice->kind, NoticeKind::Error);
        EXPECT_EQ(d.state().document.timeline.clips.size(), clips);
    };
    // As the first clip: the welcome screen's Open Video.
    for (const auto& c : cases) {
        zenity.answer_video(c.file);
        ASSERT_TRUE(d.click("Open Video"));
        refused(c, "Failed to open video: ", 0);
    }
    EXPECT_EQ(opener->opened, 0) << "no player was opened for a file that is no video";

    // A file whose player opens it as a picture of no length is no clip either.
    opener->duration = 0;
    zenity.answer_video(good);
    ASSERT_TRUE(d.click("Open Video"));
    refused({good, "\"a_real_clip.mp4\" has no length to play: it is a still image or an empty video, not a clip."},
            "Failed to open video: ", 0);
    EXPECT_FALSE(d.state().playback.player);

    opener->duration = 10;
    zenity.answer_video(good);
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));
    // As a further clip: the Files tab's Add Clip.
    for (const auto& c : cases) {
        zenity.answer_video(c.file);
        ASSERT_TRUE(d.click("+ Add Clip"));
        refused(c, "Failed to import clip: ", 1);
    }
}

// A saved project whose clip has since become a pipe: File > Open Project opens it through the
// editor's own player, which refuses the pipe instead of waiting on it, and the notice says what
// the file is. The clip stays in the project, and the editor goes on answering.
TEST_F(NotAVideoJourney, AProjectWhoseClipIsAPipeSaysSo) {
    const fs::path clip = test_home() / "becomes_a_pipe.mp4";
    fs::remove(clip);
    ASSERT_TRUE(fs::copy_file(make_clip("pipe_source.mp4", 1), clip));
    const fs::path other = make_clip("after_the_pipe.mp4", 1);
    const fs::path file = test_home() / "Pipe Clip.cvproj";
    fs::remove(file);
    FakeZenity zenity;
    auto opener = std::make_shared<ScriptedOpener>();
    Driver d(menu_application(opener, [](AppState&) {}), {1400, 900});
    zenity.answer_video(clip);
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));
    zenity.answer_save(file);
    ASSERT_TRUE(click_menu(d, "File", "Save As..."));
    ASSERT_TRUE(
        run_until(d, [&](const AppState& s) { return s.lifecycle.project_path == file && !s.lifecycle.has_unsaved_changes; }));
    ASSERT_TRUE(click_menu(d, "File", "New Project"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Welcome; }));

    fs::remove(clip);
    ASSERT_EQ(::mkfifo(clip.c_str(), 0600), 0);
    project_io::apply_services().open_clip = project_io::open_clip_in_preview_player;
    zenity.answer_project(file);
    ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
    const std::string want =
        "\u201cbecomes_a_pipe.mp4\u201d is not a regular file (a pipe, a device or a folder), so it cannot be played. It "
        "stays in the project.";
    const bool told =
        run_until(d, [&](const AppState& s) { return s.editor.status_notice && s.editor.status_notice->text == want; });
    project_io::apply_services() = project_io::ApplyServices::defaults();
    ASSERT_TRUE(told) << (d.state().editor.status_notice ? d.state().editor.status_notice->text : "no notice");
    EXPECT_EQ(d.state().editor.status_notice->kind, NoticeKind::Warning);
    EXPECT_TRUE(d.find(want)) << "the notice shows over the welcome screen";
    EXPECT_TRUE(d.state().document.timeline.clips.empty());
    ASSERT_EQ(d.state().document.kept_missing_clips.size(), 1u);
    EXPECT_EQ(d.state().document.kept_missing_clips[0].path, clip);

    // The editor answers the next click as ever.
    zenity.answer_video(other);
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(
        run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 1 && s.screen == Screen::Editor; }));
}

// The player's own failures reach the notice in words: libmpv's wrapper and error number stay in
// the log; texts of other kinds pass as they are.
TEST(NotAVideo, PlayerFailuresInTheUsersWords) {
    const fs::path clip = "/rides/ride.mp4";
    struct Case {
        const char* error;
        const char* shown;
    } cases[] = {
        {"Error loading file: unrecognized file format (mpv error -17)", "\"ride.mp4\" is not a video file the editor can read."},
        {"Error loading file: loading failed (mpv error -13)", "\"ride.mp4\" could not be played: loading failed."},
        {"Invalid data found when processing input", "Invalid data found when processing input"},
        {"invalid framerate: 0", "invalid framerate: 0"},  // the notice turns this into its advice
    };
    for (const auto& c : cases) EXPECT_EQ(video_loading::readable_open_failure(clip, c.error), c.shown) << c.error;
}

}  // namespace
}  // namespace corvanta::app
