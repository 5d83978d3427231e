// Adding, duplicating, removing and restacking overlays; drawers and the Escape cascade.
#include "app/handlers/sidebar.h"

#include <gtest/gtest.h>

#include "app/handlers/overlay_stacking.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/update.h"
#include "app_editor/editor_fixtures.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"

namespace corvanta::app {
namespace {

using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;
namespace stacking = handlers::overlay_stacking;

// Going through update_dispatch runs the message as the program's update does, instead of calling
// one handler directly.
void send(AppState& s, SidebarMessage m) { update_dispatch(s, Message::Sidebar{std::move(m)}); }

// A layout of the given kinds, in drawing order (first at the back).
AppState with_layout(std::vector<OverlayType> kinds) {
    // The readouts the program's start registers: an added element is measured by drawing it, and
    // without them (a test run before any other registered them) it draws nothing.
    compositor::renders::register_readout_renders();
    compositor::renders::register_canvas_editing_routines();
    AppState s = editor_testing::editor_state();
    auto& elements = s.document.overlay.layout.elements;
    // The fixture's own elements are dropped, so indices and counts in the tests refer to the
    // given kinds alone.
    elements.clear();
    for (auto k : kinds) {
        auto e = OverlayElement::create(k);
        // The elements all start at the same point and overlap. Tests that depend on a position
        // set it themselves.
        e.position = {0.3f, 0.3f};
        elements.push_back(e);
    }
    return s;
}

// Reads the kinds from back to front, so a test can compare a whole drawing order in one check.
std::vector<OverlayType> kinds(const AppState& s) {
    std::vector<OverlayType> out;
    for (const auto& e : s.document.overlay.layout.elements) out.push_back(e.overlay_type);
    return out;
}

// Gives the first element of the kind and throws when there is none. The result refers into the
// layout, so a caller that needs the id after elements are added, removed or moved has to copy it
// first.
const ElementId& id_of(const AppState& s, OverlayType k) {
    for (const auto& e : s.document.overlay.layout.elements)
        if (e.overlay_type == k) return e.id;
    throw std::logic_error("no element");
}

// Where an element stands in a 1920 x 1080 frame.
compositor::drawing::RectF placed_rect(const OverlayElement& e) { return e.pixel_rect(1920, 1080, std::nullopt, std::nullopt); }

// The comparisons are strict, so rectangles that only touch do not meet: with a from 0 to 10 and b
// starting at 10, the test 10 < 10 fails.
bool meet(const compositor::drawing::RectF& a, const compositor::drawing::RectF& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(AddOverlay, ThreeTimesOnALayoutWithoutOne) {
    AppState s = with_layout({OverlayType::Power});
    for (int i = 0; i < 3; ++i) send(s, SidebarMessage::AddOverlay{OverlayType::SpeedGauge});
    const auto& e = s.document.overlay.layout.elements;
    // The power readout stays at index 0 and the three gauges follow in the order they were added,
    // at 1 to 3.
    ASSERT_EQ(e.size(), 4u);
    // The first at the kind's own place, where nothing stands.
    EXPECT_FLOAT_EQ(e[1].position.x, 0.5f);
    EXPECT_FLOAT_EQ(e[1].position.y, 0.5f);
    EXPECT_EQ(e[1].anchor, compositor::layout::Anchor::Center);
    // Elements of one kind are told apart by id alone, so a second gauge needs an id of its own.
    EXPECT_NE(e[2].id, e[1].id);
    // Each copy lands clear of every element already there.
    for (std::size_t i = 2; i < e.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(meet(placed_rect(e[i]), placed_rect(e[j]))) << i << " meets " << j;
    // The newest element ends up selected, which lets the user adjust it straight away.
    EXPECT_EQ(s.editor.selected_overlay, e[3].id);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Add Overlay");
}

TEST(AddOverlay, PlacementWidthsAndRefusals) {
    AppState s = with_layout({});
    send(s, SidebarMessage::AddOverlay{OverlayType::ClimbProfile});  // labs off: nothing
    EXPECT_TRUE(s.document.overlay.layout.elements.empty());
    // A refused add must not leave an undo step that would take back nothing.
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), 0u);

    struct Case {
        OverlayType kind;
        float x, y, width;
        bool grows = false;  // wider than `width`: its texts raised to a legible size need the room
    };
    // The graph's own width, a twentieth of the frame's, leaves its readouts no room at a legible size.
    const float power_graph = 0.15f / compositor::layout::default_aspect_ratio(OverlayType::PowerGraph);
    // A width of -1 marks a kind whose width is not checked, since the loop compares only widths
    // above 0.
    const Case cases[] = {{OverlayType::ClimbProfile, 0.5f, 0.88f, -1},
                          {OverlayType::RiderBoard, 0.78f, 0.3f, 0.4f},
                          {OverlayType::StatCard, 0.5f, 0.5f, 0.3f},
                          {OverlayType::GradeProfile, 0.5f, 0.86f, -1},
                          {OverlayType::PowerGraph, 0.5f, 0.5f, power_graph, true}};
    // Each kind's own place and width, in a layout with room there.
    for (const auto& c : cases) {
        // A new layout for each kind keeps its own place free, so the position read back is the
        // kind's default and not one chosen to avoid a neighbour.
        AppState one = with_layout({});
        // ClimbProfile needs this switch, as the refused add above shows.
        one.preferences.labs.multi_track_telemetry = true;
        send(one, SidebarMessage::AddOverlay{c.kind});
        ASSERT_EQ(one.document.overlay.layout.elements.size(), 1u);
        const auto& e = one.document.overlay.layout.elements.back();
        EXPECT_EQ(e.overlay_type, c.kind);
        EXPECT_FLOAT_EQ(e.position.x, c.x);
        EXPECT_FLOAT_EQ(e.position.y, c.y);
        EXPECT_FALSE(e.size.height);
        // The raised width depends on how much room the texts take, so it is held between bounds:
        // more than one and a half times the plain width, and no wider than the frame.
        if (c.grows) {
            EXPECT_GT(e.size.width, 1.5f * c.width);
            EXPECT_LE(e.size.width, 1.0f);
        } else if (c.width > 0) {
            EXPECT_FLOAT_EQ(e.size.width, c.width);
        }
    }
    // All in one layout: each one added where it meets none of those before it.
    s.preferences.labs.multi_track_telemetry = true;
    // `s` is still empty after the refusal, so it receives exactly these kinds. StatCard and
    // PowerGraph both have their own place at 0.5, 0.5, and the two profiles differ by just 0.02
    // in y, so some of them have to be moved aside.
    for (const auto& c : cases) send(s, SidebarMessage::AddOverlay{c.kind});
    const auto& all = s.document.overlay.layout.elements;
    ASSERT_EQ(all.size(), std::size(cases));
    for (std::size_t i = 1; i < all.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(meet(placed_rect(all[i]), placed_rect(all[j]))) << i << " meets " << j;
}

TEST(AddOverlay, AHiddenElementIsShownAgainAndCopiesStayInTheFrame) {
    AppState s = with_layout({OverlayType::Cadence, OverlayType::HeartRate});
    auto& layout = s.document.overlay.layout.elements;
    // Hiding the only Cadence element sets up the first half: adding that kind must bring this
    // element back, so the count stays at 2.
    layout[0].visible = false;
    // At 0.94 the source is close to the right edge, and its copy may go no further than 0.95.
    layout[1].position.x = 0.94f;
    send(s, SidebarMessage::AddOverlay{OverlayType::Cadence});
    EXPECT_EQ(s.document.overlay.layout.elements.size(), 2u);
    EXPECT_TRUE(s.document.overlay.layout.elements[0].visible);

    send(s, SidebarMessage::DuplicateOverlay{id_of(s, OverlayType::HeartRate)});
    EXPECT_FLOAT_EQ(s.document.overlay.layout.elements.back().position.x, 0.95f);
    // Duplicating a hidden element gives a visible copy and leaves the source hidden.
    s.document.overlay.layout.elements[0].visible = false;
    // Here the element is found by index, because the hidden source is the one shown again above.
    send(s, SidebarMessage::DuplicateOverlay{s.document.overlay.layout.elements[0].id});
    EXPECT_TRUE(s.document.overlay.layout.elements.back().visible);
    EXPECT_FALSE(s.document.overlay.layout.elements[0].visible);
    // An unknown id pushes nothing.
    const auto depth = s.lifecycle.undo_manager.undo_depth();
    // A newly made id matches no element, so neither the duplicate nor the removal has a target.
    // Both must leave before taking a snapshot, or the depth would grow.
    send(s, SidebarMessage::DuplicateOverlay{ElementId::new_v4()});
    send(s, SidebarMessage::RemoveOverlay{ElementId::new_v4()});
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), depth);
}

TEST(RemoveOverlay, TheSelectedElementGoesAndUndoPutsItBackInPlace) {
    AppState s = with_layout({OverlayType::Power, OverlayType::Cadence, OverlayType::HeartRate});
    // `const auto` copies the id. A reference would point into the element that the removal takes
    // away.
    const auto cadence = id_of(s, OverlayType::Cadence);
    send(s, SidebarMessage::SelectOverlay{cadence});
    send(s, SidebarMessage::RemoveOverlay{cadence});
    EXPECT_EQ(kinds(s), (std::vector{OverlayType::Power, OverlayType::HeartRate}));
    // The selection has to go with the element, or it would name an id the layout no longer holds.
    EXPECT_FALSE(s.editor.selected_overlay);
    update_dispatch(s, Message::Undo{});
    // Undo returns the element to the middle slot and not to the end, so the drawing order is as
    // it was.
    EXPECT_EQ(kinds(s), (std::vector{OverlayType::Power, OverlayType::Cadence, OverlayType::HeartRate}));
}

TEST(ToggleVisibility, FlipsTheTargetOrCreatesAVisibleOne) {
    AppState s = with_layout({OverlayType::Power});
    // The message names a kind, not an id. With an element of that kind present its visibility
    // flips; without one an element is created, as the Cadence message below shows.
    send(s, SidebarMessage::ToggleOverlayVisibility{OverlayType::Power});
    EXPECT_FALSE(s.document.overlay.layout.elements[0].visible);
    send(s, SidebarMessage::ToggleOverlayVisibility{OverlayType::Cadence});
    ASSERT_EQ(s.document.overlay.layout.elements.size(), 2u);
    const auto& made = s.document.overlay.layout.elements[1];
    EXPECT_TRUE(made.visible);
    EXPECT_FLOAT_EQ(made.position.x, 0.5f);
    // Creating the element through the toggle is still recorded under the toggle's label, not as
    // an added overlay.
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Toggle Visibility");
}

TEST(Stacking, ArrangeCommandsGiveTheLayoutOrders) {
    using K = OverlayType;
    const auto A = K::Power, B = K::Cadence, C = K::HeartRate;
    // Lambdas that capture nothing convert to a plain function pointer, so a row can carry the
    // message type to build once the id is known. The id exists only after the layout has been
    // made in the loop.
    struct Case {
        K target;
        SidebarMessage (*message)(ElementId);
        std::vector<K> want;
        const char* label;
    };
    // Orders read from back to front. Starting from A, B, C, bringing A forward swaps it with B
    // and gives B, A, C, while sending C to the back moves it past both and gives C, A, B.
    const std::vector<Case> cases = {
        {A,
         [](ElementId id) -> SidebarMessage { return SidebarMessage::BringOverlayForward{id}; },
         {B, A, C},
         "Bring Overlay Forward"},
        {C,
         [](ElementId id) -> SidebarMessage { return SidebarMessage::SendOverlayToBack{id}; },
         {C, A, B},
         "Send Overlay to Back"},
        {C,
         [](ElementId id) -> SidebarMessage { return SidebarMessage::SendOverlayBackward{id}; },
         {A, C, B},
         "Send Overlay Backward"},
        {A,
         [](ElementId id) -> SidebarMessage { return SidebarMessage::BringOverlayToFront{id}; },
         {B, C, A},
         "Bring Overlay to Front"},
    };
    for (const auto& c : cases) {
        // Each command starts from the same order, so no result depends on the row before it.
        AppState s = with_layout({A, B, C});
        send(s, c.message(id_of(s, c.target)));
        EXPECT_EQ(kinds(s), c.want) << c.label;
        EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), c.label);
        // Arranging an element also selects it, although nothing was selected through a message
        // before.
        EXPECT_EQ(s.editor.selected_overlay, id_of(s, c.target));
    }
    // The front-most row cannot come further forward, nor the last go further back: no step.
    AppState s = with_layout({A, B, C});
    // C is last in drawing order and so already in front, and A is first and already at the back.
    // Neither message changes the order, so neither may add an undo step.
    send(s, SidebarMessage::BringOverlayToFront{id_of(s, C)});
    send(s, SidebarMessage::SendOverlayToBack{id_of(s, A)});
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), 0u);
}

TEST(Stacking, AHiddenElementKeepsItsSlot) {
    AppState s = with_layout({OverlayType::Power, OverlayType::Cadence, OverlayType::HeartRate});
    s.document.overlay.layout.elements[1].visible = false;
    // The stacking list holds the visible elements only, two of the three here.
    EXPECT_EQ(stacking::stacking_list(s.document).size(), 2u);
    // One step forward is counted among visible elements. Power therefore swaps with HeartRate,
    // from slot 0 to slot 2, and the hidden Cadence stays in slot 1.
    send(s, SidebarMessage::BringOverlayForward{id_of(s, OverlayType::Power)});
    EXPECT_EQ(kinds(s), (std::vector{OverlayType::HeartRate, OverlayType::Cadence, OverlayType::Power}));
}

// Sets up a list of known geometry and drives drags through the same messages for all the tests
// below, so their expected rows follow from pixel arithmetic.
class ListDrag : public ::testing::Test {
protected:
    // Five rows, 38 px apart from y 100 (window), all visible, list fully shown.
    AppState s = with_layout(
        {OverlayType::Power, OverlayType::Cadence, OverlayType::HeartRate, OverlayType::Elevation, OverlayType::Gradient});
    void SetUp() override {
        s.screen = Screen::Editor;
        s.editor.left_panel = stacking::kOverlaysPanel;
        // The numbers are x, y, width, height, scroll offset and content height. Five rows of 38
        // make 190, which fits in 300. This has to come before begin(), which dereferences the
        // stored viewport.
        send(s, SidebarMessage::ListViewportChanged{ListViewport{0, 100, 280, 300, 0, 190}});
    }
    std::vector<ElementId> rows() const { return stacking::stacking_list(s.document); }
    // The default of 19 presses the middle of a 38 px row. For row 2 the top is 100 + 76 = 176 and
    // the pointer starts at 195. The drag start also carries the list's rectangle, copied from the
    // current viewport.
    void begin(std::size_t row, float y_in_row = 19) {
        const float top = 100 + 38.0f * static_cast<float>(row);
        const ListViewport vp = *s.editor.list_viewport;
        send(s, SidebarMessage::BeginListDrag{
                    ListDragStart{rows()[row], 50, top + y_in_row, 0, top, 280, 38, vp.x, vp.y, vp.width, vp.height}});
    }
};

TEST_F(ListDrag, RowArithmeticRoundsHalvesAwayFromZero) {
    struct Case {
        float dy;
        std::size_t target;
    };
    // The target is the start row 2 plus dy / 38, rounded. -57 is -1.5 rows, rounds to -2 and
    // gives row 0; -56 is about -1.47 and gives row 1; 19 is exactly half a row and gives row 3.
    // 500 would be 13 rows down and is held at the last row, 4.
    const Case cases[] = {{-57, 0}, {-56, 1}, {0, 2}, {18, 2}, {19, 3}, {500, 4}};
    for (const auto& c : cases) {
        begin(2);
        // A sideways move leaves the start circle without changing the row.
        const float x = c.dy == 0 ? 56.0f : 50.0f;
        send(s, SidebarMessage::UpdateListDrag{x, s.editor.list_drag->pointer_start_y + c.dy});
        ASSERT_TRUE(s.editor.list_drag && s.editor.list_drag->moved);
        EXPECT_EQ(s.editor.list_drag->target_index, c.target) << c.dy;
        // The drag is cancelled and the animations are reset, so that nothing from this case is
        // still running when the next one begins.
        send(s, SidebarMessage::CancelListDrag{});
        s.editor.ui_animations = UiAnimations{};
    }
}

TEST_F(ListDrag, AShortMoveIsAClickAndADropMovesTheRow) {
    const auto before = kinds(s);
    const auto third = rows()[2];
    begin(2);
    // Four pixels stay inside the start circle, while the six of the test above leave it. The drop
    // therefore counts as a click: the row is selected, the order stays and no undo step is made.
    send(s, SidebarMessage::UpdateListDrag{50, s.editor.list_drag->pointer_start_y + 4});
    send(s, SidebarMessage::DropListDrag{});
    EXPECT_EQ(kinds(s), before);
    EXPECT_EQ(s.editor.selected_overlay, third);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), 0u);

    begin(2);
    // 76 px is two rows of 38, which takes row 2 to the top.
    send(s, SidebarMessage::UpdateListDrag{50, s.editor.list_drag->pointer_start_y - 76});
    send(s, SidebarMessage::DropListDrag{});
    EXPECT_EQ(rows().front(), third);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Reorder Overlay");
    EXPECT_FALSE(s.editor.list_drag);
    EXPECT_FALSE(s.editor.list_drag_x);
}

TEST_F(ListDrag, DroppingOutsideTheListAnimatesBackAndScrollingRetargets) {
    const auto before = kinds(s);
    begin(1);
    // The list is 280 px wide, so x 400 is outside it. The 40 px downwards would otherwise have
    // moved the row by one.
    send(s, SidebarMessage::UpdateListDrag{400, s.editor.list_drag->pointer_start_y + 40});
    send(s, SidebarMessage::DropListDrag{});
    EXPECT_EQ(kinds(s), before);
    EXPECT_TRUE(s.editor.ui_animations.is_running());

    // The return animation is cleared so that the second drag starts from rest.
    s.editor.ui_animations = UiAnimations{};
    begin(1);
    send(s, SidebarMessage::UpdateListDrag{50, s.editor.list_drag->pointer_start_y + 6});
    EXPECT_EQ(s.editor.list_drag->target_index, 1u);
    // The pointer stays still while the list scrolls by one row. The 6 px moved and the 38 px
    // scrolled add up to 44, which is about 1.16 rows, so the target goes from 1 to 2.
    send(s, SidebarMessage::ListViewportChanged{ListViewport{0, 100, 280, 150, 38, 190}});
    EXPECT_EQ(s.editor.list_drag->target_index, 2u);
}

TEST_F(ListDrag, AutoscrollStepsByClosenessToTheEdge) {
    // A height of 100 for 190 px of rows leaves 90 px to scroll, and an offset of 20 leaves room
    // in both directions.
    send(s, SidebarMessage::ListViewportChanged{ListViewport{0, 100, 280, 100, 20, 190}});
    // Starting 30 px into the row puts the pointer at y 130, more than 6 px from every y in the
    // table, so the first update already counts as a move. The row's middle, at 119, would be only
    // 3 px from the first case.
    begin(0, 30);
    struct Case {
        float y;
        std::optional<float> step;
    };
    // The list spans y 100 to 200. At either edge the step is 8, 16 px inside the top it has
    // dropped to 5, and in the middle there is none. The sign gives the direction, negative for
    // up.
    const Case cases[] = {{100 + 16, -5.0f}, {100, -8.0f}, {150, std::nullopt}, {200, 8.0f}};
    for (const auto& c : cases) {
        send(s, SidebarMessage::UpdateListDrag{50, c.y});
        ASSERT_TRUE(s.editor.list_drag && s.editor.list_drag->moved);
        EXPECT_EQ(stacking::autoscroll_step(s.editor), c.step) << c.y;
    }
    // At scroll offset 0 nothing scrolls up.
    s.editor.list_viewport->offset = 0;
    // This is the same pointer position that gave -8 in the table, so only the offset accounts for
    // the different answer.
    send(s, SidebarMessage::UpdateListDrag{50, 100});
    EXPECT_FALSE(stacking::autoscroll_step(s.editor));
}

TEST_F(ListDrag, EscapeCancelsTheDragThenClosesADrawerThenDeselects) {
    send(s, SidebarMessage::OpenAddOverlayDrawer{});
    begin(1);
    send(s, SidebarMessage::UpdateListDrag{50, s.editor.list_drag->pointer_start_y + 40});
    const auto selected = s.editor.selected_overlay;
    // One press undoes one layer. The drawer is open during the drag, and the first press must
    // leave it open.
    send(s, SidebarMessage::EscapePressed{});
    EXPECT_FALSE(s.editor.list_drag);
    EXPECT_TRUE(s.editor.add_overlay_drawer_open);
    send(s, SidebarMessage::EscapePressed{});
    EXPECT_FALSE(s.editor.add_overlay_drawer_open);
    // Closing the drawer must not touch the selection; that is left for the third press.
    EXPECT_EQ(s.editor.selected_overlay, selected);
    send(s, SidebarMessage::EscapePressed{});
    EXPECT_FALSE(s.editor.selected_overlay);
}

TEST(Drawers, OpeningOneUnmountsTheOtherAtOnce) {
    AppState s = with_layout({OverlayType::Power});
    send(s, SidebarMessage::OpenAddOverlayDrawer{});
    EXPECT_TRUE(s.editor.add_overlay_drawer_open);
    send(s, SidebarMessage::TogglePresetLibrary{});
    EXPECT_TRUE(s.editor.preset_library_open);
    // Both flags are checked because a drawer that is fading out is still drawn. Switching drawers
    // skips the fade, unlike closing one by its own toggle below.
    EXPECT_FALSE(s.editor.add_overlay_drawer_open || s.editor.add_overlay_drawer_closing);
    send(s, SidebarMessage::TogglePresetLibrary{});
    EXPECT_FALSE(s.editor.preset_library_open);
    EXPECT_TRUE(s.editor.preset_library_closing);  // drawn while it fades
    // The limit of 200 ticks ends the loop even if the fade does not, and the check after it then
    // fails instead of the test hanging.
    for (int i = 0; i < 200 && s.editor.preset_library_closing; ++i) update_dispatch(s, Message::AnimationTick{});
    EXPECT_FALSE(s.editor.preset_library_closing);
}

TEST(SidebarWidths, ClampedAndWrittenAtTheEnd) {
    AppState s = editor_testing::editor_state();
    send(s, SidebarMessage::BeginSidebarResize{true});
    // The first drag message only supplies the x that later ones are measured from. The next, at
    // 450, is 50 px further left and takes the width from 240 to 290.
    send(s, SidebarMessage::SidebarResizeDrag{500});  // starts tracking, changes nothing
    EXPECT_FLOAT_EQ(s.editor.right_sidebar_width, 240);
    send(s, SidebarMessage::SidebarResizeDrag{450});
    EXPECT_FLOAT_EQ(s.editor.right_sidebar_width, 290);  // dragging the right edge left widens it
    send(s, SidebarMessage::SidebarResizeDrag{-2000});
    // The far drags show the range: the width stops at 450 one way and at 200 the other.
    EXPECT_FLOAT_EQ(s.editor.right_sidebar_width, 450);
    send(s, SidebarMessage::SidebarResizeDrag{3000});
    EXPECT_FLOAT_EQ(s.editor.right_sidebar_width, 200);
    send(s, SidebarMessage::SidebarResizeEnd{});
    // The preference is compared after the end message, which stores the final, limited width and
    // marks the project as changed.
    EXPECT_FLOAT_EQ(s.preferences.ui.right_sidebar_width, 200);
    EXPECT_TRUE(s.lifecycle.has_unsaved_changes);
    EXPECT_FALSE(s.editor.sidebar_resize);
}

TEST(OverlayListEntry, TogglingSelectsAndUnfoldsThenFolds) {
    AppState s = with_layout({OverlayType::Power, OverlayType::Cadence});
    const auto power = id_of(s, OverlayType::Power);
    handlers::toggle_overlay_list_entry(s, power);
    EXPECT_EQ(s.editor.expanded_overlay_entry, power);
    EXPECT_EQ(s.editor.selected_overlay, power);
    // The second toggle folds the entry but keeps the overlay selected; folding is not
    // deselecting.
    handlers::toggle_overlay_list_entry(s, power);
    EXPECT_FALSE(s.editor.expanded_overlay_entry);
    EXPECT_EQ(s.editor.selected_overlay, power);
    // Selecting another overlay folds the entry; a hidden overlay's entry never unfolds.
    handlers::toggle_overlay_list_entry(s, power);
    // The entry is unfolded again just before, so it is this selection that folds it.
    handlers::sidebar::select_overlay(s, id_of(s, OverlayType::Cadence));
    EXPECT_FALSE(s.editor.expanded_overlay_entry);
    s.document.overlay.layout.elements[0].visible = false;
    handlers::toggle_overlay_list_entry(s, power);
    EXPECT_FALSE(s.editor.expanded_overlay_entry);
}

}  // namespace
}  // namespace corvanta::app
