/*
 * Checks menu shortcuts first as plain parsing and matching, then through a small running
 * application with a menu bar. That application writes each message it receives to a log, from
 * chosen items and from a keyboard subscription alike, so the log shows which of the two took a
 * key. Mouse tests get their click points from `menu_geometry`, computed for the bar's closed and
 * open states.
 */
#include <gtest/gtest.h>
#include <string>
#include <variant>

#include "ui/menu_geometry.h"
#include "ui/testing/harness.h"

namespace corvanta::ui {
namespace {

TEST(Menu, AcceleratorsParseAndMatch) {
    struct Case {
        const char* text;
        std::optional<Accelerator> expected;
    };
    // A letter is stored in lower case, with Shift kept as a modifier. The last plus in "Ctrl++"
    // is the key itself, while "Ctrl+" has no key after its separator and gives nothing, as does
    // an unknown modifier or key name.
    const Case cases[] = {
        {"Ctrl+S", Accelerator{'s', {.ctrl = true}}},
        {"Ctrl+Shift+Z", Accelerator{'z', {.shift = true, .ctrl = true}}},
        {"Ctrl+Alt+]", Accelerator{']', {.ctrl = true, .alt = true}}},
        {"Ctrl+,", Accelerator{',', {.ctrl = true}}},
        {"Ctrl++", Accelerator{'+', {.ctrl = true}}},
        {"Delete", Accelerator{keys::Delete, {}}},
        {"F1", Accelerator{keys::F1, {}}},
        {"Ctrl+", std::nullopt},
        {"Hyper+S", std::nullopt},
        {"Ctrl+Banana", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_accelerator(c.text), c.expected);
    }
    Accelerator save{'s', {.ctrl = true}};
    EXPECT_TRUE(matches(save, KeyPressed{'s', {.ctrl = true}}));
    // Modifiers must match exactly: an extra Shift makes it a different shortcut.
    EXPECT_FALSE(matches(save, KeyPressed{'s', {.shift = true, .ctrl = true}}));
    EXPECT_FALSE(matches(save, KeyPressed{'s', {.ctrl = true}, true}));  // auto-repeat does not fire
}

// The tests address entries by index, so their order matters: in File, 0 is the new project item,
// 1 the separator and 2 the disabled save item; in Edit, 0 is the submenu.
std::vector<Menu> menus() {
    return {
        Menu{"File",
             {MenuItem::item("new", "New Project", "Ctrl+N"), MenuItem::sep(), MenuItem::item("save", "Save", "Ctrl+S", false)}},
        Menu{"Edit", {MenuItem::sub("Arrange", {MenuItem::item("front", "Bring to Front", "Ctrl+Alt+]")})}}};
}

struct Item {
    std::string id;
};
struct Key {
    std::int32_t key;
};
using Msg = std::variant<Item, Key>;
struct St {
    std::vector<std::string> log;
};

testing::AppDriver<St, Msg> menu_app() {
    Application<St, Msg> app;
    app.boot = [] { return std::pair{St{}, Task<Msg>::none()}; };
    app.update = [](St& s, Msg m) {
        if (auto* i = std::get_if<Item>(&m)) s.log.push_back("item " + i->id);
        if (auto* k = std::get_if<Key>(&m)) s.log.push_back("key " + std::to_string(k->key));
        return Task<Msg>::none();
    };
    app.view = [](const St&) {
        return column({menu_bar(menus()).on_item([](const std::string& id) { return Item{id}; }).id("bar"),
                       space(Length::fill(), Length::fill())});
    };
    app.subscription = [](const St&) {
        return Subscription<Msg>::keyboard([](const KeyEvent& e) -> std::optional<Msg> {
            // Releases are dropped, so a key press and its release log one entry at most.
            if (!e.pressed) return std::nullopt;
            return Key{e.key};
        });
    };
    return testing::AppDriver<St, Msg>(std::move(app), {800, 600});
}

TEST(Menu, AcceleratorFiresOnceEvenWhenTheKeyboardMapKnowsTheKey) {
    auto d = menu_app();
    d.input(KeyPressed{'n', {.ctrl = true}});
    d.input(KeyPressed{'s', {.ctrl = true}});               // disabled item: the keyboard map gets it
    d.input(KeyPressed{']', {.ctrl = true, .alt = true}});  // inside a submenu
    // 115 is the character code of 's', which reached the subscription because its item is
    // disabled. The other two presses leave no "key" entry, so an accelerator that fires keeps the
    // key from the subscription.
    EXPECT_EQ(d.state().log, (std::vector<std::string>{"item new", "key 115", "item front"}));
}

TEST(Menu, ClickingTitlesAndItems) {
    auto d = menu_app();
    Node* bar = d.find("bar");
    ASSERT_NE(bar, nullptr);
    // Every rebuild makes a new tree: take the geometry now.
    FixedTextMeasurer m;
    // The last two arguments are the open menu and the open submenu entry, by index, so these four
    // cover the states the clicks below go through.
    MenuGeometry closed = menu_geometry(*bar, bar->bounds, m, 16, std::nullopt, std::nullopt);
    MenuGeometry open = menu_geometry(*bar, bar->bounds, m, 16, 0, std::nullopt);
    MenuGeometry edit = menu_geometry(*bar, bar->bounds, m, 16, 1, std::nullopt);
    MenuGeometry sub = menu_geometry(*bar, bar->bounds, m, 16, 1, 0);
    d.click(closed.titles[0].center());
    EXPECT_EQ(d.runtime().widgets().open_menu, "#bar");
    // The later click on the first item works only because neither this click nor the one on the
    // separator closes the menu.
    d.click(open.items[2].center());  // "Save" is disabled: nothing, menu stays open
    d.click(open.items[1].center());  // separator
    EXPECT_TRUE(d.state().log.empty());
    d.click(open.items[0].center());
    EXPECT_EQ(d.state().log, std::vector<std::string>{"item new"});
    EXPECT_TRUE(d.runtime().widgets().open_menu.empty());
    // Open Edit, hover Arrange to open its submenu, click the item there.
    d.click(closed.titles[1].center());
    // The submenu opens on hover, so this move has to come before the click on its item.
    d.move(edit.items[0].center());
    ASSERT_EQ(sub.sub_items.size(), 1u);
    d.click(sub.sub_items[0].center());
    EXPECT_EQ(d.state().log.back(), "item front");
    // A click elsewhere only closes.
    d.click(closed.titles[0].center());
    d.click(Point{400, 500});
    EXPECT_TRUE(d.runtime().widgets().open_menu.empty());
    EXPECT_EQ(d.state().log.size(), 2u);
}

}  // namespace
}  // namespace corvanta::ui
