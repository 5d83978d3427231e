// The Animations and Compare tabs: their texts, the colour cycle and what the controls send.
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app/views/sidebars/animations_panel.h"
#include "app/views/sidebars/compare_panel.h"
#include "sidebar_test_support.h"

namespace corvanta::app::views {
namespace {

using ui::testing::ViewHarness;

// Each case pairs a track's current colour with the one the swatch must offer next. The match
// allows for small drift: 1.004, 0.605, 0.196 lies at most 0.005 from orange in each channel, so
// it still steps on to purple. A grey that matches nothing gets green, the same answer blue gets.
TEST(AnimationsPanel, SwatchOffersTheNextPaletteColour) {
    struct Case {
        project::TrackColor now, next;
    } cases[] = {
        {{0.2f, 0.6f, 1.0f}, {0.2f, 0.8f, 0.4f}},        // blue -> green
        {{0.9f, 0.3f, 0.3f}, {0.2f, 0.6f, 1.0f}},        // red wraps to blue
        {{0.5f, 0.5f, 0.5f}, {0.2f, 0.8f, 0.4f}},        // no match -> green
        {{1.004f, 0.605f, 0.196f}, {0.7f, 0.4f, 0.9f}},  // within 0.01 of orange -> purple
    };
    for (const auto& c : cases) EXPECT_EQ(next_animation_track_color(c.now), c.next);
}

// An empty project is checked first, then one with two tracks, where only the first has a clip and
// the second is folded.
TEST(AnimationsPanel, TracksShowTheirCountsAndControlsSendTheirTrack) {
    EXPECT_EQ(animation_count_text(0), "No animations");
    EXPECT_EQ(animation_count_text(1), "1 animation");
    EXPECT_EQ(animation_count_text(2), "2 animations");

    AppState empty;
    ViewHarness none(animations_panel(empty));
    for (const char* t : {"Edit Animations", "Enable to position animations on video", "Add Track", "No animation tracks",
                          "Add a track to get started"})
        EXPECT_TRUE(none.exists(t)) << t;

    AppState s;
    // Copying the id keeps it usable after the second add_track, whatever that does to the track
    // returned here.
    const auto first = s.document.animation_tracks.add_track().id;
    s.document.animation_tracks.add_track();
    s.document.animation_tracks.tracks[0].clips.emplace_back();
    // Folding is editor state keyed by track id, so it leaves the track in the document unchanged.
    s.editor.collapsed_animation_tracks.insert(s.document.animation_tracks.tracks[1].id);
    s.editor.animation_editing = true;
    ViewHarness h(animations_panel(s));
    EXPECT_TRUE(h.exists("Drag animations on video to reposition"));
    EXPECT_TRUE(h.exists("1 animation"));
    EXPECT_FALSE(h.exists("No animations"));  // the second track is folded
    // A folded track still shows its name; only its contents go.
    EXPECT_TRUE(h.exists("Track 2"));
    EXPECT_FALSE(h.exists("No animation tracks"));

    const auto add = h.click<Message>("Add Animation");
    // The count is asserted before indexing, so a click that sends nothing ends the test instead
    // of reading past the end.
    ASSERT_EQ(add.size(), 1u);
    const auto* open = get_if<Message::OpenAnimationLibraryForTrack>(&add[0]);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->track_id, first);
    const auto select = h.click<Message>("Track 1");
    ASSERT_EQ(select.size(), 1u);
    // Selection arrives wrapped twice, the track message inside the app message, so both layers
    // are opened and checked before the id is read.
    const auto* family = get_if<Message::AnimationTracks>(&select[0]);
    ASSERT_TRUE(family);
    const auto* chosen = get_if<AnimationTrackMessage::SelectAnimationTrack>(&family->message);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->track_id, first);
}

// Builds a project with one file track per offset, in order: {7.0, 2.5, -12.0} gives rider1.fit at
// 7.0, rider2.fit at 2.5 and rider3.fit at -12.0. An empty list gives a project without added
// tracks.
AppState with_athletes(std::vector<double> offsets) {
    AppState s;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        auto e = testing::file_track("rider" + std::to_string(i + 1) + ".fit");
        e.offset_seconds = offsets[i];
        s.document.track_manager.add_track(std::move(e));
    }
    return s;
}

TEST(ComparePanel, AthleteCardsHintsAndTheMainAthlete) {
    ViewHarness none(compare_panel(with_athletes({})));
    EXPECT_TRUE(none.exists("Add at least two activity files to build a comparison."));
    EXPECT_TRUE(none.exists("Add Athletes"));
    EXPECT_FALSE(none.exists("compare.advanced"));

    // One athlete falls between the two hints: the empty-state text has gone and the dragging hint
    // has not yet appeared.
    AppState one = with_athletes({3.0});
    one.editor.athletes_expanded = true;
    ViewHarness h1(compare_panel(one));
    EXPECT_FALSE(h1.exists("Add at least two activity files to build a comparison."));
    EXPECT_FALSE(h1.exists("Drag athlete tracks on the timeline to set their offsets manually."));
    EXPECT_TRUE(h1.exists("Main athlete"));
    EXPECT_TRUE(h1.exists("Current"));

    // The first track is active (added first); the others show their manual offsets.
    AppState three = with_athletes({7.0, 2.5, -12.0});
    // Pushing straight into entries bypasses add_track, so the active track stays the first rider.
    three.document.track_manager.entries.push_back(testing::file_track("camera"));
    three.document.track_manager.entries.back().source.kind = telemetry::ProjectTelemetryTrackSource::EmbeddedVideo{};
    // At one decimal 0.04 would read +0.0s, a text no rider here produces, so its absence below
    // shows the video's track was left out.
    three.document.track_manager.entries.back().offset_seconds = 0.04;
    ViewHarness h3(compare_panel(three));
    EXPECT_TRUE(h3.exists("Drag athlete tracks on the timeline to set their offsets manually."));
    EXPECT_TRUE(h3.exists("Manual offset +2.5s"));
    EXPECT_TRUE(h3.exists("Manual offset -12.0s"));
    // The main athlete's own 7.0 is not listed as a manual offset.
    EXPECT_FALSE(h3.exists("Manual offset +7.0s"));
    EXPECT_FALSE(h3.exists("Manual offset +0.0s"));  // a video's track is never an athlete
    EXPECT_EQ(compare_athletes(three).size(), 3u);

    // An active track that is not an athlete leaves the first athlete as the main one.
    three.document.track_manager.active_track_id = three.document.track_manager.entries.back().id;
    // The comparison is by address: main_athlete must point into the state's own entries, not at a
    // copy.
    EXPECT_EQ(main_athlete(three), &three.document.track_manager.entries[0]);
    three.document.track_manager.active_track_id = three.document.track_manager.entries[2].id;
    EXPECT_EQ(main_athlete(three), &three.document.track_manager.entries[2]);
    // A new harness is needed because h3 was built before the active track changed. Rider 1 is no
    // longer the main athlete, so its 7.0 now shows.
    ViewHarness moved(compare_panel(three));
    EXPECT_TRUE(moved.exists("Manual offset +7.0s"));
}

// The first rider is the main athlete, leaving 0.0 and -0.04 to be shown. Plain one-decimal
// formatting would print -0.04 as -0.0, so the sign has to be chosen after rounding.
TEST(ComparePanel, OffsetsReadWithTheSignOfTheRoundedValue) {
    AppState s = with_athletes({1.0, 0.0, -0.04});
    ViewHarness h(compare_panel(s));
    EXPECT_TRUE(h.exists("Manual offset +0.0s"));
    EXPECT_FALSE(h.exists("Manual offset -0.0s"));
}

}  // namespace
}  // namespace corvanta::app::views
