#pragma once
// Fixtures for the inspector tests: a layout of chosen elements, the texts a view shows, the
// marked "●" options and the message a click sent.
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "app/message/message.h"
#include "app/message/style_message.h"
#include "app/state/app_state.h"
#include "common/app_state_access.h"
#include "ui/testing/harness.h"
#include "ui/tree_query.h"

namespace corvanta::app::views::inspector::testing {

using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;

inline OverlayElement element(OverlayType kind, float x = 0, float y = 0, float width = 0.15f) {
    auto e = OverlayElement::create(kind);
    e.position = {x, y};
    e.size.width = width;
    return e;
}

// A state whose layout holds exactly these elements; the first is selected when `select`.
inline AppState state_with(std::vector<OverlayElement> elements, bool select = true) {
    AppState s;
    s.document.overlay.layout.elements = std::move(elements);
    if (select && !s.document.overlay.layout.elements.empty())
        ::corvanta::testing::select_overlay(s, s.document.overlay.layout.elements.front().id);
    return s;
}

inline std::vector<std::string> texts(ui::Node& root) {
    std::vector<std::string> out;
    ui::visit(root, [&](ui::Node& n) {
        if (n.kind == ui::Kind::Text) out.push_back(n.text.content);
        return true;
    });
    return out;
}

inline std::size_t count(ui::Node& root, std::string_view text) {
    const auto all = texts(root);
    return static_cast<std::size_t>(std::count(all.begin(), all.end(), text));
}

// The names after each "●" marker, in order.
inline std::vector<std::string> marked(ui::Node& root) {
    std::vector<std::string> out;
    const auto all = texts(root);
    for (std::size_t i = 0; i + 1 < all.size(); ++i)
        if (all[i] == "\xE2\x97\x8F") out.push_back(all[i + 1]);
    return out;
}

// The texts after each "○" or "●" marker.
inline std::vector<std::string> options(ui::Node& root) {
    std::vector<std::string> out;
    const auto all = texts(root);
    for (std::size_t i = 0; i + 1 < all.size(); ++i)
        if (all[i] == "\xE2\x97\x8F" || all[i] == "\xE2\x97\x8B") out.push_back(all[i + 1]);
    return out;
}

template <class V>
std::optional<V> first(const std::vector<Message>& messages) {
    for (const auto& m : messages)
        if (const auto* v = get_if<V>(&m)) return *v;
    return std::nullopt;
}

// The first message that is the generic style edit of `Row`.
template <auto Row>
auto first_row(const std::vector<Message>& messages) {
    using Edit = std::remove_cvref_t<decltype(*style_row_if<Row>(std::declval<const Message&>()))>;
    for (const auto& m : messages)
        if (const auto* v = style_row_if<Row>(m)) return std::optional<Edit>(*v);
    return std::optional<Edit>();
}

inline ui::testing::ViewHarness harness(ui::Element view) { return ui::testing::ViewHarness(std::move(view), {320, 8000}); }

}  // namespace corvanta::app::views::inspector::testing
