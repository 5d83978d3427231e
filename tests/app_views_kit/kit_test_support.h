#pragma once
// Helpers for tests over built and laid-out kit trees.
#include <cmath>
#include <gtest/gtest.h>
#include <string_view>
#include <vector>

#include "app/message/message.h"
#include "ui/testing/harness.h"
#include "ui/tree_query.h"

namespace corvanta::app::views::testing {

inline void expect_colour(ui::Color actual, ui::Color expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// Every node of the tree that satisfies `pred`, in drawing order.
template <class Pred>
std::vector<ui::Node*> nodes_where(ui::Node& root, Pred pred) {
    std::vector<ui::Node*> out;
    ui::visit(root, [&](ui::Node& n) {
        if (pred(n)) out.push_back(&n);
        return true;
    });
    return out;
}

inline std::vector<ui::Node*> buttons_of(ui::Node& root) {
    return nodes_where(root, [](const ui::Node& n) { return n.kind == ui::Kind::Button; });
}

// The names of the messages a click produced ("Noop", "Sidebar", ...).
inline std::vector<std::string_view> names(const std::vector<Message>& messages) {
    std::vector<std::string_view> out;
    for (const auto& m : messages) out.push_back(variant_name(m));
    return out;
}

// Clicks into a text input and types `text`; returns what was sent.
inline std::vector<Message> type_into(ui::testing::ViewHarness& h, const ui::Node& input, std::string_view text) {
    const ui::Point c = input.bounds.center();
    h.input_any(ui::PointerMoved{c});
    h.input_any(ui::PointerPressed{c});
    h.input_any(ui::PointerReleased{c});
    return ui::testing::messages_of<Message>(h.input_any(ui::TextEntered{std::string(text)}));
}

inline ui::ButtonStyle style_of(const ui::Node& button, ui::Status status) { return button.button_style(ui::Theme{}, status); }

}  // namespace corvanta::app::views::testing
