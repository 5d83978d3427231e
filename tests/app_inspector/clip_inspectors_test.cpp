// The video and telemetry clip inspectors: texts, the messages their controls send, and the
// placeholders of missing or broken input.
#include <cmath>
#include <gtest/gtest.h>

#include "app/handlers/sidebar.h"
#include "app/message_access.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/views/inspector/drift_section.h"
#include "app/views/inspector/telemetry_clip_inspector.h"
#include "app/views/inspector/video_clip_inspector.h"
#include "app/views/sidebars/right_sidebar.h"
#include "inspector_test_support.h"

namespace corvanta::app::views::inspector {
namespace {

using testing::count;
using testing::first;
using testing::harness;
using testing::texts;

// The defaults supply the resolution and frame rate that the media texts are checked against.
// Tests change single fields afterwards.
timeline::Clip video(ClipId id, std::string name = "ride.mp4") {
    timeline::Clip c;
    c.id = id;
    c.filename = std::move(name);
    // Built from c.filename because name has already been moved from.
    c.path = "/videos/" + c.filename;
    c.resolution = {1920, 1080};
    c.fps = 30;
    c.duration = 10;
    return c;
}

// Needs at least one clip, since the first one becomes the selection. The selection matters to the
// right sidebar, while video_clip_inspector is given its clip id directly.
AppState with_clips(std::vector<timeline::Clip> clips) {
    AppState s;
    s.document.timeline.clips = std::move(clips);
    // The id is read from the document because the parameter's clips were moved there on the line
    // above.
    s.editor.selected_clip = SelectedClip{SelectedClip::Kind::Video, s.document.timeline.clips.front().id};
    return s;
}

template <class V>
std::optional<V> timeline_sent(const std::vector<Message>& messages) {
    // Looks past messages of other kinds and past timeline messages of another type, and gives a
    // copy of the first V. The result is empty when none was sent.
    for (const auto& m : messages)
        if (const auto* t = get_if<Message::Timeline>(&m))
            if (const auto* v = get_if<V>(&t->message)) return *v;
    return std::nullopt;
}

// Whether the switch of the toggle row labelled `label` is drawn on (its track is opaque).
bool switch_on(ui::testing::ViewHarness& h, std::string_view row_label) {
    ui::Node* text = h.find(row_label);
    // A label that is not found reads the same as a switch that is off.
    if (!text) return false;
    // The track is not inside the label, so the search climbs to the button that encloses the
    // whole row and looks down from there.
    ui::Node* row = ui::find_ancestor(h.root(), text, [](const ui::Node& n) { return n.kind == ui::Kind::Button; });
    bool on = false;
    ui::visit(*row, [&](ui::Node& n) {
        // The track is recognised only by its fixed width of 42. If the toggle row is drawn with
        // another width, this number has to follow, or every switch reads as off.
        if (n.width == ui::Length::fixed(42) && n.container.background) on = n.container.background->a > 0.5f;
        return true;
    });
    return on;
}

TEST(VideoClipInspector, ClipSyncModeShowsThePositionAndNudgesIt) {
    auto s = with_clips({video(1)});
    // A stored sync time puts the section into clip sync mode. 59.96 rounds up to a full minute,
    // which has to carry over and read "1:00.0" and not "0:60.0".
    s.document.timeline.clips[0].telemetry_sync_time = 59.96;
    auto h = harness(video_clip_inspector(s, 1));
    EXPECT_TRUE(h.exists("ride.mp4"));
    EXPECT_TRUE(h.exists("SYNC"));
    EXPECT_TRUE(h.exists("Clip Sync Position"));
    EXPECT_TRUE(h.exists("1:00.0"));
    EXPECT_TRUE(h.exists("Nudge with [ ] keys to fine-tune"));
    // These messages carry a change and not a target, so "Reset to 0" sends the present position
    // with its sign turned, -59.96.
    const std::pair<const char*, double> nudges[] = {
        {"-1s", -1.0}, {"-0.1s", -0.1}, {"+0.1s", 0.1}, {"+1s", 1.0}, {"Reset to 0", -59.96}};
    for (const auto& [button, delta] : nudges) {
        const auto sent = first<Message::NudgeOffset>(h.click<Message>(button));
        ASSERT_TRUE(sent) << button;
        EXPECT_DOUBLE_EQ(sent->seconds, delta) << button;
    }
}

TEST(VideoClipInspector, OffsetModeSendsAbsoluteOffsetsAsSeparateSteps) {
    auto s = with_clips({video(1)});
    // Without a sync time on the clip, the section edits the document's offset. Its messages carry
    // the new offset itself: from 2.0, "-1s" sends 1.0 and "Reset to 0" sends 0.0.
    s.document.telemetry_offset = 2.0;
    auto h = harness(video_clip_inspector(s, 1));
    EXPECT_TRUE(h.exists("Telemetry Offset"));
    EXPECT_TRUE(h.exists("+2.0s"));
    EXPECT_TRUE(h.exists("Negative = telemetry starts before video"));
    const std::pair<const char*, double> nudges[] = {
        {"-1s", 1.0}, {"-0.1s", 1.9}, {"+0.1s", 2.1}, {"+1s", 3.0}, {"Reset to 0", 0.0}};
    for (const auto& [button, offset] : nudges) {
        const auto sent = timeline_sent<TimelineMessage::SetLegacyTelemetryOffset>(h.click<Message>(button));
        ASSERT_TRUE(sent) << button;
        // Sums such as 2.0 - 0.1 are not exact in binary, hence the small tolerance.
        EXPECT_NEAR(sent->offset, offset, 1e-12) << button;
        // A press never joins the undo step of the press before it.
        EXPECT_TRUE(sent->discrete) << button;
    }
}

TEST(VideoClipInspector, OffsetTextKeepsTheNumbersOwnSign) {
    // The sign belongs to the number before rounding: -0.04 rounds to zero but keeps its minus. A
    // negative zero and a NaN are both shown as "+0.0s".
    const std::pair<double, const char*> cases[] = {{0.0, "+0.0s"},    {-0.0, "+0.0s"}, {-0.04, "-0.0s"},
                                                    {12.34, "+12.3s"}, {-1.3, "-1.3s"}, {NAN, "+0.0s"}};
    for (const auto& [offset, text] : cases) EXPECT_EQ(format_offset_seconds(offset), text) << offset;
}

TEST(VideoClipInspector, TimingMediaAndPathTexts) {
    auto clip = video(1);
    // Start 3599.9 and duration 0.2 put the end at 3600.1. The three texts show that times are cut
    // to whole seconds and not rounded, and that hours appear only once there is a full one.
    clip.timeline_start = 3599.9;
    clip.duration = 0.2;
    clip.path = "/v/" + std::string(29, 'a') + ".mp4";  // 36 characters
    auto s = with_clips({clip});
    auto h = harness(video_clip_inspector(s, 1));
    EXPECT_TRUE(h.exists("59:59"));
    EXPECT_TRUE(h.exists("00:00"));
    EXPECT_TRUE(h.exists("01:00:00"));
    EXPECT_TRUE(h.exists("1920x1080"));
    EXPECT_TRUE(h.exists("30.00 fps"));
    // A path of 36 characters is one too long: its first 32 stay, here "/v/" and the 29 letters,
    // and three dots follow.
    EXPECT_TRUE(h.exists("/v/" + std::string(29, 'a') + "..."));

    s.document.timeline.clips[0].path = "/v/" + std::string(28, 'a') + ".mp4";  // 35: whole
    // With 3 + 28 + 4 = 35 characters the path just fits, so it appears whole.
    auto whole = harness(video_clip_inspector(s, 1));
    EXPECT_TRUE(whole.exists(s.document.timeline.clips[0].path.native()));
}

TEST(VideoClipInspector, BrokenPathAndNameAreShownLossyAndCut) {
    // The byte FF can't occur in UTF-8, so the replacement character takes its place in the text.
    auto clip = video(1, "bad\xFF.mp4");
    // C3 opens a two-byte character, but 28 is a plain "(" and can't continue it. Only C3 is
    // replaced and the bracket stays.
    clip.path = std::string("/v/\xC3\x28") + std::string(200, 'x');
    auto s = with_clips({clip});
    auto h = harness(video_clip_inspector(s, 1));
    EXPECT_TRUE(h.exists("bad\xEF\xBF\xBD.mp4"));
    // The cut counts characters and not bytes: 3 for "/v/", 1 for the replacement character, 1 for
    // the bracket and 27 letters make 32, although the replacement character alone takes three
    // bytes.
    EXPECT_TRUE(h.exists("/v/\xEF\xBF\xBD(" + std::string(27, 'x') + "..."));
}

TEST(VideoClipInspector, FlipAllBlockOnlyWithTwoClipsAndOffUnlessAllMirrored) {
    auto one = with_clips({video(1)});
    auto single = harness(video_clip_inspector(one, 1));
    EXPECT_FALSE(single.exists("Flip All Horizontal"));

    auto mirrored = video(2, "b.mp4");
    mirrored.flip_horizontal = true;
    // One clip of two is mirrored, so the switch for all clips has to read off.
    auto s = with_clips({video(1), mirrored});
    auto h = harness(video_clip_inspector(s, 1));
    EXPECT_TRUE(h.exists("ALL CLIPS (2)"));
    EXPECT_FALSE(switch_on(h, "Flip All Horizontal"));
    EXPECT_TRUE(timeline_sent<TimelineMessage::FlipAllHorizontal>(h.click<Message>("Flip All Horizontal")));

    s.document.timeline.clips[0].flip_horizontal = true;
    // A new harness is needed after the change, as the earlier one still holds the tree built from
    // the old state. Looking at clip 2 this time shows that the switch for all clips does not
    // depend on which clip is open.
    auto all = harness(video_clip_inspector(s, 2));
    EXPECT_TRUE(switch_on(all, "Flip All Horizontal"));
    EXPECT_TRUE(switch_on(all, "Flip Horizontal"));
    EXPECT_FALSE(switch_on(all, "Flip Vertical"));
}

TEST(VideoClipInspector, ActionsAndSyncToMap) {
    auto s = with_clips({video(7)});
    auto h = harness(video_clip_inspector(s, 7));
    // The id 7 differs from the clip's index 0, so a message that carried the index would fail
    // here.
    EXPECT_EQ(timeline_sent<TimelineMessage::AskRemoveClip>(h.click<Message>("Remove"))->clip, 7u);
    EXPECT_EQ(timeline_sent<TimelineMessage::ReplaceClip>(h.click<Message>("Replace"))->clip, 7u);
    EXPECT_TRUE(h.exists("Edit > Undo brings a removed clip back."));
    // Without telemetry "Sync to Map" sends nothing.
    EXPECT_TRUE(h.click<Message>("Sync to Map").empty());

    // An entry in the track manager is enough to enable the button. The document's own
    // telemetry_track stays empty here.
    s.document.track_manager.entries.push_back(telemetry::TelemetryTrackEntry::create(
        {}, telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{"a.gpx", "gpx"}}));
    auto with_track = harness(video_clip_inspector(s, 7));
    const auto sent = first<Message::Sync>(with_track.click<Message>("Sync to Map"));
    ASSERT_TRUE(sent);
    EXPECT_EQ(get_alt<SyncMessage::EnterSyncMode>(sent->message).clip, 7u);
}

TEST(VideoClipInspector, MissingClipShowsOnlyTheNotice) {
    auto s = with_clips({video(1)});
    auto h = harness(video_clip_inspector(s, 99));
    // Comparing the full list of texts also proves that no section or button is built beside the
    // notice.
    EXPECT_EQ(texts(h.root()), std::vector<std::string>{"Clip not found"});
}

// ---- telemetry clip ---------------------------------------------------------------------

telemetry::TelemetryTrack ride_track(bool with_positions) {
    // Three points one second apart, all with a speed. Positions are optional, so a test can have
    // speed without GPS.
    std::vector<telemetry::TelemetryPoint> points(3);
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i].timestamp = telemetry::UtcTime{} + std::chrono::seconds(i);
        points[i].speed_mps = 5.0;
        if (with_positions) {
            points[i].latitude = 45.0 + 0.001 * static_cast<double>(i);
            points[i].longitude = 7.0;
        }
    }
    auto t = telemetry::TelemetryTrack::from_points(std::move(points));
    t.source_name = "morning.fit";
    return t;
}

AppState telemetry_state(bool with_positions = true) {
    AppState s;
    // Sections draw their rows only while their key is in the open set. These defaults include
    // "summary", which the tests for "Duration" and "Avg Speed" rely on.
    s.editor.inspector_open_sections = state::default_inspector_section_sets();
    s.document.telemetry_track = ride_track(with_positions);
    s.editor.selected_clip = SelectedClip{SelectedClip::Kind::Telemetry, 0};
    return s;
}

TEST(TelemetryClipInspector, NothingLoadedShowsOnlyThePlaceholder) {
    AppState s;
    auto h = harness(telemetry_clip_inspector(s));
    EXPECT_EQ(texts(h.root()), std::vector<std::string>{"No telemetry loaded"});
}

TEST(TelemetryClipInspector, FileSourceHasNoSegmentsAndExports) {
    auto s = telemetry_state();
    // The track is loaded but has no Strava activity, so the caption says "File" and the segments
    // are left out. Setting an activity id below changes both.
    auto h = harness(telemetry_clip_inspector(s));
    EXPECT_TRUE(h.exists("morning.fit"));
    EXPECT_TRUE(h.exists("Telemetry \xE2\x80\xA2 File"));
    EXPECT_FALSE(h.exists("SEGMENTS"));
    EXPECT_FALSE(h.exists("DRIFT CORRECTION"));
    const auto sent = first<Message::Track>(h.click<Message>("Export"));
    ASSERT_TRUE(sent);
    EXPECT_TRUE(holds<TrackMessage::ExportTelemetry>(sent->message));

    s.document.telemetry_source.strava_activity_id = 42;
    auto strava = harness(telemetry_clip_inspector(s));
    EXPECT_TRUE(strava.exists("Telemetry \xE2\x80\xA2 Strava Activity"));
    EXPECT_TRUE(strava.exists("SEGMENTS"));
}

TEST(TelemetryClipInspector, SpeedWithoutPositionsGivesSpeedButNoGps) {
    auto s = telemetry_state(false);
    auto h = harness(telemetry_clip_inspector(s));
    EXPECT_TRUE(h.exists("Avg Speed"));
    // Speed alone must not light up the GPS entry: its label is there, but in the dim colour.
    const auto* gps = h.find("GPS / Speed");
    ASSERT_TRUE(gps);
    // A label without a colour of its own falls back to the default one, so the comparison can run
    // either way.
    const auto colour = gps->text.color.value_or(ui::Color{});
    EXPECT_NEAR(colour.r, 0.45f, 1e-5f);  // the dim colour of a missing channel
    EXPECT_NEAR(colour.b, 0.48f, 1e-5f);
    EXPECT_FALSE(h.exists("Avg Heart Rate"));
}

TEST(TelemetryClipInspector, SummaryRowsInBothUnitSystems) {
    telemetry::TrackSummary s;
    s.duration_seconds = 3599.9;
    s.distance_km = 10.0;
    s.elevation_range_m = 100;
    s.avg_speed_kmh = 30;
    s.avg_power_w = 215;
    const auto rows = ride_summary_rows(s, true);
    // Five values are set and five rows come back, so a value that is not set, such as the heart
    // rate, gets no row and leaves no gap.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].value, "59:59");
    // 10 km are 6.21 miles, 100 m are 328.08 ft and 30 km/h are 18.64 mph. The summary itself
    // stays metric, and the flag only changes the texts.
    EXPECT_EQ(rows[1].value, "6.2 mi");
    EXPECT_EQ(rows[2].value, "328 ft");
    EXPECT_EQ(rows[3].value, "18.6 mph");
    EXPECT_EQ(rows[4].label, "Avg Power");
    s.duration_seconds = 3600;
    const auto metric = ride_summary_rows(s, false);
    EXPECT_EQ(metric[0].value, "01:00:00");
    EXPECT_EQ(metric[1].value, "10.0 km");
    EXPECT_EQ(metric[2].value, "100 m");
    EXPECT_EQ(metric[3].value, "30.0 km/h");
}

TEST(TelemetryClipInspector, SectionHeaderTogglesItsKeyAndNewProjectDefaultsHold) {
    auto s = telemetry_state();
    auto h = harness(telemetry_clip_inspector(s));
    EXPECT_TRUE(h.exists("Duration"));
    const auto sent = first<Message::Sidebar>(h.click<Message>("RIDE SUMMARY"));
    ASSERT_TRUE(sent);
    auto toggle = get_alt<SidebarMessage::ToggleInspectorSection>(sent->message);
    // Set 1 is the telemetry inspector's group of sections. The video clip's keys are kept in a
    // separate set, as the check further down shows.
    EXPECT_EQ(toggle.set, 1);
    EXPECT_EQ(toggle.key, "summary");

    // The harness only collects messages, so the test calls the handler itself and builds the view
    // again to see the section closed.
    handlers::sidebar::toggle_inspector_section(s.editor, toggle.set, toggle.key);
    auto collapsed = harness(telemetry_clip_inspector(s));
    EXPECT_TRUE(collapsed.exists("RIDE SUMMARY"));
    EXPECT_FALSE(collapsed.exists("Duration"));
    EXPECT_TRUE(s.editor.inspector_open_sections.video_clip.contains("sync"));  // the other set is untouched
    handlers::sidebar::toggle_inspector_section(s.editor, 1, "summary");
    EXPECT_TRUE(s.editor.inspector_open_sections.telemetry_clip.contains("summary"));
}

// ---- drift ------------------------------------------------------------------------------

TEST(DriftSection, SpeedAndWarnings) {
    struct Case {
        double start, end, adjustment;
        const char* speed;
        std::optional<std::string_view> warning;
    } cases[] = {
        {100, 700, 1.0, "100.17%", std::nullopt},
        {100, 700, 3.0, "100.50%", std::nullopt},  // exactly half a percent
        {100, 700, 3.1, "100.52%", "Large drift correction. Check your markers."},
        {100, 700, -3.1, "99.48%", "Large drift correction. Check your markers."},
        {100, 100, 5.0, "100.00%", "End Drift must be after Start Drift."},
        {700, 100, 50.0, "100.00%", "End Drift must be after Start Drift."},
    };
    // The speed is 100% plus the adjustment as a share of the marked span: 1 / 600 gives 100.17%
    // and -3.1 / 600 gives 99.48%. The warning needs more than half a percent in either direction,
    // so 3 / 600 passes without one. When the end is not after the start, there is no span to
    // divide by: the speed stays at 100% and the warning is about the order.
    for (const auto& c : cases) {
        const telemetry::TelemetryDriftCorrection d{c.start, c.end, c.adjustment};
        EXPECT_EQ(fmt::format("{:.2f}%", telemetry_speed_percent(d)), c.speed) << c.adjustment;
        EXPECT_EQ(drift_warning(d), c.warning) << c.start << " " << c.end << " " << c.adjustment;
    }
}

TEST(DriftSection, MarksAdjustmentAndMessages) {
    auto entry = telemetry::TelemetryTrackEntry::create(
        {}, telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{"a.gpx", "gpx"}});
    // Without any marks the section offers to set them and shows neither a speed nor a reset.
    auto bare = harness(drift_section(entry));
    EXPECT_TRUE(bare.exists("Set Start Drift"));
    EXPECT_FALSE(bare.exists("Reset to 0"));
    EXPECT_FALSE(bare.exists("Telemetry speed"));

    // 65.5 s appears as 00:01:06, so marks are rounded to the second, unlike the clip times above,
    // which are cut. 3725 s are 1 h, 2 min and 5 s.
    entry.drift_correction = telemetry::TelemetryDriftCorrection{65.5, 3725, 1.0};
    auto h = harness(drift_section(entry));
    EXPECT_TRUE(h.exists("00:01:06"));
    EXPECT_TRUE(h.exists("01:02:05"));
    EXPECT_EQ(count(h.root(), "+1.0s"), 2u);  // the row and the nudge box
    const auto sent = first<Message::Track>(h.click<Message>("+0.1s"));
    ASSERT_TRUE(sent);
    // The message carries the change of 0.1 and not the new total of 1.1, together with the id of
    // the track it is meant for.
    const auto adjust = get_alt<TrackMessage::AdjustEndDrift>(sent->message);
    EXPECT_DOUBLE_EQ(adjust.amount, 0.1);
    EXPECT_EQ(adjust.track_id, entry.id);

    // Ten steps of 0.1 add up to slightly less than 1 in binary. The text has to round this to
    // "+1.0s" and must not cut it to "+0.9s".
    double a = 0;
    for (int i = 0; i < 10; ++i) a += 0.1;
    EXPECT_EQ(format_drift_adjustment(a), "+1.0s");
    EXPECT_EQ(format_drift_adjustment(-0.4), "-0.4s");
}

TEST(DriftSection, ShownOnlyForASelectedTrackThatExists) {
    auto s = telemetry_state();
    auto entry = telemetry::TelemetryTrackEntry::create(
        {}, telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{"a.gpx", "gpx"}});
    // The selection names an id that the track manager does not hold yet, which has to leave the
    // section out.
    s.editor.selected_telemetry_track = entry.id;
    auto gone = harness(telemetry_clip_inspector(s));
    EXPECT_FALSE(gone.exists("DRIFT CORRECTION"));
    // The stored copy keeps the entry's id, so the selection made above now finds it.
    s.document.track_manager.entries.push_back(entry);
    auto h = harness(telemetry_clip_inspector(s));
    EXPECT_TRUE(h.exists("DRIFT CORRECTION"));
    EXPECT_FALSE(h.exists("Set Start Drift"));  // collapsed at first
}

TEST(ClipInspectors, RightSidebarShowsThemForTheSelection) {
    auto s = with_clips({video(3, "ride.mp4")});
    ui::testing::ViewHarness h(right_sidebar(s));
    EXPECT_TRUE(h.exists("MEDIA INFO"));
    // The video clip is still in the document. Only the kind of the selection changes, and that
    // alone decides which inspector the sidebar shows.
    s.editor.selected_clip = SelectedClip{SelectedClip::Kind::Telemetry, 0};
    ui::testing::ViewHarness t(right_sidebar(s));
    EXPECT_TRUE(t.exists("No telemetry loaded"));
}

// A clip's or a ride's long file name heads its inspector on one line at the sidebar's default
// width: cut where the line ends, above the caption, and whole on hover.
TEST(ClipInspectors, ALongNameHeadsTheInspectorOnOneLineAndShowsWholeOnHover) {
    const std::string name = "lezyne_super_gps-garmin_fit-sample-bad-endian.fit";
    auto video_state = with_clips({video(3, "GX010123_morning_ride_over_the_pass-2025-07-16.mp4")});
    auto ride_state = telemetry_state();
    ride_state.document.telemetry_track->source_name = name;
    // Holds its state by reference, so both states are locals that outlive the loop.
    struct Case {
        const char* what;
        const AppState& state;
        std::string title, caption;
    };
    for (const Case& c : {Case{"video clip", video_state, "GX010123_morning_ride_over_the_pass-2025-07-16.mp4", "Video Clip"},
                          Case{"ride", ride_state, name, "Telemetry \xE2\x80\xA2 File"}}) {
        SCOPED_TRACE(c.what);
        ui::testing::ViewHarness h(right_sidebar(c.state));
        const auto title = h.rect(c.title), caption = h.rect(c.caption);
        ASSERT_TRUE(title && caption);
        // The node keeps the full name, which is how it is found. The text as drawn is asked for
        // separately, and it has to end in the single ellipsis character.
        const auto drawn = h.drawn_text(c.title);
        ASSERT_TRUE(drawn);
        EXPECT_TRUE(drawn->ends_with("\xE2\x80\xA6")) << *drawn;
        // A name that wrapped to a second line would reach down into the caption, so this check
        // and the one for the width together prove a single line.
        EXPECT_LE(title->y + title->height, caption->y) << "the name runs onto its caption";
        EXPECT_LE(title->x + title->width, c.state.editor.right_sidebar_width) << "the name runs past the sidebar";
        // The cut is only in the drawing: hovering has to give back the name in full.
        EXPECT_EQ(h.hover_tip(c.title), c.title);
    }
}

}  // namespace
}  // namespace corvanta::app::views::inspector
