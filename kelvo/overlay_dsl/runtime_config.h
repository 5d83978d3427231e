#pragma once
// A document together with a project's parameter overrides, resolved to one typed value per
// parameter with the place the value came from. Overrides never fail the build: refused ones and
// ones naming no parameter are listed as override issues.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/result.h"
#include "kelvo/overlay_dsl/asset_refs.h"
#include "kelvo/overlay_dsl/layout_checks.h"
#include "kelvo/overlay_dsl/runtime_layers.h"
#include "kelvo/overlay_dsl/validation.h"

namespace kelvo::overlay_dsl {

using ParameterOverrides = std::map<std::string, ParameterValue>;

struct RuntimeParameterValue {
    ParameterType type = ParameterType::Number;
    // number: double; integer: int64; boolean: bool; text, color, select, asset_ref: text;
    // vec2/3/4: 2, 3 or 4 doubles.
    std::variant<double, std::int64_t, bool, std::string, std::vector<double>> value = 0.0;
    ParameterValue to_parameter_value() const;
    bool operator==(const RuntimeParameterValue&) const = default;
};

enum class FallbackKind : std::uint8_t { Default, FirstOption, TypeDefault, Missing };

struct ParameterValueSource {
    // The project override with its key, or the document fallback of a kind.
    std::variant<std::string, FallbackKind> from;
    bool is_override() const { return from.index() == 0; }
    bool operator==(const ParameterValueSource&) const = default;
};

struct ParameterIssue {
    enum class Kind : std::uint8_t { UnknownParameter, TypeMismatch, MissingAsset };
    Kind kind = Kind::UnknownParameter;
    ParameterType type = ParameterType::Number;  // TypeMismatch
    std::string asset_id;                        // MissingAsset
    bool operator==(const ParameterIssue&) const = default;
};

struct OverrideIssue {
    std::string key;
    ParameterIssue issue;
    bool operator==(const OverrideIssue&) const = default;
};

struct ResolvedParameter {
    std::optional<NumericRange> range;
    std::string key;
    std::string id;
    std::string label;
    std::vector<ParameterOption> options;
    std::optional<std::string> system_id;
    std::optional<std::string> description;
    ParameterValueSource source;
    RuntimeParameterValue value;
    std::optional<RuntimeParameterValue> fallback;
    bool required = false;
    FallbackKind fallback_kind = FallbackKind::Missing;
    ParameterType type = ParameterType::Number;
    bool operator==(const ResolvedParameter&) const = default;
};

struct RuntimeAsset {
    std::string id;
    std::optional<std::string> name;
    OverlayAssetKind kind;
    std::optional<ResolvedGltfAsset> gltf;  // the matching resolution of a glTF asset
};

struct OverlayRuntimeConfig {
    OverlayMetadata metadata;
    std::vector<RuntimeAsset> assets;
    std::vector<ResolvedParameter> parameters;  // the document's, then each system's
    std::vector<RuntimeLayer> layers;
    std::vector<RuntimeVfxSystem> systems;
    std::vector<OverrideIssue> override_issues;
    std::optional<ResolvedLayout> layout;
    std::uint32_t schema_version = 0;

    // The keys of overrides that were refused or name no parameter, in issue order.
    std::vector<std::string> ignored_override_keys() const;
};

using AssetTable = std::map<std::string, const OverlayAsset*, std::less<>>;

// "systems.<system id>.parameters.<id>" for a system's parameter, else the parameter's id.
std::string override_key(const std::optional<std::string>& system_id, const std::string& parameter_id);

tl::expected<RuntimeParameterValue, ParameterIssue> convert_parameter_value(ParameterType type, const ParameterValue& value,
                                                                            const AssetTable& assets);
OverlayDslDiagnostic parameter_issue_diagnostic(const OverlayParameter& parameter, const std::string& label,
                                                const ParameterIssue& issue);
std::optional<ResolvedParameter> resolve_parameter(const std::optional<std::string>& system_id, const OverlayParameter& parameter,
                                                   const ParameterOverrides& overrides, const AssetTable& assets,
                                                   std::set<std::string, std::less<>>& used_keys,
                                                   std::vector<OverrideIssue>& override_issues, Findings& findings);

tl::expected<OverlayRuntimeConfig, OverlayDslValidationError> build_runtime_config(
    const OverlayDslDocument& document, const std::vector<ResolvedGltfAsset>& resolved_assets,
    const ParameterOverrides& overrides);

}  // namespace kelvo::overlay_dsl
