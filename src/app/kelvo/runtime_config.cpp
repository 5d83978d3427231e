/*
 * Holds one builder function for the whole program and passes overlay requests on to it, so
 * callers need only the result types. The remaining functions are pure helpers over a finished
 * configuration and its keys.
 */
#include "app/kelvo/runtime_config.h"

#include <algorithm>

namespace corvanta::app::kelvo {

namespace {

// Set once at start-up (or by a test) on the UI thread, read by the views on the same thread.
RuntimeConfigBuilder& builder() {
    // Constructed on the first call, so a caller running during another file's static
    // initialisation still finds it ready.
    static RuntimeConfigBuilder b;
    return b;
}

bool any_bound(const std::vector<RuntimeInput>& inputs) {
    return std::any_of(inputs.begin(), inputs.end(), [](const RuntimeInput& i) { return i.bound; });
}

}  // namespace

void set_runtime_config_builder(RuntimeConfigBuilder b) { builder() = std::move(b); }

RuntimeConfigResult build_runtime_config(const compositor::overlay_records::ProjectKelvoOverlayConfig& overlay) {
    // Calling an empty std::function would throw; the error returned here instead carries no
    // findings.
    if (!builder()) return tl::unexpected(OverlayDslValidationError{});
    return builder()(overlay);
}

bool has_bound_values(const OverlayRuntimeConfig& config) {
    for (const auto& layer : config.layers)
        if (!layer.bindings.empty()) return true;
    for (const auto& system : config.systems)
        for (const auto& e : system.emitters) {
            if (any_bound(e.inputs) || any_bound(e.renderer_inputs)) return true;
            for (const auto& module : e.module_inputs)
                for (const auto& [name, input] : module)
                    if (input.bound) return true;
        }
    return false;
}

// The separator keeps pairs apart: without it "a" with "bc" and "ab" with "c" would share one key.
std::string draft_key(std::string_view overlay_id, std::string_view parameter_key) {
    std::string key(overlay_id);
    key += '\x1f';
    key += parameter_key;
    return key;
}

}  // namespace corvanta::app::kelvo
