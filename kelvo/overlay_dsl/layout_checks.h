#pragma once
// Checks of a document's 2-D layout (paths begin "$.layout.") and the runtime layout built from a
// layout that passes them.
#include <array>
#include <string>
#include <variant>
#include <vector>

#include "kelvo/layout/layout_spec.h"
#include "kelvo/overlay_dsl/findings.h"

namespace kelvo::overlay_dsl {

struct ResolvedLayoutNode {
    std::string id;
    layout::LayoutNodeKind kind;
    layout::LayoutFrame frame;
    std::int32_t z_index = 0;
    bool visible = true;
    bool operator==(const ResolvedLayoutNode&) const = default;
};

struct ResolvedLayout {
    std::vector<ResolvedLayoutNode> nodes;
    layout::ViewBox view_box;
    std::array<float, 2> safe_origin{};
    std::array<float, 2> safe_size{};  // never negative or NaN
    layout::LayoutOrigin origin = layout::LayoutOrigin::Center;
    layout::LayoutFit fit = layout::LayoutFit::Contain;
    bool operator==(const ResolvedLayout&) const = default;
};

Findings validate_layout(const layout::KelvoLayoutSpec& spec);
// The layout's findings when it has any, and then nothing is built.
std::variant<ResolvedLayout, Findings> resolve_layout(const layout::KelvoLayoutSpec& spec);

}  // namespace kelvo::overlay_dsl
