/*
 * Decides whether a keyframe's target path is allowed on the thing its clip animates, and whether
 * the keyframe's value has the shape that path needs. check_keyframe_target trims the path, looks
 * the clip's target up in the tables and hands on to the layer or system check, or handles a
 * document parameter itself. For layers, the path's prefix picks the rule, and path tables give
 * the shape that check_shape then tests. A rejected path produces one finding at .target and its
 * value is not looked at; a bad value produces one at .value.
 */
#include "kelvo/overlay_dsl/keyframe_targets.h"

#include <algorithm>
#include <array>

#include "core/text_helpers.h"

namespace kelvo::overlay_dsl {
namespace {

using corvanta::is_blank;
using corvanta::trim_space;

enum class Shape { Number, Vec3, Vec4, Boolean };

// Here and below, k is the path of the keyframe, used as the prefix of findings, and t is the
// target after trimming.
void check_shape(const std::string& k, std::string_view t, const ParameterValue& value, Shape shape, Findings& out) {
    switch (shape) {
        case Shape::Number: check_keyframe_number(k, t, value, out); break;
        case Shape::Vec3: check_keyframe_vector(k, t, value, 3, out); break;
        case Shape::Vec4: check_keyframe_vector(k, t, value, 4, out); break;
        case Shape::Boolean:
            // Only a real bool passes; 0 or 1 is rejected for a path such as light.two_sided.
            if (!std::holds_alternative<bool>(value.value)) {
                out.push_back({k + ".value", "target '" + std::string(t) + "' requires a boolean value",
                               "set value to true or false for this keyframe target"});
            }
            break;
    }
}

struct PathShape {
    std::string_view path;
    Shape shape;
};

// Vectors can be animated whole or by component, so transform.position takes three numbers and
// transform.position.x takes one. Keep the array size equal to the number of entries: a larger
// size still compiles and leaves entries with an empty path at the end.
constexpr std::array<PathShape, 18> kLayerProperties{{
    {"opacity", Shape::Number},
    {"transform.opacity", Shape::Number},
    {"transform.position", Shape::Vec3},
    {"transform.scale", Shape::Vec3},
    {"transform.anchor", Shape::Vec3},
    {"transform.rotation_degrees", Shape::Vec3},
    {"transform.position.x", Shape::Number},
    {"transform.position.y", Shape::Number},
    {"transform.position.z", Shape::Number},
    {"transform.scale.x", Shape::Number},
    {"transform.scale.y", Shape::Number},
    {"transform.scale.z", Shape::Number},
    {"transform.anchor.x", Shape::Number},
    {"transform.anchor.y", Shape::Number},
    {"transform.anchor.z", Shape::Number},
    {"transform.rotation_degrees.x", Shape::Number},
    {"transform.rotation_degrees.y", Shape::Number},
    {"transform.rotation_degrees.z", Shape::Number},
}};

constexpr std::array<PathShape, 4> kMaterialProperties{{
    {"material.base_color", Shape::Vec4},
    {"material.metallic", Shape::Number},
    {"material.roughness", Shape::Number},
    {"material.emissive", Shape::Vec3},
}};

// Matches the whole path exactly, case included. The result points into the table, and null means
// the path is not in it.
template <std::size_t N>
const PathShape* find_path(const std::array<PathShape, N>& table, std::string_view t) {
    const auto it = std::find_if(table.begin(), table.end(), [&](const PathShape& p) { return p.path == t; });
    return it == table.end() ? nullptr : &*it;
}

// The light paths a light kind accepts.
const PathShape* light_path(const LightKind& light, std::string_view t) {
    // These tables are static because the function returns pointers into them; plain locals would
    // be gone by the time the caller reads the shape.
    static constexpr PathShape common[] = {{"light.color", Shape::Vec3}, {"light.intensity", Shape::Number}};
    for (const auto& p : common) {
        if (p.path == t) return &p;
    }
    static constexpr PathShape direction{"light.direction", Shape::Vec3};
    static constexpr PathShape spot[] = {{"light.range", Shape::Number},
                                         {"light.inner_angle_degrees", Shape::Number},
                                         {"light.outer_angle_degrees", Shape::Number}};
    static constexpr PathShape radius{"light.radius", Shape::Number};
    static constexpr PathShape rect[] = {
        {"light.width", Shape::Number}, {"light.height", Shape::Number}, {"light.two_sided", Shape::Boolean}};
    // A spot light takes direction here and its range and angles in the next block, while a
    // directional light stops at direction. light.range on a PointLight matches nothing and ends
    // in null.
    if (std::holds_alternative<DirectionalLight>(light) || std::holds_alternative<SpotLight>(light)) {
        if (t == direction.path) return &direction;
    }
    if (std::holds_alternative<SpotLight>(light)) {
        for (const auto& p : spot) {
            if (p.path == t) return &p;
        }
    }
    if (std::holds_alternative<PointLight>(light) && t == radius.path) return &radius;
    if (std::holds_alternative<RectAreaLight>(light)) {
        for (const auto& p : rect) {
            if (p.path == t) return &p;
        }
    }
    return nullptr;
}

// Branches are tried by prefix and each one returns, so a path such as light.foo never reaches the
// general layer table and gets a finding about lights instead.
void check_layer_target(const std::string& k, std::string_view t, const OverlayLayer& layer, const ParameterValue& value,
                        Findings& out) {
    const std::string ts(t);
    if (t.empty()) return;  // reported as a missing target
    if (t.starts_with("parameters.")) {
        // 11 is the length of "parameters.". An id that is not blank passes as it stands: it is
        // not looked up and the value is not checked, unlike in check_system_target.
        if (is_blank(t.substr(11))) {
            out.push_back({k + ".target", "parameter keyframe target is missing the parameter id",
                           "use a target like parameters.accent or parameters.intensity"});
        }
        return;
    }
    if (t.starts_with("camera.")) {
        const auto* camera = std::get_if<CameraLayer>(&layer.kind);
        if (!camera) {
            out.push_back({k + ".target", "camera keyframe target '" + ts + "' requires a camera layer",
                           "target a layer with type camera"});
            return;
        }
        const bool perspective = std::holds_alternative<PerspectiveProjection>(camera->projection);
        // near and far go with either projection, while the third path depends on it:
        // camera.projection.height is rejected on a perspective camera. These paths all take a
        // single number, hence the fixed shape below.
        const bool accepted = t == "camera.projection.near" || t == "camera.projection.far" ||
                              (perspective ? t == "camera.projection.fov_degrees" : t == "camera.projection.height");
        if (!accepted) {
            out.push_back({k + ".target", "camera keyframe target '" + ts + "' is not supported by this projection",
                           "use fov_degrees for perspective cameras, height for orthographic cameras, or near/far for "
                           "either projection"});
            return;
        }
        check_shape(k, t, value, Shape::Number, out);
        return;
    }
    if (t.starts_with("light.")) {
        const auto* light = std::get_if<LightLayer>(&layer.kind);
        if (!light) {
            out.push_back(
                {k + ".target", "light keyframe target '" + ts + "' requires a light layer", "target a layer with type light"});
            return;
        }
        const PathShape* p = light_path(light->light, t);
        if (!p) {
            out.push_back({k + ".target", "light keyframe target '" + ts + "' is not supported by this light kind",
                           "use light.color, light.intensity, or a field supported by the target light kind"});
            return;
        }
        check_shape(k, t, value, p->shape, out);
        return;
    }
    if (t.starts_with("material.")) {
        // The layer kind is tested before the path, so an unknown material path on another kind of
        // layer is reported as a wrong layer.
        if (!std::holds_alternative<GltfMeshLayer>(layer.kind)) {
            out.push_back({k + ".target", "material keyframe target '" + ts + "' requires a glTF mesh layer",
                           "target a layer with type gltf_mesh or use parameters.<id> for renderer-specific controls"});
            return;
        }
        const PathShape* p = find_path(kMaterialProperties, t);
        if (!p) {
            out.push_back({k + ".target", "material keyframe target '" + ts + "' is not supported by schema v1",
                           "use material.base_color, material.metallic, material.roughness, or material.emissive"});
            return;
        }
        check_shape(k, t, value, p->shape, out);
        return;
    }
    if (t.starts_with("effect.")) {
        // Effect ids are open-ended and accepted on any kind of layer; only a prefix of 7
        // characters with nothing but blanks after it is refused.
        if (is_blank(t.substr(7))) {
            out.push_back({k + ".target", "effect keyframe target is missing the parameter id",
                           "use a target like effect.intensity or parameters.effect.intensity"});
        }
        return;
    }
    // What is left has none of the prefixes above, which includes "camera" without a dot. The
    // paths in this table are accepted whatever the layer kind.
    const PathShape* p = find_path(kLayerProperties, t);
    if (!p) {
        out.push_back(OverlayDslDiagnostic::keyframe_target(k + ".target",
                                                            "layer keyframe target '" + ts + "' is not supported by schema v1"));
        return;
    }
    check_shape(k, t, value, p->shape, out);
}

// Parameters are the one thing a system lets keyframes animate. The id must exist here, since the
// parameter's type decides which values fit.
void check_system_target(const std::string& k, std::string_view t, const VfxSystem& system, const ParameterValue& value,
                         Findings& out) {
    if (!t.starts_with("parameters.")) {
        out.push_back({k + ".target", "system keyframe target '" + std::string(t) + "' is not supported by schema v1",
                       "use parameters.<id> for system effect parameter keyframes"});
        return;
    }
    // Everything after the first dot is the id, further dots included: parameters.effect.intensity
    // looks for "effect.intensity".
    const std::string_view r = t.substr(11);
    if (is_blank(r)) {
        out.push_back({k + ".target", "system parameter keyframe target is missing the parameter id",
                       "use a target like parameters.burst_count"});
        return;
    }
    // If two parameters share an id, the first one in the system is used.
    const auto it =
        std::find_if(system.parameters.begin(), system.parameters.end(), [&](const OverlayParameter& p) { return p.id == r; });
    if (it == system.parameters.end()) {
        out.push_back({k + ".target", "system parameter '" + std::string(r) + "' does not exist",
                       "add the parameter to the target system or change the keyframe target"});
        return;
    }
    check_keyframe_parameter_value(k, t, *it, value, out);
}

bool numeric(const ParameterValue& v) { return v.is_integer() || v.is_number(); }

}  // namespace

void check_keyframe_number(const std::string& k, std::string_view t, const ParameterValue& value, Findings& out) {
    if (!numeric(value)) {
        out.push_back({k + ".value", "target '" + std::string(t) + "' requires a numeric value",
                       "set value to a number for this keyframe target"});
    }
}

// A value that is not a list, has the wrong length or holds a non-number gives the same single
// finding: for n = 3, [1, 2] fails by length and [1, 2, true] by its last entry. The null test
// must stay first, as the others read through list.
void check_keyframe_vector(const std::string& k, std::string_view t, const ParameterValue& value, std::size_t n, Findings& out) {
    const auto* list = std::get_if<ParameterValue::List>(&value.value);
    if (list && list->size() == n && std::all_of(list->begin(), list->end(), numeric)) return;
    const std::string count = std::to_string(n);
    out.push_back({k + ".value", "target '" + std::string(t) + "' requires a numeric vec" + count + " value",
                   "set value to a list with " + count + " numeric entries"});
}

// Tests the type alone through matches_type; the parameter's range and options are not consulted.
void check_keyframe_parameter_value(const std::string& k, std::string_view t, const OverlayParameter& parameter,
                                    const ParameterValue& value, Findings& out) {
    if (matches_type(value, parameter.type)) return;
    out.push_back({k + ".value",
                   "target '" + std::string(t) + "' requires a value matching parameter '" + parameter.id + "' (" +
                       std::string(display_name(parameter.type)) + ")",
                   "set value to the same type as the target parameter"});
}

// The tables hold plain pointers that are read without a null test, so each entry must point to a
// record that is still alive.
void check_keyframe_target(const std::string& k, const TimelineTarget& clip_target, const Keyframe& keyframe,
                           const ClipTargetTables& tables, Findings& out) {
    // Trimming lets ' opacity ' match the table and makes messages quote the path without its
    // padding.
    const std::string_view t = trim_space(keyframe.target);
    if (const auto* l = std::get_if<LayerTarget>(&clip_target)) {
        const auto it = tables.layers.find(l->layer);
        if (it != tables.layers.end()) check_layer_target(k, t, *it->second, keyframe.value, out);
    } else if (const auto* s = std::get_if<SystemTarget>(&clip_target)) {
        const auto it = tables.systems.find(s->system);
        if (it != tables.systems.end()) check_system_target(k, t, *it->second, keyframe.value, out);
    } else if (const auto* p = std::get_if<ParameterTarget>(&clip_target)) {
        const auto it = tables.parameters.find(p->parameter);
        if (it == tables.parameters.end()) return;
        // The clip already names the document parameter, so the path has nothing left to choose
        // and must be exactly "value".
        if (t == "value") {
            check_keyframe_parameter_value(k, t, *it->second, keyframe.value, out);
        } else {
            out.push_back({k + ".target",
                           "document parameter keyframe target '" + std::string(t) + "' is not supported by schema v1",
                           "use value for document parameter keyframes"});
        }
    }
}

}  // namespace kelvo::overlay_dsl
