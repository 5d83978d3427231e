// Applying a project's clips: the missing-clips notice, clip starts, and clips that are missing or
// do not open.
#include <gtest/gtest.h>
#include <limits>

#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "common/log_capture.h"
#include "common/scripted_player.h"
#include "fixture.h"

namespace corvanta::app {
namespace {

using namespace testing;
using compositor::segment_overlay::ThemeType;

// One clip is named, two are both named, and from three on only the first is named with a count of
// the rest, so five clips give "4 more". The wording switches from "it" to "they" at two, and no
// clips give an empty text.
TEST(MissingClipsNotice, NamesTheClipsWithCurlyQuotes) {
    const std::vector<std::string> five{"ride.mp4", "b.mp4", "c.mp4", "d.mp4", "e.mp4"};
    struct Row {
        std::size_t count;
        const char* text;
    } rows[] = {
        {0, ""},
        {1,
         "Couldn't find \u201cride.mp4\u201d. If it's on a drive, connect it and open the project again. It stays in "
         "the project."},
        {2,
         "Couldn't find \u201cride.mp4\u201d and \u201cb.mp4\u201d. If they're on a drive, connect it and open the "
         "project again. They stay in the project."},
        {3,
         "Couldn't find 3 clips (\u201cride.mp4\u201d and 2 more). If they're on a drive, connect it and open the "
         "project again. They stay in the project."},
        {5,
         "Couldn't find 5 clips (\u201cride.mp4\u201d and 4 more). If they're on a drive, connect it and open the "
         "project again. They stay in the project."},
    };
    // Each row uses the first count names of the same list, so the name in front is ride.mp4
    // throughout.
    for (const auto& r : rows) EXPECT_EQ(project_io::missing_clips_notice(std::span(five).first(r.count)), r.text) << r.count;
}

// A start is the end of the clip before plus the clip's own gap: 0 + 10 = 10, then 10 + 10 + 5 =
// 25, and the timeline ends at 25 + 10 = 35. The 50 and 200 passed for the second and third clips
// do not show in the result.
TEST(ApplyClips, StartsComeFromDurationsAndGaps) {
    ClipsProject p;
    p.add("a.mp4", 10, 0);
    p.add("b.mp4", 10, 50);
    p.add("c.mp4", 10, 200, 5);
    const auto s = applied(std::move(p.project));
    ASSERT_EQ(s.document.timeline.clips.size(), 3u);
    EXPECT_EQ(s.document.timeline.clips[0].timeline_start, 0);
    EXPECT_EQ(s.document.timeline.clips[1].timeline_start, 10);
    EXPECT_EQ(s.document.timeline.clips[2].timeline_start, 25);  // after the 5 s gap
    EXPECT_EQ(s.editor.timeline_canvas.video_duration, 35);
}

TEST(ApplyClips, AllMissingPlacesNothingAndKeepsEveryRecord) {
    ClipsProject p;
    p.add("missing1.mp4", 10);
    p.add("missing2.mp4", 10);
    p.add("missing3.mp4", 10);
    // The records are copied first because the project is moved into the call below. They must
    // come back unchanged and in the same order.
    const auto records = p.project.timeline.clips;
    const auto s = applied(std::move(p.project));
    EXPECT_TRUE(s.document.timeline.clips.empty());
    EXPECT_FALSE(s.document.active_clip);
    EXPECT_FALSE(s.playback.player);
    EXPECT_EQ(s.document.kept_missing_clips, records);
    ASSERT_TRUE(s.editor.status_notice);
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // notice begins and leaves the rest open.
    EXPECT_EQ(s.editor.status_notice->text.rfind("Couldn't find 3 clips (\u201cmissing1.mp4\u201d and 2 more)", 0), 0u);
    // With no clip placed there is nothing to edit, so the screen stays on Welcome, unlike a
    // project in which at least one clip opens.
    EXPECT_EQ(s.screen, Screen::Welcome);
}

// A clip that exists but cannot be used is kept like a missing one, so a save does not lose it.
TEST(ApplyClips, ClipsThatDoNotOpenAreKept) {
    ClipsProject p;
    p.add("a.mp4", 10);
    p.add("broken.mp4", 10);
    auto& relative = p.add("rel.mp4", 10);
    relative.path = "rel.mp4";
    // The folder really exists under a video's name, so a check for existence alone would let it
    // through. It has to be told apart by its file type.
    fs::create_directories(p.folder / "dir.mp4");
    p.add("dir.mp4", 10).path = p.folder / "dir.mp4";  // a folder is not a video
    auto services = fake_services();
    // The original opener is kept before it is replaced, so that the new one can fail for
    // broken.mp4 and hand the other clips on to it.
    const auto open = services.open_clip;
    services.open_clip = [open](const project_io::ClipOpenRequest& r) -> Result<VideoPlayer> {
        if (r.path.filename() == "broken.mp4") return tl::unexpected(Error("no video stream"));
        return open(r);
    };
    test::LogCapture logs;
    const auto s = applied(std::move(p.project), services);
    ASSERT_EQ(s.document.timeline.clips.size(), 1u);
    std::vector<std::string> kept;
    for (const auto& c : s.document.kept_missing_clips) kept.push_back(c.filename);
    // The kept records follow the order of the project, whereas the notice below groups by cause:
    // first the clip that was not found, then the folder, then the unreadable video.
    EXPECT_EQ(kept, (std::vector<std::string>{"broken.mp4", "rel.mp4", "dir.mp4"}));
    // Each is named once, by what is wrong with it; the folder never reaches a player.
    ASSERT_TRUE(s.editor.status_notice);
    EXPECT_EQ(s.editor.status_notice->text,
              "Couldn't find \u201crel.mp4\u201d. If it's on a drive, connect it and open the project again. It stays in the "
              "project. \u201cdir.mp4\u201d is not a regular file (a pipe, a device or a folder), so it cannot be played. It "
              "stays in the project. \u201cbroken.mp4\u201d could not be read as a video, so it cannot be played. It stays in "
              "the project.");
    EXPECT_EQ(logs.starting_with("clip kept in the project, not on the timeline").size(), 3u);
}

// Times no clip can have, as a damaged or crafted file gives them: the clip opens with its file's
// length and no gap, sync point or trim where the stored one cannot be right, and the notice names
// it. A clip beside it keeps its own times.
TEST(ApplyClips, ImpossibleTimesAreTakenFromTheFile) {
    // Each case damages one record through a plain function pointer, which works because the
    // lambdas capture nothing.
    struct Case {
        const char* name;
        void (*spoil)(project::ProjectClip&);
    };
    // The cases cover negative, zero, infinite and huge values. 1e308 is finite by itself, but two
    // of them add up to infinity, as the largest double is about 1.8e308, so a check for finite
    // values alone would not be enough. The trim of 1e7 s is about 115 days.
    const Case cases[] = {
        {"a length of -5 s", [](project::ProjectClip& c) { c.duration = -5; }},
        {"a length of 1e308 s", [](project::ProjectClip& c) { c.duration = 1e308; }},
        {"no length", [](project::ProjectClip& c) { c.duration = 0; }},
        {"an endless length", [](project::ProjectClip& c) { c.duration = std::numeric_limits<double>::infinity(); }},
        {"a gap of 1e308 s", [](project::ProjectClip& c) { c.gap_before = 1e308; }},
        {"a frame rate of 5e-324 and 1e308 s everywhere",
         [](project::ProjectClip& c) {
             // 5e-324 is the smallest positive double, so a test for a rate above zero would
             // accept it, and dividing by it overflows to infinity.
             c.fps = 5e-324;
             c.duration = c.gap_before = 1e308;
             c.telemetry_sync_time = 1e308;
             c.source_in = c.source_out = 1e308;
         }},
        {"a trim past a week", [](project::ProjectClip& c) { c.source_out = 1e7; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipsProject p;
        c.spoil(p.add("spoilt.mp4", 10));
        p.add("fine.mp4", 20);
        auto services = fake_services();
        // Every opening reports 42 s, a length that neither record holds, so a 42 in the result
        // shows that the length came from the file.
        services.open_clip = [](const project_io::ClipOpenRequest&) -> Result<VideoPlayer> {
            return corvanta::testing::scripted_video_player(false, 1920, 1080, 42);
        };
        const auto s = applied(std::move(p.project), services);
        ASSERT_EQ(s.document.timeline.clips.size(), 2u);
        const auto& spoilt = s.document.timeline.clips[0];
        // The stored 10 s survive where only the gap or the trim was damaged. Where the length
        // itself was impossible, the file's 42 s replace it.
        EXPECT_TRUE(spoilt.duration == 10 || spoilt.duration == 42) << spoilt.duration;
        EXPECT_EQ(spoilt.gap_before, 0.0);
        EXPECT_GT(spoilt.fps, 1.0);
        EXPECT_FALSE(spoilt.telemetry_sync_time);
        EXPECT_TRUE(!spoilt.source_out || *spoilt.source_out <= 42);
        // The neighbour keeps its stored 20 s although its file also reports 42, so the file's
        // length is used only when the stored one cannot be right.
        EXPECT_EQ(s.document.timeline.clips[1].duration, 20.0);
        // One unchecked infinite or huge time would spread into the total length, which is built
        // from all the clips.
        EXPECT_TRUE(std::isfinite(s.duration_seconds));
        EXPECT_EQ(s.screen, Screen::Editor);
        ASSERT_TRUE(s.editor.status_notice);
        // The whole text is compared, so fine.mp4 must not be mentioned.
        EXPECT_EQ(s.editor.status_notice->text,
                  "The project gave \u201cspoilt.mp4\u201d times no clip can have: it opens with the times of its file.");
    }
}

TEST(ApplyClips, FirstOpenedClipIsActiveAndPaused) {
    ClipsProject p;
    p.add("missing.mp4", 5);
    p.add("a.mp4", 10);
    p.add("b.mp4", 10);
    // The records are numbered from 100 in the order they are added, so 102 is b.mp4. The result
    // is a.mp4 all the same, because missing.mp4 is passed over.
    p.project.timeline.active_clip_id = 102;  // not used: the first clip that opens is active
    const auto s = applied(std::move(p.project));
    ASSERT_TRUE(s.document.active_clip);
    EXPECT_EQ(s.find_clip(*s.document.active_clip)->filename, "a.mp4");
    ASSERT_TRUE(s.playback.player);
    EXPECT_TRUE(s.playback.player->paused());
    EXPECT_EQ(s.screen, Screen::Editor);
}

// The clip check and the player of the clip under the playhead are both asked for the clip's
// mirroring and rotation and for the decoding this session fell back to.
TEST(ApplyClips, OpeningsCarryTheClipsFlipsAndTheSessionsDecodingChoice) {
    for (const bool software_decode : {false, true}) {
        ClipsProject p;
        auto& clip = p.add("a.mp4", 10);
        clip.flip_horizontal = true;
        clip.flip_vertical = true;
        clip.rotation = 90;
        // The requests are stored as they arrive, so the test can look at what was asked for and
        // not only at what was opened.
        std::vector<project_io::ClipOpenRequest> checks;
        auto services = fake_services();
        const auto open = services.open_clip;
        services.open_clip = [&checks, open](const project_io::ClipOpenRequest& r) {
            checks.push_back(r);
            return open(r);
        };
        AppState s = fresh_state();
        // The choice is part of the session and not of the project, so it has to be in the state
        // before the project is applied.
        s.playback.software_decode = software_decode;
        std::vector<PlayerOpenRequest> players;
        // The player under the playhead is opened through this function in the playback state, a
        // different route from the clip check in the services. A setting passed along only one
        // route would show as a mismatch.
        s.playback.open_player = [&players](const PlayerOpenRequest& r) -> Result<VideoPlayer> {
            players.push_back(r);
            return corvanta::testing::scripted_video_player(true, 1920, 1080, 3600);
        };
        project_io::apply_project(s, std::move(p.project), services);
        // One clip must be checked exactly once.
        ASSERT_EQ(checks.size(), 1u);
        EXPECT_TRUE(checks[0].flip_horizontal && checks[0].flip_vertical);
        EXPECT_EQ(checks[0].rotation, 90);
        EXPECT_EQ(checks[0].software_preview, software_decode);
        // The player may be asked for more than once while the project is applied. The last
        // request counts, as it belongs to the final state.
        ASSERT_FALSE(players.empty());
        EXPECT_TRUE(players.back().flip_horizontal && players.back().flip_vertical);
        EXPECT_EQ(players.back().rotation, 90);
        EXPECT_EQ(players.back().software_decode, software_decode);
        // Applying a project must not reset the session's fallback, or the next opening would try
        // the other kind of decoding again.
        EXPECT_EQ(s.playback.software_decode, software_decode);
    }
}

}  // namespace
}  // namespace corvanta::app
