/*
 * Builds the per-draw records of the mesh pass and edits them in place from a list of overrides.
 * The helpers at the end only produce such lists, from a node name or from a dial reading;
 * apply_overrides then matches them to records by scene position. The normal matrix is derived
 * from the model matrix, so it is computed again whenever rotation or scale changes the model.
 */
#include "kelvo/render/mesh_instances.h"

#include <algorithm>
#include <cmath>

namespace kelvo::render {
namespace {

Vec3 column(const Mat4& m, int c) { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2]}; }
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

// The cross products of the other two columns, divided by the determinant, are the
// inverse-transpose columns: a scale of (2, 1, 1) gives (0.5, 1, 1). Below the threshold the
// division would blow up. For a tiny uniform scale the model's own columns still point the right
// way, and the shader normalises the result.
Mat4 normal_matrix(const Mat4& model) {
    const Vec3 c0 = column(model, 0), c1 = column(model, 1), c2 = column(model, 2);
    const float det = dot(c0, cross(c1, c2));
    std::array<Vec3, 3> cols{c0, c1, c2};
    if (std::fabs(det) > 1e-6f) {
        cols = {cross(c1, c2), cross(c2, c0), cross(c0, c1)};
        for (auto& c : cols)
            for (float& v : c) v /= det;
    }
    Mat4 out = scene::identity_matrix();
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) out[c * 4 + r] = cols[c][r];
        out[c * 4 + 3] = 0.0f;
    }
    return out;
}

MeshInstance make_instance(const Mat4& world, const std::optional<scene::SceneMaterial>& material) {
    MeshInstance out;
    out.model = world;
    out.normal = normal_matrix(world);
    // Without a material the record keeps its defaults: white, non-metallic, roughness 0.5, no
    // emission.
    if (material) {
        out.color = material->base_color;
        out.material = {material->metallic, material->roughness, 0, 0};
        out.emissive = {material->emissive[0], material->emissive[1], material->emissive[2], 0};
    }
    return out;
}

void apply_overrides(std::vector<MeshInstance>& instances, const std::vector<std::uint64_t>& mesh_indices,
                     const std::vector<MeshInstanceOverride>& overrides) {
    // Changes build on what the record already holds, so two entries for one mesh add up, and so
    // does applying a list twice. Start from fresh records for absolute poses.
    for (const auto& o : overrides) {
        auto it = std::find(mesh_indices.begin(), mesh_indices.end(), o.mesh_index);
        if (it == mesh_indices.end()) continue;
        auto& inst = instances[static_cast<std::size_t>(it - mesh_indices.begin())];
        auto& m = inst.model;
        if (o.rotation_z != 0.0f) {
            const float s = std::sin(o.rotation_z), c = std::cos(o.rotation_z);
            for (int r = 0; r < 4; ++r) {
                // Both old values are read first because each feeds both new columns. Mixing
                // columns 0 and 1 turns the mesh about its own z axis, before its placement in the
                // world.
                const float a = m[r], b = m[4 + r];
                m[r] = c * a + s * b;
                m[4 + r] = c * b - s * a;
            }
            inst.normal = normal_matrix(m);
        }
        if (!(o.scale[0] == 1.0f && o.scale[1] == 1.0f && o.scale[2] == 1.0f)) {
            // Scales the already rotated columns, so the factors act along the mesh's own axes. A
            // zero scale collapses the mesh and leaves its normal matrix on the degenerate path.
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 4; ++r) m[c * 4 + r] *= o.scale[c];
            inst.normal = normal_matrix(m);
        }
        // Goes straight into the last column, so neither the rotation nor the scale above affects
        // the distance moved.
        for (int r = 0; r < 3; ++r) m[12 + r] += o.translation[r];
        // Only three components are touched, which leaves alpha unchanged.
        for (int k = 0; k < 3; ++k) {
            inst.color[k] *= o.brightness;
            inst.emissive[k] *= o.brightness;
        }
    }
}

std::vector<MeshInstanceOverride> collect_matching_nodes(const scene::RenderableScene& scene, std::string_view node_name,
                                                         Vec3 translation, Vec3 scale) {
    std::vector<MeshInstanceOverride> out;
    // The index runs over the scene's full mesh list, as mesh_index expects. Several meshes may
    // match one name; unnamed nodes match none.
    for (std::size_t p = 0; p < scene.meshes.size(); ++p) {
        const auto& entry = scene.meshes[p];
        auto node =
            std::find_if(scene.nodes.begin(), scene.nodes.end(), [&](const scene::SceneNode& n) { return n.id == entry.node; });
        if (node != scene.nodes.end() && node->name && *node->name == node_name)
            out.push_back({p, translation, scale, 0.0f, 1.0f});
    }
    return out;
}

std::vector<MeshInstanceOverride> chronograph_needle_overrides(const std::vector<std::uint64_t>& positions,
                                                               std::optional<float> reading, float dial_maximum) {
    const bool shown = reading && std::isfinite(*reading);
    // A missing or non-finite reading hides the needle by scaling it to nothing, so the caller
    // need not drop the mesh.
    const float v = shown ? 1.0f : 0.0f;
    const float r = shown ? *reading : 0.0f;
    const float m = dial_maximum > 0.0f && std::isfinite(dial_maximum) ? dial_maximum : 60.0f;
    const float t = std::clamp(r / m, 0.0f, 1.0f);
    // Sweeps from 220 degrees at zero down to 30 at the maximum: a reading of 30 on a dial of 60
    // gives 125. Readings outside the dial stop at its ends.
    const float angle = (220.0f - 190.0f * t) * scene::kDegToRad;
    std::vector<MeshInstanceOverride> out;
    for (auto p : positions) out.push_back({p, {0, 0, 0}, {v, v, v}, angle, 1.0f});
    return out;
}

}  // namespace kelvo::render
