// Layout validation and the runtime layout built from a valid layout.
#include "kelvo/overlay_dsl/layout_checks.h"

#include <gtest/gtest.h>

#include "forms.h"

namespace kelvo::overlay_dsl {
namespace {

// Takes the layout object alone, without a document around it. The paths still begin with
// "$.layout", as validation writes them for the place the layout has in a document.
std::string findings_of_layout(std::string_view layout_json) {
    // A layout the reader refuses fails the test here, so cases must be readable; an out-of-range
    // number is still read and left for validation.
    const auto spec = test::read_ok<layout::KelvoLayoutSpec>(layout_json);
    std::string out;
    // Keeps the order in which validation returns its findings, since the cases compare that order
    // as well.
    for (const auto& f : validate_layout(spec)) out += f.path + "|" + f.message + "\n";
    return out.empty() ? "valid" : out;
}

// The order is fixed: view box, safe area, the nodes one after another, and last the references
// between nodes. Ids are tracked by their latest use, so the third "a" names nodes[1] and not
// nodes[0].
TEST(LayoutChecks, FindingsInOrder) {
    // Limits to keep in mind: opacity takes both 0 and 1; a tick gap ratio of 0 passes but 1 does
    // not; a sweep of 360 passes, 400 and 0 fail with different messages. 1e39 is above the
    // largest float, about 3.4e38, so it counts as not finite. Ring ids need to be unique within
    // one gauge only, and a duplicate ring still has its width checked.
    const test::ErrorCase cases[] = {
        {"{}", "valid"},
        {R"({"view_box": [0, 0, 0, 10], "safe_area": {"left": -1}})",
         "$.layout.view_box.width|value must be positive\n$.layout.safe_area.left|value must be non-negative\n"},
        // Three nodes with one id; white space around an id makes another id; a blank id is not entered.
        {R"({"nodes": [{"id": "a", "type": "stack"}, {"id": "a", "type": "stack"}, {"id": "a", "type": "stack"},
                       {"id": " a", "type": "stack"}, {"id": "   ", "type": "stack"}, {"id": "c", "type": "stack", "parent": "   "}]})",
         "$.layout.nodes[1].id|duplicate node id 'a' also used at $.layout.nodes[0]\n"
         "$.layout.nodes[2].id|duplicate node id 'a' also used at $.layout.nodes[1]\n"
         "$.layout.nodes[4].id|node id is required\n"
         "$.layout.nodes[5].parent|parent node '   ' does not exist\n"},
        {R"({"nodes": [{"id": "a", "type": "stack", "frame": {"opacity": 0}}, {"id": "b", "type": "stack", "frame": {"opacity": 1}},
                       {"id": "c", "type": "stack", "frame": {"opacity": 1.0001, "anchor": [0, 1e39]}}]})",
         "$.layout.nodes[2].frame.anchor[1]|value must be finite\n$.layout.nodes[2].frame.opacity|opacity must be between 0 and "
         "1\n"},
        // A negative grid gap passes; only its finiteness is checked.
        {R"({"nodes": [{"id": "g", "type": "grid", "columns": 0, "rows": 0, "gap": [-4, -4]},
                       {"id": "r", "type": "row", "gap": -1}]})",
         "$.layout.nodes[0].columns|grid columns must be greater than zero\n$.layout.nodes[0].rows|grid rows must be greater "
         "than zero\n"
         "$.layout.nodes[1].gap|value must be non-negative\n"},
        {R"({"nodes": [{"id": "p", "type": "progress", "progress": {"value": 1.5, "track_rect": {"size": [10, 0]},
                                                                      "fill_rect": {"size": [1, 1], "radius": -2}}},
                       {"id": "q", "type": "panel", "panel": {"radius": -1, "padding": {"bottom": -3}}},
                       {"id": "t", "type": "text", "text": {"text": "x", "rect": {"size": [1, 1]}, "font_size": 0}},
                       {"id": "i", "type": "image", "asset": " "}]})",
         "$.layout.nodes[0].progress.value|progress value must be between 0 and 1\n"
         "$.layout.nodes[0].progress.track_rect.size[1]|value must be positive\n"
         "$.layout.nodes[0].progress.fill_rect.radius|value must be non-negative\n"
         "$.layout.nodes[1].panel.radius|value must be non-negative\n"
         "$.layout.nodes[1].panel.padding.bottom|value must be non-negative\n"
         "$.layout.nodes[2].text.font_size|value must be positive\n"
         "$.layout.nodes[3].asset|image asset is required\n"},
        // Gauges: the sweep limit, ring ids per gauge, ticks, needle and readout.
        {R"({"nodes": [{"id": "g", "type": "gauge", "gauge": {"sweep_degrees": 400, "rings": [{"id": "r"}, {"id": "r", "width": 0}],
                         "ticks": {"count": 1, "gap_ratio": 1}, "needle": {"back_length": -1}, "readout": {"size": [0, 1]}}},
                       {"id": "h", "type": "gauge", "gauge": {"sweep_degrees": 0, "rings": [{"id": "r"}], "ticks": {"gap_ratio": 0}}},
                       {"id": "k", "type": "gauge", "gauge": {"sweep_degrees": 360}}]})",
         "$.layout.nodes[0].gauge.sweep_degrees|gauge sweep cannot exceed 360 degrees\n"
         "$.layout.nodes[0].gauge.rings[1].id|duplicate ring id 'r' also used at $.layout.nodes[0].gauge.rings[0]\n"
         "$.layout.nodes[0].gauge.rings[1].width|value must be positive\n"
         "$.layout.nodes[0].gauge.ticks.count|tick count must be at least 2\n"
         "$.layout.nodes[0].gauge.ticks.gap_ratio|tick gap ratio must be between 0 and 1\n"
         "$.layout.nodes[0].gauge.needle.back_length|value must be non-negative\n"
         "$.layout.nodes[0].gauge.readout.size[0]|value must be positive\n"
         "$.layout.nodes[1].gauge.sweep_degrees|value must be positive\n"},
        // References come after every first-pass finding; a node may name itself as parent.
        {R"({"nodes": [{"id": "a", "type": "canvas", "parent": "a", "children": ["b", "x"]},
                       {"id": "b", "type": "row", "gap": -1, "parent": "y"}]})",
         "$.layout.nodes[1].gap|value must be non-negative\n"
         "$.layout.nodes[0].children[1]|child node 'x' does not exist\n"
         "$.layout.nodes[1].parent|parent node 'y' does not exist\n"},
    };
    // Comparing the joined text checks paths, messages, count and order at once.
    for (const auto& c : cases) EXPECT_EQ(findings_of_layout(c.text), c.error) << c.text;
}

TEST(LayoutChecks, ResolveBuildsTheSafeAreaOrReturnsTheFindings) {
    // The node names itself as parent and as child, which validation accepts, so resolving has to
    // cope with such a loop and not follow it without end.
    const auto resolved = resolve_layout(test::read_ok<layout::KelvoLayoutSpec>(
        R"({"view_box": [0, 0, 100, 50], "safe_area": {"left": 10, "top": 5, "right": 10, "bottom": 5}, "fit": "cover",
            "nodes": [{"id": "a", "type": "stack", "z_index": 3, "visible": false, "parent": "a", "children": ["a"]}]})"));
    // Resolving gives either a layout or the findings. The alternative is checked before std::get,
    // which throws when the variant holds the other one.
    ASSERT_TRUE(std::holds_alternative<ResolvedLayout>(resolved));
    const auto& r = std::get<ResolvedLayout>(resolved);
    // The origin is the view box's corner moved by the left and top insets: 0 + 10 and 0 + 5.
    EXPECT_EQ(r.safe_origin, (std::array<float, 2>{10, 5}));
    // The size loses the insets of both sides: 100 - 10 - 10 = 80 and 50 - 5 - 5 = 40.
    EXPECT_EQ(r.safe_size, (std::array<float, 2>{80, 40}));
    EXPECT_EQ(r.fit, layout::LayoutFit::Cover);
    // Stops the test before nodes[0] is used if the list is empty.
    ASSERT_EQ(r.nodes.size(), 1u);
    EXPECT_EQ(r.nodes[0].z_index, 3);
    // A hidden node stays in the resolved list with its flag, so code that draws from the list has
    // to look at visible.
    EXPECT_FALSE(r.nodes[0].visible);

    const auto narrow = resolve_layout(
        test::read_ok<layout::KelvoLayoutSpec>(R"({"view_box": [0, 0, 100, 50], "safe_area": {"left": 60, "right": 60}})"));
    // The insets take more than the width: 100 - 60 - 60 = -20, which is held at 0. This is not a
    // finding, so the layout still resolves, and the height keeps its full 50.
    EXPECT_EQ(std::get<ResolvedLayout>(narrow).safe_size, (std::array<float, 2>{0, 50}));

    const auto spec = test::read_ok<layout::KelvoLayoutSpec>(R"({"view_box": [0, 0, 0, 0]})");
    const auto refused = resolve_layout(spec);
    ASSERT_TRUE(std::holds_alternative<Findings>(refused));
    // A refused layout carries the same findings, in the same order, as a direct call to
    // validation, so callers need not validate again to learn the reasons.
    EXPECT_EQ(std::get<Findings>(refused), validate_layout(spec));
}

}  // namespace
}  // namespace kelvo::overlay_dsl
