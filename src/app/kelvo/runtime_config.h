#pragma once
// What the Kelvo inspector reads of an overlay's runtime configuration, and the seam that builds
// it. The Kelvo library installs its builder at start-up; until then (and in tests) a builder is
// set by hand, and without one every overlay reads as a configuration that cannot be built.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <vector>

#include "app/pending_types.h"
#include "compositor/overlay_records/kelvo_records.h"

namespace corvanta::app::kelvo {

enum class ParameterType : std::uint8_t { Number, Integer, Boolean, Text, Color, Select, Vec2, Vec3, Vec4, AssetRef };

struct NumericRange {
    std::optional<double> min, max, step;
};

struct ParameterOption {
    std::string label;
    KelvoParameterValue value;
};

enum class ParameterValueSource : std::uint8_t { Override, Definition };

struct ResolvedParameter {
    std::string key;  // the override key: the id, or "systems.<system>.parameters.<id>"
    std::string id;
    std::optional<std::string> system_id;
    std::string label;
    std::optional<std::string> description;
    ParameterType type = ParameterType::Number;
    std::optional<NumericRange> range;
    std::vector<ParameterOption> options;
    KelvoParameterValue value;  // number: double, integer: int64, boolean, else text; vectors: a list
    ParameterValueSource source = ParameterValueSource::Definition;
};

struct OverrideIssue {
    std::string key;
    std::string message;
};

// A constant input or one bound to telemetry or an expression.
struct RuntimeInput {
    bool bound = false;
};
struct RuntimeEmitter {
    std::vector<RuntimeInput> inputs, renderer_inputs;
    std::vector<std::map<std::string, RuntimeInput>> module_inputs;
};
struct RuntimeVfxSystem {
    std::vector<RuntimeEmitter> emitters;
};
struct RuntimeLayer {
    std::vector<std::string> bindings;  // the bound property names
};

struct OverlayRuntimeConfig {
    std::vector<ResolvedParameter> parameters;
    std::vector<RuntimeLayer> layers;
    std::vector<RuntimeVfxSystem> systems;
    std::vector<OverrideIssue> override_issues;
};

struct ValidationFinding {
    std::string path, message, hint;
};
struct OverlayDslValidationError {
    std::vector<ValidationFinding> findings;
};

using RuntimeConfigResult = tl::expected<OverlayRuntimeConfig, OverlayDslValidationError>;
using RuntimeConfigBuilder = std::function<RuntimeConfigResult(const compositor::overlay_records::ProjectKelvoOverlayConfig&)>;

// Replaces the builder (an empty function restores "cannot be built").
void set_runtime_config_builder(RuntimeConfigBuilder builder);
// The configuration of one overlay from its document and its stored overrides.
[[nodiscard]] RuntimeConfigResult build_runtime_config(const compositor::overlay_records::ProjectKelvoOverlayConfig& overlay);

// Whether a layer binds a property or an emitter input is bound rather than constant.
[[nodiscard]] bool has_bound_values(const OverlayRuntimeConfig& config);

// The key of a field's draft text: overlay id, U+001F, override key.
[[nodiscard]] std::string draft_key(std::string_view overlay_id, std::string_view parameter_key);

}  // namespace corvanta::app::kelvo
