// A document using every layer kind, easing, renderer, event kind and layout node kind.
#include "forms.h"
#include "kelvo/overlay_dsl/loader.h"

namespace kelvo::overlay_dsl {
namespace {

// Checks that one overlay document survives being written and read back, and that the written form
// still gets through the loader's key check. The first test reads the JSON text below, writes it
// compactly, reads that again and compares both documents and both texts, then repeats the
// comparison through a value tree. The second test turns the same document into a tree, drops null
// members and hands it to the loader, which must stop at validation with a known list of paths.
// Both rely on positions and counts in this text, so an added or moved entry can change their
// expectations.
constexpr const char* kEveryKind = R"({
  "schema_version": 1,
  "metadata": {"name": "All kinds", "tags": ["a", "b"], "author": "me"},
  "assets": [
    {"id": "img", "type": "image", "uri": "a.png"},
    {"id": "fnt", "type": "font", "uri": "a.ttf", "family": "Inter"},
    {"id": "lot", "type": "lottie", "uri": "a.json"},
    {"id": "mdl", "type": "gltf", "uri": "a.glb", "base": "preset", "scene": "main"},
    {"id": "tex", "type": "texture", "uri": "t.png", "name": "Texture"}
  ],
  "parameters": [
    {"id": "speed", "label": "Speed", "type": "number", "default": 2.5, "range": [0, 10, 0.5]},
    {"id": "mode", "label": "Mode", "type": "select", "options": [["A", "a"], {"label": "B", "value": {"k": [1, true]}}]}
  ],
  "transitions": [{"id": "soft", "name": "Soft", "easing": ["cubic_bezier", 0.25, 0.1, 0.25, 1]}],
  "layers": [
    {"id": "g", "type": "group", "children": ["s", "t"]},
    {"id": "s", "type": "shape", "shape": "ellipse", "parent": "g", "blend_mode": "add"},
    {"id": "t", "type": "text", "text": "Hi \"there\"\n", "parameters": {"z": 1, "a": [0.5, "x"]},
     "bindings": [{"target": "transform.opacity", "source": "telemetry", "field": "telemetry.speed_ratio", "fallback": 1},
                  {"target": "text", "source": "expression", "expression": "speed * 2"}]},
    {"id": "i", "type": "image", "asset": "img", "visible": false, "transform": {"opacity": 0.25}},
    {"id": "l", "type": "lottie", "asset": "lot", "timing": {"start_seconds": 1.5, "duration_seconds": 3}},
    {"id": "m", "type": "gltf_mesh", "asset": "mdl", "node": "wheel"},
    {"id": "r", "type": "kelvo_recipe", "recipe": "glow"},
    {"id": "v", "type": "vfx_system", "system": "sparks"},
    {"id": "c", "type": "camera", "projection": {"projection": "orthographic", "height": 2, "near": 0.1, "far": 100}},
    {"id": "d", "type": "light", "light": {"kind": "directional", "color": [1, 1, 1], "intensity": 3, "shadow": {"resolution": 1024}}},
    {"id": "p", "type": "light", "light": ["point", [1, 0.5, 0], 2, 5]},
    {"id": "q", "type": "light", "light": {"kind": "spot", "color": [1, 1, 1], "intensity": 1, "range": 4,
                                             "inner_angle_degrees": 10, "outer_angle_degrees": 20}},
    {"id": "a", "type": "light", "light": {"kind": "rect_area", "color": [1, 1, 1], "intensity": 1, "width": 2, "height": 1, "two_sided": true}}
  ],
  "timelines": [{
    "id": "main", "duration_seconds": 10, "fps": 30,
    "markers": [{"id": "go", "time_seconds": 1, "moment": "sprint", "label": "Go"}],
    "clips": [
      {"id": "c1", "target_type": "layer", "layer": "t", "start_seconds": 0, "duration_seconds": 5, "track": 2,
       "keyframes": [
         [0, "transform.opacity", 0], [0.1, "transform.opacity", 0.1, ["ease"]], [0.2, "transform.opacity", 0.2, ["ease_in"]],
         [0.3, "transform.opacity", 0.3, ["ease_out"]], [0.4, "transform.opacity", 0.4, ["ease_in_out"]],
         [0.5, "transform.opacity", 0.5, ["ease_in_quad"]], [0.6, "transform.opacity", 0.6, ["ease_out_quad"]],
         [0.7, "transform.opacity", 0.7, ["ease_in_out_quad"]], [0.8, "transform.opacity", 0.8, ["ease_in_cubic"]],
         [0.9, "transform.opacity", 0.9, ["ease_out_cubic"]], [1.0, "transform.opacity", 1.0, ["ease_in_out_cubic"]],
         [1.1, "transform.opacity", 1, {"type": "smoothstep"}], [1.2, "transform.opacity", 1, {"type": "smootherstep"}],
         [1.3, "transform.opacity", 1, {"type": "step_start"}], [1.4, "transform.opacity", 1, {"type": "step_end"}],
         [1.5, "transform.opacity", 1, {"type": "cubic_bezier", "x1": 0.42, "y1": 0, "x2": 0.58, "y2": 1}],
         [1.6, "transform.opacity", 1, {"type": "transition", "transition": "soft"}]]},
      {"id": "c2", "target_type": "system", "system": "sparks", "start_seconds": 1, "duration_seconds": 2},
      {"id": "c3", "target_type": 2, "parameter": "speed", "start_seconds": 1, "duration_seconds": 2}
    ]
  }],
  "systems": [{
    "id": "sparks", "timeline": "main", "duration_seconds": 4, "looping": true, "seed": 42,
    "parameters": [{"id": "gain", "label": "Gain", "type": "integer", "default": -3}],
    "events": [
      {"id": "e1", "source": {"type": "manual", "event": "tap"}, "action": {"type": "spawn_burst", "emitter": "sp", "count": 10}},
      {"id": "e2", "source": ["timeline_marker", "go"], "action": ["enable_emitter", "rb", false]},
      {"id": "e3", "source": {"type": "timeline_moment", "moment": "pr"}, "action": {"type": "set_parameter", "parameter": "gain", "value": 2}},
      {"id": "e4", "source": {"type": "telemetry_threshold", "input": {"source": "telemetry", "field": "telemetry.speed_mps",
                               "remap": [0, 20]}, "threshold": 0.5, "direction": "either"},
       "action": ["spawn_burst", "tr"]}
    ],
    "emitters": [
      {"id": "sp", "renderer": {"type": "sprite", "size": 0.1, "color": "#ffcc00"}, "max_particles": 500,
       "spawn": {"mode": "burst", "burst_count": {"source": "parameter", "parameter": "gain", "fallback": 3}},
       "modules": [{"id": "m1", "phase": "particle_update", "kind": "drag", "inputs": {"b": 1, "a": {"x": 1}}}]},
      {"id": "rb", "renderer": ["ribbon", "glow", 0.5], "simulation_space": "world", "seed": 7},
      {"id": "tr", "renderer": {"type": "trail", "decay_seconds": 1, "lifetime_seconds": 2}, "enabled": false},
      {"id": "ms", "renderer": {"type": "mesh", "asset": "mdl", "scale": 2}}
    ]
  }],
  "layout": {
    "view_box": [0, 0, 1920, 1080], "fit": "cover", "origin": "top_left", "safe_area": [10, 10],
    "tokens": {"accent": "#ff0000", "size": 12, "pad": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "flag": true},
    "nodes": [
      {"id": "root", "type": "canvas", "children": ["st", "rw", "cl", "gr", "pn", "sh", "pg", "ga", "tx", "im"]},
      {"id": "st", "type": "stack", "parent": "root"},
      {"id": "rw", "type": "row", "gap": 4, "z_index": -2},
      {"id": "cl", "type": "column", "gap": 2, "frame": {"bounds": ["rect", 0, 0, 100, 50], "rotation_degrees": 15}},
      {"id": "gr", "type": "grid", "columns": 3, "rows": 2, "gap": [4, 4],
       "frame": {"bounds": {"type": "anchored", "anchor_min": [0, 0], "anchor_max": [1, 1], "offset_min": [2, 2], "offset_max": [-2, -2]}}},
      {"id": "pn", "type": "panel", "panel": {"radius": 8, "material": "glass", "padding": {"left": 4}}},
      {"id": "sh", "type": "shape", "shape": {"polygon": null}},
      {"id": "pg", "type": "progress", "progress": {"value": 0.5, "direction": "clockwise", "fill_rect": {"radius": 2}}},
      {"id": "ga", "type": "gauge", "gauge": {"rings": [{"id": "r1"}, ["r2", 0.8]], "ticks": {}, "needle": {}, "readout": {}}},
      {"id": "tx", "type": "text", "text": {"text": "42", "fit": "shrink", "align": "right", "font_size": 24}},
      {"id": "im", "type": "image", "asset": "img", "visible": false}
    ]
  }
})";

// Equality between two reads cannot show what the first read already lost, because both sides
// would lack it. The searches in the written text and the counts at the end cover part of that gap
// with values known from the source text.
TEST(WholeDocument, EveryKindReadsWritesAndReadsBack) {
    const OverlayDslDocument first = test::read_ok<OverlayDslDocument>(kEveryKind);
    // The writer has its own spelling, so these bytes are not compared with the source text; they
    // only have to stay the same from one write to the next.
    const std::string bytes = compact_json(first);
    // Reading the compact bytes again gives the same document and the same bytes.
    const OverlayDslDocument second = test::read_ok<OverlayDslDocument>(bytes);
    EXPECT_EQ(second, first);
    // Comparing the text as well catches a writer whose member order or number spelling shifts
    // between two writes.
    EXPECT_EQ(compact_json(second), bytes);
    // The value-tree form reads back to an equal document.
    auto from_tree = read_value<OverlayDslDocument>(value_tree(first));
    ASSERT_TRUE(from_tree) << from_tree.error().message;
    EXPECT_EQ(*from_tree, first);
    // Some places where the forms differ from the document's own spelling.
    EXPECT_NE(bytes.find(R"("light":{"kind":"point","color":[1.0,0.5,0.0],"intensity":2.0,"radius":5.0})"), std::string::npos);
    // Layer t gives z before a, and the writer puts a first. A free-form 1 stays 1, unlike the
    // light's color above, whose 1 comes out as 1.0.
    EXPECT_NE(bytes.find(R"("parameters":{"a":[0.5,"x"],"z":1})"), std::string::npos);
    // A module's inputs follow the same ordering: b, a in the source becomes a, b, and the nested
    // 1 stays an integer.
    EXPECT_NE(bytes.find(R"("inputs":{"a":{"x":1},"b":1})"), std::string::npos);
    // Clip c3 gives its target type as the number 2 and is written with the word. The parameter
    // member follows at once, so no empty layer or system member stands between them.
    EXPECT_NE(bytes.find(R"("target_type":"parameter","parameter":"speed")"), std::string::npos);
    EXPECT_EQ(first.layers.size(), 13u);
    // Clip c1 has one keyframe per tenth of a second from 0 to 1.6, which makes 17; a keyframe
    // lost over its easing form would show here.
    EXPECT_EQ(first.timelines.at(0).clips.at(0).keyframes.size(), 17u);
    EXPECT_EQ(first.systems.at(0).emitters.size(), 4u);
    // Counts the root canvas and the ten children it names.
    EXPECT_EQ(first.layout->nodes.size(), 11u);
}

// What the writer writes must pass the loader's key check, or a saved document could not load.
TEST(WholeDocument, WrittenTreePassesTheKeyCheckAndLoads) {
    const OverlayDslDocument first = test::read_ok<OverlayDslDocument>(kEveryKind);
    // The tree is changed in place, and this has to happen before the key check, which is meant to
    // see only members that carry a value.
    json::Value written = value_tree(first);
    drop_null_members(written);
    // The result is the refusal itself, so an empty one means that the keys were accepted.
    const auto refused = check_strict_fields(written);
    EXPECT_FALSE(refused) << (refused ? OverlayDocumentLoadError{*refused}.to_string() : "");
    // The loader goes on to validation: the zero-sized rects of the layout (its step comes before the
    // parameters), the map among the select options and the trail that sets both decay names.
    auto loaded = load_document_file(json::to_text(written), "every.cvoverlay.json");
    // A failure is expected here, and reading error() below needs one to be present.
    ASSERT_FALSE(loaded);
    std::string paths;
    // std::get throws if the error holds another kind of detail, so a load that stops before
    // validation fails the test.
    for (const auto& f : std::get<OverlayDslValidationError>(loaded.error().detail).findings) paths += f.path + "\n";
    // Compares the complete list, so an extra finding, a missing one or a changed order fails.
    // Indexes count from zero: nodes[7] is pg, which has no track_rect and whose fill_rect gives
    // only a radius, and nodes[9] is tx, which gives no rect. options[1] is the choice whose value
    // is a map, and emitters[2] is tr, which sets decay_seconds and lifetime_seconds together.
    EXPECT_EQ(paths,
              "$.layout.nodes[7].progress.track_rect.size[0]\n$.layout.nodes[7].progress.track_rect.size[1]\n"
              "$.layout.nodes[7].progress.fill_rect.size[0]\n$.layout.nodes[7].progress.fill_rect.size[1]\n"
              "$.layout.nodes[9].text.rect.size[0]\n$.layout.nodes[9].text.rect.size[1]\n"
              "parameters[1].options[1].value\n"
              "systems[0].emitters[2].renderer.decay_seconds\n");
}

}  // namespace
}  // namespace kelvo::overlay_dsl
