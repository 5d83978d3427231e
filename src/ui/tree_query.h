#pragma once
// Lookups over a laid-out tree: by explicit id, by widget key, by shown text.
#include <functional>
#include <string_view>

#include "ui/element.h"

namespace corvanta::ui {

// Depth-first, parents before children; stop by returning false.
void visit(Node& root, const std::function<bool(Node&)>& f);

Node* find_by_id(Node& root, std::string_view id);
// The first node that shows exactly `text`: a text element, a text input's value, a pick list's
// shown value, a checkbox label.
Node* find_by_text(Node& root, std::string_view text);
// The nearest ancestor of `target` (or target itself) that satisfies `pred`.
Node* find_ancestor(Node& root, const Node* target, const std::function<bool(const Node&)>& pred);

}  // namespace corvanta::ui
