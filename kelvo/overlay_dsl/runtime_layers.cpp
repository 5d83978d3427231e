/*
 * Builds the runtime copies of layers and particle systems, and renders scene findings as one line
 * of text. `runtime_layers` and `runtime_system` read document records that stay untouched, and
 * everything in their results is a copy except the parameter list, which the caller hands over
 * already resolved. Within a system the seed has to be settled before the emitters, because an
 * emitter without its own seed derives one from it. No problem is reported from here: a timeline
 * id without a match just leaves the markers empty.
 */
#include "kelvo/overlay_dsl/runtime_layers.h"

#include <algorithm>
#include <cstdio>

#include "kelvo/overlay_dsl/runtime_config.h"

namespace kelvo::overlay_dsl {
namespace {

// Bytes are read as `unsigned char` so that those from 0x80 up, as in UTF-8 text, don't turn
// negative and pass the `c < 0x20` test. They are copied unchanged.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u{%x}", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

}  // namespace

std::vector<RuntimeLayer> runtime_layers(const std::vector<OverlayLayer>& layers) {
    std::vector<RuntimeLayer> out;
    out.reserve(layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const auto& l = layers[i];
        // Positional initialisation: the order must match the members of `RuntimeLayer`. `name`
        // and `parent` have the same type, so swapping them would still compile.
        out.push_back(
            {i, l.id, l.name, l.parent, l.kind, l.visible, l.blend_mode, l.transform, l.timing, l.parameters, l.bindings});
    }
    return out;
}

// `parameters` is taken by value and moved into the result, so a caller that is done with its list
// can move it in without a copy.
RuntimeVfxSystem runtime_system(const VfxSystem& system, std::size_t index, std::vector<ResolvedParameter> parameters,
                                const std::vector<OverlayTimeline>& timelines) {
    RuntimeVfxSystem out;
    out.index = index;
    out.id = system.id;
    out.name = system.name;
    out.timeline = system.timeline;
    out.duration_seconds = system.duration_seconds;
    out.looping = system.looping;
    out.seed = system.seed.value_or(0);
    out.parameters = std::move(parameters);
    out.events = system.events;
    if (system.timeline) {
        const auto it =
            std::find_if(timelines.begin(), timelines.end(), [&](const OverlayTimeline& t) { return t.id == *system.timeline; });
        if (it != timelines.end()) out.markers = it->markers;
    }
    for (std::size_t i = 0; i < system.emitters.size(); ++i) {
        const auto& e = system.emitters[i];
        RuntimeVfxEmitter re;
        re.index = i;
        re.id = e.id;
        re.name = e.name;
        re.enabled = e.enabled;
        re.simulation_space = e.simulation_space;
        // With system seed 100, unseeded emitters at positions 0 and 2 get 100 and 102, whatever
        // seed emitter 1 states. Moving an unseeded emitter in the document therefore changes its
        // seed.
        re.seed = e.seed ? *e.seed : out.seed + static_cast<std::uint64_t>(i);  // unsigned: wraps
        re.spawn = e.spawn;
        re.max_particles = e.max_particles;
        re.renderer = e.renderer;
        for (std::size_t m = 0; m < e.modules.size(); ++m) {
            const auto& mod = e.modules[m];
            // Disabled modules are dropped here, while disabled emitters are kept with their flag.
            // `m` counts the dropped ones too: with module 1 of three disabled, the kept indexes
            // are 0 and 2.
            if (mod.enabled) re.modules.push_back({m, mod.id, mod.kind, mod.phase, mod.inputs});
        }
        // The phase enumeration is declared in execution order.
        std::stable_sort(re.modules.begin(), re.modules.end(),
                         [](const RuntimeVfxModule& a, const RuntimeVfxModule& b) { return a.phase < b.phase; });
        out.emitters.push_back(std::move(re));
    }
    return out;
}

// Entries are joined by a comma and a space, and an empty list gives `SceneGraphError {
// diagnostics: [] }`. Line breaks inside a text come out escaped by `quoted`, so the result stays
// on one line.
std::string scene_graph_error_debug_string(const std::vector<SceneGraphDiagnosticText>& diagnostics) {
    std::string out = "SceneGraphError { diagnostics: [";
    for (std::size_t i = 0; i < diagnostics.size(); ++i) {
        const auto& d = diagnostics[i];
        if (i > 0) out += ", ";
        out +=
            "SceneDiagnostic { path: " + quoted(d.path) + ", message: " + quoted(d.message) + ", help: " + quoted(d.help) + " }";
    }
    return out + "] }";
}

}  // namespace kelvo::overlay_dsl
