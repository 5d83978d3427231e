// The runtime form of layers and particle systems inside a built configuration.
#include <gtest/gtest.h>

#include "forms.h"
#include "kelvo/overlay_dsl/runtime_config.h"

namespace kelvo::overlay_dsl {
namespace {

// Checks how a parsed document turns into the runtime configuration, and the debug text of a scene
// graph error. Tests write a document as JSON, and build reads it, runs build_runtime_config and
// returns the result. A failed build is recorded without ending the test and gives a default
// configuration, so the tests assert list sizes before they index. The marker lookup is also tried
// by calling runtime_system directly, with timelines made in code that validation has not seen.
OverlayRuntimeConfig build(const std::string& text, const ParameterOverrides& overrides = {}) {
    const auto doc = test::read_ok<OverlayDslDocument>(text);
    auto config = build_runtime_config(doc, {}, overrides);
    EXPECT_TRUE(config) << (config ? "" : config.error().to_string());
    return config ? std::move(*config) : OverlayRuntimeConfig{};
}

// An empty seed leaves the key out of the JSON, which is not the same as writing 0. The seed and
// the modules are pasted in as raw JSON, so the caller must pass valid text.
std::string emitter(const char* id, const char* seed, const char* modules = "[]") {
    return std::string(R"({"id": ")") + id + "\"" + (*seed ? std::string(R"(, "seed": )") + seed : "") +
           R"(, "renderer": {"type": "sprite", "size": 0.1, "color": "#ffffff"}, "modules": )" + modules + "}";
}

TEST(RuntimeSystems, EmitterSeedsFollowTheSystemSeedUnlessGiven) {
    struct Case {
        const char* system_seed;
        // Goes to emitter b alone; a and c never carry a seed of their own.
        const char* middle_seed;
        std::vector<std::uint64_t> expected;
    } cases[] = {
        {"7", "", {7, 8, 9}},
        {"7", "100", {7, 100, 9}},
        {"", "", {0, 1, 2}},
        {"18446744073709551615", "", {18446744073709551615ull, 0, 1}},  // wraps at 64 bits
    };
    // An emitter without a seed gets the system seed plus its position, and a missing system seed
    // counts as 0. With 7 the three get 7, 8 and 9. Giving b the seed 100 changes b alone: c still
    // gets 7 + 2 = 9 and does not count on from 100.
    for (const auto& c : cases) {
        const std::string text = std::string(R"({"schema_version": 1, "metadata": {"name": "x"}, "systems": [{"id": "s")") +
                                 (*c.system_seed ? std::string(R"(, "seed": )") + c.system_seed : "") + R"(, "emitters": [)" +
                                 emitter("a", "") + ", " + emitter("b", c.middle_seed) + ", " + emitter("c", "") + "]}]}";
        const auto config = build(text);
        ASSERT_EQ(config.systems.size(), 1u) << text;
        std::vector<std::uint64_t> seeds;
        for (const auto& e : config.systems[0].emitters) seeds.push_back(e.seed);
        EXPECT_EQ(seeds, c.expected) << text;
    }
}

TEST(RuntimeSystems, EnabledModulesRunByPhaseThenDocumentOrder) {
    // The timeline "other" stands first and has a single marker, so finding two markers later
    // shows that the system's timeline was looked up by id. The modules are listed out of phase
    // order, with a disabled one in the middle.
    const std::string text = R"({"schema_version": 1, "metadata": {"name": "x"},
        "timelines": [{"id": "other", "duration_seconds": 2, "markers": [{"id": "x", "time_seconds": 1}]},
                      {"id": "main", "duration_seconds": 4, "markers": [{"id": "go", "time_seconds": 1}, {"id": "end", "time_seconds": 3}]}],
        "systems": [{"id": "s", "timeline": "main", "looping": true, "duration_seconds": 3,
          "parameters": [{"id": "gain", "label": "Gain", "type": "number", "default": 1}],
          "emitters": [)" + emitter("e", "", R"([{"id": "r", "phase": "render", "kind": "k"},
                                               {"id": "u1", "phase": "particle_update", "kind": "drag", "inputs": {"a": 1}},
                                               {"id": "off", "phase": "system_spawn", "kind": "k", "enabled": false},
                                               {"id": "u2", "phase": "particle_update", "kind": "k"},
                                               {"id": "sp", "phase": "system_spawn", "kind": "k"}])") +
                             R"(, {"id": "quiet", "enabled": false}]},
          {"id": "t"}]})";
    // The key is the full path of the system's parameter. The value 2.0 differs from the default
    // of 1, and the override is checked below through the parameter's source.
    const auto config = build(text, {{"systems.s.parameters.gain", ParameterValue{2.0}}});
    ASSERT_EQ(config.systems.size(), 2u);
    const auto& s = config.systems[0];
    EXPECT_EQ(s.index, 0u);
    EXPECT_TRUE(s.looping);
    EXPECT_EQ(s.duration_seconds, 3.0);
    ASSERT_EQ(s.emitters.size(), 2u);
    // A module's index is its place in the document, counted before disabled modules are dropped
    // and the rest are ordered by phase. "off" held place 2, so no module shows that number: sp
    // keeps 4, u1 1, u2 3 and r 0.
    std::string order;
    for (const auto& m : s.emitters[0].modules) order += m.id + "@" + std::to_string(m.index) + " ";
    EXPECT_EQ(order, "sp@4 u1@1 u2@3 r@0 ");
    // Place 1 in running order is u1, the one module written with inputs.
    EXPECT_EQ(s.emitters[0].modules[1].inputs.size(), 1u);
    EXPECT_FALSE(s.emitters[1].enabled);  // a disabled emitter keeps its record
    EXPECT_EQ(s.emitters[1].index, 1u);
    ASSERT_EQ(s.markers.size(), 2u);
    EXPECT_EQ(s.markers[1].id, "end");
    EXPECT_TRUE(config.systems[1].markers.empty());
    // Outside validation: the first timeline with the id gives the markers, an unknown one none.
    std::vector<OverlayTimeline> timelines(2);
    timelines[0].id = timelines[1].id = "main";
    // Only the second "main" gets a marker. An empty result then shows that the lookup stops at
    // the first match, even when that one has no markers.
    timelines[1].markers.push_back({"late", 1.0, std::nullopt, std::nullopt});
    VfxSystem direct;
    direct.timeline = "main";
    EXPECT_TRUE(runtime_system(direct, 0, {}, timelines).markers.empty());
    timelines[0].markers.push_back({"early", 1.0, std::nullopt, std::nullopt});
    EXPECT_EQ(runtime_system(direct, 0, {}, timelines).markers.at(0).id, "early");
    direct.timeline = "nowhere";
    EXPECT_TRUE(runtime_system(direct, 0, {}, timelines).markers.empty());
    EXPECT_EQ(config.systems[1].index, 1u);
    // The system's own parameters, also listed after the document's in the configuration.
    ASSERT_EQ(s.parameters.size(), 1u);
    EXPECT_EQ(s.parameters[0].key, "systems.s.parameters.gain");
    EXPECT_TRUE(s.parameters[0].source.is_override());
    // The document declares no parameters of its own, so the system's is the only entry here.
    ASSERT_EQ(config.parameters.size(), 1u);
    EXPECT_EQ(config.parameters[0], s.parameters[0]);
}

TEST(RuntimeLayers, CopiesInDocumentOrderWithPositions) {
    // The child comes before its parent and one layer is hidden: both keep their places.
    const auto config = build(R"({"schema_version": 1, "metadata": {"name": "x"},
        "parameters": [{"id": "g", "label": "G", "type": "number", "default": 0.5}],
        "layers": [
          {"id": "child", "type": "text", "text": "hi", "parent": "grp", "visible": false, "blend_mode": "add",
           "transform": {"position": [0.1, 0.2, 0], "opacity": 0.5}, "timing": {"start_seconds": 1, "stretch": 2},
           "parameters": {"k": 1},
           "bindings": [{"target": "opacity", "source": "parameter", "parameter": "g", "fallback": 1}]},
          {"id": "grp", "type": "group", "children": ["child"]}],
        "layout": {"view_box": [0, 0, 100, 100], "nodes": [{"id": "root", "type": "canvas"}]}})");
    ASSERT_EQ(config.layers.size(), 2u);
    const auto& child = config.layers[0];
    EXPECT_EQ(child.index, 0u);
    EXPECT_EQ(child.id, "child");
    EXPECT_EQ(child.parent, "grp");
    EXPECT_FALSE(child.visible);
    EXPECT_EQ(child.blend_mode, BlendMode::Add);
    // The float literal matters: the double 0.2 is not equal to the nearest float, so comparing
    // with it would fail.
    EXPECT_EQ(child.transform.position[1], 0.2f);
    EXPECT_EQ(child.timing.stretch, 2.0f);
    EXPECT_EQ(child.parameters.size(), 1u);
    ASSERT_EQ(child.bindings.size(), 1u);
    // The word "parameter" in the binding's source field selects this alternative of the variant.
    EXPECT_TRUE(std::holds_alternative<ParameterSource>(child.bindings[0].source));
    EXPECT_EQ(config.layers[1].index, 1u);
    EXPECT_TRUE(std::holds_alternative<GroupLayer>(config.layers[1].kind));
    ASSERT_TRUE(config.layout);
    EXPECT_EQ(config.layout->nodes.size(), 1u);
}

TEST(SceneGraphErrorText, RecordForm) {
    EXPECT_EQ(scene_graph_error_debug_string({}), "SceneGraphError { diagnostics: [] }");
    // Quotes, backslashes and line breaks inside a field are escaped, so the record stays on one
    // line and its fields can be told apart.
    EXPECT_EQ(scene_graph_error_debug_string({{"cameras[0].far", "far must be \"big\"", "a\\b\nc"}, {"p", "m", "h"}}),
              "SceneGraphError { diagnostics: [SceneDiagnostic { path: \"cameras[0].far\", message: \"far must be "
              "\\\"big\\\"\", help: \"a\\\\b\\nc\" }, SceneDiagnostic { path: \"p\", message: \"m\", help: \"h\" }] }");
}

}  // namespace
}  // namespace kelvo::overlay_dsl
