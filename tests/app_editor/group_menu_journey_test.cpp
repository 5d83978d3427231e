// The clip menu offers "Group Selected Clips" only for a selection that can be grouped: with a
// clip of it in a group already the entry would do nothing, and the inspector's "Group Selected"
// says why. Once that group is gone the same selection is offered and grouped.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "journey_steps.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// The timeline reads Shift from the keyboard's state, as while the user holds it.
struct HeldShift {
    HeldShift() { SDL_SetModState(KMOD_LSHIFT); }
    ~HeldShift() { SDL_SetModState(KMOD_NONE); }
};

class GroupMenuJourney : public ::testing::Test {
protected:
    void SetUp() override { opener->duration = 10; }

    // Clip `first` clicked, then Shift and a click on clip `last`.
    void select_range(std::size_t first, std::size_t last) {
        const auto a = clip_bar_point(d, first), b = clip_bar_point(d, last);
        ASSERT_TRUE(a && b);
        d.click(*a);
        HeldShift shift;
        d.click(*b);
    }

    std::vector<ClipId> selected() const { return d.state().editor.timeline_canvas.selection.clips; }
    ClipId id(std::size_t i) const { return d.state().document.timeline.clips.at(i).id; }

    void open_menu_on(std::size_t i) {
        const auto at = clip_bar_point(d, i);
        ASSERT_TRUE(at);
        d.click(*at, ui::MouseButton::Right);
        // A press while another menu is open only closes that one.
        if (!d.find("Delete Clip")) d.click(*at, ui::MouseButton::Right);
        ASSERT_TRUE(d.find("Delete Clip")) << "the clip menu did not open";
    }

    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
    JourneyDriver d{journey_editor(opener)};
};

TEST_F(GroupMenuJourney, AGroupIsOfferedOnlyForClipsThatCanFormOne) {
    zenity.answer_videos({make_clip("group_a.mp4", 1), make_clip("group_b.mp4", 1), make_clip("group_c.mp4", 1)});
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 3; }));

    select_range(0, 1);
    ASSERT_EQ(selected(), (std::vector<ClipId>{id(0), id(1)}));
    open_menu_on(1);
    ASSERT_TRUE(d.click("Group Selected Clips"));
    const auto& groups = d.state().document.timeline.groups;
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].clip_ids, (std::vector<ClipId>{id(0), id(1)}));

    // Clip 1, grouped, with clip 2.
    select_range(1, 2);
    const auto picked = selected();
    ASSERT_EQ(picked.size(), 2u);
    ASSERT_NE(std::find(picked.begin(), picked.end(), id(1)), picked.end());
    EXPECT_TRUE(d.find("Some clips are already grouped. Ungroup them first."));
    open_menu_on(2);
    EXPECT_FALSE(d.find("Group Selected Clips")) << "offered for a selection holding a grouped clip";

    // The group undone from clip 0's menu: the same two clips are offered and grouped.
    open_menu_on(0);
    ASSERT_TRUE(d.click("Ungroup"));
    ASSERT_TRUE(d.state().document.timeline.groups.empty());
    select_range(1, 2);
    open_menu_on(2);
    ASSERT_TRUE(d.click("Group Selected Clips"));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].clip_ids, (std::vector<ClipId>{id(1), id(2)}));
}

}  // namespace
}  // namespace corvanta::app
