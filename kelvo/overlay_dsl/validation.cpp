/*
 * Checks a parsed document and gathers its findings in one list instead of stopping at the first.
 * validate_document first collects the ids of every record kind, then walks the records and tests
 * their references against those sets, so a reference may point forward in the document. The order
 * of the checks is the order of the findings. Lookup tables hold pointers into the document and
 * live only for the duration of the call. Each finding carries a path, a message and a hint.
 */
#include "kelvo/overlay_dsl/validation.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <set>
#include <unordered_map>

#include "core/text_helpers.h"
#include "kelvo/overlay_dsl/keyframe_targets.h"
#include "kelvo/overlay_dsl/layout_checks.h"
#include "kelvo/overlay_dsl/vfx_checks.h"

namespace kelvo::overlay_dsl {
namespace {

using corvanta::is_blank;

// NaN fails both tests; the finiteness test is what keeps out positive infinity. Zero is refused.
bool positive_finite(double x) { return std::isfinite(x) && x > 0.0; }

// Works for every asset kind as long as each alternative has a uri member. The lambda spells out
// its reference return type because a deduced one would return a copy, and the function would then
// hand out a reference to a dead temporary.
const std::string& asset_uri(const OverlayAsset& a) {
    return std::visit([](const auto& k) -> const std::string& { return k.uri; }, a.kind);
}

// Shortest round-trip digits, never with an exponent.
std::string seconds_text(double t) {
    // Fixed notation can get long: the largest double has 309 digits before the point, and the
    // smallest positive one takes 326 characters, so 400 leaves room for a sign too.
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, t, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

// The clip's timing, its target's existence and each keyframe's time, uniqueness, target, value,
// easing and target grammar.
void validate_clip(const std::string& c, const TimelineClip& clip, double timeline_duration, const IdSet& layer_ids,
                   const IdSet& system_ids, const IdSet& parameter_ids, const IdSet& transition_ids,
                   const ClipTargetTables& targets, Findings& out) {
    check_layer_timing(c, clip.start_seconds, clip.duration_seconds, std::nullopt, out);
    // Ending exactly with the timeline is allowed: start 2 and duration 3 fit a timeline of 5,
    // start 2.5 does not. With a NaN operand the comparison is false and adds nothing; a NaN
    // timeline duration gets its own finding in validate_document.
    if (clip.start_seconds + clip.duration_seconds > timeline_duration) {
        out.push_back({c + ".duration_seconds", "clip extends past the timeline duration",
                       "shorten the clip or increase timeline duration_seconds"});
    }
    // At most one branch can report, since the variant holds one alternative. A layer target that
    // exists fails the first condition and then gets null from the other two get_if calls.
    if (const auto* l = std::get_if<LayerTarget>(&clip.target); l && !layer_ids.contains(l->layer)) {
        out.push_back(
            {c + ".layer", "target layer '" + l->layer + "' does not exist", "add the layer or change the clip target"});
    } else if (const auto* s = std::get_if<SystemTarget>(&clip.target); s && !system_ids.contains(s->system)) {
        out.push_back(
            {c + ".system", "target system '" + s->system + "' does not exist", "add the system or change the clip target"});
    } else if (const auto* p = std::get_if<ParameterTarget>(&clip.target); p && !parameter_ids.contains(p->parameter)) {
        out.push_back({c + ".parameter", "target parameter '" + p->parameter + "' does not exist",
                       "add the parameter or change the clip target"});
    }
    // Lives for one clip, so the same target and time in two clips is no duplicate. The views
    // point into the clip's keyframes, which stay unchanged here. Raw bits also keep NaN usable as
    // a key: NaN compared as a double would break the ordering a set depends on.
    std::set<std::pair<std::string_view, std::uint64_t>> seen;
    for (std::size_t k = 0; k < clip.keyframes.size(); ++k) {
        const auto& kf = clip.keyframes[k];
        const std::string path = c + ".keyframes[" + std::to_string(k) + "]";
        // Times are relative to the clip and both ends are inside. In a clip starting at 10 and
        // lasting 4, a keyframe at 4 passes and one at 12 is reported.
        if (!std::isfinite(kf.time_seconds) || kf.time_seconds < 0.0 || kf.time_seconds > clip.duration_seconds) {
            out.push_back({path + ".time_seconds", "keyframe time must be inside the clip",
                           "set time_seconds between 0 and the clip duration"});
        }
        // Times compare by bit pattern, so 0 and -0 are different keys.
        if (!seen.insert({kf.target, std::bit_cast<std::uint64_t>(kf.time_seconds)}).second) {
            out.push_back({path,
                           "duplicate keyframe for target '" + kf.target + "' at " + seconds_text(kf.time_seconds) + " seconds",
                           "keep one keyframe per target at each timestamp"});
        }
        // No check ends the loop body early, so one keyframe can yield several findings, such as a
        // bad time and a blank target.
        if (is_blank(kf.target)) {
            out.push_back(
                {path + ".target", "keyframe target is required", "set target to a transform, opacity, or parameter path"});
        }
        check_json_numbers_finite(path + ".value", kf.value, out);
        validate_easing(path, kf.easing, transition_ids, out);
        // The clip's target is passed along with the keyframe, together with the tables that lead
        // from an id to its record.
        check_keyframe_target(path, clip.target, kf, targets, out);
    }
}

}  // namespace

// Shared by keyframes and transition presets; owner is the path of the record that holds the
// easing. Kinds other than the two below carry no data and pass without a finding.
void validate_easing(const std::string& owner, const Easing& easing, const IdSet& transition_ids, Findings& out) {
    if (easing.kind == EasingKind::CubicBezier) {
        const auto& b = easing.bezier;
        if (!std::isfinite(b.x1) || !std::isfinite(b.y1) || !std::isfinite(b.x2) || !std::isfinite(b.y2)) {
            out.push_back({owner + ".easing", "cubic bezier control points must be finite",
                           "replace NaN or infinity with finite control point values"});
        }
        // Written as a negated range test so that NaN fails it: a NaN x1 gives both this finding
        // and the one above, a NaN y1 only the one above. The y values have no limit, so 1.7 is
        // accepted as overshoot. Keeping x within 0 to 1 gives the curve a single y for each
        // moment in time.
        if (!(b.x1 >= 0.0f && b.x1 <= 1.0f && b.x2 >= 0.0f && b.x2 <= 1.0f)) {
            out.push_back({owner + ".easing", "cubic bezier x control points must be between 0 and 1",
                           "set x1 and x2 to values from 0.0 to 1.0"});
        }
    } else if (easing.kind == EasingKind::Transition) {
        const std::string& id = easing.transition.transition;
        // A blank id is reported as absent and not also as unknown.
        if (is_blank(id)) {
            out.push_back({owner + ".easing.transition", "transition reference is required",
                           "set transition to an id from the document transitions list"});
        } else if (!transition_ids.contains(id)) {
            out.push_back({owner + ".easing.transition", "transition '" + id + "' does not exist",
                           "add the transition preset or use an inline easing curve"});
        }
    }
}

// Succeeds only when no check has added a finding. A wrong schema version does not end the run;
// the remaining checks still report.
tl::expected<void, OverlayDslValidationError> validate_document(const OverlayDslDocument& doc) {
    Findings out;
    if (doc.schema_version != 1) {
        out.push_back({"schema_version", "unsupported schema version " + std::to_string(doc.schema_version) + "; expected 1",
                       "set schema_version to 1 or migrate the preset before importing it"});
    }
    if (is_blank(doc.metadata.name)) {
        out.push_back({"metadata.name", "overlay name is required", "add a non-empty metadata.name value"});
    }
    check_ids("assets", doc.assets, out);
    check_ids("parameters", doc.parameters, out);
    check_ids("transitions", doc.transitions, out);
    check_ids("layers", doc.layers, out);
    check_ids("timelines", doc.timelines, out);
    check_ids("systems", doc.systems, out);

    // The id sets must be complete before the record checks below. They also take in ids that are
    // blank or repeated, so a reference to a repeated id still resolves.
    IdSet asset_ids;
    for (const auto& a : doc.assets) asset_ids.insert(a.id);
    IdSet transition_ids;
    for (const auto& t : doc.transitions) transition_ids.insert(t.id);
    IdSet parameter_ids;
    for (const auto& p : doc.parameters) parameter_ids.insert(p.id);
    IdSet layer_ids;
    for (const auto& l : doc.layers) layer_ids.insert(l.id);
    IdSet system_ids;
    for (const auto& s : doc.systems) system_ids.insert(s.id);
    AssetsById assets_by_id;
    for (const auto& a : doc.assets) assets_by_id[a.id] = &a;  // a later duplicate replaces an earlier one
    ClipTargetTables clip_targets;                             // a later record with the same id replaces an earlier one
    for (const auto& l : doc.layers) clip_targets.layers[l.id] = &l;
    for (const auto& s : doc.systems) clip_targets.systems[s.id] = &s;
    for (const auto& p : doc.parameters) clip_targets.parameters[p.id] = &p;
    IdSet timeline_ids;
    IdSetsByTimeline marker_ids_by_timeline;
    for (const auto& t : doc.timelines) {
        timeline_ids.insert(t.id);
        auto& markers = marker_ids_by_timeline[t.id];  // a later timeline with the same id replaces an earlier one
        // For a repeated id the lookup returns the earlier timeline's set. Without clearing, two
        // timelines "intro" with markers "a" and "b" would end up with both names instead of just
        // "b".
        markers.clear();
        for (const auto& m : t.markers) markers.insert(m.id);
    }

    for (std::size_t i = 0; i < doc.assets.size(); ++i) {
        if (is_blank(asset_uri(doc.assets[i]))) {
            out.push_back({"assets[" + std::to_string(i) + "].uri", "asset uri is required",
                           "point the asset at a bundled relative path or supported external uri"});
        }
    }
    // The layout is optional. Its checks return a list of their own, which is appended here to
    // keep the findings in order.
    if (doc.layout) {
        Findings layout = validate_layout(*doc.layout);
        out.insert(out.end(), std::make_move_iterator(layout.begin()), std::make_move_iterator(layout.end()));
    }
    for (std::size_t i = 0; i < doc.parameters.size(); ++i) {
        validate_parameter("parameters[" + std::to_string(i) + "]", doc.parameters[i], asset_ids, out);
    }
    for (std::size_t i = 0; i < doc.transitions.size(); ++i) {
        const auto& t = doc.transitions[i];
        const std::string path = "transitions[" + std::to_string(i) + "]";
        // Leaving the name out is fine; a name that is present but blank is reported.
        if (t.name && is_blank(*t.name)) {
            out.push_back(
                {path + ".name", "transition name cannot be empty", "remove name or use a short label for the transition"});
        }
        // A preset may not refer to another preset, even an existing one. References therefore
        // never chain or form a cycle, and a keyframe's transition leads to a curve in one step.
        if (t.easing.kind == EasingKind::Transition) {
            out.push_back({path + ".easing", "transition presets must use an inline easing curve",
                           "set easing to linear, ease_out, cubic_bezier, or another built-in curve"});
        } else {
            validate_easing(path, t.easing, transition_ids, out);
        }
    }
    const LayerTables tables{layer_ids, system_ids, parameter_ids, asset_ids, assets_by_id};
    for (std::size_t i = 0; i < doc.layers.size(); ++i) validate_layer(i, doc.layers[i], tables, out);
    for (std::size_t i = 0; i < doc.timelines.size(); ++i) {
        const auto& t = doc.timelines[i];
        const std::string path = "timelines[" + std::to_string(i) + "]";
        // A bad duration does not skip the clips and markers below. With a duration of 0, a clip
        // from 0 to 2 is reported as well for running past the end.
        if (!positive_finite(t.duration_seconds)) {
            out.push_back({path + ".duration_seconds", "timeline duration must be positive",
                           "set duration_seconds to a positive finite number"});
        }
        if (!positive_finite(t.fps)) {
            out.push_back({path + ".fps", "timeline fps must be positive", "set fps to a positive finite number"});
        }
        // Called with this timeline's clips alone, so clip ids are not compared across timelines;
        // the same goes for the markers below.
        check_ids(path + ".clips", t.clips, out);
        for (std::size_t j = 0; j < t.clips.size(); ++j) {
            validate_clip(path + ".clips[" + std::to_string(j) + "]", t.clips[j], t.duration_seconds, layer_ids, system_ids,
                          parameter_ids, transition_ids, clip_targets, out);
        }
        check_ids(path + ".markers", t.markers, out);
        for (std::size_t j = 0; j < t.markers.size(); ++j) {
            const double at = t.markers[j].time_seconds;
            // Both ends are inside; a NaN duration leaves only the first two tests able to fire.
            if (!std::isfinite(at) || at < 0.0 || at > t.duration_seconds) {
                out.push_back({path + ".markers[" + std::to_string(j) + "].time_seconds",
                               "marker time must be inside the timeline",
                               "set time_seconds between 0 and the timeline duration"});
            }
        }
    }
    // Systems come last and are the only records given the timeline ids and each timeline's marker
    // ids.
    const SystemTables system_tables{assets_by_id, asset_ids, parameter_ids, timeline_ids, marker_ids_by_timeline};
    for (std::size_t i = 0; i < doc.systems.size(); ++i) validate_vfx_system(i, doc.systems[i], system_tables, out);
    if (out.empty()) return {};
    return tl::unexpected(OverlayDslValidationError{std::move(out)});
}

// Runs the complete validation and discards the findings. A caller that also wants the messages
// should call validate_document once instead of both.
bool is_valid_document(const OverlayDslDocument& document) { return validate_document(document).has_value(); }

}  // namespace kelvo::overlay_dsl
