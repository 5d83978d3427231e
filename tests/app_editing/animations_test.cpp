// Animation tracks, the animation library catalogue and picker, and the segment result options.
#include <gtest/gtest.h>

#include "app/animation_library/catalogue.h"
#include "app/handlers/animation_tracks.h"
#include "app/handlers/styles.h"
#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/update.h"
#include "app/views/drawers/drawers.h"
#include "app_editor/editor_fixtures.h"
#include "compositor/lottie/canvas_player.h"
#include "ui/testing/harness.h"

namespace corvanta::app {
namespace {

namespace lib = animation_library;
using A = AnimationTrackMessage;

// Going through update_dispatch rather than editing the document lets the tests see the undo steps
// and canvas copies that an edit leaves behind.
void send(AppState& s, AnimationTrackMessage m) { update_dispatch(s, Message::AnimationTracks{std::move(m)}); }

// Keeps the order of the entries, so comparing the result checks the order as well as the
// membership.
std::vector<std::string> ids(const std::vector<const lib::AnimationLibraryEntry*>& entries) {
    std::vector<std::string> out;
    for (const auto* e : entries) out.emplace_back(e->id);
    return out;
}

// Walks the whole catalogue in its own order and applies the search alone, with no category
// filter; expected lists must therefore be written in catalogue order.
std::vector<std::string> matching(std::string_view search) {
    std::vector<std::string> out;
    for (const auto& e : lib::catalogue())
        if (e.matches_search(search)) out.emplace_back(e.id);
    return out;
}

TEST(AnimationTracks, NamesColoursAndIds) {
    AppState s = editor_testing::editor_state();
    // Nine tracks reach index 8, which is expected to show the colour of index 0 again: the
    // colours repeat instead of running out.
    for (int i = 0; i < 9; ++i) send(s, A::AddTrack{});
    const auto& t = s.document.animation_tracks.tracks;
    EXPECT_EQ(t[0].name, "Track 1");
    EXPECT_EQ(t[0].color, (project::TrackColor{0.2f, 0.6f, 1.0f}));
    EXPECT_EQ(t[1].color, (project::TrackColor{0.2f, 0.8f, 0.4f}));
    EXPECT_EQ(t[8].color, t[0].color);
    // The document is the source, and both canvases hold their own list of tracks. An edit that
    // refreshed only one of them would fail here.
    EXPECT_EQ(s.editor.timeline_canvas.animation_tracks.size(), 9u);
    EXPECT_EQ(s.overlay_canvas.animation_tracks.size(), 9u);

    AppState two = editor_testing::editor_state();
    send(two, A::AddTrack{});
    send(two, A::AddTrack{});
    // These are copies, not references, because the first track is about to be removed from the
    // vector.
    const auto first = two.document.animation_tracks.tracks[0].id, second = two.document.animation_tracks.tracks[1].id;
    send(two, A::RemoveTrack{first});
    send(two, A::AddTrack{});
    // The name follows the number of tracks, not a running counter: one is left after the removal,
    // so the new one is "Track 2", the same name as the survivor. Ids are what tell tracks apart,
    // so the new id must differ even from the removed one.
    EXPECT_EQ(two.document.animation_tracks.tracks.back().name, "Track 2");
    EXPECT_NE(two.document.animation_tracks.tracks.back().id, first);
    EXPECT_NE(two.document.animation_tracks.tracks.back().id, second);
    // Undo brings the removed track back (tracks and counters are part of the step).
    update_dispatch(two, Message::Undo{});
    // The first undo takes back the last AddTrack (2 tracks to 1), this one the RemoveTrack (1
    // back to 2).
    update_dispatch(two, Message::Undo{});
    EXPECT_EQ(two.document.animation_tracks.tracks.size(), 2u);
    EXPECT_EQ(two.editor.timeline_canvas.animation_tracks.size(), 2u);
}

TEST(AnimationTracks, SelectionAndNoOpSteps) {
    AppState s = editor_testing::editor_state();
    send(s, A::AddTrack{});
    const auto track = s.document.animation_tracks.tracks[0].id;
    // Added straight to the document, so this is not an undo step of its own. The canvas rows
    // checked below are expected to show the clip once the next message has gone through.
    const auto clip = *s.document.animation_tracks.add_clip(track, "star", 1.0);
    send(s, A::SelectAnimationClip{clip});
    // The message names only the clip; the handler has to find the track that holds it, since the
    // selection stores both ids.
    EXPECT_EQ(s.editor.selected_animation_clip, (WordPair{track, clip}));
    EXPECT_TRUE(s.editor.timeline_canvas.animation_tracks[0].clips[0].selected);
    // The clip was added by its id "star", while the canvas row carries the display name.
    EXPECT_EQ(s.editor.timeline_canvas.animation_tracks[0].clips[0].name, "Star");
    send(s, A::RemoveTrack{track});
    EXPECT_FALSE(s.editor.selected_animation_clip);
    EXPECT_FALSE(s.overlay_canvas.selected_animation_clip);

    // Read after the first removal, so that only the repeated one is measured.
    const auto depth = s.lifecycle.undo_manager.undo_depth();
    send(s, A::RemoveTrack{track});  // gone already: changes nothing, leaves nothing
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), depth);
    send(s, A::AddTrack{});
    const auto again = s.document.animation_tracks.tracks[0].id;
    // Two toggles end where they began, yet they still count as edits: the newest undo label is
    // the lock's, not that of the AddTrack before it.
    send(s, A::ToggleTrackLock{again});
    send(s, A::ToggleTrackLock{again});
    EXPECT_FALSE(s.document.animation_tracks.tracks[0].locked);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Toggle Track Lock");
    // Collapsing is kept in the editor state, not on the track in the document.
    send(s, A::ToggleTrackCollapsed{again});
    EXPECT_TRUE(s.editor.collapsed_animation_tracks.contains(again));
}

TEST(AnimationTracks, ARemovedClipTakesItsSelectionAlongInOneStep) {
    // Once with the removed clip selected and once with the other one selected, because a
    // selection that points at a surviving clip must be kept.
    for (const bool selected : {true, false}) {
        AppState s = editor_testing::editor_state();
        send(s, A::AddTrack{});
        const auto track = s.document.animation_tracks.tracks[0].id;
        const auto other = *s.document.animation_tracks.add_clip(track, "star", 1.0);
        const auto clip = *s.document.animation_tracks.add_clip(track, "star", 5.0);
        send(s, A::SelectAnimationClip{selected ? clip : other});
        // Taken after the selection message, so whatever that message does to the history is not
        // counted against the removal.
        const auto depth = s.lifecycle.undo_manager.undo_depth();
        send(s, A::RemoveClip{clip});
        ASSERT_EQ(s.document.animation_tracks.tracks[0].clips.size(), 1u) << selected;
        EXPECT_EQ(s.editor.selected_animation_clip.has_value(), !selected);
        EXPECT_EQ(s.overlay_canvas.selected_animation_clip.has_value(), !selected);
        // Dropping the clip and clearing its selection must share one step; a second step would
        // make the user undo twice.
        EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), depth + 1);
        EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Remove Animation Clip");
        send(s, A::RemoveClip{clip});  // gone already: changes nothing, leaves nothing
        EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), depth + 1);
        // Both clips come back because the step restores the document as it was just before
        // RemoveClip, including clips that were added without a message.
        update_dispatch(s, Message::Undo{});
        EXPECT_EQ(s.document.animation_tracks.tracks[0].clips.size(), 2u);
    }
}

TEST(AnimationLibrary, LookupIsByteForByte) {
    const auto& all = lib::catalogue();
    // Fatal on purpose: the lookups below dereference their results, and other tests here count on
    // 11 entries too.
    ASSERT_EQ(all.size(), 11u);
    // Ids and display names do not line up: "checkmark" is the entry named Trophy and "success"
    // the one named Checkmark. Project data refers to the id, so look entries up by id and don't
    // tidy the pairs.
    EXPECT_EQ(lib::find(all, "checkmark")->name, "Trophy");
    EXPECT_EQ(lib::find(all, "success")->name, "Checkmark");
    EXPECT_EQ(lib::find(all, "trophy"), nullptr);
    // The id is "confetti", so a difference in case alone is enough to miss.
    EXPECT_EQ(lib::find(all, "Confetti"), nullptr);
    EXPECT_EQ(lib::builtin_animations().size(), all.size());
    for (const auto& e : all) EXPECT_FALSE(e.data.empty()) << e.id;
}

TEST(AnimationLibrary, SearchIgnoresCaseAndNeverTheId) {
    EXPECT_EQ(matching("CUP"), std::vector<std::string>{"trophy2"});
    EXPECT_EQ(matching("up"), (std::vector<std::string>{"trophy2", "like"}));
    // Seven hits in catalogue order; a search that sorted its results would fail here.
    EXPECT_EQ(matching("go"),
              (std::vector<std::string>{"checkmark", "trophy2", "like", "countdown", "countdown2", "finish_line", "countdown3"}));
    // There is an entry with the id "like", found by "up" above, but the id itself is not
    // searched.
    EXPECT_TRUE(matching("like").empty());
    EXPECT_EQ(matching("").size(), 11u);
}

TEST(AnimationLibrary, ChipCountsAndFilters) {
    // The four categories add up to the total: 4 + 2 + 3 + 2 = 11.
    const char* want[] = {"All (11)", "Celebrations (4)", "Achievements (2)", "Countdowns (3)", "Decorative (2)"};
    for (std::uint8_t i = 0; i < 5; ++i) EXPECT_EQ(views::library_chip_label(i), want[i]);
    AppState s = editor_testing::editor_state();
    // The category is the chip's index, with 0 for All, so 1 is Celebrations and the four ids
    // below match its count.
    s.editor.animation_library.category = 1;
    EXPECT_EQ(ids(views::library_entries_shown(s.editor)),
              (std::vector<std::string>{"success", "confetti", "like", "finish_line"}));
    s.editor.animation_library.search = "confetti";
    // Confetti belongs to category 1. Under Countdowns nothing is left, which shows that search
    // and category must both match.
    s.editor.animation_library.category = 3;
    EXPECT_TRUE(views::library_entries_shown(s.editor).empty());
}

TEST(AnimationLibrary, EveryDocumentRendersItsMiddleFrame) {
    for (const auto& e : lib::catalogue()) {
        const auto thumb = lib::render_thumbnail(e);
        ASSERT_TRUE(thumb) << e.id;
        EXPECT_EQ(thumb->width, 64u);
        // Four bytes to a pixel with no row padding: 64 * 64 * 4 = 16384.
        EXPECT_EQ(thumb->rgba.size(), 64u * 64u * 4u);
        bool drawn = false;
        // Starts at byte 3 and steps by 4, so it reads only the alpha values; one pixel that isn't
        // fully transparent is enough.
        for (std::size_t i = 3; i < thumb->rgba.size(); i += 4) drawn = drawn || thumb->rgba[i] > 0;
        EXPECT_TRUE(drawn) << e.id << " draws nothing at its middle frame";
    }
    // The fifth field is the document text. Text that can't be parsed must give an empty result,
    // not an exception or a blank picture.
    lib::AnimationLibraryEntry broken{"broken", "Broken", {}, "", "{not lottie", lib::AnimationCategory::Decorative};
    EXPECT_FALSE(lib::render_thumbnail(broken));
}

TEST(AnimationLibrary, TheGridFillsItsLastRowWithEmptyCells) {
    AppState s = editor_testing::editor_state();
    // Opening the library also prepares the thumbnails, one for each of the 11 entries, whatever
    // filter is set later.
    update_dispatch(s, Message::OpenAnimationLibrary{});
    EXPECT_TRUE(s.editor.animation_library.open);
    EXPECT_EQ(s.editor.animation_thumbnails.size(), 11u);
    s.editor.animation_library.search = "o";  // a handful of entries
    const auto shown = views::library_entries_shown(s.editor);
    ui::testing::ViewHarness harness(views::animation_library(s.editor), {1400, 900});
    for (const auto* e : shown) EXPECT_TRUE(harness.exists("animation_card." + std::string(e->id)));
    const auto a = harness.rect("animation_card." + std::string(shown[0]->id));
    // Compares the first card with the last. With seven results, say, the last row holds three
    // cards and one empty cell; without that cell the three would share the full width and be
    // wider than those above.
    const auto last = harness.rect("animation_card." + std::string(shown.back()->id));
    ASSERT_TRUE(a && last);
    EXPECT_NEAR(a->width, last->width, 0.5f);  // a short last row keeps quarter-width cards
    // Apply is inert until a card is picked.
    EXPECT_TRUE(harness.click<Message>("Apply").empty());
}

// Returns a reference into the document, so fetch it again after an edit or undo, which may
// replace the elements. A missing element throws, which fails the test at once.
const compositor::layout::OverlayElement& first_lottie(const AppState& s) {
    for (const auto& e : s.document.overlay.layout.elements)
        if (e.overlay_type == compositor::layout::OverlayType::Lottie) return e;
    throw std::logic_error("no lottie element");
}

TEST(Picker, AppliesToTheLottieOverlayOrATrackAndCloses) {
    compositor::lottie::register_lottie_player();
    AppState s = editor_testing::editor_state();
    s.playhead_time = 4;
    auto lottie = compositor::layout::OverlayElement::create(compositor::layout::OverlayType::Lottie);
    s.document.overlay.layout.elements.push_back(lottie);
    update_dispatch(s, Message::OpenAnimationLibrary{});
    update_dispatch(s, Message::SelectAnimationInLibrary{"star"});
    // Selecting only marks a card; this message applies it. The library was opened without a
    // track, so the target is the Lottie overlay.
    update_dispatch(s, Message::ChangeCelebration{"star"});
    const auto& e = first_lottie(s);
    ASSERT_TRUE(e.lottie_config);
    EXPECT_EQ(e.lottie_config->animation_id, "star");
    ASSERT_TRUE(e.visibility_window);
    EXPECT_DOUBLE_EQ(e.visibility_window->start, 4);
    // Starts at the playhead and lasts the animation's own length: 51 frames at 30 per second are
    // 1.7 s, so the window ends at 5.7.
    EXPECT_NEAR(e.visibility_window->end, 4 + 51.0 / 30.0, 1e-6);
    EXPECT_FALSE(s.editor.animation_library.open);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Change Animation");

    update_dispatch(s, Message::SetLottiePlaybackMode{project::LottiePlaybackMode::PingPong});
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Set Playback Mode");
    s.playhead_time = 10;
    update_dispatch(s, Message::MoveAnimationToPlayhead{});
    EXPECT_DOUBLE_EQ(first_lottie(s).visibility_window->start, 10);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Align Animation");
    // Each is its own step: undoing the alignment keeps the playback mode.
    update_dispatch(s, Message::Undo{});
    EXPECT_EQ(first_lottie(s).lottie_config->playback_mode, project::LottiePlaybackMode::PingPong);

    send(s, A::AddTrack{});
    // Opening for a track changes the target: the next ChangeCelebration adds a clip there and
    // leaves the overlay alone.
    update_dispatch(s, Message::OpenAnimationLibraryForTrack{s.document.animation_tracks.tracks[0].id});
    update_dispatch(s, Message::ChangeCelebration{"nothing-like-it"});  // unknown: a 2 s clip
    ASSERT_EQ(s.document.animation_tracks.tracks[0].clips.size(), 1u);
    EXPECT_DOUBLE_EQ(s.document.animation_tracks.tracks[0].clips[0].duration, 2.0);
    // A new clip starts with its own default and does not pick up the PingPong set on the overlay
    // above.
    EXPECT_EQ(s.document.animation_tracks.tracks[0].clips[0].playback_mode, project::LottiePlaybackMode::PlayOnce);
}

TEST(SegmentResult, HoldPositionsAndTheCelebrationToggle) {
    compositor::lottie::register_lottie_player();
    AppState s = editor_testing::editor_state();
    struct Case {
        float seconds, position;
    };
    // Position 1 takes in 7.5 itself, while 7.6 already falls to position 2. Durations of 4 and 3
    // s both land on position 0.
    for (const auto& c : {Case{4, 0}, Case{7.5f, 1}, Case{7.6f, 2}, Case{3, 0}}) {
        // Cleared for each row so that the target read below comes from this row's message.
        s.editor.ui_animations = UiAnimations{};
        update_dispatch(s, StyleMessage::ChangeResultHoldDuration{c.seconds});
        EXPECT_FLOAT_EQ(s.editor.ui_animations.entry("segment_result.hold_duration").value_or(UiAnimation{}).target, c.position)
            << c.seconds;
    }
    // Without segment state on the canvas the toggle always switches on.
    s.overlay_canvas.segment_state.reset();
    // Sent twice because a real toggle would end switched off; here the second one must leave the
    // celebration on.
    update_dispatch(s, StyleMessage::ToggleCelebration{});
    update_dispatch(s, StyleMessage::ToggleCelebration{});
    const auto& mode = s.segment_overlay.theme.result.celebration;
    ASSERT_TRUE(mode.lottie);
    EXPECT_EQ(mode.lottie->animation_id, "success");
    EXPECT_EQ(mode.lottie->position.kind, compositor::segment_overlay::CelebrationPosition::Kind::RightOfCard);
    // No project file holds the celebration, but undo takes it back: each toggle is a step.
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Toggle Celebration");
}

}  // namespace
}  // namespace corvanta::app
