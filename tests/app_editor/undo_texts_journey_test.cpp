// What the window says about an edit holds once the edit is undone: a removed clip comes back with
// Undo, as its question and the inspector say; a split's notice goes when Undo takes the split back.
#include <gtest/gtest.h>

#include "journey_steps.h"
#include "menu_driving.h"
#include "ui/traverse.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// Every text inside the element with the id.
std::vector<std::string> texts_in(JourneyDriver& d, std::string_view id) {
    std::vector<std::string> out;
    ui::Node* area = d.find(id);
    // An id that is not in the tree gives an empty list, the same as an area without text. A check
    // that some words are absent therefore means something only after another check has shown the
    // area is there.
    if (!area) return out;
    ui::visit(*area, [&](ui::Node& n) {
        if (!n.text.content.empty()) out.push_back(n.text.content);
        return true;
    });
    return out;
}

bool says_it_cannot_be_undone(const std::vector<std::string>& texts) {
    return std::any_of(texts.begin(), texts.end(),
                       [](const std::string& t) { return t.find("cannot be undone") != std::string::npos; });
}

// A click on the clip's bar in the timeline.
bool click_clip(JourneyDriver& d, std::size_t i) {
    const auto point = clip_bar_point(d, i);
    if (!point) return false;
    // The id is read before the click and compared after it, so the answer is true only when this
    // very clip became the selected one, not merely some video clip.
    const timeline::ClipId id = d.state().document.timeline.clips[i].id;
    d.click(*point);
    const auto& s = d.state().editor.selected_clip;
    return s && s->kind == SelectedClip::Kind::Video && s->id == id;
}

// The press of a button showing `text` inside the element with the id, wheeled into view first.
bool press_in(JourneyDriver& d, std::string_view area, std::string_view text) {
    // Each turn looks the button up and locates it again, because the wheel step of the turn
    // before moves it. The bound of 100 turns ends the search with false when the button never
    // comes into view.
    for (int i = 0; i < 100; ++i) {
        ui::Node* a = d.find(area);
        ui::Node* n = a ? ui::find_by_text(*a, text) : nullptr;
        if (!n) return false;
        const auto chain = ui::locate(d.runtime().tree(), n->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
        if (chain.empty()) return false;
        const ui::Rect r = chain.back().rect, shown = chain.back().clip;
        // Only the centre has to lie inside the visible part, since the click lands there; a
        // button cut off at its edge can still be pressed.
        if (shown.contains(r.center())) {
            d.click(r.center());
            return true;
        }
        // The wheel event goes to the middle of the visible area so that this area receives it. A
        // button at y 900 in an area starting at y 100 gives -1, one at y 50 gives 1.
        d.input(ui::WheelScrolled{shown.center(), 0, r.y > shown.y ? -1.0f : 1.0f});
    }
    return false;
}

class UndoTextsJourney : public ::testing::Test {
protected:
    // Twenty seconds leave room on both sides of the split at 10 s.
    void SetUp() override { opener->duration = 20; }
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

TEST_F(UndoTextsJourney, ARemovedClipComesBackWithUndoAndNoTextSaysOtherwise) {
    JourneyDriver d(journey_editor(opener));
    open_clip_and_ride(d, zenity, make_clip("remove_undo.mp4", 2), make_gpx("remove_undo.gpx", 60));
    ASSERT_TRUE(click_clip(d, 0)) << "the clip's inspector";
    const auto inspector = texts_in(d, "tour_right_sidebar");
    // Shows that the inspector's texts were really collected, so the next check cannot pass on an
    // empty list.
    ASSERT_NE(std::find(inspector.begin(), inspector.end(), "Video Clip"), inspector.end());
    EXPECT_FALSE(says_it_cannot_be_undone(inspector));

    ASSERT_TRUE(press_in(d, "tour_right_sidebar", "Remove"));
    ASSERT_TRUE(d.find("remove_clip.card")) << "the question before the removal";
    EXPECT_FALSE(says_it_cannot_be_undone(texts_in(d, "remove_clip.card")));
    ASSERT_TRUE(press_in(d, "remove_clip.card", "Remove"));
    ASSERT_TRUE(d.state().document.timeline.clips.empty());

    press(d, 'z', true);
    ASSERT_EQ(d.state().document.timeline.clips.size(), 1u) << "Undo brings the clip back";
    EXPECT_EQ(d.state().document.timeline.clips[0].filename, "remove_undo.mp4");
}

TEST_F(UndoTextsJourney, UndoingASplitTakesItsNoticeAway) {
    JourneyDriver d(journey_editor(opener));
    open_clip_and_ride(d, zenity, make_clip("split_undo.mp4", 2), make_gpx("split_undo.gpx", 60));
    const auto widget = placed_and_shown(d, "timeline.widget");
    ASSERT_TRUE(widget);
    d.click({widget->first.x + d.state().editor.timeline_canvas.x_of(10.0), widget->first.y + 10});
    ASSERT_NEAR(d.state().playhead_time, 10.0, 0.5);
    ASSERT_TRUE(d.click("timeline.split"));
    ASSERT_EQ(d.state().document.timeline.clips.size(), 2u);
    // The notice has to be seen here first, or its absence after Undo would prove nothing.
    ASSERT_TRUE(d.find("Clip split"));

    press(d, 'z', true);
    ASSERT_EQ(d.state().document.timeline.clips.size(), 1u);
    EXPECT_FALSE(d.find("Clip split")) << "the notice of a split that was undone";

    // The extra flag turns the same key into redo, which brings the second clip back.
    press(d, 'z', true, true);
    EXPECT_EQ(d.state().document.timeline.clips.size(), 2u);
}

}  // namespace
}  // namespace corvanta::app
