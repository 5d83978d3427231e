/*
 * Validates a layout and, when nothing is wrong with it, turns it into a ResolvedLayout. Small
 * helpers each test one number or shape and append findings under the path they are given;
 * node_kind picks the helpers that suit a node's kind. validate_layout runs over the nodes twice:
 * first to check each node and collect the ids, then to check parent and child references against
 * the full set. resolve_layout calls it first and returns the findings instead of a layout if
 * there are any, so its own arithmetic works on values already checked.
 */
#include "kelvo/overlay_dsl/layout_checks.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "core/text_helpers.h"

namespace kelvo::overlay_dsl {
namespace {

using layout::Pair;

// The three number checks share one signature so that pair can take any of them as a template
// argument.
void finite(const std::string& path, float x, Findings& out) {
    if (!std::isfinite(x)) {
        out.push_back({path, "value must be finite", "replace NaN or infinity with a finite number"});
    }
}
// Negating the valid condition reports NaN, infinity, zero and negatives through one test.
void positive(const std::string& path, float x, Findings& out) {
    if (!(std::isfinite(x) && x > 0.0f)) {
        out.push_back({path, "value must be positive", "set a finite value greater than zero"});
    }
}
void non_negative(const std::string& path, float x, Findings& out) {
    if (!(std::isfinite(x) && x >= 0.0f)) {
        out.push_back({path, "value must be non-negative", "set a finite value of zero or greater"});
    }
}
// Applies the check named at compile time to both components, giving each its own path: a size of
// 10 by 0 under pair<positive> yields one finding, at size[1].
template <void (*Check)(const std::string&, float, Findings&)>
void pair(const std::string& path, const Pair& v, Findings& out) {
    Check(path + "[0]", v[0], out);
    Check(path + "[1]", v[1], out);
}
void insets(const std::string& q, const layout::LayoutInsets& i, Findings& out) {
    non_negative(q + ".left", i.left, out);
    non_negative(q + ".top", i.top, out);
    non_negative(q + ".right", i.right, out);
    non_negative(q + ".bottom", i.bottom, out);
}
// The center may be negative, as it is just a position; both sides of the size must be above zero,
// while a radius of 0 is allowed.
void rect(const std::string& q, const layout::RectSpec& r, Findings& out) {
    pair<finite>(q + ".center", r.center, out);
    pair<positive>(q + ".size", r.size, out);
    non_negative(q + ".radius", r.radius, out);
}
bool unit_interval(float x) { return std::isfinite(x) && x >= 0.0f && x <= 1.0f; }

// Blank ids are reported and kept out of the table; a repeat names the latest earlier index.
class IdTable {
public:
    // Returns the earlier index of a repeated id, or -1.
    long enter(const std::string& id, std::size_t index) {
        // A repeat moves the stored index forward, so each duplicate points to the one just before
        // it: the same id at 1, 4 and 6 returns -1, then 1, then 4.
        auto [it, inserted] = seen_.try_emplace(id, index);
        if (inserted) return -1;
        const long earlier = static_cast<long>(it->second);
        it->second = index;
        return earlier;
    }

private:
    // The keys are views into the caller's strings. The ids passed to enter must outlive the table
    // and stay unmoved; here they belong to the spec, which is const during validation.
    std::unordered_map<std::string_view, std::size_t> seen_;
};

// Checks the dial itself, then its rings, then the optional ticks, needle and readout, which are
// skipped when absent. Paths start at the node's path plus .gauge.
void gauge(const std::string& p, const layout::GaugeSpec& g, Findings& out) {
    const std::string q = p + ".gauge";
    pair<finite>(q + ".center", g.center, out);
    positive(q + ".radius", g.radius, out);
    finite(q + ".start_degrees", g.start_degrees, out);
    positive(q + ".sweep_degrees", g.sweep_degrees, out);
    // A full circle of exactly 360 passes. NaN is left to the check above, since the comparison is
    // false for it.
    if (g.sweep_degrees > 360.0f) {
        out.push_back({q + ".sweep_degrees", "gauge sweep cannot exceed 360 degrees", "set sweep_degrees to 360 or less"});
    }
    // The table is created anew for each gauge, so ring ids have to be unique within one gauge and
    // may repeat in another.
    IdTable rings;
    for (std::size_t k = 0; k < g.rings.size(); ++k) {
        const auto& ring = g.rings[k];
        const std::string r = q + ".rings[" + std::to_string(k) + "]";
        if (corvanta::is_blank(ring.id)) {
            out.push_back({r + ".id", "ring id is required", "add a stable non-empty ring id"});
        } else if (const long j = rings.enter(ring.id, k); j >= 0) {
            out.push_back({r + ".id",
                           "duplicate ring id '" + ring.id + "' also used at " + q + ".rings[" + std::to_string(j) + "]",
                           "rename one of the gauge rings"});
        }
        positive(r + ".radius", ring.radius, out);
        positive(r + ".width", ring.width, out);
    }
    if (const auto& t = g.ticks) {
        if (t->count < 2) {
            out.push_back({q + ".ticks.count", "tick count must be at least 2", "set count to 2 or more"});
        }
        positive(q + ".ticks.radius", t->radius, out);
        positive(q + ".ticks.width", t->width, out);
        // Zero is allowed but 1 is not: 0.3 passes, 1.0 is reported.
        if (!(std::isfinite(t->gap_ratio) && t->gap_ratio >= 0.0f && t->gap_ratio < 1.0f)) {
            out.push_back(
                {q + ".ticks.gap_ratio", "tick gap ratio must be between 0 and 1", "use a finite gap ratio such as 0.3"});
        }
    }
    if (const auto& n = g.needle) {
        positive(q + ".needle.length", n->length, out);
        non_negative(q + ".needle.back_length", n->back_length, out);
        positive(q + ".needle.width", n->width, out);
    }
    if (const auto& r = g.readout) {
        pair<finite>(q + ".readout.offset", r->offset, out);
        pair<positive>(q + ".readout.size", r->size, out);
        positive(q + ".readout.digit_scale", r->digit_scale, out);
        pair<finite>(q + ".readout.unit_offset", r->unit_offset, out);
        positive(q + ".readout.unit_scale", r->unit_scale, out);
    }
}

// Joins several lambdas into one callable object; the using declaration brings in every call
// operator so that overload resolution picks the one for the node type.
template <typename... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// clang 14 (the fuzz build) does not deduce aggregates' template arguments by itself.
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// There is no catch-all lambda, so a node type added to the variant without a handler here stops
// the build instead of going unchecked. Canvas, stack and shape nodes have no checks of their own
// and are listed for that reason.
void node_kind(const std::string& p, const layout::LayoutNodeKind& kind, Findings& out) {
    std::visit(Overloaded{
                   [](const layout::CanvasNode&) {},
                   [](const layout::StackNode&) {},
                   [](const layout::ShapeNode&) {},
                   [&](const layout::RowNode& n) { non_negative(p + ".gap", n.gap, out); },
                   [&](const layout::ColumnNode& n) { non_negative(p + ".gap", n.gap, out); },
                   [&](const layout::GridNode& n) {
                       // Rows and columns are tested separately, so a 0 by 0 grid gets two
                       // findings.
                       if (n.columns == 0) {
                           out.push_back({p + ".columns", "grid columns must be greater than zero", "set columns to at least 1"});
                       }
                       if (n.rows == 0) {
                           out.push_back({p + ".rows", "grid rows must be greater than zero", "set rows to at least 1"});
                       }
                       pair<finite>(p + ".gap", n.gap, out);
                   },
                   [&](const layout::PanelNode& n) {
                       non_negative(p + ".panel.radius", n.panel.radius, out);
                       insets(p + ".panel.padding", n.panel.padding, out);
                   },
                   [&](const layout::ProgressNode& n) {
                       // The value is a fraction: 0.75 passes, 75 is reported.
                       if (!unit_interval(n.progress.value)) {
                           out.push_back({p + ".progress.value", "progress value must be between 0 and 1",
                                          "bind or set a finite progress value from 0.0 to 1.0"});
                       }
                       rect(p + ".progress.track_rect", n.progress.track_rect, out);
                       rect(p + ".progress.fill_rect", n.progress.fill_rect, out);
                   },
                   [&](const layout::GaugeNode& n) { gauge(p, n.gauge, out); },
                   [&](const layout::TextNode& n) {
                       rect(p + ".text.rect", n.text.rect, out);
                       positive(p + ".text.font_size", n.text.font_size, out);
                   },
                   [&](const layout::ImageNode& n) {
                       // Only blankness can be tested at this point, as no asset table is passed
                       // in; whether the id exists is not looked up.
                       if (corvanta::is_blank(n.asset)) {
                           out.push_back({p + ".asset", "image asset is required", "set asset to an existing asset id"});
                       }
                   },
               },
               kind);
}

// Builds the path from the node's position and not its id, so nodes with blank or duplicate ids
// can still be pointed at.
std::string node_path(std::size_t i) { return "$.layout.nodes[" + std::to_string(i) + "]"; }

}  // namespace

// Collects all findings in one run, those of the view box and safe area first, then the nodes in
// order, then the references. An empty result means the layout passed.
Findings validate_layout(const layout::KelvoLayoutSpec& spec) {
    Findings out;
    const std::string v = "$.layout.view_box";
    finite(v + ".x", spec.view_box.x, out);
    finite(v + ".y", spec.view_box.y, out);
    positive(v + ".width", spec.view_box.width, out);
    positive(v + ".height", spec.view_box.height, out);
    insets("$.layout.safe_area", spec.safe_area, out);

    IdTable ids;
    // Separate from ids, which is there to find repeats; this set answers whether an id exists at
    // all. Both hold views into spec, which outlives them.
    std::unordered_set<std::string_view> known;
    for (std::size_t i = 0; i < spec.nodes.size(); ++i) {
        const auto& node = spec.nodes[i];
        const std::string p = node_path(i);
        if (corvanta::is_blank(node.id)) {
            out.push_back({p + ".id", "node id is required", "add a stable non-empty id"});
        } else {
            // Done for duplicates too, where it changes nothing, so a reference to a repeated id
            // counts as existing and the repeat alone is reported.
            known.insert(node.id);
            if (const long j = ids.enter(node.id, i); j >= 0) {
                out.push_back({p + ".id", "duplicate node id '" + node.id + "' also used at " + node_path(j),
                               "rename one of the layout nodes"});
            }
        }
        const std::string f = p + ".frame";
        pair<finite>(f + ".anchor", node.frame.anchor, out);
        pair<finite>(f + ".pivot", node.frame.pivot, out);
        pair<finite>(f + ".offset", node.frame.offset, out);
        pair<finite>(f + ".size", node.frame.size, out);
        finite(f + ".rotation_degrees", node.frame.rotation_degrees, out);
        if (!unit_interval(node.frame.opacity)) {
            out.push_back({f + ".opacity", "opacity must be between 0 and 1", "set opacity to a finite value from 0.0 to 1.0"});
        }
        node_kind(p, node.kind, out);
    }
    // Needs the finished set, so it can't be joined with the loop above: node 0 may name node 3 as
    // its parent.
    for (std::size_t i = 0; i < spec.nodes.size(); ++i) {
        const auto& node = spec.nodes[i];
        if (node.parent && !known.contains(*node.parent)) {
            out.push_back({node_path(i) + ".parent", "parent node '" + *node.parent + "' does not exist",
                           "add the parent node or remove the parent reference"});
        }
        // The child index goes into the path, so a missing second child of node 0 is reported at
        // $.layout.nodes[0].children[1].
        for (std::size_t j = 0; j < node.children.size(); ++j) {
            if (known.contains(node.children[j])) continue;
            out.push_back({node_path(i) + ".children[" + std::to_string(j) + "]",
                           "child node '" + node.children[j] + "' does not exist",
                           "add the child node or remove the child reference"});
        }
    }
    return out;
}

std::variant<ResolvedLayout, Findings> resolve_layout(const layout::KelvoLayoutSpec& spec) {
    // Any finding ends the work here; a caller gets either a complete layout or the findings,
    // never a partial layout.
    if (Findings f = validate_layout(spec); !f.empty()) return f;
    ResolvedLayout r;
    r.nodes.reserve(spec.nodes.size());
    // Keeps the order of the spec; z_index is passed along, not used for sorting. Parent and child
    // links are not among the values passed. The braces fill ResolvedLayout's node members by
    // position, so their order matters.
    for (const auto& n : spec.nodes) r.nodes.push_back({n.id, n.kind, n.frame, n.z_index, n.visible});
    r.view_box = spec.view_box;
    r.origin = spec.origin;
    r.fit = spec.fit;
    const auto& s = spec.safe_area;
    // The insets shift the origin inward: a view box at x 0 with a left inset of 10 starts its
    // safe area at x 10.
    r.safe_origin = {spec.view_box.x + s.left, spec.view_box.y + s.top};
    // !(x >= 0) also turns NaN into 0.
    const auto clamp = [](float x) { return x >= 0.0f ? x : 0.0f; };
    // Width 100 with insets 10 and 20 leaves 70. Insets are not compared with the view box during
    // validation, so 60 and 60 would give -20, which becomes 0.
    r.safe_size = {clamp(spec.view_box.width - s.left - s.right), clamp(spec.view_box.height - s.top - s.bottom)};
    return r;
}

}  // namespace kelvo::overlay_dsl
