/*
 * Builds small widget trees, feeds them pointer, wheel, key and text events through ViewHarness,
 * and compares the messages that come back. input_any returns type-erased messages, which
 * messages_of turns into strings, while click, type and select play a whole gesture and return
 * typed messages. The harness keeps widget state such as focus, open menus and canvas state
 * between events, so the events within a test depend on their order. Expected numbers follow from
 * the fixed sizes given to the widgets.
 */
#include <gtest/gtest.h>
#include <string>
#include <variant>

#include "ui/testing/harness.h"

namespace corvanta::ui {
namespace {

using testing::messages_of;
using testing::ViewHarness;

// Messages are plain strings here: easy to compare.
using S = std::string;

Element fixed_box(const char* id, float w, float h) { return space(Length::fixed(w), Length::fixed(h)).id(id); }

// The same three events at (5, 5) go to five different top layers over one button. The point lies
// in the button's corner, so "below" comes out exactly when the top layer leaves that corner free
// or lets the pointer through.
TEST(Router, ModalLayerSwallowsClicksMeantForWidgetsBelow) {
    auto below = column({button(text("Below")).on_press(S("below")).id("below")});
    struct Case {
        const char* name;
        Element top;
        std::vector<S> expected;
    };
    std::vector<Case> cases;
    cases.push_back(
        {"modal without backdrop message", modal(container(text("dialog")).padding(20).background({1, 1, 1, 1})), {}});
    cases.push_back({"modal with backdrop message",
                     modal(container(text("dialog")).padding(20).background({1, 1, 1, 1})).on_backdrop_press(S("backdrop")),
                     {"backdrop"}});
    // The container fills the window but has no background. Its text sits at the right edge, so
    // (5, 5) falls on an empty part of the layer and the click goes on to the button.
    cases.push_back({"transparent layer lets the click through its empty area",
                     container(text("toast")).width(Length::fill()).height(Length::fill()).align_x(Align::End),
                     {"below"}});
    // The padding of 30 stretches the painted area over (5, 5), although the text itself starts
    // further in. The next case has the same shape, and only pointer_through changes the outcome.
    cases.push_back(
        {"painted toast over the button blocks it", container(text("toast")).padding(30).background({0, 0, 0, 1}), {}});
    cases.push_back({"a painted chip that lets the pointer through does not",
                     container(text("chip")).padding(30).background({0, 0, 0, 1}).pointer_through(),
                     {"below"}});
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case keeps hover and press state from leaking into the next one.
        // Later entries of the stack lie above earlier ones.
        ViewHarness h(stack({below, c.top}), {400, 300});
        auto r = h.rect("below");
        ASSERT_TRUE(r);
        std::vector<std::any> out;
        for (auto& e :
             {InputEvent(PointerMoved{{5, 5}}), InputEvent(PointerPressed{{5, 5}}), InputEvent(PointerReleased{{5, 5}})}) {
            auto m = h.input_any(e);
            // Messages are gathered over move, press and release, so a case passes whichever of
            // the three events fires, but a message sent twice fails it.
            out.insert(out.end(), m.begin(), m.end());
        }
        EXPECT_EQ(messages_of<S>(out), c.expected);
    }
}

// The counterpart of the swallowing test: a modal must block what is under it, yet still route
// clicks to its own content.
TEST(Router, ButtonInsideModalStillWorks) {
    ViewHarness h(stack({button(text("Below")).on_press(S("below")), modal(button(text("OK")).on_press(S("ok")).id("ok"))}),
                  {400, 300});
    EXPECT_EQ(h.click<S>("ok"), std::vector<S>{"ok"});
}

// The gap takes y 0 to 50 and the area y 50 to 150, x 0 to 100. The path starts outside, goes in
// at (10, 60), makes two moves inside, leaves at (10, 10) and moves once more outside. Six moves
// therefore give one enter and one exit; a router that reported each move instead of each change
// would give more.
TEST(Router, MouseAreaReportsEnterAndExitOnceEach) {
    ViewHarness h(column({fixed_box("gap", 100, 50),
                          mouse_area(fixed_box("inner", 100, 100)).on_enter(S("enter")).on_exit(S("exit")).id("area")}),
                  {400, 300});
    std::vector<S> seen;
    for (Point p : {Point{10, 10}, Point{10, 60}, Point{50, 100}, Point{90, 140}, Point{10, 10}, Point{300, 10}}) {
        auto m = messages_of<S>(h.input_any(PointerMoved{p}));
        seen.insert(seen.end(), m.begin(), m.end());
    }
    EXPECT_EQ(seen, (std::vector<S>{"enter", "exit"}));
    // Leaving the window also exits.
    h.input_any(PointerMoved{{10, 60}});
    // The line above brings the pointer back inside and drops the resulting enter. PointerLeft
    // carries no position, so the exit has to come from the remembered hover state.
    EXPECT_EQ(messages_of<S>(h.input_any(PointerLeft{})), std::vector<S>{"exit"});
}

TEST(Router, ButtonFiresOnReleaseInsideOnlyAndNotWhenDisabled) {
    // "off" has no on_press, which is what makes a button disabled here. "away" is a plain box
    // that serves as a place to release over.
    ViewHarness h(row({button(text("Go")).on_press(S("go")).id("go"), button(text("Off")).id("off"), fixed_box("away", 100, 20)}),
                  {400, 300});
    auto go = *h.rect("go");
    auto away = *h.rect("away");
    EXPECT_TRUE(h.input_any(PointerPressed{go.center()}).empty());
    EXPECT_TRUE(h.input_any(PointerMoved{away.center()}).empty());
    EXPECT_TRUE(h.input_any(PointerReleased{away.center()}).empty());  // dragged off: no press
    // A full click after the cancelled one shows that the release outside cleared the pressed
    // state and left the button usable.
    EXPECT_EQ(h.click<S>("go"), std::vector<S>{"go"});
    EXPECT_TRUE(h.click_any("off").empty());
}

TEST(Router, MouseAreaHearsPressesItsContentDidNotCapture) {
    ViewHarness h(mouse_area(row({button(text("B")).on_press(S("button")).id("b"), fixed_box("plain", 50, 20)}))
                      .on_press(S("area"))
                      .on_right_press(S("right"))
                      .on_release(S("release")),
                  {400, 300});
    // The button captures the press, so "area" is missing, but the surrounding mouse area still
    // hears the release. The button's own message comes first.
    EXPECT_EQ(h.click<S>("b"), (std::vector<S>{"button", "release"}));
    // The plain box captures nothing, so the press reaches the mouse area too and both of its
    // messages arrive.
    EXPECT_EQ(h.click<S>("plain"), (std::vector<S>{"area", "release"}));
    // A right click gives its press message alone: on_release does not answer to the right button.
    EXPECT_EQ(messages_of<S>(h.click_any("plain", MouseButton::Right)), std::vector<S>{"right"});
}

TEST(Router, MapWrapsMessagesOnTheWayOut) {
    struct Inner {
        int v;
    };
    // The button emits an Inner, a type the rest of the tree does not use. The map turns it into a
    // string on its way out, so the click helper can read it as S: Inner{7} becomes "wrapped 7".
    Element child = button(text("x")).on_press(Inner{7}).id("x");
    ViewHarness h(column({map<Inner>(child, [](Inner i) { return S("wrapped " + std::to_string(i.v)); })}));
    EXPECT_EQ(h.click<S>("x"), std::vector<S>{"wrapped 7"});
}

TEST(Router, TextInputEditsFocusedBufferAndRespectsCap) {
    // The first input echoes its whole content as the message, so each result below shows the
    // buffer after the edit. The second has no on_input and cannot take the focus.
    ViewHarness h(column({text_input("name", "ab")
                              .on_input([](const std::string& s) { return s; })
                              .on_submit(S("submit"))
                              .max_length(5)
                              .id("name"),
                          text_input("off", "").id("off")}));
    // "ab" plus "cdefg" would be seven characters; the cap of five keeps "abcde". The text that
    // fits is accepted rather than the whole entry being refused.
    EXPECT_EQ(h.type<S>("name", "cdefg"), std::vector<S>{"abcde"});  // the cap cuts the typed text
    // The harness still holds the tree built with "ab", so "abcd" shows that the edited buffer
    // lives in the widget state and not in the element.
    EXPECT_EQ(messages_of<S>(h.input_any(KeyPressed{keys::Backspace, {}})), std::vector<S>{"abcd"});
    EXPECT_EQ(messages_of<S>(h.input_any(KeyPressed{keys::Return, {}})), std::vector<S>{"submit"});
    // Clicking elsewhere drops the focus: typing goes nowhere.
    h.click_any("off");
    EXPECT_TRUE(h.input_any(TextEntered{"zz"}).empty());
    // The click on "off" took the focus away from "name" without giving it to the input that was
    // clicked.
    EXPECT_TRUE(h.widgets().focused.empty());
}

TEST(Router, PickListOpensAboveOtherWidgetsAndSelects) {
    ViewHarness h(column({pick_list({"One", "Two", "Three"}, 0)
                              .on_select_index([](std::size_t i) { return S("pick " + std::to_string(i)); })
                              .id("pl"),
                          button(text("Under")).on_press(S("under")).id("under")}),
                  {400, 300});
    auto r = *h.rect("pl");
    EXPECT_TRUE(h.click_any("pl").empty());
    // Widget state is keyed by the id with a leading "#". Opening the menu changes this state and
    // sends no message.
    EXPECT_EQ(h.widgets().open_pick_list, "#pl");
    // The second option lies over the button below: the menu takes the click.
    float option_h = r.height;
    // The menu starts at the list's lower edge with options as high as the closed list. With a
    // height of 20 from y 0, the options span 20 to 40 and 40 to 60, and the point is at y 50, the
    // middle of the second.
    Point second{r.center().x, r.bottom() + option_h * 1.5f};
    h.input_any(PointerMoved{second});
    std::vector<std::any> out = h.input_any(PointerPressed{second});
    auto more = h.input_any(PointerReleased{second});
    out.insert(out.end(), more.begin(), more.end());
    // Indices count from zero, so "pick 1" is "Two". The absence of "under" shows that the click
    // did not also reach the button beneath.
    EXPECT_EQ(messages_of<S>(out), std::vector<S>{"pick 1"});
    EXPECT_TRUE(h.widgets().open_pick_list.empty());
}

TEST(Router, SliderDragsAndReportsRelease) {
    // The track is 100 px long for a range of 100, so one pixel is one unit before rounding to
    // steps of 10. The start value 50 differs from both ends, so reaching either end is a change.
    ViewHarness h(column({slider(0, 100, 50)
                              .on_change([](double v) { return S("v" + std::to_string(int(v))); })
                              .on_release(S("released"))
                              .step(10)
                              .width(Length::fixed(116))
                              .id("s")}),
                  {400, 300});
    auto r = *h.rect("s");  // 116 wide, 16 high: the value track runs from x 8 to x 108
    std::vector<std::any> out = h.input_any(PointerPressed{{r.x + 8, r.center().y}});
    auto m1 = h.input_any(PointerMoved{{r.x + 300, r.center().y}});  // beyond the end: clamped
    // The release lies far outside the slider and is still reported, because the press captured
    // the pointer. It adds "released" but no second "v100".
    auto m2 = h.input_any(PointerReleased{{r.x + 300, r.center().y}});
    out.insert(out.end(), m1.begin(), m1.end());
    out.insert(out.end(), m2.begin(), m2.end());
    EXPECT_EQ(messages_of<S>(out), (std::vector<S>{"v0", "v100", "released"}));
}

TEST(Router, WheelScrollsInnermostScrollableAndReportsViewport) {
    std::vector<Element> rows;
    // Thirty rows of 20 px make 600 px of content, so the 100 px view can scroll by at most 500.
    for (int i = 0; i < 30; ++i) rows.push_back(fixed_box(("r" + std::to_string(i)).c_str(), 50, 20));
    Element list = scrollable(column(std::move(rows)))
                       .height(Length::fixed(100))
                       .on_viewport([](const Viewport& v) { return S("off " + std::to_string(int(v.offset.y))); })
                       .id("list");
    ViewHarness h(list, {400, 300});
    // A negative wheel amount scrolls down, by 40 px a notch: -2 gives an offset of 80.
    auto out = messages_of<S>(h.input_any(WheelScrolled{{10, 10}, 0, -2}));
    EXPECT_EQ(out, std::vector<S>{"off 80"});
    out = messages_of<S>(h.input_any(WheelScrolled{{10, 10}, 0, -100}));
    EXPECT_EQ(out, std::vector<S>{"off 500"});  // clamped at content 600 - view 100
    // rect reports where a widget is after scrolling: row 25 is laid out at 500 and, scrolled by
    // 500, stands at the top of the view.
    EXPECT_FLOAT_EQ(h.rect("r25")->y, 25 * 20 - 500);
    // The offset is already at its limit and does not change, so no viewport message is sent.
    EXPECT_TRUE(h.input_any(WheelScrolled{{10, 10}, 0, -1}).empty());  // already at the end
}

TEST(Router, ScrollbarsDragInTheirOwnLanes) {
    // Content 400 x 400 in a 112 x 112 view with 12 px lanes: 100 x 100 visible, 300 to scroll each way.
    Element content = space(Length::fixed(400), Length::fixed(400));
    // The scroller is 100 * 100 / 400 = 25 px long, which leaves 75 px of travel for 300 px of
    // scrolling, or 4 px of content per pixel dragged. The pull from y 5 to 80 is 75 px and gives
    // exactly 300.
    ViewHarness h(scrollable(content)
                      .direction(ScrollDirection::Both)
                      .width(112)
                      .height(112)
                      .on_viewport([](const Viewport& v) {
                          return S(std::to_string(int(v.offset.x)) + "," + std::to_string(int(v.offset.y)));
                      })
                      .id("s"),
                  {400, 300});
    // Vertical scroller: track x 102..110, y 0..100, scroller 25 high at the top; drag it down by 75.
    std::vector<std::any> out = h.input_any(PointerPressed{{106, 5}});
    auto m = h.input_any(PointerMoved{{106, 80}});
    out.insert(out.end(), m.begin(), m.end());
    h.input_any(PointerReleased{{106, 80}});
    // A single message also means that grabbing the scroller at y 5 did not move it; the viewport
    // changed with the move.
    EXPECT_EQ(messages_of<S>(out), (std::vector<S>{"0,300"}));
    // Horizontal scroller at the bottom lane; a press on the empty track jumps there.
    out = h.input_any(PointerPressed{{90, 106}});
    h.input_any(PointerReleased{{90, 106}});
    ASSERT_EQ(messages_of<S>(out).size(), 1u);
    // The scroller's left edge can go no further than 75, so a press at x 90 on the track reaches
    // the limit of 300. The vertical offset from the earlier drag is kept.
    EXPECT_EQ(messages_of<S>(out)[0], "300,300");
}

TEST(Router, ClippingAndFloatingMoveTheHitArea) {
    // A 50 px drawer clips a 100 px wide button: its right half is hidden and not clickable.
    ViewHarness clipped(row({container(button(text("B")).on_press(S("b")).width(100).height(20)).width(50).clip()}), {400, 100});
    // Plays move, press and release at one raw point instead of using the click helper, because
    // the tests below must aim at places where the widget cannot be hit.
    auto hits = [](ViewHarness& h, Point p) {
        std::vector<std::any> out = h.input_any(PointerMoved{p});
        for (auto& e : {InputEvent(PointerPressed{p}), InputEvent(PointerReleased{p})}) {
            auto m = h.input_any(e);
            out.insert(out.end(), m.begin(), m.end());
        }
        return messages_of<S>(out);
    };
    EXPECT_EQ(hits(clipped, {25, 10}), std::vector<S>{"b"});
    // x 75 is inside the button's 100 px width but outside the 50 px container, so the clip has to
    // be applied to the hit test as well as to the drawing.
    EXPECT_TRUE(hits(clipped, {75, 10}).empty());
    // A floating child moved by 200 px answers where it is drawn, not where it was laid out.
    ViewHarness moved(row({floating(button(text("F")).on_press(S("f")).width(40).height(20)).translate(200, 0).id("fl"),
                           space(Length::fixed(10), Length::fixed(10)).id("next")}),
                      {400, 100});
    // The floating button still takes up x 0 to 40 in the row, which puts the neighbour at 40,
    // while it is drawn and hit at 200 to 240.
    EXPECT_FLOAT_EQ(moved.rect("next")->x, 40);  // the neighbour's layout is unchanged
    EXPECT_EQ(hits(moved, {220, 10}), std::vector<S>{"f"});
    EXPECT_TRUE(hits(moved, {20, 10}).empty());
}

TEST(Router, PickListShowsAValueThatIsNotAnOption) {
    // The arguments are the options, the current value, a function from option to label and one
    // from option to message. The current value need not be among the options: it is shown as it
    // is, and no option counts as selected.
    ViewHarness h(pick_list_of(
                      std::vector<std::string>{"Metric", "Imperial"}, std::optional<std::string>("Nautical"),
                      [](const std::string& x) { return x; }, [](const std::string& x) { return S("picked " + x); })
                      .id("units"));
    EXPECT_EQ(h.find("units")->value, "Nautical");
    EXPECT_FALSE(h.find("units")->selected.has_value());
    EXPECT_EQ(h.select<S>("units", 1), std::vector<S>{"picked Imperial"});
}

// A canvas that reports each pointer event it gets with the x it was given, so a test can read
// which events were routed to it and in which coordinates. It counts moves in its state and draws
// nothing.
struct DragProgram : CanvasProgram {
    // The any holds an int, and on_event casts to int& exactly. Another type here, such as long,
    // would make that cast throw std::bad_any_cast.
    std::any create_state() const override { return 0; }
    CanvasResponse on_event(std::any& state, const InputEvent& e, Size, std::optional<Point>) const override {
        if (const auto* p = std::get_if<PointerPressed>(&e)) return {S("down " + std::to_string(int(p->position.x))), true, true};
        if (const auto* m = std::get_if<PointerMoved>(&e)) {
            ++std::any_cast<int&>(state);
            return {S("move " + std::to_string(int(m->position.x))), false, false};
        }
        if (std::holds_alternative<PointerReleased>(e)) return {S("up"), false, true};
        return {};
    }
    void draw(const std::any&, PixelBuffer&, Size, std::optional<Point>, const Theme&) const override {}
    CursorShape cursor(const std::any&, Size, std::optional<Point> c) const override {
        return c ? CursorShape::Grab : CursorShape::Default;
    }
};

TEST(Router, CanvasCapturesThePointerDuringADrag) {
    // The 100 px box to the left puts the canvas origin at x 100, so window and canvas coordinates
    // differ: 150 becomes 50, and 20 becomes -80.
    ViewHarness h(row({fixed_box("left", 100, 100), canvas(std::make_shared<DragProgram>()).width(100).height(100).id("c")}),
                  {400, 300});
    std::vector<S> seen;
    auto add = [&](const InputEvent& e) {
        auto m = messages_of<S>(h.input_any(e));
        seen.insert(seen.end(), m.begin(), m.end());
    };
    add(PointerMoved{{150, 50}});
    add(PointerPressed{{150, 50}});
    add(PointerMoved{{20, 50}});  // outside the canvas but captured: still its event, in its coordinates
    add(PointerReleased{{20, 50}});
    EXPECT_EQ(seen, (std::vector<S>{"move 50", "down 50", "move -80", "up"}));
    // One move before the press and one during the drag make 2, so both calls worked on the same
    // stored state.
    EXPECT_EQ(std::any_cast<int>(h.widgets().get("#c").canvas), 2);
}

}  // namespace
}  // namespace corvanta::ui
