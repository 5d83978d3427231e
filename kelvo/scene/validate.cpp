/*
 * Checks a whole RenderableScene and gathers a finding for each broken rule, so one run can report
 * many problems at once. RenderableScene::validate drives it: it tests ids per collection, builds
 * a set of declared node ids, then walks nodes, cameras, meshes and lights and hands their fields
 * to the rule functions. These share one Findings vector, append to it in walk order and return
 * nothing, so a failure never hides a later one. Paths such as "nodes[2].transform.scale.x" grow
 * by a suffix at each level. An empty vector at the end means success.
 */
#include "kelvo/scene/validate.h"

#include <cmath>

namespace kelvo::scene {
namespace {

// Shared by the finite, positive and non-negative checks, so a NaN or infinity reads the same
// whichever rule meets it first.
constexpr const char* kFinite = "value must be finite";
constexpr const char* kFiniteHelp = "use a finite f32 value";

void add(Findings& out, std::string path, std::string message, std::string help) {
    out.emplace_back(std::move(path), std::move(message), std::move(help));
}

// Both infinities and NaN fail; sign and size are not looked at, which suits values such as
// translations and biases that may be negative.
void validate_finite(Findings& out, const std::string& path, float v) {
    if (!std::isfinite(v)) add(out, path, kFinite, kFiniteHelp);
}

const char* kAxis[3] = {"x", "y", "z"};

// Works on any element type with a string `id`. Findings carry the collection name as their path,
// not an index; an id used three times gives two findings, one for each repeat.
template <typename T>
void check_ids(Findings& out, const char* collection, const std::vector<T>& items) {
    // The views point into the items' own strings, so the vector must not change while the set is
    // alive.
    std::unordered_set<std::string_view> seen;
    seen.reserve(items.size());
    for (const auto& item : items) {
        const std::string& id = item.id;
        // Blank ids are never inserted, so two of them count as two missing ids and not as
        // duplicates.
        if (is_blank(id))
            add(out, collection, "id is required", "set a stable non-empty id");
        else if (!seen.insert(id).second)
            add(out, collection, "duplicate id '" + id + "'", "make ids unique within this collection");
    }
}

// `v` must point to at least `n` floats; callers pass the data of fixed-size arrays with their
// exact length.
bool all_finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Path texts are built only for values that fail, so a clean scene costs little.
bool material_ok(const SceneMaterial& m) {
    // Must mirror the material checks in validate(): if a rule is added there but not here, a
    // material breaking only that rule is skipped. The finite tests on metallic and roughness are
    // needed because positive infinity would pass `>= 0`.
    return all_finite(m.base_color.data(), 4) && std::isfinite(m.metallic) && m.metallic >= 0.0f && std::isfinite(m.roughness) &&
           m.roughness >= 0.0f && all_finite(m.emissive.data(), 3) && m.emissive[0] >= 0.0f && m.emissive[1] >= 0.0f &&
           m.emissive[2] >= 0.0f;
}

// Complements check_ids: that one names the collection, this one the exact item, so a blank id
// appears under both paths.
void blank_id(Findings& out, const std::string& prefix, const std::string& id) {
    if (is_blank(id)) add(out, prefix + ".id", "id is required", "set a stable non-empty id");
}

// `p` already ends in ".mesh", so a bad sphere radius is reported as "meshes[0].mesh.radius".
void validate_source(Findings& out, const std::string& p, const SceneMeshSource& source) {
    if (const auto* g = std::get_if<GltfAssetSource>(&source)) {
        if (is_blank(g->asset)) add(out, p + ".asset", "glTF asset id is required", "set asset to a declared glTF asset id");
        // A glTF source holds no MeshPrimitive, and the std::get below would throw on it.
        return;
    }
    const auto& prim = std::get<MeshPrimitive>(source);
    std::visit(
        [&](const auto& s) {
            using T = std::decay_t<decltype(s)>;
            // The visitor is compiled once per shape, so `if constexpr` is needed: each branch
            // reads members the other shapes lack. A new alternative in the variant would land in
            // the final text branch.
            if constexpr (std::is_same_v<T, CuboidShape>) {
                // The test repeats the rule of validate_positive so that the path string is built
                // only for a bad axis.
                for (int a = 0; a < 3; ++a)
                    if (!(std::isfinite(s.size[a]) && s.size[a] > 0.0f))
                        validate_positive(out, p + ".size." + kAxis[a], s.size[a]);
            } else if constexpr (std::is_same_v<T, SphereShape>) {
                validate_positive(out, p + ".radius", s.radius);
            } else if constexpr (std::is_same_v<T, CylinderShape>) {
                validate_positive(out, p + ".radius", s.radius);
                validate_positive(out, p + ".height", s.height);
            } else if constexpr (std::is_same_v<T, PlaneShape>) {
                for (int a = 0; a < 2; ++a) validate_positive(out, p + ".size." + kAxis[a], s.size[a]);
            } else {
                if (is_blank(s.text)) add(out, p + ".text", "text is required", "set text to a non-empty string");
                // An absent font is accepted; only one that is set but blank is a finding.
                if (s.font && is_blank(*s.font))
                    add(out, p + ".font", "font name cannot be empty", "remove font or set it to a declared font asset name");
                validate_positive(out, p + ".depth", s.depth);
                validate_non_negative(out, p + ".bevel.width", s.bevel.width);
                // The count is unsigned, so only the upper end needs a test: 0 and 16 pass, 17 is
                // reported.
                if (s.bevel.segments > 16)
                    add(out, p + ".bevel.segments", "bevel segments must be 16 or less",
                        "use a lower segment count for predictable overlay mesh density");
            }
        },
        prim);
}

// Color and intensity are checked for every kind, so each alternative of LightKind must have both;
// the other fields are picked by type at compile time.
void validate_light(Findings& out, const std::string& p, const LightKind& kind) {
    std::visit(
        [&](const auto& l) {
            using T = std::decay_t<decltype(l)>;
            if constexpr (std::is_same_v<T, DirectionalLight> || std::is_same_v<T, SpotLight>) {
                validate_direction(out, p + ".direction", l.direction);
            }
            validate_color(out, p + ".color", l.color);
            validate_non_negative(out, p + ".intensity", l.intensity);
            if constexpr (std::is_same_v<T, DirectionalLight>) {
                if (l.shadow) validate_shadow_map(out, p + ".shadow", *l.shadow);
            } else if constexpr (std::is_same_v<T, SpotLight>) {
                validate_positive(out, p + ".range", l.range);
                validate_non_negative(out, p + ".inner_angle_degrees", l.inner_angle_degrees);
                validate_positive(out, p + ".outer_angle_degrees", l.outer_angle_degrees);
                // The finite tests keep an infinite inner angle, already reported above, from also
                // raising the ordering finding. Equal angles pass; inner 50 with outer 40 is
                // reported on the light itself, since either value could be changed.
                if (std::isfinite(l.inner_angle_degrees) && std::isfinite(l.outer_angle_degrees) &&
                    l.inner_angle_degrees > l.outer_angle_degrees)
                    add(out, p, "inner angle must be less than or equal to outer angle",
                        "use an inner cone angle no wider than the outer cone");
                // The limit is exclusive: 179.5 passes and 180 fails. Zero and below were already
                // caught by the positive check.
                if (std::isfinite(l.outer_angle_degrees) && l.outer_angle_degrees >= 180.0f)
                    add(out, p + ".outer_angle_degrees", "outer angle must be less than 180 degrees",
                        "use a narrower spot-light cone");
                if (l.shadow) validate_shadow_map(out, p + ".shadow", *l.shadow);
            } else if constexpr (std::is_same_v<T, PointLight>) {
                validate_positive(out, p + ".radius", l.radius);
            } else {
                validate_positive(out, p + ".width", l.width);
                validate_positive(out, p + ".height", l.height);
            }
        },
        kind);
}

}  // namespace

// Gives at most one finding per value, because the finite test comes first. Zero fails here, while
// validate_non_negative accepts it.
void validate_positive(Findings& out, const std::string& path, float v) {
    if (!std::isfinite(v))
        add(out, path, kFinite, kFiniteHelp);
    else if (!(v > 0.0f))
        add(out, path, "value must be greater than zero", "use a positive finite value");
}

void validate_non_negative(Findings& out, const std::string& path, float v) {
    if (!std::isfinite(v))
        add(out, path, kFinite, kFiniteHelp);
    else if (v < 0.0f)
        add(out, path, "value cannot be negative", "use zero or a positive value");
}

// There is no upper limit, so components above 1 pass; a color can give up to three findings, one
// per channel.
void validate_color(Findings& out, const std::string& path, const Vec3& c) {
    validate_non_negative(out, path + ".r", c[0]);
    validate_non_negative(out, path + ".g", c[1]);
    validate_non_negative(out, path + ".b", c[2]);
}

void validate_direction(Findings& out, const std::string& path, const Vec3& d) {
    for (int a = 0; a < 3; ++a) validate_finite(out, path + "." + kAxis[a], d[a]);
    // NaN compares unequal to zero, so a vector with a bad component is not also called zero. The
    // length is free: (0, 0, 5) passes without being normalized.
    if (d[0] == 0.0f && d[1] == 0.0f && d[2] == 0.0f)
        add(out, path, "direction cannot be zero", "use a non-zero direction vector");
}

// A zero scale on any axis flattens the matrix so that it has no inverse; negative scales mirror
// and are allowed. Keep this in step with validate_transform, which returns early on its answer.
bool transform_is_valid(const SceneTransform& t) {
    return all_finite(t.translation.data(), 3) && all_finite(t.rotation_degrees.data(), 3) && all_finite(t.scale.data(), 3) &&
           t.scale[0] != 0.0f && t.scale[1] != 0.0f && t.scale[2] != 0.0f;
}

void validate_transform(Findings& out, const std::string& path, const SceneTransform& t) {
    if (transform_is_valid(t)) return;
    for (int a = 0; a < 3; ++a) validate_finite(out, path + ".translation." + kAxis[a], t.translation[a]);
    for (int a = 0; a < 3; ++a) validate_finite(out, path + ".rotation_degrees." + kAxis[a], t.rotation_degrees[a]);
    for (int a = 0; a < 3; ++a) validate_finite(out, path + ".scale." + kAxis[a], t.scale[a]);
    // One finding covers all axes, so a scale of (0, 0, 1) is reported once on ".scale".
    if (t.scale[0] == 0.0f || t.scale[1] == 0.0f || t.scale[2] == 0.0f)
        add(out, path + ".scale", "scale components cannot be zero", "use a positive or negative non-zero scale for every axis");
}

void validate_matrix(Findings& out, const std::string& path, const Mat4& m) {
    if (all_finite(m.data(), 16)) return;
    // The path gives column then row, following the column-major layout: a NaN in m[13] is
    // reported as ".3.1", since 3 * 4 + 1 = 13.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) validate_finite(out, path + "." + std::to_string(c) + "." + std::to_string(r), m[c * 4 + r]);
}

// `declared` holds views, so the node strings behind it must outlive the call. Blank is tested
// first to give a clearer message than a lookup of an empty name.
void validate_node_reference(Findings& out, const std::string& path, const std::string& node,
                             const std::unordered_set<std::string_view>& declared) {
    if (is_blank(node))
        add(out, path, "node reference is required", "set node to one of the declared node ids");
    else if (!declared.count(node))
        add(out, path, "node '" + node + "' does not exist", "add the node or update the reference");
}

// Resolution must lie in 1 to 4096, both ends included. The slope scale and clamp need only be
// finite and may be negative, unlike the receiver bias.
void validate_shadow_map(Findings& out, const std::string& s, const SceneShadowMap& m) {
    if (m.resolution == 0)
        add(out, s + ".resolution", "resolution must be greater than zero", "use a positive shadow-map resolution");
    else if (m.resolution > 4096)
        add(out, s + ".resolution", "resolution must be 4096 or less",
            "use a smaller shadow map for predictable overlay performance");
    validate_non_negative(out, s + ".strength", m.strength);
    validate_positive(out, s + ".extent", m.extent);
    validate_positive(out, s + ".depth_range", m.depth_range);
    validate_finite(out, s + ".bias_slope_scale", m.bias_slope_scale);
    validate_finite(out, s + ".bias_clamp", m.bias_clamp);
    validate_non_negative(out, s + ".receiver_bias", m.receiver_bias);
}

tl::expected<void, SceneError> RenderableScene::validate() const {
    Findings out;
    if (is_blank(id)) add(out, "id", "scene id is required", "set a stable non-empty scene id");
    check_ids(out, "nodes", nodes);
    check_ids(out, "cameras", cameras);
    check_ids(out, "meshes", meshes);
    check_ids(out, "lights", lights);
    // With no cameras and an active_camera set, both this finding and the one below are added.
    if (cameras.empty()) add(out, "cameras", "at least one camera is required", "add a camera or use RenderableScene::new");
    if (active_camera) {
        bool found = false;
        for (const auto& c : cameras) found = found || c.id == *active_camera;
        if (!found)
            add(out, "active_camera", "active camera '" + *active_camera + "' does not exist",
                "set active_camera to one of the declared camera ids");
    }
    // Filled before any item is checked, so a node may name a parent that comes later in the list.
    // The views stay good because this const method leaves `nodes` alone.
    std::unordered_set<std::string_view> declared;
    declared.reserve(nodes.size());
    for (const auto& n : nodes) declared.insert(n.id);

    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const auto& n = nodes[i];
        const std::string p = "nodes[" + std::to_string(i) + "]";
        blank_id(out, p, n.id);
        if (n.parent) {
            // Tested before the lookup, because a node's own id is in `declared` and would pass
            // it. Longer loops are not looked for here; SceneWorldMatrixCache::update_node reports
            // those.
            if (*n.parent == n.id)
                add(out, p + ".parent", "node cannot parent itself", "remove the parent or choose a different node id");
            else if (!declared.count(*n.parent))
                add(out, p + ".parent", "parent node '" + *n.parent + "' does not exist",
                    "add the parent node or update the parent reference");
        }
        // Checked even when `matrix` is set and replaces the transform, so both must hold good
        // values.
        if (!transform_is_valid(n.transform)) validate_transform(out, p + ".transform", n.transform);
        if (n.matrix) validate_matrix(out, p + ".matrix", *n.matrix);
    }
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        const auto& c = cameras[i];
        const std::string p = "cameras[" + std::to_string(i) + "]";
        blank_id(out, p, c.id);
        if (c.node) validate_node_reference(out, p + ".node", *c.node, declared);
        if (!transform_is_valid(c.transform)) validate_transform(out, p + ".transform", c.transform);
        const std::string pp = p + ".projection";
        // Both projection kinds have clip planes; copying them out lets one set of checks serve
        // perspective and orthographic cameras.
        float near = 0, far = 0;
        if (const auto* persp = std::get_if<PerspectiveProjection>(&c.projection)) {
            validate_positive(out, pp + ".fov_degrees", persp->fov_degrees);
            near = persp->near;
            far = persp->far;
        } else {
            const auto& o = std::get<OrthographicProjection>(c.projection);
            validate_positive(out, pp + ".height", o.height);
            near = o.near;
            far = o.far;
        }
        validate_positive(out, pp + ".near", near);
        validate_positive(out, pp + ".far", far);
        // Equal planes fail too: near 1 with far 1 is reported, 0.1 with 100 passes. If either is
        // NaN the comparison is false, leaving just the finite finding.
        if (near >= far) add(out, pp, "far clip plane must be greater than near clip plane", "increase far or decrease near");
    }
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const auto& m = meshes[i];
        const std::string p = "meshes[" + std::to_string(i) + "]";
        blank_id(out, p, m.id);
        if (is_blank(m.node) || !declared.count(m.node)) validate_node_reference(out, p + ".node", m.node, declared);
        validate_source(out, p + ".mesh", m.mesh);
        if (m.material && !material_ok(*m.material)) {
            const std::string mp = p + ".material";
            // The first three names also serve emissive, which has no alpha.
            const char* rgba[4] = {"r", "g", "b", "a"};
            for (int k = 0; k < 4; ++k) validate_finite(out, mp + ".base_color." + rgba[k], m.material->base_color[k]);
            validate_non_negative(out, mp + ".metallic", m.material->metallic);
            validate_non_negative(out, mp + ".roughness", m.material->roughness);
            for (int k = 0; k < 3; ++k) validate_non_negative(out, mp + ".emissive." + rgba[k], m.material->emissive[k]);
        }
        if (m.bounds) {
            const std::string bp = p + ".bounds";
            for (int a = 0; a < 3; ++a) {
                validate_finite(out, bp + ".min." + kAxis[a], m.bounds->min[a]);
                validate_finite(out, bp + ".max." + kAxis[a], m.bounds->max[a]);
                // Equal values pass, so a flat mesh may have zero thickness on an axis.
                if (m.bounds->min[a] > m.bounds->max[a])
                    add(out, bp + "." + kAxis[a], "bounds min must be less than or equal to max",
                        "fix the local mesh bounds for this axis");
            }
        }
    }
    for (std::size_t i = 0; i < lights.size(); ++i) {
        const auto& l = lights[i];
        const std::string p = "lights[" + std::to_string(i) + "]";
        blank_id(out, p, l.id);
        if (l.node) validate_node_reference(out, p + ".node", *l.node, declared);
        if (!transform_is_valid(l.transform)) validate_transform(out, p + ".transform", l.transform);
        validate_light(out, p + ".light", l.light);
    }
    // Returning success on an empty list keeps the promise that a SceneError always carries at
    // least one diagnostic.
    if (out.empty()) return {};
    return tl::unexpected(SceneError{std::move(out)});
}

}  // namespace kelvo::scene
