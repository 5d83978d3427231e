// Applying a project's timeline (trims, groups with a missing clip), and a project with nothing
// restorable but its settings.
#include <cmath>
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "compositor/canvas/overlay_routines.h"
#include "fixture.h"

namespace corvanta::app {
namespace {

using namespace testing;
using compositor::segment_overlay::ThemeType;

TEST(ApplyTimeline, VideoTrimIsClampedToTheTimeline) {
    // The timeline is 60 s long. -5 and 999 are cut to 0 and 60, the range 10 to 5 is swapped to 5
    // to 10, and a start that is NaN becomes 0 while its end of 30 is kept.
    struct Row {
        double in, out, want_in, want_out;
    } rows[] = {{-5, 999, 0, 60}, {10, 5, 5, 10}, {2, 30, 2, 30}, {NAN, 30, 0, 30}};  // a range run backwards is put in order
    for (const auto& r : rows) {
        ClipsProject p;
        p.add("a.mp4", 60);
        p.project.timeline.video_trim = project::VideoTrim{r.in, r.out};
        const auto s = applied(std::move(p.project));
        EXPECT_EQ(s.editor.timeline_canvas.export_start, r.want_in) << r.in;
        EXPECT_EQ(s.editor.timeline_canvas.export_end, r.want_out) << r.in;
    }
}

// Without clips the rides give the timeline its length, and the saved range lies within it.
TEST(ApplyTimeline, VideoTrimOfAProjectOfRidesWithoutClipsIsKept) {
    const auto folder = temp_folder("ride_only");
    write_file(folder / "ride.gpx", gpx_text());  // four seconds long
    auto p = project::Project::create();
    // The section holds only a file path, so the track has to be read from the GPX file while the
    // project is applied.
    p.telemetry = project::ProjectTelemetry{};
    p.telemetry->file_path = folder / "ride.gpx";
    const project::VideoTrim trim{0.5, 3.0};
    p.timeline.video_trim = trim;
    const auto s = applied(std::move(p));
    ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
    // The length must be known before the saved range is cut to it. Against a length of 0, the
    // range from 0.5 to 3 would be lost.
    EXPECT_EQ(s.editor.timeline_canvas.video_duration, 4.0);
    EXPECT_EQ(s.editor.timeline_canvas.export_start, 0.5);
    EXPECT_EQ(s.editor.timeline_canvas.export_end, 3.0);
    // Building the project again gives the same range back, since 0.5 to 3 covers less than the
    // whole 0 to 4.
    EXPECT_EQ(project_io::build_project(s).timeline.video_trim, trim);
}

TEST(ApplyTimeline, GroupWithAMissingClipIsSkipped) {
    ClipsProject p;
    p.add("a.mp4", 10);
    p.add("missing.mp4", 10);
    p.add("b.mp4", 10);
    p.add("c.mp4", 10);
    // Groups refer to clips by the project's ids, given from 100 in the order of adding, so
    // missing.mp4 is 101. "Half" is dropped entirely and not reduced to its one remaining clip.
    p.project.timeline.groups = {{1, "Half", std::nullopt, 0, {100, 101}}, {2, "Whole", std::nullopt, 0, {102, 103}}};
    const auto s = applied(std::move(p.project));
    ASSERT_EQ(s.document.timeline.groups.size(), 1u);
    EXPECT_EQ(s.document.timeline.groups[0].name, "Whole");
    // The clips that open are numbered anew without the missing one: a.mp4 is 0, b.mp4 is 1 and
    // c.mp4 is 2. The group's 102 and 103 therefore have to be translated to 1 and 2.
    EXPECT_EQ(s.document.timeline.groups[0].clip_ids, (std::vector<ClipId>{1, 2}));  // the timeline's ids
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
    // One path is absolute but does not exist, the other is relative. Neither can be placed, and
    // both count as not found in the notice.
    p.timeline.clips = {clip_record(1, "/nowhere/a.mp4", 10, 0), clip_record(2, "relative.mp4", 10, 0)};
    project::ProjectTelemetryTrack broken;
    // The id cannot be parsed, yet it has to survive as text, because the tracks are compared with
    // the originals after the rebuild.
    broken.id = "not-a-uuid";
    broken.name = "lost.fit";
    broken.source = {telemetry::ProjectTelemetryTrackSource::File{"/nowhere/lost.fit", "fit"}};
    p.telemetry_v2 = project::ProjectTelemetryV2{{broken}, "zz", "zz", "zz", false, {}, {{5, "zz"}}};
    compositor::overlay_records::ProjectOverlay overlay;
    overlay.styles.accent_color = "#GGGGGG";
    // An override with an unreadable colour is left out of the canvas map entirely, so the map
    // ends up empty and holds no entry with a substitute colour.
    overlay.styles.overlay_gradient_accent_overrides[compositor::layout::OverlayType::Power] = "nope";
    p.overlay = overlay;
    p.display.sidebar_widths = {NAN, 1e9f};
    strava::ProjectStrava strava;
    strava::ProjectSegment seg;
    seg.source_track_id = "garbage";
    // The value fits an unsigned 32-bit number, whose limit is 4,294,967,295, but would turn
    // negative in a signed one. It must come back exactly.
    seg.start_index = 4'000'000'000u;
    strava.segments.push_back(seg);
    p.strava = strava;

    AppState s = fresh_state();
    // The project is passed without a move, because its tracks are needed again for the comparison
    // at the end.
    project_io::apply_project(s, p, fake_services());
    EXPECT_TRUE(s.document.timeline.clips.empty());
    EXPECT_TRUE(s.document.track_manager.entries.empty());
    ASSERT_TRUE(s.editor.status_notice);
    EXPECT_NE(s.editor.status_notice->text.find("\u201ca.mp4\u201d and \u201crelative.mp4\u201d"), std::string::npos);
    EXPECT_NE(s.editor.status_notice->text.find("\u201clost.fit\u201d"), std::string::npos);
    EXPECT_EQ(s.overlay_canvas.accent_color, compositor::overlay::kDefaultAccent);
    EXPECT_TRUE(s.overlay_canvas.overlay_gradient_accent_overrides.empty());
    EXPECT_EQ(s.editor.right_sidebar_width, 450);
    // The left width was NaN. It must not reach the editor, since comparisons with NaN are false
    // and later limits could not catch it.
    EXPECT_FALSE(std::isnan(s.editor.left_sidebar_width));
    // The segment stays in the document even though its source track id is unreadable and no track
    // was loaded.
    EXPECT_EQ(s.document.segments.size(), 1u);

    // From here the test checks the way back: what could not be loaded is still carried in the
    // state, and a new project is built from it. The relative path is written as it was and not
    // made absolute.
    const auto rebuilt = project_io::build_project(s);
    EXPECT_EQ(rebuilt.timeline.clips.size(), 2u);
    EXPECT_EQ(rebuilt.timeline.clips[1].path, "relative.mp4");
    ASSERT_TRUE(rebuilt.telemetry_v2);
    EXPECT_EQ(rebuilt.telemetry_v2->tracks, p.telemetry_v2->tracks);
    EXPECT_EQ(rebuilt.strava->segments[0].start_index, 4'000'000'000u);
}

}  // namespace
}  // namespace corvanta::app
