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

AppState applied(project::Project p, const project_io::ApplyServices& services = fake_services(),
                 preferences::AppPreferences prefs = {}) {
    AppState s = state::defaults::build_initial_state_from(std::move(prefs), false);
    project_io::apply_project(s, std::move(p), services);
    return s;
}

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

TEST(ApplySettings, SidebarWidthsAreClampedAndNaNKeepsTheEditorsWidth) {
    struct Row {
        float left, right, want_left, want_right;
    } rows[] = {{100, 600, 200, 450}, {300, 260, 300, 260}, {NAN, 250, 280, 250}};
    for (const auto& r : rows) {
        auto p = project::Project::create();
        p.display.sidebar_widths = {r.left, r.right};
        preferences::AppPreferences prefs;
        prefs.ui.left_sidebar_width = 280;
        const auto s = applied(std::move(p), fake_services(), prefs);
        EXPECT_EQ(s.left_sidebar_width, r.want_left);
        EXPECT_EQ(s.right_sidebar_width, r.want_right);
    }
}

TEST(ApplySettings, RiderValuesFallBackToThePreferences) {
    preferences::AppPreferences prefs;
    prefs.ui.ftp = 250;
    prefs.ui.rider_weight_kg = 70;
    auto p = project::Project::create();
    EXPECT_EQ(applied(p, fake_services(), prefs).overlay_canvas.ftp, 250);
    p.display.ftp = 300;
    p.display.target_finish_seconds = 3600;
    const auto s = applied(p, fake_services(), prefs);
    EXPECT_EQ(s.overlay_canvas.ftp, 300);
    EXPECT_EQ(s.overlay_canvas.rider_weight_kg, 70.0f);
    EXPECT_EQ(s.overlay_canvas.target_finish_seconds, 3600u);
}

project::Project with_styles(const std::function<void(compositor::style::OverlayStyles&)>& edit) {
    auto p = project::Project::create();
    project::overlay::ProjectOverlay overlay;
    edit(overlay.styles);
    p.overlay = overlay;
    return p;
}

TEST(ApplySettings, AccentFromProjectElsePreferenceElseDefault) {
    const compositor::drawing::Rgba orange = compositor::overlay::kDefaultAccent;
    const compositor::drawing::Rgba cyan{0, 216 / 255.0f, 1, 1};
    const compositor::drawing::Rgba green{0, 1, 0, 1};
    struct Row {
        std::optional<std::string> project, preference;
        compositor::drawing::Rgba want;
    } rows[] = {
        {"##00D8FF", "#00FF00", cyan},     // every leading '#' goes
        {"#00D8F", "#00FF00", green},      // five digits: the preference
        {"#00D8FF00", "#00FF00", green},   // eight digits: the preference
        {"#00D8F", "nope", orange},        // neither: the default
        {std::nullopt, std::nullopt, orange},
    };
    for (const auto& r : rows) {
        preferences::AppPreferences prefs;
        prefs.ui.accent_color_hex = r.preference;
        const auto s = applied(with_styles([&](auto& st) { st.accent_color = r.project; }), fake_services(), prefs);
        EXPECT_EQ(s.overlay_canvas.accent_color, r.want) << r.project.value_or("none");
    }
}

TEST(ApplySettings, MinimapRotationText) {
    struct Row {
        float degrees;
        const char* text;
    } rows[] = {{90.0004f, "90"}, {12.34f, "12.3"}, {-0.0002f, "0"}, {359.96f, "360.0"}};
    for (const auto& r : rows) {
        EXPECT_EQ(project_io::rotation_input_text(r.degrees), r.text) << r.degrees;
        const auto s = applied(with_styles([&](auto& st) { st.minimap_rotation = r.degrees; }));
        EXPECT_EQ(s.mini_map_rotation_input, r.text);
    }
}

TEST(ApplySettings, HexColourTexts) {
    const Color orange{1.0f, 107 / 255.0f, 53 / 255.0f, 1.0f};
    EXPECT_EQ(project_io::parse_hex_color("##FF6B35"), orange);
    EXPECT_EQ(project_io::parse_hex_color("ff6b35"), orange);
    EXPECT_EQ(project_io::parse_hex_color("+F6B35"), (Color{15 / 255.0f, 107 / 255.0f, 53 / 255.0f, 1.0f}));
    for (const char* bad : {"#FF6B3", "#FF6B3500", "#FF6G35", "", "###", "#FF 6B3"})
        EXPECT_FALSE(project_io::parse_hex_color(bad)) << bad;
}

TEST(ApplyLayout, MissingKindsAreAddedAndEachElementIsLogged) {
    auto p = project::Project::create();
    project::overlay::ProjectOverlay overlay;
    overlay.layout = compositor::layout::OverlayLayout::empty();
    overlay.layout.elements.push_back(compositor::layout::overlay_layout::cycling_default_layout().elements.front());
    p.overlay = overlay;
    test::LogCapture logs;
    const auto s = applied(std::move(p));
    const auto& elements = s.overlay_canvas.layout.elements;
    EXPECT_EQ(elements.front(), overlay.layout.elements.front());
    EXPECT_GT(elements.size(), 60u);
    EXPECT_EQ(logs.with_message("loaded overlay element state").size(), elements.size());
}

TEST(ApplySegmentTheme, TypeGivesThePresetAndALoadedHoldIsKept) {
    auto without = project::Project::create();
    AppState s = fresh_state();
    s.segment_overlay.theme.name = "Edited";
    project_io::apply_project(s, without, fake_services());
    EXPECT_EQ(s.segment_overlay.theme.name, "Edited");

    auto p = project::Project::create();
    compositor::segment_overlay::ProjectSegmentOverlay section;
    section.theme_type = ThemeType::RetroPixel;
    section.theme = compositor::overlay::segment_theme_preset(ThemeType::LED);
    section.theme->name = "Custom";
    section.result_hold_duration = 6.0f;
    p.segment_overlay = section;
    project_io::apply_project(s, p, fake_services());
    auto want = compositor::overlay::segment_theme_preset(ThemeType::RetroPixel);
    want.result.duration_hold = 6.0f;
    EXPECT_EQ(s.segment_overlay.theme, want);
}

TEST(ApplyAnimation, EmptyListClearsTheStoreAndTheCanvas) {
    auto p = project::Project::create();
    project::AnimationTrack track;
    track.id = 4;
    track.clips.push_back({.id = 9});
    p.animation_tracks = {track};
    AppState s = fresh_state();
    project_io::apply_project(s, p, fake_services());
    EXPECT_EQ(s.animation_tracks.next_track_id, 5u);
    EXPECT_EQ(s.animation_tracks.next_clip_id, 10u);
    EXPECT_EQ(s.overlay_canvas.animation_tracks.size(), 1u);
    project_io::apply_project(s, project::Project::create(), fake_services());
    EXPECT_TRUE(s.animation_tracks.tracks.empty());
    EXPECT_EQ(s.animation_tracks.next_track_id, 1u);
    EXPECT_TRUE(s.overlay_canvas.animation_tracks.empty());
}

TEST(FileUrl, PathsArePercentEncodedAndMustBeAbsolute) {
    EXPECT_EQ(project_io::file_url("/v/a b/c#1?%.mp4"), "file:///v/a%20b/c%231%3F%25.mp4");
    EXPECT_EQ(project_io::file_url("/v/\xC3\xA9t\xC3\xA9.mp4"), "file:///v/%C3%A9t%C3%A9.mp4");
    EXPECT_FALSE(project_io::file_url("v/a.mp4"));
}

// Opening a project while a clip plays does not wait for the old player: it stops on its own thread.
TEST(PlayerDisposal, TheOldPlayerStopsOnADisposalThread) {
    struct SlowPlayer {
        std::shared_ptr<std::thread::id> stopped_on = std::make_shared<std::thread::id>();
        bool render_context_freed_here = false;
        std::thread::id caller = std::this_thread::get_id();
        void free_render_context() { render_context_freed_here = std::this_thread::get_id() == caller; }
        SlowPlayer() = default;
        SlowPlayer(SlowPlayer&&) = default;
        ~SlowPlayer() {
            if (stopped_on && render_context_freed_here) *stopped_on = std::this_thread::get_id();
        }
    };
    SlowPlayer player;
    auto stopped_on = player.stopped_on;
    handlers::project::load::drop_player_in_background(std::move(player));
    test::LogCapture logs;
    const auto joined = handlers::project::load::join_disposal_threads(std::chrono::seconds(5));
    EXPECT_EQ(joined.still_running, 0u);
    EXPECT_GE(joined.joined, 1u);
    EXPECT_NE(*stopped_on, std::thread::id{});
    EXPECT_NE(*stopped_on, std::this_thread::get_id());
    EXPECT_EQ(logs.with_message("player disposal threads joined").size(), 1u);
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
