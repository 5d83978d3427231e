// Swatches, clip rows, look presets, drawers, info rows, the theme, and the zoom strip.
#include <gtest/gtest.h>

#include "app/message/style_message.h"
#include "app/message_access.h"
#include "app/views/kit/drawer.h"
#include "app/views/kit/swatches.h"
#include "app/views/kit/zoom_control.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/info_rows.h"
#include "kit_test_support.h"

namespace corvanta::app::views {
namespace {

namespace bs = button_style;
using testing::buttons_of;
using testing::expect_colour;
using testing::names;
using testing::nodes_where;
using ui::testing::ViewHarness;

// Returns the coloured square, which is the button's first child. The reference points into the
// button's own tree, so the element has to outlive it; the non-const parameter keeps temporaries
// out.
ui::Node& square_of(ui::Element& button) { return button.node().children.front().node(); }

TEST(Swatches, MarkedWithinOneHundredthIgnoringAlpha) {
    const Color current{0.5f, 0.5f, 0.5f, 1};
    // Each channel is compared on its own and the limit is excluded. The first row is off by 0.009
    // in all three channels and still matches, while the second is off by 0.01 in one and doesn't.
    // Alpha 0.2 against 1 makes no difference.
    struct Case {
        Color colour;
        bool marked;
    } cases[] = {
        {{0.509f, 0.491f, 0.509f, 1}, true}, {{0.51f, 0.5f, 0.5f, 1}, false}, {{0.5f, 0.5f, 0.5f, 0.2f}, true},
        {{0.505f, 0.5f, 0.5f, 1}, true},     {{0.52f, 0.5f, 0.5f, 1}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(same_swatch_colour(c.colour, current), c.marked);
        auto b = accent_swatch_button(c.colour, current, 22);
        const ui::Border border = square_of(b).container.border;
        EXPECT_EQ(border.width, c.marked ? 2 : 1);
        expect_colour(border.color, c.marked ? bs::WHITE : bs::white(0.2f));
    }
    // With no current colour nothing is marked, even though the swatch has the same colour as
    // before.
    auto none = accent_swatch_button(current, std::nullopt, 22);
    EXPECT_EQ(square_of(none).container.border.width, 1);
}

TEST(Swatches, RouteMapSwatchesKeepAlphaAndSendTheSectionsMessage) {
    const Color palette[] = {{1, 0, 0, 0.5f}, {0, 1, 0, 1}};
    std::vector<ui::Element> out;
    route_map_swatches(palette, Color{0, 1, 0, 1}, RouteMapColourSection::Progress, 30, out);
    route_map_swatches(palette, std::nullopt, RouteMapColourSection::Dot, 30, out);
    // Both calls append to the same list: entries 0 and 1 are the Progress swatches, 2 and 3 the
    // Dot swatches.
    ASSERT_EQ(out.size(), 4u);
    // The same 30 is passed to both sections, but only the Dot squares use it; the Progress
    // squares are 24.
    EXPECT_EQ(square_of(out[0]).width.value, 24);
    EXPECT_EQ(square_of(out[2]).width.value, 30);
    EXPECT_EQ(square_of(out[0]).container.background->a, 0.5f);
    EXPECT_EQ(square_of(out[1]).container.border.width, 2);
    EXPECT_EQ(square_of(out[3]).container.border.width, 1);
    // on_press holds the message type-erased. The pointer form of any_cast gives null on a wrong
    // type instead of throwing, so the check below can stop the test before the pointer is used.
    const auto* sent = std::any_cast<Message>(&*out[0].node().on_press);
    ASSERT_NE(sent, nullptr);
    const auto* progress = get_if<StyleMessage::ChangeRouteMapProgressColor>(&*sent);
    ASSERT_NE(progress, nullptr);
    // The marking ignores alpha, but the message must carry it: picking the half-transparent red
    // sends alpha 0.5.
    EXPECT_EQ(progress->color->a, 0.5f);
    EXPECT_NE(get_if<StyleMessage::ChangeRouteMapDotColor>(std::any_cast<Message>(&*out[2].node().on_press)), nullptr);
}

TEST(Swatches, PresetRowsMessages) {
    const ElementId id = ElementId::new_v4();
    const Color c{1, 0, 0, 1};
    // The number after the row kind ends up in the message, here as the part and for GaugeFill
    // below as the target.
    EXPECT_EQ(get_alt<StyleMessage::ChangeMinimalGlobalTextColor>(swatch_message({SwatchRow::MinimalText, 2}, c)).part, 2);
    EXPECT_TRUE(holds<StyleMessage::ChangeMinimalGlobalOutlineColor>(swatch_message({SwatchRow::MinimalOutline}, c)));
    EXPECT_TRUE(holds<StyleMessage::ChangeMinimalElevationGraphColor>(swatch_message({SwatchRow::MinimalGraphLine}, c)));
    EXPECT_TRUE(
        holds<StyleMessage::ChangeMinimalElevationGraphOutlineColor>(swatch_message({SwatchRow::MinimalGraphOutline}, c)));
    // Kept in a variable because get_if returns a pointer into it.
    const auto fill = swatch_message({SwatchRow::GaugeFill, 1, id}, c);
    EXPECT_EQ(get_if<StyleMessage::ChangeGaugeFillColor>(&fill)->id, id);
    EXPECT_EQ(get_if<StyleMessage::ChangeGaugeFillColor>(&fill)->target, 1);
    EXPECT_EQ(gauge_fill_presets().size(), 6u);
    // Two presets of one colour are both marked.
    const Color twins[] = {c, c};
    // The mark goes by colour, not by position, so equal presets can't be told apart.
    auto row = preset_swatches(twins, c, {SwatchRow::MinimalOutline});
    EXPECT_EQ(square_of(row[0]).container.border.width, 2);
    EXPECT_EQ(square_of(row[1]).container.border.width, 2);
    EXPECT_EQ(square_of(row[0]).width.value, 22);
}

TEST(ClipRows, ListRowHighlightsAndButtons) {
    const ClipLabel clips[] = {{7, "intro.mp4"}, {9, "climb.mp4"}};
    // Clip 9 is current and clip 7 selected. The numbers "1." and "2." are positions in the list
    // and have nothing to do with the ids.
    ViewHarness h(ui::column(clip_rows(clips, ClipId{9}, ClipId{7})), {300, 200});
    expect_colour(*h.find("1.")->text.color, bs::TEXT_DISABLED);
    expect_colour(*h.find("2.")->text.color, bs::ACCENT);       // current
    expect_colour(*h.find("intro.mp4")->text.color, bs::TEXT);  // selected
    EXPECT_EQ(h.rect("1.")->width, 16);
    auto b = buttons_of(h.root());
    // Two buttons for each clip, in drawing order: the name first, then the icon button. So b[0]
    // and b[1] both belong to intro.mp4, the selected clip.
    ASSERT_EQ(b.size(), 4u);
    expect_colour(*testing::style_of(*b[0], ui::Status::Active).background, bs::accent(0.08f));  // ghost_selected
    expect_colour(testing::style_of(*b[1], ui::Status::Pressed).text_color, bs::ACCENT);         // icon style
    const auto sent = h.click<Message>("climb.mp4");
    ASSERT_EQ(sent.size(), 1u);
    const auto* t = get_if<Message::Sidebar>(&sent[0]);
    ASSERT_NE(t, nullptr);
    const auto* select = get_if<SidebarMessage::SelectVideoClip>(&t->message);
    ASSERT_NE(select, nullptr);
    // The message carries the clip's id, 9, and not its place in the list, 2.
    EXPECT_EQ(select->clip, 9u);
}

TEST(Drawer, HeaderExtraSitsBeforeTheCloseButton) {
    ViewHarness plain(drawer_panel("Preset Library", Message{Message::Noop{}}, std::nullopt, ui::text("body")), {800, 600});
    // The drawer keeps its own width although the harness offers 800.
    EXPECT_EQ(plain.root().bounds.width, 480);
    EXPECT_EQ(buttons_of(plain.root()).size(), 1u);
    ViewHarness with(drawer_panel("Preset Library", Message{Message::Noop{}},
                                  drawer_header_button(icons::plus(), "Import", Message{Message::Noop{}}), ui::text("body")),
                     {800, 600});
    auto b = buttons_of(with.root());
    ASSERT_EQ(b.size(), 2u);
    // The button before the close button is followed by a spacer, and the row's spacing applies on
    // both sides of it, which makes 20 in all.
    EXPECT_NEAR(b[1]->bounds.x - b[0]->bounds.right(), 8 + 4 + 8, 1e-4);  // row spacing around the 4-px spacer
    EXPECT_EQ(b[1]->bounds.width, 24);
    EXPECT_EQ(b[0]->bounds.height, 30);
}

TEST(SidebarRows, NavRowColoursAndChevron) {
    ViewHarness on(sidebar_nav_row(icons::sliders(), "Presets", true, true, Message{Message::Noop{}}), {300, 100});
    expect_colour(*on.find("Presets")->text.color, bs::TEXT);
    // One drawing is the row's icon and the other the chevron. The row below passes false for the
    // chevron and is left with one.
    EXPECT_EQ(nodes_where(on.root(), [](const ui::Node& n) { return n.kind == ui::Kind::Svg; }).size(), 2u);
    ViewHarness off(sidebar_nav_row(icons::sliders(), "Presets", false, false, Message{Message::Noop{}}), {300, 100});
    expect_colour(*off.find("Presets")->text.color, bs::TEXT_MUTED);
    EXPECT_EQ(nodes_where(off.root(), [](const ui::Node& n) { return n.kind == ui::Kind::Svg; }).size(), 1u);
    EXPECT_EQ(off.root().bounds.height, 36);
    ViewHarness all(all_overlays_row(true, Message{Message::Noop{}}), {300, 100});
    EXPECT_TRUE(all.exists("All Overlays"));
    ViewHarness caption(section_caption(""), {300, 100});
    // The rule has no text to look for, so it is found by its fill colour.
    auto rules = nodes_where(caption.root(), [](const ui::Node& n) { return n.container.background == bs::BORDER_SUBTLE; });
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0]->bounds.x, 8);
}

TEST(InfoRows, CapabilityAndTheme) {
    ViewHarness missing(inspector::capability_check_row("GPS", false), {300, 100});
    expect_colour(*missing.find("GPS")->text.color, bs::TEXT_DISABLED);
    ViewHarness present(inspector::capability_check_row("GPS", true), {300, 100});
    expect_colour(*present.find("GPS")->text.color, bs::TEXT);
    ViewHarness info(inspector::telemetry_info_row("Points", "1234"), {300, 100});
    EXPECT_EQ(info.rect("1234")->x, 110);
    const ui::Theme theme = app_theme();
    EXPECT_EQ(theme.name, "Corvanta");
    expect_colour(theme.palette.primary, {1.0f, 0.42f, 0.21f, 1});
    expect_colour(theme.palette.warning, {0.95f, 0.75f, 0.25f, 1});
}

// Feeds one event to the slider program and returns the scroll fraction it sent, if any.
std::optional<float> feed(const RangeSlider& s, std::any& state, const ui::InputEvent& e, bool* captured = nullptr) {
    // The track is 320 by 14, the size that the zoom strip gives its canvas. The state is passed
    // by reference because a drag lives in it from one event to the next.
    auto r = s.on_event(state, e, {320, 14}, std::nullopt);
    if (captured) *captured = r.captured;
    // No message means no scroll. Callers compare the optional itself, so an emitted 0.0 can't be
    // mistaken for silence.
    if (!r.message) return std::nullopt;
    const auto* t = get_if<Message::Timeline>(std::any_cast<Message>(&*r.message));
    return get_if<TimelineMessage::ScrollToFraction>(&t->message)->fraction;
}

// Serves as the callback of the sliders here and of the zoom strip, so that feed can read the
// fraction back out of the message.
Message scroll_to(float f) { return Message{Message::Timeline{TimelineMessage{TimelineMessage::ScrollToFraction{f}}}}; }

TEST(RangeSlider, PressesGrabAndEmit) {
    // A span of 0.5 makes the thumb 160 wide, and a start of 0.25 puts it at 80 to 240. Pressing
    // at 40 misses it: the grab becomes half the width, 80, and the left edge of -40 is clamped to
    // 0. Pressing at 200 hits it: the grab is 200 - 80 = 120 and the edge stays at 80. The emitted
    // fraction is that edge over the free 320 - 160, hence 0.5.
    struct Case {
        float span, start, press;
        float grab, emitted;
    } cases[] = {
        {0.5f, 0.25f, 40, 80, 0.0f},    // beside the thumb at 80: it centres under the pointer
        {0.5f, 0.25f, 200, 120, 0.5f},  // on the thumb: it stays
    };
    for (const auto& c : cases) {
        RangeSlider s(scroll_to, c.start, c.span);
        std::any state = s.create_state();
        bool captured = false;
        EXPECT_EQ(feed(s, state, ui::PointerPressed{{c.press, 7}}, &captured), c.emitted) << c.press;
        EXPECT_TRUE(captured);
        EXPECT_EQ(std::any_cast<RangeSliderState&>(state).grab_offset, c.grab);
    }
    // A thumb that fills the track takes the press and reports nothing.
    for (const float span : {1.0f, 3.0f}) {
        // With a span of 1 or more the thumb has no room to move, so there is no free width to
        // divide by and no fraction to send.
        RangeSlider s(scroll_to, 0.3f, span);
        std::any state = s.create_state();
        bool captured = false;
        EXPECT_EQ(feed(s, state, ui::PointerPressed{{200, 7}}, &captured), std::nullopt) << span;
        EXPECT_TRUE(captured);
        // Neither does a move after the press, although the press was captured.
        EXPECT_EQ(feed(s, state, ui::PointerMoved{{100, 7}}), std::nullopt) << span;
    }
    EXPECT_EQ(range_thumb_x(320, 0.25f, 0.5f), 80);
    // Small spans don't shrink the thumb in proportion: 5 percent of 320 would be 16, but it stays
    // at 25.6, which is 8 percent. On a track of 100 it stops at 14.
    EXPECT_NEAR(range_thumb_width(320, 0.05f), 25.6f, 1e-4);
    EXPECT_EQ(range_thumb_width(100, 0.01f), 14);
    // The start is clamped so that the thumb stays on the track: 320 - 160 = 160 is the furthest
    // right it goes, and 0 the furthest left.
    EXPECT_EQ(range_thumb_x(320, 2.0f, 0.5f), 160);
    EXPECT_EQ(range_thumb_x(320, -1.0f, 0.5f), 0);
}

TEST(RangeSlider, DragFollowsThePointerPastTheEndsAndAReleaseAnywhereEnds) {
    RangeSlider s(scroll_to, 0.25f, 0.5f);
    std::any state = s.create_state();
    // Grabs the thumb 120 from its left edge, since it starts at 80. The moves below keep that
    // distance.
    feed(s, state, ui::PointerPressed{{200, 7}});
    EXPECT_EQ(feed(s, state, ui::PointerMoved{{240, 7}}), 0.75f);  // 240 - 120 = 120 of a free 160
    // 500 - 120 = 380 is clamped to the free 160. The y of 40 lies outside the track too, but a
    // running drag looks only at x.
    EXPECT_EQ(feed(s, state, ui::PointerMoved{{500, 40}}), 1.0f);  // past the right end, below the track
    EXPECT_EQ(feed(s, state, ui::PointerMoved{{-50, 7}}), 0.0f);
    // The cursor stays Grabbing even with no pointer position given, because the drag in the state
    // decides it.
    EXPECT_EQ(s.cursor(state, {320, 14}, std::nullopt), ui::CursorShape::Grabbing);
    // Starts as true, so the check below proves that the release reported false.
    bool captured = true;
    EXPECT_EQ(feed(s, state, ui::PointerReleased{{900, 300}}, &captured), std::nullopt);
    EXPECT_FALSE(captured);
    EXPECT_FALSE(std::any_cast<RangeSliderState&>(state).dragging);
    // The drag is over, so a move across the track sends nothing.
    EXPECT_EQ(feed(s, state, ui::PointerMoved{{100, 7}}), std::nullopt);
    EXPECT_EQ(feed(s, state, ui::PointerPressed{{400, 7}}), std::nullopt);  // outside
    // The point lies on the track but left of the thumb, which starts at 80; the hand shows there
    // as well.
    EXPECT_EQ(s.cursor(state, {320, 14}, ui::Point{5, 5}), ui::CursorShape::Grab);
}

TEST(ZoomControl, MissingMessagesDimAndDisable) {
    // The missing messages are those for minus and for the value; plus has one.
    ViewHarness h(timeline_zoom_control("50%", 0.25f, 0.5f, std::nullopt, Message{Message::Noop{}}, std::nullopt, scroll_to),
                  {800, 100});
    EXPECT_EQ(h.root().bounds.height, 32);
    auto b = buttons_of(h.root());
    ASSERT_EQ(b.size(), 3u);
    EXPECT_FALSE(b[0]->on_press.has_value());  // minus
    EXPECT_TRUE(b[1]->on_press.has_value());   // plus
    EXPECT_FALSE(b[2]->on_press.has_value());  // value
    // The value's text dims along with its button.
    expect_colour(*h.find("50%")->text.color, bs::TEXT_DISABLED);
    // The slider draws itself on a canvas node, so it is found by kind. Its size is the one that
    // feed uses for the slider tests.
    auto canvases = nodes_where(h.root(), [](const ui::Node& n) { return n.kind == ui::Kind::Canvas; });
    ASSERT_EQ(canvases.size(), 1u);
    EXPECT_EQ(canvases[0]->bounds.width, 320);
    EXPECT_EQ(canvases[0]->bounds.height, 14);
}

}  // namespace
}  // namespace corvanta::app::views

#include "gallery_view.h"

namespace corvanta::app::views {
namespace {

// The gallery holds one of each builder; the screenshot checks look for these.
TEST(Gallery, ShowsTheBuildersTheScreenshotLooksFor) {
    // Same size as the gallery's window, with the default options, so three style pickers are on
    // the page.
    ViewHarness h(gallery::kit_gallery(), {1920, 1080});
    // These strings are repeated from the gallery's builders and have to change together with
    // them.
    for (const char* text : {"INSPECTOR", "Speed Gauge", "12.5%", "40.0%", "25.0%", "Delete Preset?",
                             "\"Alps\" will be permanently deleted.", "Cancel", "Delete", "Preset Library", "Always On", "Shots",
                             "Snap to grid", "Decimals", "Max HR", "50%", "Angular Side Gauge"})
        EXPECT_TRUE(h.exists(text)) << text;
}

}  // namespace
}  // namespace corvanta::app::views

namespace corvanta::app::views {
namespace {

TEST(Drawer, TallBodyScrollsUnderAFixedHeader) {
    std::vector<ui::Element> rows;
    // Forty lines of text are far taller than the 300 given to the drawer below, so the body has
    // to scroll.
    for (int i = 0; i < 40; ++i) rows.push_back(ui::text("row " + std::to_string(i)).size(12));
    auto drawer = drawer_panel("Preset Library", Message{Message::Noop{}}, std::nullopt, ui::column(rows));
    drawer.height(300);
    ViewHarness h(drawer, {800, 600});
    auto scrolls = nodes_where(h.root(), [](const ui::Node& n) { return n.kind == ui::Kind::Scrollable; });
    ASSERT_EQ(scrolls.size(), 1u);
    // The scrolling part starts 62 below the drawer's top, under the header, and the next check
    // has it end at the drawer's bottom edge.
    EXPECT_NEAR(scrolls[0]->bounds.y - h.root().bounds.y, 62, 1e-4);
    EXPECT_NEAR(scrolls[0]->bounds.bottom(), h.root().bounds.bottom(), 1e-4);
    // Taken before the wheel event, so that it can be compared with the position after it.
    const float title_y = h.rect("Preset Library")->y;
    // A negative amount scrolls towards the end. The event is sent at the centre of the scrollable
    // so that it lands on the body.
    h.input_any(ui::WheelScrolled{scrolls[0]->bounds.center(), 0, -5});
    EXPECT_LT(h.rect("row 0")->y, scrolls[0]->bounds.y);  // the body moved up
    EXPECT_EQ(h.rect("Preset Library")->y, title_y);      // the header did not
}

}  // namespace
}  // namespace corvanta::app::views
