/*
 * Lays out option buttons in a view harness, then checks which one wears the selected look and
 * which message a click sends. The style, padding and label checks run once for each current
 * value, while the click checks follow the message from its Sync wrapper down to the value it
 * carries. Both tests use entries whose values differ from their positions, so a mix-up of the two
 * shows.
 */
#include <gtest/gtest.h>

#include "app/views/look/button_style.h"
#include "app/views/sync_modal/option_buttons.h"
#include "kit_test_support.h"

namespace corvanta::app::views::sync_modal {
namespace {

namespace bs = button_style;
using views::testing::buttons_of;
using views::testing::expect_colour;
using views::testing::style_of;
using ui::testing::ViewHarness;

// The values are not the indexes: were the current choice compared with the position, current 0
// would mark Streets, where the test expects no mark.
constexpr OptionEntry kMapStyles[] = {{2, "Streets"}, {1, "Satellite"}};

TEST(SyncOptionButtons, CurrentChoiceMarkedAndPressSendsTheValue) {
    struct Case {
        std::uint8_t current;
        bool streets_selected, satellite_selected;
    };
    // Value 0 belongs to neither entry, so that case expects both buttons in the plain look.
    for (const Case c : {Case{2, true, false}, Case{1, false, true}, Case{0, false, false}}) {
        ViewHarness h(ui::row(option_buttons(kMapStyles, c.current, map_style_message)), {400, 60});
        auto buttons = buttons_of(h.root());
        ASSERT_EQ(buttons.size(), 2u);
        const bool selected[] = {c.streets_selected, c.satellite_selected};
        for (std::size_t i = 0; i < 2; ++i) {
            const auto want = selected[i] ? bs::nav_selected({}, ui::Status::Active) : bs::nav({}, ui::Status::Active);
            EXPECT_EQ(style_of(*buttons[i], ui::Status::Active), want) << i;
            EXPECT_EQ(buttons[i]->padding.top, 4);
            EXPECT_EQ(buttons[i]->padding.left, 8);
            const ui::Node* text = h.find(kMapStyles[i].label);
            ASSERT_NE(text, nullptr);
            expect_colour(*text->text.color, selected[i] ? bs::TEXT : bs::TEXT_DISABLED);
            EXPECT_EQ(text->text.size, 12);
            EXPECT_FLOAT_EQ(text->text.line_height, 1.3f);
        }
        // Clicked in all three cases, so with current 1 this also shows that pressing the choice
        // already selected still sends its message.
        const auto sent = h.click<Message>("Satellite");
        ASSERT_EQ(sent.size(), 1u);
        const auto* sync = get_if<Message::Sync>(&sent[0]);
        ASSERT_NE(sync, nullptr);
        const auto* set = get_if<SyncMessage::SetMapStyle>(&sync->message);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->style, compositor::style::TileMapStyle::Satellite);
    }
}

TEST(SyncOptionButtons, GraphMetricEntries) {
    constexpr OptionEntry metrics[] = {{0, "Speed"}, {3, "Power"}};
    ViewHarness h(ui::row(option_buttons(metrics, 3, graph_metric_message)), {400, 60});
    const auto sent = h.click<Message>("Power");
    ASSERT_EQ(sent.size(), 1u);
    const auto* set = get_if<SyncMessage::SetGraphMetric>(&(get_if<Message::Sync>(&sent[0])->message));
    ASSERT_NE(set, nullptr);
    // Power is second in the list but carries 3, so the message must hold the entry's value and
    // not its index 1.
    EXPECT_EQ(static_cast<std::uint8_t>(set->metric), 3);
    // An empty list of entries yields a row without buttons.
    ViewHarness none(ui::row(option_buttons({}, 0, graph_metric_message)), {400, 60});
    EXPECT_TRUE(buttons_of(none.root()).empty());
}

}  // namespace
}  // namespace corvanta::app::views::sync_modal
