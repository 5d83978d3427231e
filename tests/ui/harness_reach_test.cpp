// The headless harness presses only what the window would deliver a press to: a control outside
// what its panel shows or behind a dialog is refused, with the reason, and sends nothing; the
// same control scrolled into the panel's view is pressed.
#include <gtest/gtest.h>

#include "ui/element.h"
#include "ui/testing/harness.h"

namespace corvanta::ui {
namespace {

using testing::ViewHarness;
using S = std::string;

Element pressable(const char* id, float width) {
    auto b = button(text(id)).on_press(S(id));
    b.id(id).width(width).height(30);
    return b;
}

TEST(HarnessReach, AControlOutsideItsPanelsViewIsRefusedUntilScrolledIn) {
    // A panel 300 px tall whose second button lies 400 px down its 700 px of content.
    auto gap = container(text("gap"));
    gap.height(400);
    auto tail = container(text("tail"));
    tail.height(270);
    auto scroll = scrollable(column({pressable("top", 80), gap, pressable("low", 80), tail}));
    scroll.id("panel.scroll").width(200).height(300);
    ViewHarness h(row({scroll, pressable("beside", 80)}), {600, 400});
    EXPECT_EQ(h.click<S>("top"), std::vector<S>{"top"});
    EXPECT_FALSE(h.last_refusal());
    EXPECT_EQ(h.click<S>("beside"), std::vector<S>{"beside"});

    EXPECT_TRUE(h.click<S>("low").empty());
    ASSERT_TRUE(h.last_refusal());
    EXPECT_NE(h.last_refusal()->find("low"), std::string::npos) << *h.last_refusal();

    // Wheeled down over the panel, it shows and takes the press.
    for (int i = 0; i < 10; ++i) h.input_any(WheelScrolled{{100, 150}, 0, -1.0f});
    EXPECT_EQ(h.click<S>("low"), std::vector<S>{"low"});
}

TEST(HarnessReach, AControlBehindADialogIsRefused) {
    ViewHarness h(stack({pressable("below", 100), modal(pressable("ok", 60))}), {400, 300});
    EXPECT_TRUE(h.click<S>("below").empty());
    ASSERT_TRUE(h.last_refusal());
    EXPECT_EQ(h.click<S>("ok"), std::vector<S>{"ok"});
}

}  // namespace
}  // namespace corvanta::ui
