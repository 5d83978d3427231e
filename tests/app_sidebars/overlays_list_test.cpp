// The active overlays list: labels and numbering, the stacking menu, and the drag as the rows
// draw it (the drag's handlers are elsewhere; the list only reads their state).
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app/views/look/button_style.h"
#include "app/views/sidebars/active_overlays_list.h"
#include "app/views/sidebars/left_sidebar.h"
#include "app/views/sidebars/overlays_tab.h"
#include "compositor/layout/overlay_layout.h"
#include "sidebar_test_support.h"

namespace corvanta::app::views {
namespace {

namespace bs = button_style;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;
using compositor::style::SpeedUnit;
using testing::sidebar_sent;
using ui::testing::ViewHarness;

// Builds one overlay for a layout. The unit only matters to the speed gauges, and leaving it out
// gives a gauge with no unit of its own.
OverlayElement element(OverlayType kind, std::optional<SpeedUnit> unit = std::nullopt, bool visible = true) {
    auto e = OverlayElement::create(kind);
    e.style.speed_unit = unit;
    e.visible = visible;
    return e;
}

// Layout order is bottom to top: the list shows the last element first.
AppState with_elements(std::vector<OverlayElement> elements) {
    AppState s;
    s.document.overlay.layout.elements = std::move(elements);
    return s;
}

// Spells the id the list gives its rows. The tests look rows up by it because label text may
// repeat or carry a number.
std::string row_id(const ElementId& id) { return "overlay_row." + id.to_string(); }

// Reads the labels straight from the list's functions, without drawing. active_overlay_ids sets
// the order and leaves out the overlays that get no row, and each id is then looked up in the
// layout. The numbers for repeats are not part of these labels.
std::vector<std::string> labels(const AppState& s) {
    std::vector<std::string> out;
    for (const auto& id : active_overlay_ids(s.document)) {
        // A lambda called on the spot, so that `return` can leave the loop as soon as the id
        // matches and the pointer can still be const-initialised.
        const auto* e = [&]() -> const OverlayElement* {
            for (const auto& x : s.document.overlay.layout.elements)
                if (x.id == id) return &x;
            return nullptr;
        }();
        out.push_back(overlay_list_label(*e));
    }
    return out;
}

TEST(ActiveOverlaysList, LabelsNumberRepeatsFromTheTopAndSegmentsWaitForSegments) {
    // Traced from the top, which is the end of the layout: index 4 is a gauge in Auto, 3 is
    // hidden, 2 is the km/h gauge, 1 is a gauge without a unit, and 0 is the banner waiting for
    // segments. Three rows are left.
    AppState s = with_elements({element(OverlayType::SegmentBanner), element(OverlayType::SpeedGauge),
                                element(OverlayType::SpeedGauge, SpeedUnit::Kmh), element(OverlayType::HeartRate, {}, false),
                                element(OverlayType::SpeedGauge, SpeedUnit::Auto)});
    // Auto and no unit give the same label, so these two gauges count as repeats. The km/h gauge
    // has a label of its own.
    EXPECT_EQ(labels(s), (std::vector<std::string>{"Speed Gauge", "Speed Gauge \u00B7 km/h", "Speed Gauge"}));
    ViewHarness h(overlays_tab(s));
    // The numbers appear only in the drawn tab, and only on labels that occur more than once: the
    // plain gauges get (1) and (2), the km/h gauge none.
    EXPECT_TRUE(h.exists("Speed Gauge (1)"));
    EXPECT_TRUE(h.exists("Speed Gauge (2)"));
    EXPECT_TRUE(h.exists("Speed Gauge \u00B7 km/h"));
    EXPECT_FALSE(h.exists("Speed Gauge \u00B7 km/h (1)"));
    // The upper of the two plain gauges is the later element.
    const auto& els = s.document.overlay.layout.elements;
    // y grows downwards, so the smaller y is the higher row.
    EXPECT_LT(h.rect(row_id(els[4].id))->y, h.rect(row_id(els[1].id))->y);
    EXPECT_FALSE(h.exists(row_id(els[0].id)));  // no segments loaded
    EXPECT_FALSE(h.exists(row_id(els[3].id)));  // hidden

    // One default segment is enough for the banner to get its row. The tab is built again because
    // the first harness holds the view of the earlier state.
    s.document.segments.emplace_back();
    ViewHarness with_segments(overlays_tab(s));
    EXPECT_TRUE(with_segments.exists(row_id(els[0].id)));
    // The banner row has the stacking and delete buttons but no duplicate.
    auto* banner = with_segments.find(row_id(els[0].id));
    ASSERT_TRUE(banner);
    int duplicates = 0, deletes = 0;
    // The walk starts at the banner's row, not at the root, since other rows have buttons with the
    // same texts. Each comparison adds 0 or 1 to its count.
    ui::visit(*banner, [&](ui::Node& n) {
        duplicates += n.kind == ui::Kind::Text && n.text.content == "Duplicate overlay";
        deletes += n.kind == ui::Kind::Text && n.text.content == "Delete overlay";
        return true;
    });
    EXPECT_EQ(duplicates, 0);
    EXPECT_EQ(deletes, 1);
}

// At the sidebar's default width the Cycling Default's two elevation rows read apart: the plain
// one whole, the profile's as far as the word that tells it from the other, its whole name in the
// tip while it is cut.
TEST(ActiveOverlaysList, RowsOfOneStemReadApartAtTheDefaultWidth) {
    AppState s;
    // Uses the real default layout, not a made-up pair, so that a change to its elements or their
    // names is felt here.
    s.document.overlay.layout = compositor::layout::overlay_layout::cycling_default_layout();
    s.editor.left_panel = static_cast<std::uint8_t>(RailTab::Overlays);
    ViewHarness h(left_sidebar(s));
    // drawn_text is looked up by the full text and gives back what is painted, which may be cut
    // short.
    const auto plain = h.drawn_text("Elevation"), profile = h.drawn_text("Elevation Profile");
    ASSERT_TRUE(plain && profile);
    EXPECT_EQ(*plain, "Elevation");
    std::string shown = *profile;
    if (shown.ends_with("\u2026")) {
        // The ellipsis is one character but several bytes in UTF-8, so its whole byte length has
        // to come off. Dropping a single byte would leave a broken character at the end.
        shown.resize(shown.size() - std::string_view("\u2026").size());
        EXPECT_EQ(h.hover_tip("Elevation Profile"), std::optional<std::string>("Elevation Profile"));
    }
    // "Elevation P" is the shortest start that differs from the plain row by a letter. An uncut
    // "Elevation Profile" passes as well, so the test does not depend on the exact width of the
    // font.
    EXPECT_TRUE(shown.starts_with("Elevation P")) << *profile;
}

TEST(ActiveOverlaysList, StackingMenuOffersOnlyRealMovesAndFoldingShowsTheCount) {
    struct Case {
        std::size_t open;  // index in the layout
        // With three elements, index 2 is the top and can only go back, index 0 is the bottom and
        // can only come forward, and index 1 can do both.
        bool forward, backward;
    } cases[] = {{2, false, true}, {0, true, false}, {1, true, true}};
    for (const auto& c : cases) {
        AppState s =
            with_elements({element(OverlayType::SpeedGauge), element(OverlayType::HeartRate), element(OverlayType::Power)});
        // Opens the stacking menu of the row under test. It is set by element id, so it has to be
        // read from the layout this state was built with.
        s.editor.expanded_overlay_entry = s.document.overlay.layout.elements[c.open].id;
        ViewHarness h(overlays_tab(s));
        // An item that cannot move the overlay sends nothing when clicked, so an empty list of
        // messages stands for a disabled entry. Both items of a direction must agree.
        for (const char* item : {"Bring Forward", "Bring to Front"})
            EXPECT_EQ(!h.click<Message>(item).empty(), c.forward) << item << " of " << c.open;
        for (const char* item : {"Send Backward", "Send to Back"})
            EXPECT_EQ(!h.click<Message>(item).empty(), c.backward) << item << " of " << c.open;
    }
    AppState folded = with_elements({element(OverlayType::SpeedGauge), element(OverlayType::HeartRate)});
    // Category 0 is the active overlays list. Folded, it hides its rows and shows their number,
    // here 2, while the heading still answers a click.
    folded.editor.collapsed_categories.insert(0);
    ViewHarness h(overlays_tab(folded));
    EXPECT_TRUE(h.exists("2"));
    EXPECT_FALSE(h.exists(row_id(folded.document.overlay.layout.elements[0].id)));
    EXPECT_TRUE(sidebar_sent<SidebarMessage::ToggleCategoryCollapsed>(h.click<Message>("ACTIVE OVERLAYS")));
    EXPECT_TRUE(ViewHarness(overlays_tab(with_elements({}))).exists("No active overlays"));
}

// Five different kinds, so no label is numbered. Seen from the top the list runs Elevation,
// Cadence, Power, Heart Rate, Speed Gauge, which puts ids[2], the row the drag tests use, in the
// middle.
AppState five_rows() {
    return with_elements({element(OverlayType::SpeedGauge), element(OverlayType::HeartRate), element(OverlayType::Power),
                          element(OverlayType::Cadence), element(OverlayType::Elevation)});
}

TEST(ActiveOverlaysList, LeftPressOnARowStartsADragInsteadOfSelecting) {
    AppState s = five_rows();
    const auto ids = active_overlay_ids(s.document);
    ViewHarness h(overlays_tab(s));
    const auto row = h.rect(row_id(ids[2]));
    ASSERT_TRUE(row);
    // 19 is half the row height of 38, so the press lands on the row's middle line, 40 in from its
    // left edge.
    const ui::Point at{row->x + 40, row->y + 19};
    std::vector<Message> sent = ui::testing::messages_of<Message>(h.input_any(ui::PointerMoved{at}));
    // The messages of press and release are joined before they are checked, because a button may
    // answer on either one. Looking at the press alone could miss a selection sent on release.
    auto pressed = ui::testing::messages_of<Message>(h.input_any(ui::PointerPressed{at, ui::MouseButton::Left}));
    auto released = ui::testing::messages_of<Message>(h.input_any(ui::PointerReleased{at, ui::MouseButton::Left}));
    pressed.insert(pressed.end(), released.begin(), released.end());
    const auto begin = sidebar_sent<SidebarMessage::BeginListDrag>(pressed);
    ASSERT_TRUE(begin);
    EXPECT_FALSE(sidebar_sent<SidebarMessage::SelectOverlay>(pressed));  // the row button never saw it
    // The message has to carry everything the drag needs to start: the row and the pointer, plus
    // the place of the scroll area.
    const auto& d = begin->start;
    EXPECT_EQ(d.id, ids[2]);
    EXPECT_FLOAT_EQ(d.pointer_x, at.x);
    EXPECT_FLOAT_EQ(d.pointer_y, at.y);
    EXPECT_FLOAT_EQ(d.row_height, 38);
    EXPECT_FLOAT_EQ(d.row_y, row->y);
    // The scroll area is measured from the same harness as the row, so both are in the same
    // coordinates.
    const auto viewport = h.rect(kActiveOverlaysScrollId);
    ASSERT_TRUE(viewport);
    EXPECT_FLOAT_EQ(d.viewport_x, viewport->x);
    EXPECT_FLOAT_EQ(d.viewport_y, viewport->y);
    EXPECT_FLOAT_EQ(d.viewport_height, viewport->height);

    // While rows glide after a drop, or during a drag, a press only selects.
    for (bool gliding : {true, false}) {
        SCOPED_TRACE(gliding ? "gliding" : "dragging");
        AppState busy = five_rows();
        const auto busy_ids = active_overlay_ids(busy.document);
        // The first row glides while the press goes to the third: one row in motion is enough to
        // hold back a new drag. The other pass does the same with a default drag in progress.
        if (gliding)
            busy.editor.ui_animations.ease_element_to(kOverlayListGlide, busy_ids[0].bytes, 0, 38);
        else
            busy.editor.list_drag = OverlayListDrag{};
        ViewHarness b(overlays_tab(busy));
        auto r = b.rect(row_id(busy_ids[2]));
        ASSERT_TRUE(r);
        const ui::Point p{r->x + 40, r->y + 19};
        // The pointer is moved onto the row first, as in the free case, so both cases differ only
        // in the state and not in the input.
        b.input_any(ui::PointerMoved{p});
        auto m = ui::testing::messages_of<Message>(b.input_any(ui::PointerPressed{p, ui::MouseButton::Left}));
        auto m2 = ui::testing::messages_of<Message>(b.input_any(ui::PointerReleased{p, ui::MouseButton::Left}));
        m.insert(m.end(), m2.begin(), m2.end());
        EXPECT_FALSE(sidebar_sent<SidebarMessage::BeginListDrag>(m));
        // Checked along with the missing drag, since a row that ignored the press altogether would
        // pass the check above.
        EXPECT_TRUE(sidebar_sent<SidebarMessage::SelectOverlay>(m));
    }
}

TEST(ActiveOverlaysList, AMovedDragFloatsTheRowAndMakesRoom) {
    AppState s = five_rows();
    const auto ids = active_overlay_ids(s.document);
    ViewHarness rest(overlays_tab(s));
    std::vector<ui::Rect> at_rest;
    // The places at rest are taken from a separate harness with equal content. The checks below
    // are all offsets from these, so they do not depend on where the list sits in the tab.
    for (const auto& id : ids) at_rest.push_back(*rest.rect(row_id(id)));

    OverlayListDrag drag;
    drag.start.id = ids[2];
    // The order when the drag began. The source and target indexes count places in it from the
    // top.
    drag.snapshot = ids;
    drag.source_index = 2;
    // The target is given by hand: the view takes the index as it stands, and this test does not
    // cover how it is worked out from the pointer.
    drag.target_index = 0;
    drag.pointer_start_y = 300;
    // 224 - 300 = -76, which is two rows of 38.
    drag.pointer_y = 224;  // two rows up
    drag.moved = true;
    s.editor.list_drag = drag;
    ViewHarness h(overlays_tab(s));
    // The two rows between the target and the source each move down by one row, which opens the
    // first place. The rows below the source keep their places, as the gap moves only above them.
    for (std::size_t i : {0u, 1u}) EXPECT_FLOAT_EQ(h.rect(row_id(ids[i]))->y, at_rest[i].y + 38) << i;
    for (std::size_t i : {3u, 4u}) EXPECT_FLOAT_EQ(h.rect(row_id(ids[i]))->y, at_rest[i].y) << i;
    const auto dragged = h.rect(row_id(ids[2]));
    // The lifted row is drawn one per cent larger, 38.38 high instead of 38.
    EXPECT_NEAR(dragged->height, 38 * 1.01f, 1e-3);
    // Centres are compared because the enlarged row's top edge no longer lies exactly 76 above its
    // old one.
    EXPECT_NEAR(dragged->center().y, at_rest[2].center().y - 76, 0.5);
    const auto* box = h.find(row_id(ids[2]));
    testing::expect_colour(box->container.border.color, bs::ACCENT.with_alpha(0.75f));
    EXPECT_FLOAT_EQ(box->container.shadow.blur_radius, 12);
    // A row that only makes room gets no shadow, so the lift marks the dragged row alone.
    EXPECT_FLOAT_EQ(h.find(row_id(ids[0]))->container.shadow.blur_radius, 0);
    // The landing line sits at the top of the first place.
    const auto line = h.rect("overlay_list.drop_indicator");
    ASSERT_TRUE(line);
    // Two rows make 76, and one more unit puts the line just above the row that lands there.
    EXPECT_NEAR(line->y, at_rest[2].y - 77, 1e-3);

    // Before the pointer travelled far enough nothing moves.
    s.editor.list_drag->moved = false;
    // The drag still holds its source, target and 76 of pointer travel. Clearing `moved` alone
    // must bring back the list at rest, without the landing line.
    ViewHarness still(overlays_tab(s));
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_FLOAT_EQ(still.rect(row_id(ids[i]))->y, at_rest[i].y);
    EXPECT_FALSE(still.exists("overlay_list.drop_indicator"));
}

}  // namespace
}  // namespace corvanta::app::views
