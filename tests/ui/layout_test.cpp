/*
 * Lays out small element trees with a fixed-width font and compares the resulting boxes with
 * numbers worked out by hand. A table drives one parameterised test: each row builds a tree,
 * `layout` writes bounds into its nodes, and the nodes are then looked up by id. Two tests stand
 * apart, one because it lays the same tree out again at several widths, the other because it
 * compares two trees. Text at size 10 with line height 1 takes 5 px a character and 10 px a line,
 * and the expected text sizes rest on that.
 */
#include "ui/layout.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>

#include "ui/element.h"
#include "ui/text_measure.h"
#include "ui/tree_query.h"

namespace corvanta::ui {
namespace {

// Fixed font: every character is half the text size wide; a line is size * line height tall.
struct Case {
    // Also becomes the test's name, with an underscore for each character that is not a letter or
    // digit, so two names must still differ after that change.
    const char* name;
    Size window;
    // A function rather than a ready element, so each run gets a fresh tree for `layout` to write
    // into.
    std::function<Element()> tree;
    // Only the ids listed are checked; a box left out can move without failing the case.
    std::map<std::string, Rect> expected;  // by id
};

Element t(const char* id, const char* s) { return text(s).size(10).line_height(1.0f).id(id); }

// A label that fills and a fixed control in a row that stacks them when they do not fit.
Element label_and_control() {
    // The label's 13 characters need 65 px, so the row needs 65 + 10 + 50 = 125 to stay on one
    // line. At 130 the label fills 130 - 60 = 70. At 100 the row stacks and is 10 + 4 + 20 = 34
    // tall, with 4 as the gap between the lines.
    return row({t("label", "Full flame at").width(Length::fill()), space(Length::fixed(50), Length::fixed(20)).id("ctl")})
        .width(Length::fill())
        .spacing(10)
        .align_y(Align::Center)
        .stack_when_narrow(4)
        .id("row");
}

// A filling row of a name that yields and a fixed control, a fixed middle and a filling right.
Element yielding_halves() {
    // The name is 100 px wide by nature and may shrink to 20, so this half cannot go below 20 + 60
    // = 80. The halves share what the middle's 40 px leaves: 180 each at 400, and 105 each at 250,
    // where the name gets 105 - 60 = 45. At 150 an even share would be 55, so this half takes 80
    // and the right one keeps 30.
    auto left = row({t("name", "abcdefghijklmnopqrst").yields(20), space(Length::fixed(60), Length::fixed(10)).id("ctl")});
    left.width(Length::fill()).id("left");
    return row({left, space(Length::fixed(40), Length::fixed(10)).id("mid"), space(Length::fill(), Length::fixed(10)).id("right")})
        .width(Length::fill())
        .id("row");
}

// Rectangles are x, y, width, height in window coordinates, not relative to the parent: in the
// nested case "sp" sits at x 30, the same as the column that holds it.
const Case kCases[] = {
    {"row shares free space by portion after fixed and shrink children",
     {400, 100},
     [] {
         // Padding leaves 380 of the 400 px. Three gaps of 5, the fixed 50 and the text's 20 come
         // off first, and the remaining 295 is split 1 to 2 between the filling spaces.
         return row({space(Length::fixed(50), Length::fixed(10)).id("fixed"), space(Length::fill(), Length::fixed(10)).id("fill"),
                     space(Length::fill_portion(2), Length::fixed(10)).id("fill2"), t("txt", "abcd")})
             .width(Length::fill())
             .padding(10)
             .spacing(5)
             .id("row");
     },
     {{"row", {0, 0, 400, 30}},
      {"fixed", {10, 10, 50, 10}},
      {"fill", {65, 10, 295.0f / 3, 10}},
      {"fill2", {65 + 295.0f / 3 + 5, 10, 295.0f * 2 / 3, 10}},
      {"txt", {370, 10, 20, 10}}}},
    // A label that fills and a fixed control: side by side while both fit whole, else the
    // control under the label at the line's start, the label on one line across the width.
    {"stacking row keeps its items side by side while they fit",
     {130, 100},
     label_and_control,
     {{"row", {0, 0, 130, 20}}, {"label", {0, 5, 70, 10}}, {"ctl", {80, 0, 50, 20}}}},
    // The name is sized last, with what the control leaves, and its row keeps room for the
    // control and the name's least width: the other filling child gives way, never the control.
    {"yielding item keeps its natural width where the halves have room",
     {400, 100},
     yielding_halves,
     {{"left", {0, 0, 180, 10}}, {"name", {0, 0, 100, 10}}, {"ctl", {100, 0, 60, 10}}, {"right", {220, 0, 180, 10}}}},
    {"yielding item is cut to what its row's other items leave",
     {250, 100},
     yielding_halves,
     {{"left", {0, 0, 105, 10}}, {"name", {0, 0, 45, 10}}, {"ctl", {45, 0, 60, 10}}, {"right", {145, 0, 105, 10}}}},
    {"filling row short of its items' room takes it from its filling sibling",
     {150, 100},
     yielding_halves,
     {{"left", {0, 0, 80, 10}}, {"name", {0, 0, 20, 10}}, {"ctl", {20, 0, 60, 10}}, {"mid", {80, 0, 40, 10}},
      {"right", {120, 0, 30, 10}}}},
    {"stacking row too narrow for its items puts them one under another",
     {100, 100},
     label_and_control,
     {{"row", {0, 0, 100, 34}}, {"label", {0, 0, 100, 10}}, {"ctl", {0, 14, 50, 20}}}},
    // A page that fills its scrollable: as tall as the view when short, so its spacers still
    // centre it; taller when its content is, and then it scrolls.
    {"a filling column in a scrollable fills the view and its spacers share the rest",
     {200, 100},
     [] {
         // The text takes 10 of the view's 100 px, and the other 90 is split 1 to 2, so the upper
         // spacer is 30 and the text starts at y 30.
         return scrollable(column({space(Length::shrink(), Length::fill()), t("txt", "ab"),
                                   space(Length::shrink(), Length::fill_portion(2))})
                               .height(Length::fill()))
             .height(Length::fill());
     },
     {{"txt", {0, 30, 10, 10}}}},
    {"a filling column in a scrollable grows past the view with its content",
     {200, 100},
     [] {
         // Fixed content of 300 + 10 already exceeds the 100 px view, so the spacers get nothing
         // and the text starts right after the 300 px block.
         return scrollable(column({space(Length::shrink(), Length::fill()), space(Length::fixed(10), Length::fixed(300)),
                                   t("txt", "ab"), space(Length::shrink(), Length::fill())})
                               .height(Length::fill())
                               .id("page"))
             .height(Length::fill());
     },
     {{"txt", {0, 300, 10, 10}}}},
    {"shrink container wraps its child plus padding and aligns it",
     {400, 100},
     [] { return container(t("txt", "hello")).padding(Padding(4, 8)).id("box"); },
     {{"box", {0, 0, 41, 18}}, {"txt", {8, 4, 25, 10}}}},
    {"filling container centres its child",
     {400, 100},
     [] { return container(t("txt", "ab")).width(Length::fill()).height(Length::fill()).center().id("box"); },
     {{"box", {0, 0, 400, 100}}, {"txt", {195, 45, 10, 10}}}},
    {"max width caps a filling container",
     {400, 100},
     [] { return container(t("txt", "ab")).width(Length::fill()).max_width(200).id("box"); },
     {{"box", {0, 0, 200, 10}}}},
    {"column: fill child takes what fixed and shrink siblings leave, cross fill stretches",
     {300, 200},
     [] {
         // The body gets 200 - 10 - 20 - 2 * 10 = 150 px of height. Side padding of 5 leaves 290
         // px across, and items that do not fill end at x 295, so the 25 px heading starts at 270.
         return column({t("head", "title"), container(t("body", "x")).width(Length::fill()).height(Length::fill()).id("body_box"),
                        space(Length::fixed(30), Length::fixed(20)).id("foot")})
             .height(Length::fill())
             .spacing(10)
             .padding(Padding(0, 5))
             .align_x(Align::End)
             .id("col");
     },
     {{"col", {0, 0, 300, 200}}, {"head", {270, 0, 25, 10}}, {"body_box", {5, 20, 290, 150}}, {"foot", {265, 180, 30, 20}}}},
    {"a shrinking row around a filling child fills its column's free space",
     {300, 100},
     [] {
         // The row has no height of its own set, yet it takes the 100 - 10 - 10 = 80 px left over
         // because its rule fills. Its width still shrinks to 5 + 2 = 7.
         return column(
                    {t("a", "a"), row({t("b", "b"), space(Length::fixed(2), Length::fill()).id("rule")}).id("mid"), t("c", "c")})
             .height(Length::fill())
             .id("col");
     },
     {{"mid", {0, 10, 7, 80}}, {"rule", {5, 10, 2, 80}}, {"c", {0, 90, 5, 10}}}},
    {"nested rows and columns with padding and spacing",
     {200, 100},
     [] {
         return row({column({t("a", "aa"), t("b", "bbbb")}).spacing(2).padding(3).id("left"),
                     column({space(Length::fill(), Length::fixed(5)).id("sp")}).width(Length::fill()).id("right")})
             .spacing(4)
             .width(Length::fill())
             .id("row");
     },
     {{"left", {0, 0, 26, 28}},
      {"a", {3, 3, 10, 10}},
      {"b", {3, 15, 20, 10}},
      {"right", {30, 0, 170, 5}},
      {"sp", {30, 0, 170, 5}}}},
    {"text wraps between words at the available width",
     {50, 100},
     [] { return t("txt", "aaaa bbbb cccc"); },
     {{"txt", {0, 0, 45, 20}}}},
    {"fill portions up to 65535",
     {65536, 10},
     [] {
         return row({space(Length::fill_portion(65535), Length::fixed(1)).id("big"),
                     space(Length::fill_portion(1), Length::fixed(1)).id("small")})
             .width(Length::fill());
     },
     {{"big", {0, 0, 65535, 1}}, {"small", {65535, 0, 1, 1}}}},
    {"row centres its items on the main axis",
     {100, 20},
     [] {
         return row({space(Length::fixed(10), Length::fixed(10)).id("a"), space(Length::fixed(20), Length::fixed(10)).id("b")})
             .width(Length::fill())
             .align_x(Align::Center)
             .spacing(10);
     },
     {{"a", {30, 0, 10, 10}}, {"b", {50, 0, 20, 10}}}},
    {"fixed child larger than the window is cut to the free space",
     {100, 20},
     [] {
         return row({space(Length::fixed(80), Length::fixed(5)).id("a"), space(Length::fixed(80), Length::fixed(5)).id("b")});
     },
     {{"a", {0, 0, 80, 5}}, {"b", {80, 0, 20, 5}}}},
    {"stack takes its first layer's size and aligns the other layers in it",
     {300, 100},
     [] {
         // The second layer does not widen the stack: it is 5 + 2 * 5 = 15 px wide and is pushed
         // to the end of the 120 px base, at x 105.
         return stack({space(Length::fixed(120), Length::fixed(60)).id("base"), container(t("top", "x")).padding(5).id("over")})
             .align_x(Align::End)
             .id("stack");
     },
     {{"stack", {0, 0, 120, 60}}, {"over", {105, 0, 15, 20}}, {"top", {110, 5, 5, 10}}}},
    {"a filling layer makes the stack fill",
     {300, 100},
     [] {
         return stack({space(Length::fixed(120), Length::fixed(60)).id("base"),
                       container(t("top", "x")).width(Length::fill()).height(Length::fill()).center().id("over")})
             .id("stack");
     },
     {{"stack", {0, 0, 300, 100}}, {"over", {0, 0, 300, 100}}, {"top", {147.5f, 45, 5, 10}}}},
    {"vertical scrollable keeps a scrollbar lane and lets content grow",
     {200, 100},
     [] {
         // Twenty rows of 10 px make content 200 tall in a 100 px view. The content is laid out 12
         // px narrower than the scrollable, which is the scrollbar's lane.
         std::vector<Element> rows;
         for (int i = 0; i < 20; ++i) rows.push_back(space(Length::fill(), Length::fixed(10)));
         return scrollable(column(std::move(rows)).width(Length::fill()).id("content")).id("scroll");
     },
     {{"scroll", {0, 0, 200, 100}}, {"content", {0, 0, 188, 200}}}},
};

class LayoutTable : public ::testing::TestWithParam<Case> {};

TEST_P(LayoutTable, BoundsMatch) {
    const Case& c = GetParam();
    FixedTextMeasurer fixed;
    Element root = c.tree();
    layout(root.node(), c.window, {fixed, 16});
    for (const auto& [id, rect] : c.expected) {
        Node* n = find_by_id(root.node(), id);
        ASSERT_NE(n, nullptr) << id;
        EXPECT_NEAR(n->bounds.x, rect.x, 1e-3) << id;
        EXPECT_NEAR(n->bounds.y, rect.y, 1e-3) << id;
        EXPECT_NEAR(n->bounds.width, rect.width, 1e-3) << id;
        EXPECT_NEAR(n->bounds.height, rect.height, 1e-3) << id;
    }
}

// GoogleTest accepts only letters, digits and underscores in these names. The cast matters because
// `isalnum` is undefined for a negative `char`.
INSTANTIATE_TEST_SUITE_P(Trees, LayoutTable, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// A readout after a fixed control shows the fullest of its forms that fits the room left, none when
// even the least does not, and laid out again in a wider window it is back to its fullest; its tip
// shows only while it is short.
TEST(Layout, FirstFittingShowsTheFullestFormItsRoomHolds) {
    FixedTextMeasurer fixed;
    Element tree = row({space(Length::fixed(60), Length::fixed(10)).id("ctl"),
                        fitted_forms(first_fitting({space(Length::fixed(100), Length::fixed(10)).id("full"),
                                                    space(Length::fixed(50), Length::fixed(12)).id("short"),
                                                    space(Length::fixed(30), Length::fixed(10)).id("least")})
                                         .id("forms"),
                                     t("tip", "whole")),
                        space(Length::fixed(5), Length::fixed(10)).id("after")});
    // The room is what the 60 px control leaves, with nothing held back for the item after it: at
    // 160 exactly 100 px remain and the full form still fits. At 130 there are 70 px, at 95 there
    // are 35, and at 80 only 20, less than the least form needs. The final 400 comes after a width
    // that showed none, to prove that a layout does not lose the forms it hid.
    struct Width {
        float window;
        const char* shown;  // nullptr: none
        float width;
    } widths[] = {{200, "full", 100}, {160, "full", 100}, {130, "short", 50},
                  {95, "least", 30},  {80, nullptr, 0},   {400, "full", 100}};
    for (const auto& w : widths) {
        SCOPED_TRACE(w.window);
        layout(tree.node(), {w.window, 100}, {fixed, 16});
        Node* forms = find_by_id(tree.node(), "forms");
        ASSERT_TRUE(forms);
        EXPECT_NEAR(forms->bounds.width, w.width, 1e-3);
        for (const char* id : {"full", "short", "least"}) {
            // A form that is not shown cannot be found by id at all, so a null result is how the
            // test sees that it is hidden.
            Node* n = find_by_id(tree.node(), id);
            EXPECT_EQ(n != nullptr, w.shown && std::string(w.shown) == id) << id;
            if (n) {
                EXPECT_NEAR(n->bounds.x, 60, 1e-3) << id;
            }
        }
        EXPECT_NEAR(find_by_id(tree.node(), "after")->bounds.x, 60 + w.width, 1e-3) << "what follows is placed by the form shown";
        // The tip is expected whenever the full form is not on show, including at 80 where no form
        // is.
        EXPECT_EQ(tooltip_shows(fixed, tree.node().children[1].node(), 16), w.width != 100);
    }
}

// A child's path comes from its key and not from its position: "x" is "r/k:x" under the root
// whether it is first or second. State that is looked up by path therefore follows a row when the
// rows are reordered.
TEST(Layout, KeyedChildrenKeepTheirKeyWhenTheyMove) {
    FixedTextMeasurer fixed;
    auto build = [](std::vector<std::string> keys) {
        std::vector<std::pair<std::string, Element>> rows;
        for (auto& k : keys) rows.emplace_back(k, text(k));
        return keyed_column(std::move(rows));
    };
    Element a = build({"x", "y"});
    Element b = build({"y", "x"});
    layout(a.node(), {100, 100}, {fixed});
    layout(b.node(), {100, 100}, {fixed});
    EXPECT_EQ(a.node().children[1].node().path, b.node().children[0].node().path);
    EXPECT_EQ(a.node().children[0].node().path, "r/k:x");
}

}  // namespace
}  // namespace corvanta::ui
