/*
 * Checks one overlay layer and appends a finding, made of a path, a message and a hint, for each
 * problem it meets. validate_layer is the entry point: it builds a path such as layers[2], checks
 * parent, transform and timing, branches on the layer's kind, then walks the parameters and
 * bindings. References are looked up in the LayerTables sets, so these must hold the ids of the
 * whole document before the first layer is checked, or a reference to a later layer would be
 * reported. The checks share no state but the caller's Findings list, which they extend and don't
 * clear, and a bad field doesn't stop the checks after it.
 */
#include "kelvo/overlay_dsl/layer_checks.h"

#include <cmath>

#include "core/text_helpers.h"
#include "kelvo/overlay_dsl/expression.h"
#include "kelvo/overlay_dsl/telemetry_contract.h"

namespace kelvo::overlay_dsl {
namespace {

// The finiteness test is there for infinity, which would pass x > 0; NaN fails both tests. Float
// arguments widen to double without changing value.
bool positive_finite(double x) { return std::isfinite(x) && x > 0.0; }

// Both projection types carry their own near and far, so each branch checks its size field and
// copies the planes out; the plane rules below are then written once for both.
void check_camera(const std::string& p, const CameraProjection& projection, Findings& out) {
    float near = 0.0f;
    float far = 0.0f;
    if (const auto* o = std::get_if<OrthographicProjection>(&projection)) {
        validate_positive(p + ".height", o->height, out);
        near = o->near;
        far = o->far;
    } else {
        const auto& v = std::get<PerspectiveProjection>(projection);
        validate_positive(p + ".fov_degrees", v.fov_degrees, out);
        near = v.near;
        far = v.far;
    }
    validate_positive(p + ".near", near, out);
    validate_positive(p + ".far", far, out);
    // Compares the planes only when both are finite, so a NaN or infinite plane adds no ordering
    // finding. Equal planes count as an error: near 1 and far 1 is reported, near 0.1 and far 1 is
    // not. The finding sits on the projection itself, since either field could be the one to
    // change.
    if (std::isfinite(near) && std::isfinite(far) && near >= far) {
        out.push_back({p, "far clip plane must be greater than near clip plane", "increase far or decrease near"});
    }
}

// Each branch checks the fields its light type has. The last branch uses std::get without a test,
// which holds as long as RectAreaLight is the one alternative left; a new light type needs its own
// branch before it, or std::get throws.
void check_light(const std::string& l, const LightKind& light, Findings& out) {
    if (const auto* d = std::get_if<DirectionalLight>(&light)) {
        validate_direction(l + ".direction", d->direction, out);
        validate_color(l + ".color", d->color, out);
        validate_non_negative(l + ".intensity", d->intensity, out);
    } else if (const auto* s = std::get_if<SpotLight>(&light)) {
        validate_direction(l + ".direction", s->direction, out);
        validate_color(l + ".color", s->color, out);
        validate_non_negative(l + ".intensity", s->intensity, out);
        validate_positive(l + ".range", s->range, out);
        validate_non_negative(l + ".inner_angle_degrees", s->inner_angle_degrees, out);
        validate_positive(l + ".outer_angle_degrees", s->outer_angle_degrees, out);
        // Equal angles are accepted: inner 30 with outer 30 passes, inner 40 with outer 30 is
        // reported. The path is the light's, as the rule spans two fields.
        if (std::isfinite(s->inner_angle_degrees) && std::isfinite(s->outer_angle_degrees) &&
            s->inner_angle_degrees > s->outer_angle_degrees) {
            out.push_back({l, "inner angle must be less than or equal to outer angle",
                           "use an inner cone angle no wider than the outer cone"});
        }
    } else if (const auto* p = std::get_if<PointLight>(&light)) {
        validate_color(l + ".color", p->color, out);
        validate_non_negative(l + ".intensity", p->intensity, out);
        validate_positive(l + ".radius", p->radius, out);
    } else {
        const auto& r = std::get<RectAreaLight>(light);
        validate_color(l + ".color", r.color, out);
        validate_non_negative(l + ".intensity", r.intensity, out);
        validate_positive(l + ".width", r.width, out);
        validate_positive(l + ".height", r.height, out);
    }
}

}  // namespace

// Adds at most one finding for the vector, without naming the component, however many of the three
// are non-finite.
void check_finite_vec3(const std::string& path, const Vec3& v, Findings& out) {
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) {
        out.push_back({path, "value contains a non-finite number", "replace NaN or infinity with finite numeric values"});
    }
}

// An empty duration or stretch means there is nothing to check, so callers without such a field
// can pass std::nullopt. Start may be zero, while duration and stretch must be above zero when
// present.
void check_layer_timing(const std::string& path, double start, std::optional<double> duration, std::optional<float> stretch,
                        Findings& out) {
    // The finiteness test catches NaN, for which start < 0.0 is false, and positive infinity. A
    // start of 0 passes, -0.5 is reported.
    if (!std::isfinite(start) || start < 0.0) {
        out.push_back({path + ".start_seconds", "start time must be non-negative",
                       "set start_seconds to a finite value greater than or equal to zero"});
    }
    if (duration && !positive_finite(*duration)) {
        out.push_back(
            {path + ".duration_seconds", "duration must be positive", "set duration_seconds to a positive finite number"});
    }
    if (stretch && !positive_finite(*stretch)) {
        out.push_back({path + ".stretch", "stretch must be positive", "set stretch to a positive finite number"});
    }
}

// Reports either a missing asset or one of the wrong kind, never both for the same reference. The
// map's values are pointers that are followed without a test, so every entry must point to a live
// asset.
void check_asset_reference(const std::string& path, const std::string& asset_id, AssetClass accepted, const AssetsById& assets,
                           Findings& out) {
    const auto it = assets.find(asset_id);
    if (it == assets.end()) {
        out.push_back({path, "asset '" + asset_id + "' does not exist", "add the asset to assets or change the reference"});
        // Must leave here, because the end iterator has no asset whose kind could be read.
        return;
    }
    const auto& kind = it->second->kind;
    // Image accepts two asset kinds, the others one each. Gltf is the fall-through case, so a new
    // AssetClass value would be treated as Gltf until it gets its own condition.
    const bool fits = accepted == AssetClass::Image
                          ? (std::holds_alternative<ImageAsset>(kind) || std::holds_alternative<TextureAsset>(kind))
                      : accepted == AssetClass::Lottie ? std::holds_alternative<LottieAsset>(kind)
                                                       : std::holds_alternative<GltfAsset>(kind);
    if (!fits) {
        out.push_back({path, "asset '" + asset_id + "' has the wrong type",
                       "change the asset type or reference an asset with the expected type"});
    }
}

void check_binding_source(const std::string& prefix, const BindingSource& source, const IdSet& parameter_ids, Findings& out) {
    if (const auto* t = std::get_if<TelemetrySource>(&source)) {
        // The blank test comes first so that an empty field is reported as required and not as an
        // unknown key. At most one finding comes from a source.
        if (corvanta::is_blank(t->field)) {
            out.push_back({prefix + ".field", "telemetry field is required", "set field to a telemetry input key"});
        } else if (!is_telemetry_input_key(t->field)) {
            out.push_back({prefix + ".field", "telemetry field '" + t->field + "' is not part of the v1 input contract",
                           "use a canonical telemetry field such as telemetry.speed_ratio, telemetry.power_ratio, "
                           "telemetry.heart_rate_ratio, telemetry.cadence_ratio, telemetry.grade_ratio, "
                           "telemetry.wbal_ratio, telemetry.segment_delta_ratio, telemetry.event_trigger, or "
                           "telemetry.valid.<field>"});
        }
    } else if (const auto* p = std::get_if<ParameterSource>(&source)) {
        if (!parameter_ids.contains(p->parameter)) {
            out.push_back({prefix + ".parameter", "parameter '" + p->parameter + "' does not exist",
                           "add the parameter or change the input reference"});
        }
    } else {
        const auto& e = std::get<ExpressionSource>(source);
        if (corvanta::is_blank(e.expression)) {
            // check_expression yields a value only when the formula is faulty; its byte position,
            // message and hint are folded into a single message.
            out.push_back({prefix + ".expression", "expression is required", "set expression to a non-empty formula"});
        } else if (auto err = check_expression(e.expression)) {
            out.push_back({prefix + ".expression",
                           "expression error at byte " + std::to_string(err->position) + ": " + err->message + ". " + err->hint,
                           "fix the expression syntax or use only supported operators and functions"});
        }
    }
}

// Appends the findings for the layer at this index of the layer list. Paths leave out the kind,
// because a kind's fields are merged into the layer's map: an image's asset is layers[2].asset.
void validate_layer(std::size_t index, const OverlayLayer& layer, const LayerTables& t, Findings& out) {
    const std::string p = "layers[" + std::to_string(index) + "]";
    // Confirms that the parent id exists and no more; chains of parents are not followed here.
    if (layer.parent && !t.layer_ids.contains(*layer.parent)) {
        out.push_back({p + ".parent", "parent layer '" + *layer.parent + "' does not exist",
                       "change parent to an existing layer id or remove it"});
    }
    const auto& tr = layer.transform;
    check_finite_vec3(p + ".transform.position", tr.position, out);
    check_finite_vec3(p + ".transform.scale", tr.scale, out);
    check_finite_vec3(p + ".transform.rotation_degrees", tr.rotation_degrees, out);
    check_finite_vec3(p + ".transform.anchor", tr.anchor, out);
    // Written as the negation of the valid range, so NaN and infinity are reported along with
    // values such as 1.2.
    if (!(std::isfinite(tr.opacity) && tr.opacity >= 0.0f && tr.opacity <= 1.0f)) {
        out.push_back(
            {p + ".transform.opacity", "opacity must be between 0 and 1", "set opacity to a finite value from 0.0 to 1.0"});
    }
    // The layer's stretch is a plain float, so it is wrapped in an optional to fit the shared
    // check and is therefore always tested here; the duration may be empty.
    check_layer_timing(p + ".timing", layer.timing.start_seconds, layer.timing.duration_seconds,
                       std::optional<float>(layer.timing.stretch), out);
    // Picks the checks that depend on the kind. Shape, text and recipe layers match no branch and
    // add no findings at this step.
    if (const auto* g = std::get_if<GroupLayer>(&layer.kind)) {
        for (std::size_t j = 0; j < g->children.size(); ++j) {
            if (!t.layer_ids.contains(g->children[j])) {
                out.push_back({p + ".children[" + std::to_string(j) + "]", "child layer '" + g->children[j] + "' does not exist",
                               "change the child id or add the child layer"});
            }
        }
    } else if (const auto* i = std::get_if<ImageLayer>(&layer.kind)) {
        check_asset_reference(p + ".asset", i->asset, AssetClass::Image, t.assets_by_id, out);
    } else if (const auto* l = std::get_if<LottieLayer>(&layer.kind)) {
        check_asset_reference(p + ".asset", l->asset, AssetClass::Lottie, t.assets_by_id, out);
    } else if (const auto* m = std::get_if<GltfMeshLayer>(&layer.kind)) {
        check_asset_reference(p + ".asset", m->asset, AssetClass::Gltf, t.assets_by_id, out);
    } else if (const auto* v = std::get_if<VfxSystemLayer>(&layer.kind)) {
        if (!t.system_ids.contains(v->system)) {
            out.push_back({p + ".system", "VFX system '" + v->system + "' does not exist",
                           "add the system to systems or change the layer reference"});
        }
    } else if (const auto* c = std::get_if<CameraLayer>(&layer.kind)) {
        check_camera(p + ".projection", c->projection, out);
    } else if (const auto* li = std::get_if<LightLayer>(&layer.kind)) {
        check_light(p + ".light", li->light, out);
    }
    // Parameters have free keys, so asset references are recognized by the key's ending. A key
    // logo_asset holding the text badge is reported if badge is not an asset id; the same key
    // holding a value that isn't text is skipped. Existence is tested here, not the asset's kind.
    for (const auto& [key, value] : layer.parameters) {
        const auto* text = value.as_text();
        if (key.ends_with("_asset") && text && !t.asset_ids.contains(*text)) {
            out.push_back({p + ".parameters." + key, "asset reference '" + *text + "' does not exist",
                           "add the asset to assets or change the parameter value"});
        }
    }
    // Target and source are checked independently, so one binding can produce a finding for each.
    // The path carries both positions, as in layers[2].bindings[0].target.
    for (std::size_t j = 0; j < layer.bindings.size(); ++j) {
        const std::string b = p + ".bindings[" + std::to_string(j) + "]";
        if (corvanta::is_blank(layer.bindings[j].target)) {
            out.push_back({b + ".target", "binding target is required", "set target to a layer property path"});
        }
        check_binding_source(b, layer.bindings[j].source, t.parameter_ids, out);
    }
}

}  // namespace kelvo::overlay_dsl
