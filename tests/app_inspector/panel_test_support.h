#pragma once
// Probes of the metric panel tests: the options a style list marks, the shown value of the
// drop-downs, the text fields' placeholders and what a typed text sends.
#include <string>
#include <vector>

#include "app/views/kit/controls.h"
#include "app/views/kit/style_picker.h"
#include "inspector_test_support.h"

namespace corvanta::app::views::inspector::testing {

inline std::vector<ui::Node*> nodes_of(ui::Node& root, ui::Kind kind) {
    std::vector<ui::Node*> out;
    ui::visit(root, [&](ui::Node& n) {
        if (n.kind == kind) out.push_back(&n);
        return true;
    });
    return out;
}

// The options among `candidates` drawn as the marked one of a style list or segmented control.
inline std::vector<std::string> picked(ui::Node& root, std::initializer_list<std::string_view> candidates) {
    const auto option_on = option_label_colour(1.0f);
    const auto segment_on = segment_label_colour(1.0f);
    std::vector<std::string> out;
    ui::visit(root, [&](ui::Node& n) {
        if (n.kind != ui::Kind::Text || !n.text.color) return true;
        const bool option = n.text.size == 12 && *n.text.color == option_on;
        if (!option && !(*n.text.color == segment_on)) return true;
        for (auto c : candidates)
            if (n.text.content == c) out.push_back(n.text.content);
        return true;
    });
    return out;
}

// The value every drop-down shows, in order.
inline std::vector<std::string> pick_list_values(ui::Node& root) {
    std::vector<std::string> out;
    for (auto* n : nodes_of(root, ui::Kind::PickList)) out.push_back(n->value);
    return out;
}

inline std::vector<std::string> placeholders(ui::Node& root) {
    std::vector<std::string> out;
    for (auto* n : nodes_of(root, ui::Kind::TextInput)) out.push_back(n->placeholder);
    return out;
}

// What the first text field sends for a typed text.
inline Message typed(ui::Node& root, const std::string& text) {
    auto inputs = nodes_of(root, ui::Kind::TextInput);
    EXPECT_FALSE(inputs.empty());
    return std::any_cast<Message>(inputs.front()->on_input(text));
}

inline std::vector<std::string> all_of(ui::testing::ViewHarness& h, std::initializer_list<std::string_view> wanted) {
    std::vector<std::string> missing;
    for (auto w : wanted)
        if (!h.exists(w)) missing.emplace_back(w);
    return missing;
}

}  // namespace corvanta::app::views::inspector::testing
