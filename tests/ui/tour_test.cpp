/*
 * Checks the guided tour on three levels: the step logic of TourManager, the placement of its
 * card, and its view inside a running interface. Actions go in through apply and come back as
 * events. A step that names a widget also needs that widget's bounds, which are measured by a task
 * and handed back through set_anchor_bounds. The view turns the current step into a card and a
 * dimmed layer with a hole over the widget.
 */
#include "ui/tour.h"

#include <gtest/gtest.h>

#include "ui/testing/harness.h"

namespace corvanta::ui {
namespace {

using K = TourEvent::Kind;

// Only the middle step names a widget, "open", so tests go one step forward when they need an
// anchor.
std::vector<TourStep> three_steps() {
    return {{"Welcome", "Hello", std::nullopt, TourPlacement::Centred},
            {"Open", "Open a video", "open", TourPlacement::Right},
            {"Done", "Bye", std::nullopt, TourPlacement::Centred}};
}

TEST(Tour, StepsEventsAndCompletion) {
    TourManager t;
    t.register_tour("welcome", three_steps());
    // Neither an unknown name nor a tour without steps starts anything; both answer with an empty
    // event list.
    EXPECT_TRUE(t.start("nope").empty());
    t.register_tour("empty", {});
    EXPECT_TRUE(t.start("empty").empty());

    EXPECT_EQ(t.start("welcome"), (std::vector<TourEvent>{{K::StepChanged, "welcome", 0}}));
    EXPECT_TRUE(t.apply(TourAction::Back).empty());  // nothing before the first step
    EXPECT_EQ(t.apply(TourAction::Next), (std::vector<TourEvent>{{K::StepChanged, "welcome", 1}}));
    // Step 1 names a widget whose bounds are not known yet; giving them settles the need until the
    // step changes.
    EXPECT_TRUE(t.needs_anchor());
    t.set_anchor_bounds(Rect{10, 10, 50, 20});
    EXPECT_FALSE(t.needs_anchor());
    EXPECT_EQ(t.apply(TourAction::Back), (std::vector<TourEvent>{{K::StepChanged, "welcome", 0}}));
    EXPECT_FALSE(t.anchor().has_value());  // a step change forgets the measured widget
    t.apply(TourAction::Next);
    t.apply(TourAction::Next);
    // The two calls before lead from step 0 to step 2, the last one. Next from there ends the
    // tour, and the event carries the index of the step it ended on.
    EXPECT_EQ(t.apply(TourAction::Next), (std::vector<TourEvent>{{K::Finished, "welcome", 2}}));
    EXPECT_FALSE(t.active());
    EXPECT_TRUE(t.is_completed("welcome"));

    t.forget_completion("welcome");
    t.start("welcome");
    EXPECT_EQ(t.apply(TourAction::Skip), (std::vector<TourEvent>{{K::Skipped, "welcome", 0}}));
    // Skipping counts as completion, just like going through to the end.
    EXPECT_TRUE(t.is_completed("welcome"));
    EXPECT_TRUE(t.apply(TourAction::Next).empty());
}

TEST(Tour, CardPlacement) {
    Size card{100, 50}, window{800, 600};
    Rect a{300, 200, 40, 20};
    struct Case {
        TourPlacement p;
        std::optional<Rect> anchor;
        Rect expected;
    };
    // The card keeps 12 px from the widget and is centred along its side. To the right, x is 300 +
    // 40 + 12 = 352 and y is 200 + 10 - 25 = 185. In the last case the plain result would be
    // (-112, -20), which is moved to the margin of 8 px.
    const Case cases[] = {
        {TourPlacement::Right, a, {352, 185, 100, 50}},
        {TourPlacement::Left, a, {188, 185, 100, 50}},
        {TourPlacement::Above, a, {270, 138, 100, 50}},
        {TourPlacement::Below, a, {270, 232, 100, 50}},
        {TourPlacement::Right, std::nullopt, {350, 275, 100, 50}},   // no widget: centred
        {TourPlacement::Left, Rect{0, 0, 10, 10}, {8, 8, 100, 50}},  // kept inside the window
    };
    for (const auto& c : cases) EXPECT_EQ(TourManager::card_rect(c.p, c.anchor, card, window), c.expected);
}

TEST(Tour, AnchorTaskMeasuresTheHighlightedWidget) {
    struct Bounds {
        std::optional<Rect> r;
    };
    struct Go {};
    using M = std::variant<Go, Bounds>;
    struct S {
        TourManager tours;
        std::optional<Rect> seen;
    };
    Application<S, M> app;
    app.boot = [] {
        S s;
        s.tours.register_tour("welcome", three_steps());
        return std::pair{std::move(s), Task<M>::none()};
    };
    app.update = [](S& s, M m) {
        if (std::holds_alternative<Go>(m)) {
            s.tours.start("welcome");
            s.tours.apply(TourAction::Next);
            // The bounds come back as a Bounds message in a later update, which passes them on to
            // the manager.
            return s.tours.anchor_task<M>([](std::optional<Rect> r) { return Bounds{r}; });
        }
        s.seen = std::get<Bounds>(m).r;
        s.tours.set_anchor_bounds(s.seen);
        return Task<M>::none();
    };
    app.view = [](const S& s) {
        return stack({column({space(Length::fill(), Length::fixed(40)), button(text("Open")).on_press(Go{}).id("open")}),
                      s.tours.view<M>([](TourAction) { return Go{}; }, {800, 600})});
    };
    testing::AppDriver<S, M> d(std::move(app));
    d.send(Go{});
    ASSERT_TRUE(d.state().seen.has_value());
    EXPECT_FLOAT_EQ(d.state().seen->y, 40);
    // The highlighted widget stays clickable through the hole in the dimmed layer; the card shows the step.
    EXPECT_NE(d.find("Open a video"), nullptr);
    // The label counts from one, so step index 1 of three reads "2 / 3".
    EXPECT_NE(d.find("2 / 3"), nullptr);
}

TEST(Tour, CardButtonsSendActionsAndTheDimLayerBlocksTheRest) {
    TourManager t;
    t.register_tour("welcome", three_steps());
    t.start("welcome");
    t.apply(TourAction::Next);
    // These bounds match where the page below places "Target": 100 px down, 100 px in, 80 by 30.
    // The hole in the dimmed layer lies over that button, while "Elsewhere" starts at y 130,
    // outside it.
    t.set_anchor_bounds(Rect{100, 100, 80, 30});
    using S = std::string;
    Element page = column(
        {space(Length::fill(), Length::fixed(100)),
         row({space(Length::fixed(100), Length::fixed(30)), button(text("Target")).on_press(S("target")).width(80).height(30)}),
         button(text("Elsewhere")).on_press(S("elsewhere"))});
    testing::ViewHarness h(
        stack({page, t.view<S>([](TourAction a) { return S("action " + std::to_string(int(a))); }, {800, 600})}), {800, 600});
    // The number is the action's enum value. The card's buttons send messages and do not touch the
    // manager, so the tour stays on step 1 and one view serves all the clicks here.
    EXPECT_EQ(h.click<S>("Next"), std::vector<S>{"action 1"});
    EXPECT_EQ(h.click<S>("Back"), std::vector<S>{"action 0"});
    EXPECT_EQ(h.click<S>("Skip tour"), std::vector<S>{"action 2"});
    EXPECT_EQ(h.click<S>("Target"), std::vector<S>{"target"});
    EXPECT_TRUE(h.click<S>("Elsewhere").empty());
}

}  // namespace
}  // namespace corvanta::ui
