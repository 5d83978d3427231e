/*
 * Checks one particle system and appends what it finds to a shared list, without stopping at the
 * first problem. validate_vfx_system first collects the ids its parts may refer to, then passes
 * them down to the event and emitter checks, which all end in the same input check. Each function
 * receives the path of the element it looks at and extends it, so a finding names its exact place,
 * such as systems[0].events[2].source.marker. Findings follow the order of the calls, so moving a
 * check changes the order in which users see them.
 */
#include "kelvo/overlay_dsl/vfx_checks.h"

#include <cmath>

namespace kelvo::overlay_dsl {
namespace {

using corvanta::is_blank;

// Merges several lambdas into one visitor by inheriting from them all and exposing each call
// operator. std::visit then picks the lambda by the alternative's type, and an alternative without
// a matching lambda fails to compile.
template <typename... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// clang 14 (the fuzz build) does not deduce aggregates' template arguments by itself.
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// An unset input is valid and adds nothing; a set one gets the full check under the same path.
void check_optional_input(const std::string& path, const std::optional<VfxInput>& input, const IdSet& parameter_ids,
                          Findings& out) {
    if (input) validate_vfx_input(path, *input, parameter_ids, out);
}

// Source and action are checked independently, so a bad marker does not hide a missing emitter.
// The string e is the path of the event itself.
void check_event(const std::string& e, const VfxEvent& event, const VfxSystem& system, const IdSet& parameter_refs,
                 const IdSet& emitter_ids, const SystemTables& t, Findings& out) {
    // Each alternative needs a branch, so the moment source has an empty one: its moment is an
    // enum, with no name to look up.
    std::visit(
        Overloaded{
            [&](const ManualSource& s) {
                if (is_blank(s.event)) {
                    out.push_back({e + ".source.event", "manual event name is required", "set event to the host event key"});
                }
            },
            [&](const TimelineMarkerSource& s) {
                // The tests form a chain, so a marker gives at most one finding: blank id, no
                // system timeline, unknown timeline, then unknown marker. The order matters,
                // because the later tests dereference system.timeline, which is only known to be
                // set after the second one.
                const std::string path = e + ".source.marker";
                if (is_blank(s.marker)) {
                    out.push_back({path, "timeline marker id is required", "set marker to an id from the system timeline"});
                } else if (!system.timeline) {
                    out.push_back({path, "timeline marker events require a system timeline",
                                   "set system.timeline or use a manual/telemetry event source"});
                } else if (!t.timeline_ids.contains(*system.timeline)) {
                    // The missing timeline is reported once, at the system.
                } else if (const auto it = t.marker_ids_by_timeline.find(*system.timeline);
                           it == t.marker_ids_by_timeline.end() || !it->second.contains(s.marker)) {
                    // Reached when the timeline is known but has no marker set at all, or has one
                    // that lacks this id.
                    out.push_back({path, "timeline marker '" + s.marker + "' does not exist on '" + *system.timeline + "'",
                                   "add the marker to the timeline or change the event source"});
                }
            },
            [&](const TimelineMomentSource&) {},
            [&](const TelemetryThresholdSource& s) {
                validate_vfx_input(e + ".source.input", s.input, parameter_refs, out);
                // Rejects NaN as well as both infinities; zero and negative thresholds pass.
                if (!std::isfinite(s.threshold)) {
                    out.push_back({e + ".source.threshold", "threshold must be finite", "set threshold to a finite number"});
                }
            },
        },
        event.source);
    std::visit(Overloaded{
                   [&](const SpawnBurstAction& a) {
                       // This helper takes the event's path and adds ".action.emitter" itself,
                       // while the input check below needs the complete path.
                       check_emitter_reference(e, a.emitter, emitter_ids, out);
                       check_optional_input(e + ".action.count", a.count, parameter_refs, out);
                   },
                   [&](const EnableEmitterAction& a) { check_emitter_reference(e, a.emitter, emitter_ids, out); },
                   [&](const SetParameterAction& a) {
                       if (!parameter_refs.contains(a.parameter)) {
                           out.push_back({e + ".action.parameter", "parameter '" + a.parameter + "' does not exist",
                                          "add the parameter or change the event action"});
                       }
                       // Runs even when the target parameter is missing, so both problems appear
                       // in one pass.
                       validate_vfx_input(e + ".action.value", a.value, parameter_refs, out);
                   },
               },
               event.action);
}

// A template so that ribbons and trails, which are distinct types with the same members, share one
// check.
template <int Kind>
void check_strip(const std::string& r, const StripRenderer<Kind>& s, const IdSet& refs, Findings& out) {
    check_optional_input(r + ".width", s.width, refs, out);
    check_optional_input(r + ".color", s.color, refs, out);
    check_optional_input(r + ".opacity", s.opacity, refs, out);
    check_optional_input(r + ".decay_seconds", s.decay_seconds, refs, out);
    check_optional_input(r + ".lifetime_seconds", s.lifetime_seconds, refs, out);
    // Tests only whether both are present, not their values, so equal values conflict too. Each
    // has already been checked on its own above.
    if (s.decay_seconds && s.lifetime_seconds) {
        out.push_back({r + ".decay_seconds", "decay_seconds conflicts with lifetime_seconds",
                       "use decay_seconds for new overlays or lifetime_seconds as the legacy alias, not both"});
    }
}

bool names_a_parameter(std::string_view input_name) {
    constexpr std::string_view suffix = "_parameter";
    // The suffix has 10 characters, so "color_parameter" and the bare "_parameter" match, while
    // "parameter" with its 9 does not.
    return input_name.size() >= 10 && input_name.ends_with(suffix);
}

void check_emitter(const std::string& m, const VfxEmitter& emitter, const IdSet& refs, const SystemTables& t, Findings& out) {
    // An unset limit passes; only an explicit zero is reported, since the type is unsigned and
    // cannot be negative.
    if (emitter.max_particles && *emitter.max_particles == 0) {
        out.push_back({m + ".max_particles", "max_particles must be greater than zero",
                       "set max_particles to a positive value or omit it"});
    }
    // Both spawn inputs are checked whatever the mode, so a faulty burst count is reported on a
    // continuous emitter too.
    check_optional_input(m + ".spawn.rate", emitter.spawn.rate, refs, out);
    check_optional_input(m + ".spawn.burst_count", emitter.spawn.burst_count, refs, out);
    if (emitter.renderer) {
        const std::string r = m + ".renderer";
        std::visit(Overloaded{
                       [&](const SpriteRenderer& s) {
                           check_optional_input(r + ".size", s.size, refs, out);
                           check_optional_input(r + ".color", s.color, refs, out);
                       },
                       [&](const RibbonRenderer& s) { check_strip(r, s, refs, out); },
                       [&](const TrailRenderer& s) { check_strip(r, s, refs, out); },
                       [&](const MeshRenderer& s) {
                           // The mesh asset is looked up in the map of assets by id rather than in
                           // the plain id set, because its class has to be checked along with its
                           // existence.
                           check_asset_reference(r + ".asset", s.asset, AssetClass::Gltf, t.assets_by_id, out);
                           check_optional_input(r + ".scale", s.scale, refs, out);
                           check_optional_input(r + ".color", s.color, refs, out);
                       },
                   },
                   *emitter.renderer);
    }
    // Module ids are checked per emitter, so two emitters may each have a module with the same id.
    check_ids(m + ".modules", emitter.modules, out);
    for (std::size_t k = 0; k < emitter.modules.size(); ++k) {
        const auto& module = emitter.modules[k];
        // The index, not the module's id, goes into the path, so it stays exact when an id is
        // blank or repeated: for example systems[0].emitters[1].modules[2].
        const std::string d = m + ".modules[" + std::to_string(k) + "]";
        if (is_blank(module.kind)) {
            out.push_back({d + ".kind", "module kind is required", "set kind to the runtime module key"});
        }
        for (const auto& [name, input] : module.inputs) {  // std::map: ascending byte order
            const std::string path = d + ".inputs." + name;
            validate_vfx_input(path, input, refs, out);
            // Skips ordinary inputs and bindings. A binding's source was already checked in the
            // call above, and std::get on the next line would throw for an input that does not
            // hold a literal.
            if (!names_a_parameter(name) || input.is_binding()) continue;
            const auto* text = std::get<ParameterValue>(input.form).as_text();
            // Only a text literal can name a parameter; other literals are left alone here. With
            // "size_parameter" set to "radius", the id "radius" must be in refs.
            if (text && !refs.contains(*text)) {
                out.push_back(
                    {path, "parameter reference '" + *text + "' does not exist", "add the parameter or change the module input"});
            }
        }
    }
}

}  // namespace

// An input is either a literal or a binding. A literal only needs finite numbers and ends the
// check at once; a binding has its source, fallback and remap checked in turn, each optional part
// only when present.
void validate_vfx_input(const std::string& path, const VfxInput& input, const IdSet& parameter_ids, Findings& out) {
    const auto* binding = std::get_if<VfxInputBinding>(&input.form);
    if (!binding) {
        check_json_numbers_finite(path, std::get<ParameterValue>(input.form), out);
        return;
    }
    check_binding_source(path, binding->source, parameter_ids, out);
    if (binding->fallback) check_json_numbers_finite(path + ".fallback", *binding->fallback, out);
    if (const auto& r = binding->remap) {
        // One finding covers all four endpoints, however many of them are not finite.
        if (!std::isfinite(r->input_min) || !std::isfinite(r->input_max) || !std::isfinite(r->output_min) ||
            !std::isfinite(r->output_max)) {
            out.push_back(
                {path + ".remap", "remap values must be finite", "replace NaN or infinity with finite remap endpoints"});
        }
        // An infinite pair that is equal still gives a zero range; NaN never compares equal.
        if (r->input_min == r->input_max) {
            out.push_back(
                {path + ".remap", "remap input range cannot be zero", "set input_min and input_max to different values"});
        }
    }
}

// Expects the path of the event, not of the action, and a set with the emitters of that event's
// system only.
void check_emitter_reference(const std::string& event_path, const std::string& emitter, const IdSet& emitter_ids, Findings& out) {
    if (emitter_ids.contains(emitter)) return;
    out.push_back({event_path + ".action.emitter", "emitter '" + emitter + "' does not exist",
                   "add the emitter or change the event action"});
}

void validate_vfx_system(std::size_t i, const VfxSystem& system, const SystemTables& t, Findings& out) {
    const std::string s = "systems[" + std::to_string(i) + "]";
    // Reports an unknown timeline here, once for the system, which is why the marker checks of its
    // events stay silent about it.
    if (system.timeline && !t.timeline_ids.contains(*system.timeline)) {
        out.push_back({s + ".timeline", "timeline '" + *system.timeline + "' does not exist",
                       "add the timeline or remove the system timeline reference"});
    }
    // Written as a negated pass condition, so zero, negatives, NaN and infinity all fail together,
    // while 2.5 passes. An unset duration is fine.
    if (system.duration_seconds && !(std::isfinite(*system.duration_seconds) && *system.duration_seconds > 0.0)) {
        out.push_back({s + ".duration_seconds", "system duration must be positive",
                       "set duration_seconds to a positive finite number or omit it"});
    }
    // Works on the lists themselves, because the sets built below merge equal ids and could no
    // longer show a duplicate.
    check_ids(s + ".parameters", system.parameters, out);
    check_ids(s + ".emitters", system.emitters, out);
    check_ids(s + ".events", system.events, out);

    // A copy of the document's parameter ids extended with this system's own. Working on a copy
    // keeps one system's parameters from becoming visible to the next.
    IdSet parameter_refs = t.parameter_ids;
    for (const auto& p : system.parameters) parameter_refs.insert(p.id);
    // Collected before the events are checked, because events refer to emitters that are
    // themselves checked only later.
    IdSet emitter_ids;
    for (const auto& e : system.emitters) emitter_ids.insert(e.id);

    // Parameters come first, then events, then emitters; this sets the order of the findings
    // within a system.
    for (std::size_t j = 0; j < system.parameters.size(); ++j) {
        validate_parameter(s + ".parameters[" + std::to_string(j) + "]", system.parameters[j], t.asset_ids, out);
    }
    for (std::size_t j = 0; j < system.events.size(); ++j) {
        check_event(s + ".events[" + std::to_string(j) + "]", system.events[j], system, parameter_refs, emitter_ids, t, out);
    }
    for (std::size_t j = 0; j < system.emitters.size(); ++j) {
        check_emitter(s + ".emitters[" + std::to_string(j) + "]", system.emitters[j], parameter_refs, t, out);
    }
}

}  // namespace kelvo::overlay_dsl
