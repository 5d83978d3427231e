/*
 * Checks how the UI decides what to redraw once a view has been built again. Some tests drive a
 * polling application through AppDriver and read take_view_change or a canvas's dirty flag. Others
 * hand two small trees to same_look, or lay out two views with ViewHarness and inspect the areas
 * that view_damage returns. In those comparisons the first tree plays the view on screen and the
 * second the new one. The canvas programs and primitives here paint nothing; their identity or
 * their frame number is what gets compared.
 */
#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <variant>

#include "ui/application.h"
#include "ui/testing/harness.h"
#include "ui/view_compare.h"

namespace corvanta::ui {
namespace {

using namespace std::chrono_literals;

struct Poll {};
struct Count {};
using Msg = std::variant<Poll, Count>;

struct St {
    int polls = 0;
    int count = 0;
};

// A 100 ms timer always runs; only Count changes what the view shows.
Application<St, Msg> polling_app() {
    Application<St, Msg> app;
    app.boot = [] { return std::pair{St{}, Task<Msg>::none()}; };
    app.update = [](St& s, Msg m) {
        if (std::holds_alternative<Poll>(m)) ++s.polls;
        if (std::holds_alternative<Count>(m)) ++s.count;
        return Task<Msg>::none();
    };
    app.view = [](const St& s) {
        return column({text("Corvanta").size(28), button(text("Open Video")).on_press(Msg(Count{})),
                       text(std::to_string(s.count)).id("count")})
            .spacing(8);
    };
    app.subscription = [](const St&) { return Subscription<Msg>::every(100ms, Poll{}); };
    return app;
}

TEST(ViewChange, TimerTicksThatChangeNothingCauseNoRedraw) {
    testing::AppDriver<St, Msg> d(polling_app());
    d.runtime().take_view_change();  // the first view is always drawn
    int redraws = 0;
    for (int i = 0; i < 100; ++i) {
        // Each pass advances by exactly one timer period, so it delivers one poll and is checked
        // for a redraw on its own: 100 passes give the 100 polls expected below.
        d.advance(100ms, 100ms);
        if (d.runtime().take_view_change()) ++redraws;
    }
    // Guards the zero below, which would also hold if the timer never fired.
    EXPECT_EQ(d.state().polls, 100);
    EXPECT_EQ(redraws, 0);

    d.send(Count{});
    EXPECT_TRUE(d.runtime().take_view_change());
    EXPECT_FALSE(d.runtime().take_view_change());  // reported once
}

// Builds the same small view with one change applied by `edit`.
Element sample(const std::function<void(Node&, Node&)>& edit = {}) {
    Element label = text("42 km/h");
    Element go = button(text("Export")).on_press(1);
    Element root = column({label, go}).spacing(4);
    // The edit runs after label and go were put in the column. It reaches root only because copies
    // of an Element refer to the same node, and the rows that expect a difference depend on that.
    // An empty function leaves the view unchanged.
    if (edit) edit(label.node(), go.node());
    return root;
}

TEST(ViewChange, SameLookTable) {
    struct Case {
        const char* name;
        // Gets the label's node first and the button's second.
        std::function<void(Node&, Node&)> edit;
        bool same;
    };
    auto red = [](const Theme&, Status) {
        ButtonStyle s;
        s.background = Color{1, 0, 0, 1};
        return s;
    };
    // Returns a default ButtonStyle for every status but Hovered, so a comparison that tried a
    // single status could miss what sets this function apart.
    auto red_when_hovered = [](const Theme&, Status st) {
        ButtonStyle s;
        if (st == Status::Hovered) s.background = Color{1, 0, 0, 1};
        return s;
    };
    const Case cases[] = {
        {"rebuilt unchanged", {}, true},
        {"another press message", [](Node&, Node& b) { b.on_press = std::any(2); }, true},
        {"text", [](Node& l, Node&) { l.text.content = "43 km/h"; }, false},
        {"text colour",
         [](Node& l, Node&) {
             l.text.color = Color{1, 1, 1, 1};
         },
         false},
        {"button disabled", [](Node&, Node& b) { b.on_press.reset(); }, false},
        {"style function set", [&](Node&, Node& b) { b.button_style = red; }, false},
        {"style differs only when hovered", [&](Node&, Node& b) { b.button_style = red_when_hovered; }, false},
        {"child added", [](Node&, Node& b) { b.children.push_back(text("!")); }, false},
    };
    // Style functions take the theme as an argument, so both sides of a comparison are judged
    // under the same one.
    const Theme theme;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both trees are built afresh for each row, so the edit is the only difference between
        // them and no row affects the next.
        EXPECT_EQ(same_look(sample().node(), sample(c.edit).node(), theme), c.same);
    }
}

// Leaves draws_like to CanvasProgram. The test below expects one shared program to look the same
// as itself and two separate ones to differ, although neither holds any state.
struct Red final : CanvasProgram {
    void draw(const std::any&, PixelBuffer&, Size, std::optional<Point>, const Theme&) const override {}
};
// Programs and primitives that know what they show: a frame number.
struct Chart final : CanvasProgram {
    explicit Chart(int f) : frame(f) {}
    int frame;
    void draw(const std::any&, PixelBuffer&, Size, std::optional<Point>, const Theme&) const override {}
    bool draws_like(const CanvasProgram& shown) const override {
        // The cast gives null for another type of program, so a Chart never equals a Red. Chart(3)
        // matches another Chart(3) but not Chart(4), even though all of them are separate objects.
        const auto* c = dynamic_cast<const Chart*>(&shown);
        return c && c->frame == frame;
    }
};
// Keeps the draws_like of GpuPrimitive, which is expected to answer false even for the very same
// object, the opposite of what a shared canvas program gets.
struct Video final : GpuPrimitive {
    void render(const GpuViewport&) override {}
};
struct Frame final : GpuPrimitive {
    explicit Frame(int f) : frame(f) {}
    int frame;
    void render(const GpuViewport&) override {}
    bool draws_like(const GpuPrimitive& shown) const override {
        const auto* f = dynamic_cast<const Frame*>(&shown);
        return f && f->frame == frame;
    }
};

TEST(ViewChange, CanvasAndPrimitiveContent) {
    const Theme theme;
    auto program = std::make_shared<Red>();
    EXPECT_TRUE(same_look(canvas(program).node(), canvas(program).node(), theme));
    EXPECT_FALSE(same_look(canvas(program).node(), canvas(std::make_shared<Red>()).node(), theme));
    EXPECT_TRUE(same_look(canvas(std::make_shared<Chart>(3)).node(), canvas(std::make_shared<Chart>(3)).node(), theme));
    EXPECT_FALSE(same_look(canvas(std::make_shared<Chart>(3)).node(), canvas(std::make_shared<Chart>(4)).node(), theme));
    // A primitive draws content the tree does not show (a video frame): redrawn unless it says otherwise.
    auto video = std::make_shared<Video>();
    EXPECT_FALSE(same_look(primitive(video).node(), primitive(video).node(), theme));
    EXPECT_TRUE(same_look(primitive(std::make_shared<Frame>(7)).node(), primitive(std::make_shared<Frame>(7)).node(), theme));
    EXPECT_FALSE(same_look(primitive(std::make_shared<Frame>(7)).node(), primitive(std::make_shared<Frame>(8)).node(), theme));
    // Nodes of different kinds differ whatever the primitive would say about its frame.
    EXPECT_FALSE(same_look(primitive(std::make_shared<Frame>(7)).node(), text("x").node(), theme));
    // Style functions are compared by their looks, so the same function twice is the same.
    auto a = button(text("x")).on_press(1).style(ButtonStyleFn(styles::button_primary));
    auto b = button(text("x")).on_press(1).style(ButtonStyleFn(styles::button_primary));
    EXPECT_TRUE(same_look(a.node(), b.node(), theme));
}

// Where a new view differs: the boxes of pictures that changed in place and of parts that draw only
// inside their boxes, else the whole window.
TEST(ViewChange, DamageTable) {
    struct Case {
        const char* name;
        // The loop builds the shown view with 1 in both, so a 2 means that this part changed.
        int picture, chart;  // what the preview's primitive and chart show
        std::string label;
        // Applied to both the shown and the new view, so the scrollable itself is never the
        // difference.
        bool scrolled;       // the chart sits in a scrollable
        std::string choice;  // the pick list's value
        bool whole;
        // The rows that expect the whole window expect no areas beside it.
        std::size_t areas;
    };
    const auto view = [](int picture, int chart, const std::string& label, bool scrolled, const std::string& choice) {
        // The fixed size keeps the preview's box the same for every picture, so a new frame
        // changes in place and the box can be looked up among the areas.
        Element preview = primitive(std::make_shared<Frame>(picture)).width(Length::fixed(320)).height(Length::fixed(180));
        Element graph = canvas(std::make_shared<Chart>(chart)).width(Length::fixed(200)).height(Length::fixed(40));
        if (scrolled) graph = scrollable(column({graph})).height(Length::fixed(40));
        Element picker = pick_list({"a", "b"}, choice == "a" ? 0u : 1u);
        // The chart laid over the preview has frame 1 in every view and so adds no damage of its
        // own. The preview sits at children[1], then children[0], the path the loop below follows;
        // a change of this layout has to be made there too.
        return column({text(label), stack({preview, canvas(std::make_shared<Chart>(1))}), graph, picker}).spacing(4);
    };
    const Case cases[] = {
        {"unchanged", 1, 1, "0:05", false, "a", false, 0},
        {"a new video frame", 2, 1, "0:05", false, "a", false, 1},
        {"a new frame and a redrawn chart", 2, 2, "0:05", false, "a", false, 2},
        {"a new frame and a new time", 2, 1, "0:06", false, "a", false, 2},
        {"a longer time", 1, 1, "10:05", false, "a", false, 1},
        {"a chart redrawn in a scrolled area", 1, 2, "0:05", true, "a", true, 0},
        {"a new choice in a menu that opens outside its box", 1, 1, "0:05", false, "b", true, 0},
    };
    const Theme theme;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ViewHarness shown(view(1, 1, "0:05", c.scrolled, "a"));
        testing::ViewHarness next(view(c.picture, c.chart, c.label, c.scrolled, c.choice));
        // Takes laid-out trees, hence the two harnesses. In the row with a new frame and a redrawn
        // chart, picture and chart both go from 1 to 2: two boxes apart from each other, so two
        // areas.
        const ViewDamage d = view_damage(shown.root(), next.root(), theme);
        EXPECT_EQ(d.whole, c.whole);
        EXPECT_EQ(d.areas.size(), c.areas);
        const Node& preview = next.root().children[1].node().children[0].node();
        const bool picture_changed = c.picture != 1;
        // Counts exact matches: the preview's box must be listed once if the picture changed and
        // not at all otherwise. An area merged with a neighbour's would fail here.
        EXPECT_EQ(std::count(d.areas.begin(), d.areas.end(), preview.bounds), picture_changed ? 1 : 0);
        if (c.label != "0:05") {
            // Where the old and the new text were: both boxes.
            const Rect old_box = shown.root().children[0].node().bounds, new_box = next.root().children[0].node().bounds;
            const auto covers = [](const Rect& outer, const Rect& in) {
                return in.x >= outer.x && in.y >= outer.y && in.right() <= outer.right() && in.bottom() <= outer.bottom();
            };
            // One single area has to hold both boxes, which agrees with the row for a longer time:
            // "0:05" becomes "10:05" and one area is expected.
            EXPECT_TRUE(std::any_of(d.areas.begin(), d.areas.end(),
                                    [&](const Rect& r) { return covers(r, old_box) && covers(r, new_box); }));
        }
    }
}

// Parts that moved or changed size because a text beside them changed: each repaints where it was
// and where it is now, else the window keeps the old picture of it (a notice whose text got shorter
// showed the close button and icon of the longer one outside its new card).
TEST(ViewChange, PartsMovedByAChangeRepaintWhereTheyWereAndAre) {
    const auto notice = [](const std::string& said) {
        auto card = container(row({text("x"), text(said), button(text("close")).on_press(Msg(Count{}))}).spacing(8));
        card.background(Color{0.9f, 0.3f, 0.3f, 0.15f});
        auto layer = container(card);
        // The layer fills the width and centres the card, so a text of another length also shifts
        // what stands before it: the "x" moves as well as the button.
        layer.width(Length::fill()).align_x(Align::Center);
        return column({text("Corvanta"), layer});
    };
    const auto beside = [](const std::string& said) {
        // Here the row starts at a fixed left edge, so the button after the text moves with the
        // text's width.
        return column({row({text(said), button(text("Save")).on_press(Msg(Count{}))}).spacing(8), text("below")});
    };
    struct Case {
        const char* name;
        std::function<Element(const std::string&)> view;
        std::string shown, next;
    };
    const std::string longer = "This telemetry file type is not supported. Import a GPX or FIT file.";
    const std::string shorter = "Failed to open video: not a video file.";
    const Case cases[] = {
        {"a centred notice whose text got shorter", notice, longer, shorter},
        {"a centred notice whose text got longer", notice, shorter, longer},
        {"a button after a text that got longer", beside, shorter, longer},
        {"a button after a text that got shorter", beside, longer, shorter},
    };
    const Theme theme;
    // Touching edges count as inside. The inner rectangle comes first, unlike in covers in the
    // test above.
    const auto inside = [](const Rect& in, const Rect& out) {
        return in.x >= out.x && in.y >= out.y && in.right() <= out.right() && in.bottom() <= out.bottom();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ViewHarness shown(c.view(c.shown));
        testing::ViewHarness next(c.view(c.next));
        const ViewDamage d = view_damage(shown.root(), next.root(), theme);
        // Still a repaint of parts, not of the window.
        ASSERT_FALSE(d.whole) << d.whole_at;
        // A box must lie entirely within one area; being covered by two areas together does not
        // count.
        const auto repainted = [&](const Rect& r) {
            return std::any_of(d.areas.begin(), d.areas.end(), [&](const Rect& a) { return inside(r, a); });
        };
        int moved = 0;
        // A std::function rather than auto, because the lambda calls itself through its captured
        // name.
        const std::function<void(const Node&, const Node&)> walk = [&](const Node& a, const Node& b) {
            // Containers are checked as well, so a card that shrank must be repainted over its
            // old, larger box. The text is compared too, for a node whose content changed while
            // its box did not.
            if (!(a.bounds == b.bounds) || a.text.content != b.text.content) {
                ++moved;
                EXPECT_TRUE(repainted(a.bounds)) << a.path << " where it was";
                EXPECT_TRUE(repainted(b.bounds)) << b.path << " where it is";
            }
            // A failed ASSERT_EQ returns from this lambda only, which keeps the loop below from
            // indexing past the shorter list.
            ASSERT_EQ(a.children.size(), b.children.size());
            for (std::size_t i = 0; i < a.children.size(); ++i)
                if (a.children[i] && b.children[i]) walk(a.children[i].node(), b.children[i].node());
        };
        walk(shown.root(), next.root());
        EXPECT_GT(moved, 1);  // the text and a neighbour at least
    }
}

// A canvas whose new program paints what the shown one painted keeps its texture across rebuilds.
TEST(ViewChange, RebuildsRepaintOnlyCanvasesThatPaintDifferently) {
    // Only the view is replaced; the update and the 100 ms timer stay as they were.
    Application<St, Msg> app = polling_app();
    app.view = [](const St& s) { return column({canvas(std::make_shared<Chart>(s.count)).id("chart")}); };
    testing::AppDriver<St, Msg> d(std::move(app));
    // An explicit id is looked up with a leading "#". The pointer is read again after the advance,
    // so it relies on the state staying at the same address while the widget remains in the view.
    WidgetState* chart = d.runtime().widgets().find("#chart");
    ASSERT_TRUE(chart);
    EXPECT_TRUE(chart->canvas_dirty);
    chart->canvas_dirty = false;  // as the window's renderer does once it painted
    // Ten steps of 100 ms make ten polls. The count stays 0 meanwhile, so any view built gets
    // another Chart(0), which draws like the shown one. The Count below leads to Chart(1) and
    // marks the canvas dirty.
    d.advance(1000ms, 100ms);
    EXPECT_EQ(d.state().polls, 10);
    EXPECT_FALSE(chart->canvas_dirty);
    d.send(Count{});
    EXPECT_TRUE(d.runtime().widgets().find("#chart")->canvas_dirty);
}

}  // namespace
}  // namespace corvanta::ui
