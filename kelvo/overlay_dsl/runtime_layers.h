#pragma once
// The runtime form of a document's layers and particle systems: copies in document order with
// their positions, emitter seeds fixed and each emitter's enabled modules in execution order.
// Nothing is resolved or evaluated here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kelvo/overlay_dsl/layers.h"
#include "kelvo/overlay_dsl/timelines.h"
#include "kelvo/overlay_dsl/vfx.h"

namespace kelvo::overlay_dsl {

struct ResolvedParameter;

struct RuntimeLayer {
    std::size_t index = 0;
    std::string id;
    std::optional<std::string> name;
    std::optional<std::string> parent;  // a layer id, not resolved
    OverlayLayerKind kind;
    bool visible = true;
    BlendMode blend_mode = BlendMode::Normal;
    LayerTransform transform;
    LayerTiming timing;
    ParameterValue::Map parameters;
    std::vector<TelemetryBinding> bindings;
    bool operator==(const RuntimeLayer&) const = default;
};

struct RuntimeVfxModule {
    std::size_t index = 0;  // position in the emitter's document list
    std::string id;
    std::string kind;
    VfxModulePhase phase = VfxModulePhase::SystemSpawn;
    std::map<std::string, VfxInput> inputs;
    bool operator==(const RuntimeVfxModule&) const = default;
};

struct RuntimeVfxEmitter {
    std::size_t index = 0;
    std::string id;
    std::optional<std::string> name;
    bool enabled = true;
    VfxSimulationSpace simulation_space = VfxSimulationSpace::Layer;
    std::uint64_t seed = 0;
    VfxSpawn spawn;
    std::optional<std::uint32_t> max_particles;
    std::optional<VfxRenderer> renderer;
    std::vector<RuntimeVfxModule> modules;  // enabled ones, by phase, then document order
    bool operator==(const RuntimeVfxEmitter&) const = default;
};

struct RuntimeVfxSystem {
    std::size_t index = 0;
    std::string id;
    std::optional<std::string> name;
    std::optional<std::string> timeline;
    std::optional<double> duration_seconds;
    bool looping = false;
    std::uint64_t seed = 0;
    std::vector<ResolvedParameter> parameters;
    std::vector<VfxEvent> events;
    std::vector<TimelineMarker> markers;  // of the first timeline with the system's timeline id
    std::vector<RuntimeVfxEmitter> emitters;
};

std::vector<RuntimeLayer> runtime_layers(const std::vector<OverlayLayer>& layers);
RuntimeVfxSystem runtime_system(const VfxSystem& system, std::size_t index, std::vector<ResolvedParameter> parameters,
                                const std::vector<OverlayTimeline>& timelines);

// A scene's findings in their record form, for logs and tests:
// SceneGraphError { diagnostics: [SceneDiagnostic { path: "…", message: "…", help: "…" }] }
struct SceneGraphDiagnosticText {
    std::string path;
    std::string message;
    std::string help;
};
std::string scene_graph_error_debug_string(const std::vector<SceneGraphDiagnosticText>& diagnostics);

}  // namespace kelvo::overlay_dsl
