/*
 * Builds the runtime configuration from a validated document, its resolved glTF assets and the
 * user's parameter overrides. build_runtime_config first fills the asset table, then resolves the
 * document's parameters and those of each system through resolve_parameter, which uses
 * convert_parameter_value to type defaults and overrides alike. Two kinds of trouble are kept
 * apart: findings about the document fail the build, while refused or unknown overrides are only
 * recorded in the configuration. The set of used override keys is shared by all parameters and has
 * to be complete before unknown keys can be told.
 */
#include "kelvo/overlay_dsl/runtime_config.h"

namespace kelvo::overlay_dsl {
namespace {

// Gives a neutral value of the right shape: zeros for numbers and vectors, white for a color, and
// an empty text for Text, Select and AssetRef. An empty asset id is also what
// convert_parameter_value accepts as no reference.
RuntimeParameterValue type_default(ParameterType t) {
    switch (t) {
        case ParameterType::Number: return {t, 0.0};
        case ParameterType::Integer: return {t, std::int64_t{0}};
        case ParameterType::Boolean: return {t, false};
        case ParameterType::Color: return {t, std::string("#FFFFFF")};
        case ParameterType::Vec2: return {t, std::vector<double>(2, 0.0)};
        case ParameterType::Vec3: return {t, std::vector<double>(3, 0.0)};
        case ParameterType::Vec4: return {t, std::vector<double>(4, 0.0)};
        case ParameterType::Text:
        case ParameterType::Select:
        case ParameterType::AssetRef: break;
    }
    return {t, std::string()};
}

// The value must hold an integer or a double; std::get throws for other forms, so call it only
// after matches_type has accepted a numeric type.
double as_double(const ParameterValue& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v.value)) return static_cast<double>(*i);
    return std::get<double>(v.value);
}

}  // namespace

ParameterValue RuntimeParameterValue::to_parameter_value() const {
    struct To {
        ParameterValue operator()(double d) const { return ParameterValue::number(d); }
        ParameterValue operator()(std::int64_t i) const { return ParameterValue::integer(i); }
        ParameterValue operator()(bool b) const { return ParameterValue::boolean(b); }
        ParameterValue operator()(const std::string& s) const { return ParameterValue::text(s); }
        // Vector components are stored as doubles, so a Vec2 written as [1, 2] comes back as a
        // list of two numbers, not integers.
        ParameterValue operator()(const std::vector<double>& v) const {
            ParameterValue::List list;
            for (double d : v) list.push_back(ParameterValue::number(d));
            return {std::move(list)};
        }
    };
    return std::visit(To{}, value);
}

std::vector<std::string> OverlayRuntimeConfig::ignored_override_keys() const {
    std::vector<std::string> keys;
    for (const auto& i : override_issues) keys.push_back(i.key);
    return keys;
}

// A parameter "speed" of system "clock" gets the key "systems.clock.parameters.speed"; at document
// level it is just "speed". Overrides are looked up by this exact text, so changing the form
// orphans stored ones.
std::string override_key(const std::optional<std::string>& system_id, const std::string& parameter_id) {
    return system_id ? "systems." + *system_id + ".parameters." + parameter_id : parameter_id;
}

tl::expected<RuntimeParameterValue, ParameterIssue> convert_parameter_value(ParameterType type, const ParameterValue& value,
                                                                            const AssetTable& assets) {
    // The std::get calls and the as_text dereferences below rely on this check having established
    // the value's form.
    if (!matches_type(value, type)) return tl::unexpected(ParameterIssue{ParameterIssue::Kind::TypeMismatch, type, {}});
    switch (type) {
        case ParameterType::Number: return RuntimeParameterValue{type, as_double(value)};
        case ParameterType::Integer: return RuntimeParameterValue{type, std::get<std::int64_t>(value.value)};
        case ParameterType::Boolean: return RuntimeParameterValue{type, std::get<bool>(value.value)};
        case ParameterType::Vec2:
        case ParameterType::Vec3:
        case ParameterType::Vec4: {
            std::vector<double> out;
            for (const auto& item : std::get<ParameterValue::List>(value.value)) out.push_back(as_double(item));
            return RuntimeParameterValue{type, std::move(out)};
        }
        case ParameterType::AssetRef: {
            const std::string& id = *value.as_text();
            // An empty id passes as no asset; any other must be in the table, which therefore has
            // to be filled before parameters are converted.
            if (!id.empty() && !assets.contains(id)) {
                return tl::unexpected(ParameterIssue{ParameterIssue::Kind::MissingAsset, type, id});
            }
            return RuntimeParameterValue{type, id};
        }
        case ParameterType::Text:
        case ParameterType::Color:
        case ParameterType::Select: break;
    }
    return RuntimeParameterValue{type, *value.as_text()};
}

// The label says which value is at fault. With "default" and a Vec2 parameter the message reads
// "default value does not match parameter type Vec2".
OverlayDslDiagnostic parameter_issue_diagnostic(const OverlayParameter& parameter, const std::string& label,
                                                const ParameterIssue& issue) {
    const std::string path = "parameters." + parameter.id;
    switch (issue.kind) {
        case ParameterIssue::Kind::UnknownParameter:
            return {path, label + " references an unknown parameter", "change the parameter id or remove this value"};
        case ParameterIssue::Kind::TypeMismatch:
            return {path, label + " value does not match parameter type " + std::string(display_name(issue.type)),
                    "change the value or the parameter type"};
        case ParameterIssue::Kind::MissingAsset: break;
    }
    return {path, label + " asset reference '" + issue.asset_id + "' does not exist",
            "add the asset to assets or change the asset reference"};
}

// Works out the fallback first, then lets a valid override win over it. A refused override becomes
// an issue and the fallback is used, but a bad default becomes a finding, which fails the build
// even if a valid override exists. Returns nothing only for a required parameter left without a
// value.
std::optional<ResolvedParameter> resolve_parameter(const std::optional<std::string>& system_id, const OverlayParameter& p,
                                                   const ParameterOverrides& overrides, const AssetTable& assets,
                                                   std::set<std::string, std::less<>>& used_keys,
                                                   std::vector<OverrideIssue>& override_issues, Findings& findings) {
    // The initializers are positional, so their order must follow the member order of
    // ResolvedParameter.
    ResolvedParameter r{
        p.range,    override_key(system_id, p.id), p.id,  p.label, p.options, system_id, p.description, {}, {}, std::nullopt,
        p.required, FallbackKind::Missing,         p.type};
    if (p.default_value) {
        auto v = convert_parameter_value(p.type, *p.default_value, assets);
        if (v) {
            r.fallback = std::move(*v);
            r.fallback_kind = FallbackKind::Default;
        } else {
            findings.push_back(parameter_issue_diagnostic(p, "default", v.error()));
        }
    } else if (p.type == ParameterType::Select && !p.options.empty()) {
        if (const auto* text = p.options.front().value.as_text()) {
            r.fallback = RuntimeParameterValue{p.type, *text};
            r.fallback_kind = FallbackKind::FirstOption;
        } else {
            findings.push_back(
                parameter_issue_diagnostic(p, "first option", {ParameterIssue::Kind::TypeMismatch, ParameterType::Select, {}}));
        }
    } else if (!p.required) {
        r.fallback = type_default(p.type);
        r.fallback_kind = FallbackKind::TypeDefault;
    }

    if (auto it = overrides.find(r.key); it != overrides.end()) {
        used_keys.insert(r.key);  // a refused override was still meant for this parameter
        auto v = convert_parameter_value(p.type, it->second, assets);
        if (v) {
            r.value = std::move(*v);
            // The source holds either the override's key or, further down, the kind of fallback
            // used.
            r.source.from = r.key;
            return r;
        }
        override_issues.push_back({r.key, v.error()});
    }
    if (r.fallback) {
        r.value = *r.fallback;
        // Required parameters get here without a fallback when no default was given or when it was
        // refused; a refused one thus yields two findings.
        r.source.from = r.fallback_kind;
    } else if (p.required) {
        findings.push_back({"parameters." + p.id, "required parameter has no default or valid override",
                            "add a default value to the overlay definition or persist a valid project override"});
        return std::nullopt;
    } else {
        // Reached only when the default or first option was refused. A finding is already
        // recorded, so the value merely lets the remaining parameters be checked.
        r.value = type_default(p.type);
        r.source.from = FallbackKind::TypeDefault;
    }
    return r;
}

tl::expected<OverlayRuntimeConfig, OverlayDslValidationError> build_runtime_config(
    const OverlayDslDocument& document, const std::vector<ResolvedGltfAsset>& resolved_assets,
    const ParameterOverrides& overrides) {
    if (auto valid = validate_document(document); !valid) return tl::unexpected(std::move(valid.error()));
    Findings findings;
    // Recorded rather than returned, so the user sees it together with the parameter findings.
    if (document.schema_version != 1) {
        findings.push_back({"schema_version",
                            "unsupported schema version " + std::to_string(document.schema_version) + "; expected 1",
                            "set schema_version to 1 or migrate the preset before building runtime config"});
    }
    OverlayRuntimeConfig config;
    config.metadata = document.metadata;
    config.schema_version = document.schema_version;
    AssetTable assets;
    for (const auto& a : document.assets) {
        RuntimeAsset ra{a.id, a.name, a.kind, std::nullopt};
        if (std::holds_alternative<GltfAsset>(a.kind)) {
            // The first resolved asset with the same id is taken; without a match gltf stays empty
            // and no finding is added.
            for (const auto& r : resolved_assets) {
                if (r.id == a.id) {
                    ra.gltf = r;
                    break;
                }
            }
        }
        config.assets.push_back(std::move(ra));
        // The table points into document.assets and is used only during this call, while the
        // document is alive.
        assets[a.id] = &a;
    }
    std::set<std::string, std::less<>> used;
    for (const auto& p : document.parameters) {
        if (auto r = resolve_parameter(std::nullopt, p, overrides, assets, used, config.override_issues, findings)) {
            config.parameters.push_back(std::move(*r));
        }
    }
    config.layers = runtime_layers(document.layers);
    for (std::size_t i = 0; i < document.systems.size(); ++i) {
        const auto& system = document.systems[i];
        std::vector<ResolvedParameter> own;
        for (const auto& p : system.parameters) {
            if (auto r = resolve_parameter(system.id, p, overrides, assets, used, config.override_issues, findings)) {
                own.push_back(std::move(*r));
            }
        }
        // Copies the system's parameters into the flat list before own is moved into the system on
        // the next line; swapping the two would append nothing. The flat list thus holds the
        // document's parameters first, then those of the systems in order.
        config.parameters.insert(config.parameters.end(), own.begin(), own.end());
        config.systems.push_back(runtime_system(system, i, std::move(own), document.timelines));
    }
    // Has to follow all resolve_parameter calls, since a key not yet marked as used would be
    // reported as unknown.
    for (const auto& [key, value] : overrides) {
        if (!used.contains(key)) config.override_issues.push_back({key, {ParameterIssue::Kind::UnknownParameter, {}, {}}});
    }
    // From here on the build succeeds, with any override issues carried in the returned
    // configuration.
    if (!findings.empty()) return tl::unexpected(OverlayDslValidationError{std::move(findings)});
    if (document.layout) {
        // Validation ran the same checks, so findings here leave the configuration without a layout.
        if (auto layout = resolve_layout(*document.layout); auto* resolved = std::get_if<ResolvedLayout>(&layout)) {
            config.layout = std::move(*resolved);
        }
    }
    return config;
}

}  // namespace kelvo::overlay_dsl
