// The right column: which inspector the selection picks, the speed source and athlete choices.
#include "app/views/sidebars/right_sidebar.h"

#include <gtest/gtest.h>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/views/look/button_style.h"
#include "app/views/sidebars/left_sidebar.h"
#include "sidebar_test_support.h"

namespace corvanta::app::views {
namespace {

namespace bs = button_style;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;
using telemetry::ProjectTelemetryTrackSource;
using testing::clip;
using testing::expect_colour;
using testing::file_track;
using testing::track_sent;
using ui::testing::ViewHarness;

// Makes a track that can serve as a speed source. has_speed lets it into the options, and the
// wheel flag decides whether its label begins with "Wheel sensor" or "GPS".
telemetry::TelemetryTrackEntry speed_track(std::string name, bool wheel) {
    auto e = file_track(std::move(name));
    e.capabilities.has_speed = true;
    e.track.has_speed_sensor = wheel;
    return e;
}

// Gives a state with exactly one overlay, already selected. The layout is cleared first, so that
// elements[0] is that overlay and later lines can change it by index.
AppState with_overlay(OverlayType kind) {
    AppState s;
    s.document.overlay.layout.elements.clear();
    auto e = OverlayElement::create(kind);
    // The selection is kept by id, and the copy pushed into the layout has the same id, so the
    // inspector finds it.
    s.editor.selected_overlay = e.id;
    s.document.overlay.layout.elements.push_back(e);
    return s;
}

TEST(RightSidebar, SelectionPicksTheInspectorInOrder) {
    // Each case sets up one selection, often with lower-ranking ones beside it, and names both the
    // choice and the title drawn for it. The setups capture nothing, which lets them convert to
    // plain function pointers.
    struct Case {
        const char* name;
        void (*setup)(AppState&);
        InspectorChoice choice;
        const char* title;
    } cases[] = {
        {"animation clip wins",
         [](AppState& s) {
             // A default animation clip matches nothing in the document, hence "Clip not found".
             // It still wins over the two clips and the overlay set below: the order goes by what
             // is selected, not by whether it can be found.
             s.editor.selected_animation_clip.emplace();
             s.editor.selected_clips = {1, 2};
             s.editor.selected_overlay = ElementId{};
         },
         InspectorChoice::AnimationClip, "Clip not found"},
        {"two clips",
         [](AppState& s) {
             // A single clip is selected as well, which shows that two or more picked clips
             // outrank it.
             s.editor.selected_clips = {2, 1};
             s.editor.selected_clip = SelectedClip{SelectedClip::Kind::Video, 1};
         },
         InspectorChoice::MultipleClips, "Multiple Selection"},
        {"one member is a single clip",
         [](AppState& s) {
             // A set with one member does not count as a multiple selection, so the choice falls
             // to selected_clip.
             s.editor.selected_clips = {1};
             s.editor.selected_clip = SelectedClip{SelectedClip::Kind::Video, 1};
         },
         InspectorChoice::VideoClip, "Video Clip"},
        {"telemetry clip",
         [](AppState& s) {
             // The overlay set with it loses, so a selected clip ranks above a selected overlay.
             s.editor.selected_clip = SelectedClip{SelectedClip::Kind::Telemetry, 0};
             s.editor.selected_overlay = ElementId{};
         },
         InspectorChoice::TelemetryClip, "No telemetry loaded"},
        {"missing overlay id", [](AppState& s) { s.editor.selected_overlay = ElementId{}; }, InspectorChoice::Overlay,
         "No Selection"},
        {"overlays tab", [](AppState& s) { s.editor.left_panel = static_cast<std::uint8_t>(RailTab::Overlays); },
         InspectorChoice::AllOverlays, "All Overlays"},
        {"files tab", [](AppState&) {}, InspectorChoice::NoSelection, "No Selection"},
        {"animations tab", [](AppState& s) { s.editor.left_panel = static_cast<std::uint8_t>(RailTab::Animations); },
         InspectorChoice::NoSelection, "No Selection"},
    };
    for (const auto& c : cases) {
        AppState s;
        // The clips are put in before the setup runs, so ids 1 and 2 exist for the cases that
        // select them.
        s.document.timeline.clips = {clip(1, "a.mp4", 0, 10), clip(2, "b.mp4", 10, 10)};
        c.setup(s);
        // The choice is checked apart from the title because titles repeat: a missing overlay id
        // gives Overlay and the files tab gives NoSelection, yet both draw "No Selection".
        EXPECT_EQ(inspector_choice(s), c.choice) << c.name;
        ViewHarness h(right_sidebar(s));
        EXPECT_TRUE(h.exists(c.title)) << c.name;
        EXPECT_TRUE(h.exists("INSPECTOR")) << c.name;
    }
}

TEST(RightSidebar, MultipleSelectionListedInTheOrderPicked) {
    AppState s;
    s.document.timeline.clips = {clip(1, "a.mp4", 0, 10), clip(2, "b.mp4", 10, 10), clip(3, "c.mp4", 20, 10)};
    // Picked against the timeline's order, so a list sorted by time or by id would put a.mp4 first
    // and fail.
    s.editor.selected_clips = {3, 1};
    ViewHarness h(right_sidebar(s));
    const auto c = h.rect("c.mp4"), a = h.rect("a.mp4");
    ASSERT_TRUE(c && a);
    EXPECT_LT(c->y, a->y);
    EXPECT_FALSE(h.exists("b.mp4"));
}

TEST(RightSidebar, SpeedFromListsSpeedTracksAndSendsTheChosenId) {
    AppState s = with_overlay(OverlayType::SpeedGauge);
    s.document.track_manager.add_track(speed_track("ride.gpx", false));
    s.document.track_manager.add_track(speed_track("bike.fit", true));
    // Stands last on purpose for the indexes: the two options line up with entries 0 and 1, and
    // entries[2] serves below as a source that cannot be chosen.
    s.document.track_manager.add_track(file_track("hr.csv"));  // no speed
    const auto options = speed_source_options(s.document.track_manager);
    // Asserted first, because the next lines index into the options.
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[0].label, "GPS \xC2\xB7 ride.gpx");
    EXPECT_EQ(options[1].label, "Wheel sensor \xC2\xB7 bike.fit");

    ViewHarness h(right_sidebar(s));
    EXPECT_TRUE(h.exists("SPEED FROM"));
    // The list is picked from by position, but the message carries the track's id, so it does not
    // depend on the order of the options.
    const auto sent = track_sent<TrackMessage::ChangeSpeedSource>(h.select<Message>("speed-source", 1));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->track_id, s.document.track_manager.entries[1].id);

    // Shown selection: the speed source track when it is an option, else none.
    s.document.track_manager.speed_source_track_id = s.document.track_manager.entries[1].id;
    ViewHarness chosen(right_sidebar(s));
    EXPECT_EQ(chosen.find("speed-source")->value, "Wheel sensor \xC2\xB7 bike.fit");
    // The stored source is now hr.csv, which has no speed. The box shows an empty value and does
    // not fall back to the first option.
    s.document.track_manager.speed_source_track_id = s.document.track_manager.entries[2].id;
    ViewHarness other(right_sidebar(s));
    EXPECT_EQ(other.find("speed-source")->value, "");
}

TEST(RightSidebar, SpeedSourceOptionsFollowTheActiveRiderAndEnabledTracks) {
    // Four speed tracks, told apart only by rider and by the enabled flag. Two survive: main.gpx,
    // which has the active rider, and unbound.fit, which has no rider and so fits whoever is
    // active.
    telemetry::TrackManager m;
    m.add_track(speed_track("main.gpx", false));
    m.add_track(speed_track("other-rider.fit", true));
    m.add_track(speed_track("off.fit", true));
    m.add_track(speed_track("unbound.fit", true));
    // A rider is named by a track's id: main.gpx is bound to itself, and other-rider.fit to its
    // own id, which makes it a different rider.
    const auto rider = m.entries[0].id;
    m.entries[0].rider_id = rider;
    m.entries[1].rider_id = m.entries[1].id;
    // This track has no rider either, so the flag alone is what keeps it out.
    m.entries[2].enabled = false;
    std::vector<std::string> labels;
    for (const auto& o : speed_source_options(m)) labels.push_back(o.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"GPS \xC2\xB7 main.gpx", "Wheel sensor \xC2\xB7 unbound.fit"}));

    // A disabled active track still offers itself.
    m.entries[0].enabled = false;
    // Still main.gpx and unbound.fit. The flag that removed off.fit has no effect on the active
    // track.
    EXPECT_EQ(speed_source_options(m).size(), 2u);
}

TEST(RightSidebar, OneSpeedTrackOrAnotherKindShowsNoSpeedBlock) {
    // With a single speed track there is nothing to choose between, so the block stays away even
    // for a speed gauge.
    AppState one = with_overlay(OverlayType::SpeedGauge);
    one.document.track_manager.add_track(speed_track("ride.gpx", false));
    EXPECT_FALSE(ViewHarness(right_sidebar(one)).exists("SPEED FROM"));

    // Two speed tracks would be enough for a choice. Here the kind of overlay is what rules the
    // block out.
    AppState other = with_overlay(OverlayType::HeartRateZone);
    other.document.track_manager.add_track(speed_track("ride.gpx", false));
    other.document.track_manager.add_track(speed_track("bike.fit", true));
    EXPECT_FALSE(ViewHarness(right_sidebar(other)).exists("SPEED FROM"));
}

TEST(RightSidebar, AthleteChoicesWithTheBetaAndTwoAthletes) {
    AppState s = with_overlay(OverlayType::SpeedGauge);
    s.document.track_manager.add_track(file_track("anna.gpx"));
    s.document.track_manager.add_track(file_track("ben.gpx"));
    auto video = file_track("clip.mp4");
    // Marks the track as one embedded in a video file. Such a track is not offered as an athlete,
    // so the list has anna and ben to choose from, not three entries.
    video.source = ProjectTelemetryTrackSource{ProjectTelemetryTrackSource::EmbeddedVideo{"clip.mp4", "gopro_gpmf"}};
    s.document.track_manager.add_track(video);
    // Two athletes are already present, so only the switch set on the next line can bring the
    // block up.
    EXPECT_FALSE(ViewHarness(right_sidebar(s)).exists("ATHLETE"));

    s.preferences.labs.multi_track_telemetry = true;
    ViewHarness h(right_sidebar(s));
    ASSERT_TRUE(h.exists("ATHLETE"));
    EXPECT_FALSE(h.exists("clip.mp4"));
    // The accent colour marks the current choice. An overlay bound to no track counts as following
    // the main athlete.
    expect_colour(h.find("Main athlete")->text.color.value(), bs::ACCENT);
    expect_colour(h.find("ben.gpx")->text.color.value(), bs::TEXT);
    const auto sent = h.click<Message>("ben.gpx");
    // Exactly one message: the click binds the overlay and does nothing else.
    ASSERT_EQ(sent.size(), 1u);
    const auto* rider = get_if<StyleMessage::ChangeOverlayRider>(&sent[0]);
    ASSERT_NE(rider, nullptr);
    EXPECT_EQ(rider->id, *s.editor.selected_overlay);
    // Here too the rider is named by the id of the track, the second one added, and not by its
    // label.
    EXPECT_EQ(rider->rider, s.document.track_manager.entries[1].id);

    // Bound to ben: his choice is the selected one.
    s.document.overlay.layout.elements[0].style.telemetry_track_id = s.document.track_manager.entries[1].id;
    // Built again from the changed state. Both colours are checked, as the accent must leave the
    // old choice as well as reach the new one.
    ViewHarness bound(right_sidebar(s));
    expect_colour(bound.find("ben.gpx")->text.color.value(), bs::ACCENT);
    expect_colour(bound.find("Main athlete")->text.color.value(), bs::TEXT);
}

TEST(RightSidebar, CollapsedIsA44PixelStripThatExpands) {
    AppState s;
    s.editor.right_sidebar_collapsed = true;
    ViewHarness h(right_sidebar(s));
    // Reads the width set on the root node, not a measured rectangle, so the size given to the
    // harness plays no part.
    EXPECT_EQ(h.root().width.value, 44);
    EXPECT_FALSE(h.exists("INSPECTOR"));
    EXPECT_FALSE(h.exists("No Selection"));
    AppState open;
    // When open, the column takes its width from the state. 310 has nothing to do with the strip's
    // 44, so a fixed width would show.
    open.editor.right_sidebar_width = 310;
    EXPECT_EQ(ViewHarness(right_sidebar(open)).root().width.value, 310);
}

}  // namespace
}  // namespace corvanta::app::views
