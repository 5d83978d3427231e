#include <gtest/gtest.h>
#include <string>
#include <variant>

#include "ui/testing/harness.h"

namespace corvanta::ui {
namespace {

struct Typed {
    std::string text;
};
struct Clear {};
struct Key {
    std::int32_t key;
    bool typing;
    bool held = false;  // a widget held the pointer
};
struct Toggle {};
struct Left {};
using Msg = std::variant<Typed, Clear, Key, Toggle, Left>;

struct St {
    std::string value;   // the application's copy of the field
    bool store = false;  // whether the application keeps what is typed
    bool digits = false;  // it keeps only the digits of it
    int left = 0;         // times the field said the keyboard was taken from it
    int rebuilds = 0;
    std::vector<Key> keys;
    bool shuffled = false;
    bool hidden = false;
};

Application<St, Msg> field_app(bool store, bool digits = false) {
    Application<St, Msg> app;
    app.boot = [store, digits] {
        St s;
        s.store = store;
        s.digits = digits;
        return std::pair{std::move(s), Task<Msg>::none()};
    };
    app.update = [](St& s, Msg m) {
        ++s.rebuilds;
        if (auto* t = std::get_if<Typed>(&m)) {
            if (s.store) s.value = t->text;
            if (s.digits) std::erase_if(s.value, [](char c) { return c < '0' || c > '9'; });
            s.shuffled = !s.shuffled;
        }
        if (std::holds_alternative<Left>(m)) ++s.left;
        if (std::holds_alternative<Clear>(m)) s.value.clear();
        if (auto* k = std::get_if<Key>(&m)) s.keys.push_back(*k);
        if (std::holds_alternative<Toggle>(m)) s.hidden = !s.hidden;
        return Task<Msg>::none();
    };
    app.view = [](const St& s) {
        // The field moves between rebuilds; with an explicit id its state follows it.
        std::vector<Element> items{text("label"),
                                   text_input("type here", s.value)
                                       .on_input([](const std::string& t) { return Typed{t}; })
                                       .on_focus_lost(Left{})
                                       .id("field"),
                                   button(text("hold")).on_press(Toggle{}).id("hold")};
        if (s.shuffled) std::swap(items[0], items[1]);
        if (s.hidden) std::erase_if(items, [](const Element& e) { return e.node().id == "field"; });
        return column(std::move(items));
    };
    app.subscription = [](const St&) {
        return Subscription<Msg>::keyboard([](const KeyEvent& e) -> std::optional<Msg> {
            if (!e.pressed) return std::nullopt;
            return Key{e.key, e.text_input_focused, e.pointer_captured};
        });
    };
    return app;
}

TEST(WidgetState, TextInputKeepsItsBufferAcrossRebuilds) {
    testing::AppDriver<St, Msg> d(field_app(true));
    ASSERT_TRUE(d.click("field"));
    d.type("ab");
    d.type("c");
    auto* st = d.runtime().widgets().find("#field");
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->edit.buffer, "abc");
    EXPECT_GE(d.state().rebuilds, 2);
    // Moving the cursor and typing inside the text keeps the cursor where it was.
    d.key(keys::Left);
    d.type("X");
    EXPECT_EQ(d.runtime().widgets().find("#field")->edit.buffer, "abXc");
    EXPECT_EQ(d.runtime().widgets().find("#field")->edit.cursor, 3u);
}

// The field shows the application's value: what it refuses never shows, and the cursor stays
// where the refused text went in.
TEST(WidgetState, AFieldShowsOnlyWhatTheApplicationKeeps) {
    {
        SCOPED_TRACE("the application ignores what is typed");
        testing::AppDriver<St, Msg> d(field_app(false));
        ASSERT_TRUE(d.click("field"));
        d.type("ab");
        d.type("c");
        EXPECT_EQ(d.runtime().widgets().find("#field")->edit.buffer, "");
    }
    SCOPED_TRACE("the application keeps the digits");
    testing::AppDriver<St, Msg> d(field_app(true, true));
    ASSERT_TRUE(d.click("field"));
    d.type("1");
    d.type("2");
    d.type("a");
    const auto* st = d.runtime().widgets().find("#field");
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->edit.buffer, "12");
    EXPECT_EQ(st->edit.cursor, 2u);
    d.key(keys::Left);
    d.type("x");
    EXPECT_EQ(st->edit.buffer, "12");
    EXPECT_EQ(st->edit.cursor, 1u) << "the cursor left its place";
    d.type("3");
    EXPECT_EQ(st->edit.buffer, "132");
    EXPECT_EQ(st->edit.cursor, 2u);
    EXPECT_EQ(d.state().value, "132");
}

// The field hears when the user takes the keyboard from it (a press elsewhere, Escape), and only then.
TEST(WidgetState, AFieldHearsWhenTheKeyboardIsTakenFromIt) {
    testing::AppDriver<St, Msg> d(field_app(true));
    ASSERT_TRUE(d.click("field"));
    ASSERT_TRUE(d.click("field"));
    d.type("a");
    EXPECT_EQ(d.state().left, 0) << "a press on the field itself, or typing, took nothing";
    const Point empty{700, 500};  // nothing of the view lies there
    d.click(empty);
    EXPECT_EQ(d.state().left, 1);
    EXPECT_FALSE(d.runtime().text_input_focused());
    d.click(empty);
    EXPECT_EQ(d.state().left, 1) << "a field without the keyboard heard it again";
    ASSERT_TRUE(d.click("field"));
    d.key(keys::Escape);
    EXPECT_EQ(d.state().left, 2);
    EXPECT_FALSE(d.runtime().text_input_focused());
    // A field that leaves the view while it has the keyboard hears nothing.
    ASSERT_TRUE(d.click("field"));
    d.send(Toggle{});
    EXPECT_EQ(d.state().left, 2);
    d.send(Toggle{});
    // A press on a button (which here hides the field) takes the keyboard too.
    ASSERT_TRUE(d.click("field"));
    ASSERT_TRUE(d.click("hold"));
    EXPECT_EQ(d.state().left, 3);
}

TEST(WidgetState, ApplicationChangeReplacesTheBuffer) {
    testing::AppDriver<St, Msg> d(field_app(true));
    d.click("field");
    d.type("hello");
    d.send(Clear{});
    EXPECT_EQ(d.runtime().widgets().find("#field")->edit.buffer, "");
}

TEST(WidgetState, KeyboardListenersKnowWhenATextInputHasFocus) {
    testing::AppDriver<St, Msg> d(field_app(false));
    d.key(' ');
    d.click("field");
    EXPECT_TRUE(text_input_has_focus());
    d.key(' ');
    d.key(keys::Escape);  // leaves the field
    d.key(' ');
    EXPECT_FALSE(text_input_has_focus());
    ASSERT_EQ(d.state().keys.size(), 4u);
    EXPECT_FALSE(d.state().keys[0].typing);
    EXPECT_TRUE(d.state().keys[1].typing);
    EXPECT_FALSE(d.state().keys[3].typing);
}

TEST(WidgetState, KeyboardListenersKnowWhenAWidgetHoldsThePointer) {
    testing::AppDriver<St, Msg> d(field_app(false));
    const auto at = d.centre("hold");
    ASSERT_TRUE(at);
    d.key(' ');
    d.input(PointerMoved{*at});
    d.input(PointerPressed{*at, MouseButton::Left});
    d.key(' ');
    d.input(PointerReleased{*at, MouseButton::Left});
    d.key(' ');
    ASSERT_EQ(d.state().keys.size(), 3u);
    EXPECT_FALSE(d.state().keys[0].held);
    EXPECT_TRUE(d.state().keys[1].held);
    EXPECT_FALSE(d.state().keys[2].held);
}

TEST(WidgetState, StateOfVanishedWidgetsIsDroppedAndFocusWithIt) {
    testing::AppDriver<St, Msg> d(field_app(false));
    d.click("field");
    d.type("x");
    d.send(Toggle{});  // the view no longer shows the field
    d.send(Toggle{});  // back with a fresh state
    auto* st = d.runtime().widgets().find("#field");
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->edit.buffer, "");
    EXPECT_FALSE(d.runtime().text_input_focused());
}

}  // namespace
}  // namespace corvanta::ui
