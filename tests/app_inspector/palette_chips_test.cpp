/*
 * Checks the row of colour chips drawn for a palette preview by laying it out in a harness and
 * reading the resulting nodes: how many chips there are, their order, their size and their fill.
 */
#include "app/views/look/palette_chips.h"

#include <gtest/gtest.h>
#include <vector>

#include "ui/testing/harness.h"
#include "ui/tree_query.h"

namespace corvanta::app::views::inspector {
namespace {

TEST(PalettePreviewChips, OneOpaqueChipPerColourInOrder) {
    const std::vector<std::vector<ui::Color>> cases = {
        {}, {{1, 0, 0, 1}}, {{0.2f, 0.4f, 0.6f, 0.3f}, {0, 1, 0, 1}, {0, 0, 1, 0}},  // alpha never shows through
    };
    for (const auto& colours : cases) {
        ui::testing::ViewHarness h(ui::row(palette_preview_chips(colours)), {200, 40});
        std::vector<ui::Node*> chips;
        ui::visit(h.root(), [&](ui::Node& n) {
            if (n.kind == ui::Kind::Container && n.container.background) chips.push_back(&n);
            return true;
        });
        // Stops the test on a mismatch, because the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(chips.size(), colours.size());
        float x = 0;
        for (std::size_t i = 0; i < chips.size(); ++i) {
            const ui::Color want{colours[i].r, colours[i].g, colours[i].b, 1.0f};
            EXPECT_EQ(*chips[i]->container.background, want) << i;
            EXPECT_EQ(chips[i]->bounds.width, 12);
            EXPECT_EQ(chips[i]->bounds.height, 16);
            // Chips stand edge to edge: three start at 0, 12 and 24.
            EXPECT_EQ(chips[i]->bounds.x, x);
            x += 12;
        }
    }
}

}  // namespace
}  // namespace corvanta::app::views::inspector
