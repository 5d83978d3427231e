// Kept widget state belongs to the element it was made for: when the tree changes under a key,
// the element that now holds the key starts afresh, a canvas is always handed the state its own
// program made, and no widget's query ends the program.
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <variant>

#include "ui/testing/harness.h"

namespace corvanta::ui {
namespace {

// Two programs whose hooks read their state by reference, as a program that trusts the toolkit does.
struct PressCount {
    int presses = 0;
};
struct Presses final : CanvasProgram {
    std::any create_state() const override { return PressCount{}; }
    CanvasResponse on_event(std::any& state, const InputEvent& e, Size, std::optional<Point>) const override {
        if (std::holds_alternative<PointerPressed>(e)) ++std::any_cast<PressCount&>(state).presses;
        return {};
    }
    void draw(const std::any& state, PixelBuffer&, Size, std::optional<Point>, const Theme&) const override {
        (void)std::any_cast<const PressCount&>(state);
    }
    CursorShape cursor(const std::any& state, Size, std::optional<Point>) const override {
        return std::any_cast<const PressCount&>(state).presses > 0 ? CursorShape::Grabbing : CursorShape::Grab;
    }
};
struct Label {
    std::string text = "fresh";
};
struct Labels final : CanvasProgram {
    std::any create_state() const override { return Label{}; }
    void draw(const std::any& state, PixelBuffer&, Size, std::optional<Point>, const Theme&) const override {
        (void)std::any_cast<const Label&>(state);
    }
    CursorShape cursor(const std::any& state, Size, std::optional<Point>) const override {
        return std::any_cast<const Label&>(state).text == "fresh" ? CursorShape::Text : CursorShape::NotAllowed;
    }
};
// A program whose every hook fails.
struct Broken final : CanvasProgram {
    CanvasResponse on_event(std::any&, const InputEvent&, Size, std::optional<Point>) const override {
        throw std::runtime_error("event");
    }
    void draw(const std::any&, PixelBuffer&, Size, std::optional<Point>, const Theme&) const override {
        throw std::runtime_error("draw");
    }
    std::optional<std::any> on_layout(Rect) const override { throw std::runtime_error("layout"); }
    CursorShape cursor(const std::any&, Size, std::optional<Point>) const override { throw std::runtime_error("cursor"); }
};

enum class Shown { Nothing, Presses, Labels, Field, Broken };
struct Show {
    Shown what;
};
struct Typed {
    std::string text;
};
using Msg = std::variant<Show, Typed>;
struct St {
    Shown shown = Shown::Nothing;
};

// One widget at the top left of the window, at the same position key whatever it is.
Application<St, Msg> one_widget_app() {
    Application<St, Msg> app;
    app.boot = [] { return std::pair{St{}, Task<Msg>::none()}; };
    app.update = [](St& s, Msg m) {
        if (auto* w = std::get_if<Show>(&m)) s.shown = w->what;
        return Task<Msg>::none();
    };
    app.view = [](const St& s) {
        Element e = space(Length::fixed(200), Length::fixed(100));
        switch (s.shown) {
            case Shown::Nothing: break;
            case Shown::Presses: e = canvas(std::make_shared<Presses>()); break;
            case Shown::Labels: e = canvas(std::make_shared<Labels>()); break;
            case Shown::Broken: e = canvas(std::make_shared<Broken>()); break;
            case Shown::Field: e = text_input("", "").on_input([](const std::string& t) { return Typed{t}; }); break;
        }
        e.width(200).height(100);
        return column({e});
    };
    return app;
}

const Point kOver{100, 50};

TEST(KeptStateMatch, ACanvasShownUnderAStillPointerAnswersTheCursorFromItsOwnState) {
    testing::AppDriver<St, Msg> d(one_widget_app());
    d.move(kOver);  // over nothing yet
    d.send(Show{Shown::Presses});
    EXPECT_EQ(d.runtime().cursor(), CursorShape::Grab);
}

TEST(KeptStateMatch, AnotherProgramAtTheKeyStartsAfresh) {
    testing::AppDriver<St, Msg> d(one_widget_app());
    d.send(Show{Shown::Presses});
    d.click(kOver);
    EXPECT_EQ(d.runtime().cursor(), CursorShape::Grabbing);
    // Each takes the key in turn: each is handed state of its own kind, the presses do not come back.
    d.send(Show{Shown::Labels});
    EXPECT_EQ(d.runtime().cursor(), CursorShape::Text);
    d.click(kOver);
    d.send(Show{Shown::Presses});
    EXPECT_EQ(d.runtime().cursor(), CursorShape::Grab);
}

TEST(KeptStateMatch, AnElementOfAnotherKindAtTheKeyStartsAfresh) {
    testing::AppDriver<St, Msg> d(one_widget_app());
    d.send(Show{Shown::Field});
    d.click(kOver);
    d.type("typed");
    ASSERT_TRUE(d.runtime().text_input_focused());
    // A canvas takes the key for one view, then the field comes back.
    d.send(Show{Shown::Presses});
    EXPECT_EQ(d.runtime().cursor(), CursorShape::Grab);
    d.send(Show{Shown::Field});
    const WidgetState* st = d.runtime().widgets().find("r/0");
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->edit.buffer, "");
}

TEST(KeptStateMatch, AProgramThatThrowsLosesOnlyThatCall) {
    testing::AppDriver<St, Msg> d(one_widget_app());
    d.move(kOver);
    d.send(Show{Shown::Broken});
    EXPECT_EQ(d.runtime().cursor(), CursorShape::Default);
    d.click(kOver);
    d.send(Show{Shown::Presses});
    EXPECT_EQ(d.runtime().cursor(), CursorShape::Grab);
}

}  // namespace
}  // namespace corvanta::ui
