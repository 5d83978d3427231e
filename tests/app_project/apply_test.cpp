#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "app/project_io/player_disposal.h"
#include "common/log_capture.h"
#include "compositor/canvas/overlay_routines.h"
#include "fixture.h"

namespace corvanta::app {
namespace {

using namespace testing;
using compositor::segment_overlay::ThemeType;

// A project in a fresh folder whose clips exist unless their name starts with "missing".
struct ClipsProject {
    fs::path folder = temp_folder("clips");
    project::Project project = project::Project::create();

    project::ProjectClip& add(const std::string& name, double duration, double start = 0, double gap = 0) {
        const auto path = folder / name;
        if (name.rfind("missing", 0) != 0) write_file(path, "video");
        auto clip = clip_record(project.timeline.clips.size() + 100, path, duration, gap);
        clip.timeline_start = start;
        project.timeline.clips.push_back(clip);
        return project.timeline.clips.back();
    }
};

TEST(MissingClipsNotice, NamesTheClipsWithCurlyQuotes) {
    const std::vector<std::string> five{"ride.mp4", "b.mp4", "c.mp4", "d.mp4", "e.mp4"};
    struct Row {
        std::size_t count;
        const char* text;
    } rows[] = {
        {0, ""},
        {1, "Couldn't find \u201cride.mp4\u201d. If it's on a drive, connect it and open the project again. It stays in "
            "the project."},
        {2, "Couldn't find \u201cride.mp4\u201d and \u201cb.mp4\u201d. If they're on a drive, connect it and open the "
            "project again. They stay in the project."},
        {3, "Couldn't find 3 clips (\u201cride.mp4\u201d and 2 more). If they're on a drive, connect it and open the "
            "project again. They stay in the project."},
        {5, "Couldn't find 5 clips (\u201cride.mp4\u201d and 4 more). If they're on a drive, connect it and open the "
            "project again. They stay in the project."},
    };
    for (const auto& r : rows)
        EXPECT_EQ(project_io::missing_clips_notice(std::span(five).first(r.count)), r.text) << r.count;
}

TEST(ApplyClips, StartsComeFromDurationsAndGaps) {
    ClipsProject p;
    p.add("a.mp4", 10, 0);
    p.add("b.mp4", 10, 50);
    p.add("c.mp4", 10, 200, 5);
    const auto s = applied(std::move(p.project));
    ASSERT_EQ(s.timeline.clips.size(), 3u);
    EXPECT_EQ(s.timeline.clips[0].timeline_start, 0);
    EXPECT_EQ(s.timeline.clips[1].timeline_start, 10);
    EXPECT_EQ(s.timeline.clips[2].timeline_start, 25);  // after the 5 s gap
    EXPECT_EQ(s.timeline_canvas.video_duration, 35);
}

TEST(ApplyClips, AllMissingPlacesNothingAndKeepsEveryRecord) {
    ClipsProject p;
    p.add("missing1.mp4", 10);
    p.add("missing2.mp4", 10);
    p.add("missing3.mp4", 10);
    const auto records = p.project.timeline.clips;
    const auto s = applied(std::move(p.project));
    EXPECT_TRUE(s.timeline.clips.empty());
    EXPECT_FALSE(s.active_clip);
    EXPECT_FALSE(s.video_player);
    EXPECT_EQ(s.kept_missing_clips, records);
    ASSERT_TRUE(s.status_notice);
    EXPECT_EQ(s.status_notice->text.rfind("Couldn't find 3 clips (\u201cmissing1.mp4\u201d and 2 more)", 0), 0u);
    EXPECT_EQ(s.screen, Screen::Welcome);
}

// A clip that exists but cannot be used is kept like a missing one, so a save does not lose it.
TEST(ApplyClips, ClipsThatDoNotOpenAreKept) {
    ClipsProject p;
    p.add("a.mp4", 10);
    p.add("broken.mp4", 10);
    auto& relative = p.add("rel.mp4", 10);
    relative.path = "rel.mp4";
    fs::create_directories(p.folder / "dir.mp4");
    p.add("dir.mp4", 10).path = p.folder / "dir.mp4";  // a folder is not a video
    auto services = fake_services();
    const auto open = services.open_clip;
    services.open_clip = [open](const project_io::ClipOpenRequest& r) -> Result<VideoPlayer> {
        if (r.path.filename() == "broken.mp4") return tl::unexpected(Error("no video stream"));
        return open(r);
    };
    test::LogCapture logs;
    const auto s = applied(std::move(p.project), services);
    ASSERT_EQ(s.timeline.clips.size(), 1u);
    std::vector<std::string> kept;
    for (const auto& c : s.kept_missing_clips) kept.push_back(c.filename);
    EXPECT_EQ(kept, (std::vector<std::string>{"broken.mp4", "rel.mp4", "dir.mp4"}));
    EXPECT_EQ(logs.starting_with("create_video FAILED").size(), 2u);
}

TEST(ApplyClips, FirstOpenedClipIsActiveAndPaused) {
    ClipsProject p;
    p.add("missing.mp4", 5);
    p.add("a.mp4", 10);
    p.add("b.mp4", 10);
    p.project.timeline.active_clip_id = 102;  // not used: the first clip that opens is active
    const auto s = applied(std::move(p.project));
    ASSERT_TRUE(s.active_clip);
    EXPECT_EQ(s.find_clip(*s.active_clip)->filename, "a.mp4");
    ASSERT_TRUE(s.video_player);
    EXPECT_TRUE(s.video_player->paused());
    EXPECT_EQ(s.screen, Screen::Editor);
}

TEST(ApplyTimeline, VideoTrimIsClampedToTheTimeline) {
    struct Row {
        double in, out, want_in, want_out;
    } rows[] = {{-5, 999, 0, 60}, {10, 5, 10, 10}, {2, 30, 2, 30}, {NAN, 30, 0, 30}};
    for (const auto& r : rows) {
        ClipsProject p;
        p.add("a.mp4", 60);
        p.project.timeline.video_trim = project::VideoTrim{r.in, r.out};
        const auto s = applied(std::move(p.project));
        EXPECT_EQ(s.timeline_canvas.export_start, r.want_in) << r.in;
        EXPECT_EQ(s.timeline_canvas.export_end, r.want_out) << r.in;
    }
}

TEST(ApplyTimeline, GroupWithAMissingClipIsSkipped) {
    ClipsProject p;
    p.add("a.mp4", 10);
    p.add("missing.mp4", 10);
    p.add("b.mp4", 10);
    p.add("c.mp4", 10);
    p.project.timeline.groups = {{1, "Half", std::nullopt, 0, {100, 101}}, {2, "Whole", std::nullopt, 0, {102, 103}}};
    const auto s = applied(std::move(p.project));
    ASSERT_EQ(s.timeline.groups.size(), 1u);
    EXPECT_EQ(s.timeline.groups[0].name, "Whole");
    EXPECT_EQ(s.timeline.groups[0].clip_ids, (std::vector<ClipId>{1, 2}));  // the timeline's ids
}

}  // namespace
}  // namespace corvanta::app

namespace corvanta::app {
namespace {

// Nothing restorable but the settings: the editor opens, names what is missing, and a save writes
// the clips and tracks back.
TEST(ApplyBadInput, NothingLoadsYetNothingIsLost) {
    using namespace testing;
    auto p = project::Project::create();
    p.timeline.clips = {clip_record(1, "/nowhere/a.mp4", 10, 0), clip_record(2, "relative.mp4", 10, 0)};
    project::ProjectTelemetryTrack broken;
    broken.id = "not-a-uuid";
    broken.name = "lost.fit";
    broken.source = {telemetry::ProjectTelemetryTrackSource::File{"/nowhere/lost.fit", "fit"}};
    p.telemetry_v2 = project::ProjectTelemetryV2{{broken}, "zz", "zz", "zz", false, {}, {{5, "zz"}}};
    project::overlay::ProjectOverlay overlay;
    overlay.styles.accent_color = "#GGGGGG";
    overlay.styles.overlay_gradient_accent_overrides[compositor::layout::OverlayType::Power] = "nope";
    p.overlay = overlay;
    p.display.sidebar_widths = {NAN, 1e9f};
    strava::ProjectStrava strava;
    strava::ProjectSegment seg;
    seg.source_track_id = "garbage";
    seg.start_index = 4'000'000'000u;
    strava.segments.push_back(seg);
    p.strava = strava;

    AppState s = fresh_state();
    project_io::apply_project(s, p, fake_services());
    EXPECT_TRUE(s.timeline.clips.empty());
    EXPECT_TRUE(s.track_manager.entries.empty());
    ASSERT_TRUE(s.status_notice);
    EXPECT_NE(s.status_notice->text.find("\u201ca.mp4\u201d and \u201crelative.mp4\u201d"), std::string::npos);
    EXPECT_NE(s.status_notice->text.find("\u201clost.fit\u201d"), std::string::npos);
    EXPECT_EQ(s.overlay_canvas.accent_color, compositor::overlay::kDefaultAccent);
    EXPECT_TRUE(s.overlay_canvas.overlay_gradient_accent_overrides.empty());
    EXPECT_EQ(s.right_sidebar_width, 450);
    EXPECT_FALSE(std::isnan(s.left_sidebar_width));
    EXPECT_EQ(s.segments.size(), 1u);

    const auto rebuilt = project_io::build_project(s);
    EXPECT_EQ(rebuilt.timeline.clips.size(), 2u);
    EXPECT_EQ(rebuilt.timeline.clips[1].path, "relative.mp4");
    ASSERT_TRUE(rebuilt.telemetry_v2);
    EXPECT_EQ(rebuilt.telemetry_v2->tracks, p.telemetry_v2->tracks);
    EXPECT_EQ(rebuilt.strava->segments[0].start_index, 4'000'000'000u);
}

}  // namespace
}  // namespace corvanta::app
