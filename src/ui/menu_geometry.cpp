/*
 * Computes the rectangles of a menu bar from its model, the measured text and the indices of the
 * open menu and submenu. Titles run left to right, the dropdown hangs under its title, and the
 * submenu sits beside its parent row.
 */
#include "ui/menu_geometry.h"

namespace corvanta::ui {
namespace {
constexpr float kSeparatorHeight = 9;
constexpr float kTitlePad = 10;

// Stacks one rectangle per item, separators included, so that indices match the item list. With
// text size 16, two items and a separator take 28 + 28 + 9, plus 4 above and below: a box 73 high.
std::pair<Rect, std::vector<Rect>> column_of(const std::vector<MenuItem>& items, Point at, const TextMeasurer& m,
                                             const Font& font, float size) {
    float w = 180;
    for (const auto& it : items) {
        float label = m.width(it.label, font, size);
        float accel = it.accelerator.empty() ? 0 : m.width(it.accelerator, font, size * 0.9f) + 24;
        w = std::max(w, 28 + label + accel + 28);
    }
    std::vector<Rect> rects;
    float y = at.y + 4;
    for (const auto& it : items) {
        float h = it.separator ? kSeparatorHeight : menu_item_height(size);
        rects.push_back({at.x, y, w, h});
        y += h;
    }
    return {{at.x, at.y, w, y + 4 - at.y}, std::move(rects)};
}
}  // namespace

float menu_item_height(float text_size) { return text_size * 1.75f; }

MenuGeometry menu_geometry(const Node& bar, const Rect& r, const TextMeasurer& m, float size, std::optional<std::size_t> open,
                           std::optional<std::size_t> open_sub) {
    MenuGeometry g;
    if (!bar.menus) return g;
    float x = r.x + bar.padding.left;
    for (const auto& menu : *bar.menus) {
        float w = m.width(menu.title, bar.text.font, size) + 2 * kTitlePad;
        g.titles.push_back({x, r.y, w, r.height});
        x += w;
    }
    // This check must precede the indexing of menus and titles below; a stale index yields titles
    // only.
    if (!open || *open >= bar.menus->size()) return g;
    const Menu& menu = (*bar.menus)[*open];
    auto [box, items] = column_of(menu.items, {g.titles[*open].x, r.bottom()}, m, bar.text.font, size);
    g.dropdown = box;
    g.items = std::move(items);
    if (open_sub && *open_sub < menu.items.size() && !menu.items[*open_sub].submenu.empty()) {
        const Rect& parent = g.items[*open_sub];
        // Starting 4 higher cancels the column's top padding, so the first submenu row lines up
        // with its parent.
        auto [sbox, sitems] =
            column_of(menu.items[*open_sub].submenu, {parent.right() - 2, parent.y - 4}, m, bar.text.font, size);
        g.submenu = sbox;
        g.sub_items = std::move(sitems);
    }
    return g;
}

}  // namespace corvanta::ui
