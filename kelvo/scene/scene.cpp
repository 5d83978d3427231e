/*
 * Supplies the matrix maths of the scene and resolves its active camera. Matrices are column-major
 * and act on column vectors, so multiply(a, b) applies b first. For a camera view, the code picks
 * a camera, climbs its node's parents to get a world matrix, inverts that into the view and
 * multiplies it by a projection with depth from 0 to 1. Broken references come back as a
 * SceneError, while a camera matrix that cannot be inverted becomes the identity.
 */
#include "kelvo/scene/scene.h"

#include <algorithm>
#include <cmath>

namespace kelvo::scene {

Mat4 identity_matrix() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// Each column of the result is a applied to the same column of b.
Mat4 multiply(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = s;
        }
    return r;
}

// Treats the point as having w = 1 and ignores the bottom row, so it suits affine matrices but
// does no perspective divide.
Vec3 transform_point(const Mat4& m, const Vec3& p) {
    return {m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12], m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
            m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]};
}

// Applies scale first, then the X, Y and Z rotations, then the translation. With scale 2, 90
// degrees about Z and translation (5, 0, 0), the point (1, 0, 0) goes to (2, 0, 0), then (0, 2,
// 0), then (5, 2, 0).
Mat4 SceneTransform::to_matrix() const {
    const float x = rotation_degrees[0] * kDegToRad, y = rotation_degrees[1] * kDegToRad, z = rotation_degrees[2] * kDegToRad;
    const float cx = std::cos(x), sx = std::sin(x), cy = std::cos(y), sy = std::sin(y), cz = std::cos(z), sz = std::sin(z);
    // Each group of four numbers is a column, so these look transposed next to the usual written
    // form.
    Mat4 rx = {1, 0, 0, 0, 0, cx, sx, 0, 0, -sx, cx, 0, 0, 0, 0, 1};
    Mat4 ry = {cy, 0, -sy, 0, 0, 1, 0, 0, sy, 0, cy, 0, 0, 0, 0, 1};
    Mat4 rz = {cz, sz, 0, 0, -sz, cz, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Mat4 s = {scale[0], 0, 0, 0, 0, scale[1], 0, 0, 0, 0, scale[2], 0, 0, 0, 0, 1};
    Mat4 t = identity_matrix();
    t[12] = translation[0];
    t[13] = translation[1];
    t[14] = translation[2];
    return multiply(t, multiply(rz, multiply(ry, multiply(rx, s))));
}

SceneMesh::SceneMesh(std::string_view mesh_id, std::string_view node_id, std::string_view asset)
    : id(mesh_id), node(node_id), mesh(GltfAssetSource{std::string(asset), std::nullopt, std::nullopt}) {}

// An empty list still yields the heading line.
std::string SceneError::to_string() const {
    std::string out = "Kelvo renderable scene is invalid:\n";
    for (const auto& d : diagnostics) out += "  - " + d.path + ": " + d.message + ". " + d.help + "\n";
    return out;
}

// Gauss-Jordan elimination on the matrix beside an identity; once the left half is the identity,
// the right half is the inverse. Non-finite input or a vanishing pivot gives nullopt, so callers
// choose their own fallback.
std::optional<Mat4> invert_matrix(const Mat4& m) {
    for (float v : m)
        if (!std::isfinite(v)) return std::nullopt;
    // Rows of [m | I] as doubles for the elimination.
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m[c * 4 + r];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    for (int c = 0; c < 4; ++c) {
        // Taking the largest remaining entry in the column lets a matrix with a zero on its
        // diagonal still invert, and limits rounding error.
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        // The limit is absolute, so a uniform scale of 1e-9 counts as singular.
        if (std::fabs(a[pivot][c]) <= 1e-8) return std::nullopt;
        if (pivot != c)
            for (int k = 0; k < 8; ++k) std::swap(a[pivot][k], a[c][k]);
        const double p = a[c][c];
        for (int k = 0; k < 8; ++k) a[c][k] /= p;
        for (int r = 0; r < 4; ++r) {
            // Rows above the pivot are cleared as well as those below, which makes a separate
            // back-substitution unnecessary.
            if (r == c) continue;
            const double f = a[r][c];
            if (f == 0.0) continue;
            for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
        }
    }
    Mat4 out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[c * 4 + r] = static_cast<float>(a[r][c + 4]);
    return out;
}

// The directions are unit length and point towards the lights. None carries shadow settings, so
// these lights cast no shadow.
std::vector<SceneLight> default_three_point_lights() {
    auto make = [](const char* id, const char* name, Vec3 dir, Vec3 color, float intensity) {
        SceneLight l;
        l.id = id;
        l.name = name;
        l.light = DirectionalLight{dir, color, intensity, std::nullopt};
        return l;
    };
    return {make("key", "Key light", {0.4472136f, 0.7155418f, 0.5366563f}, {1.0f, 0.95f, 0.85f}, 4.0f),
            make("fill", "Fill light", {-0.7683498f, -0.3292928f, 0.5488213f}, {0.55f, 0.7f, 1.0f}, 0.8f),
            make("rim", "Rim light", {0.0f, 0.19611615f, -0.9805807f}, {1.0f, 1.0f, 1.0f}, 3.5f)};
}

RenderableScene::RenderableScene(std::string_view scene_id, SceneCamera camera) : id(scene_id) {
    // The id must be copied before the next line moves the camera away.
    active_camera = camera.id;
    cameras.push_back(std::move(camera));
}

RenderableScene RenderableScene::with_three_point_lights() && {
    // Lights already in the scene are kept, so a second call changes nothing.
    if (lights.empty()) lights = default_three_point_lights();
    return std::move(*this);
}

namespace {

tl::unexpected<SceneError> one_finding(std::string path, std::string message, std::string help) {
    SceneError e;
    e.diagnostics.emplace_back(std::move(path), std::move(message), std::move(help));
    return tl::unexpected<SceneError>(std::move(e));
}

// Affine inverse through the 3x3 cofactors; a degenerate block gives the identity.
Mat4 affine_inverse(const Mat4& w) {
    // Reads by row and column to hide the column-major layout. The three cofactors of the first
    // row serve twice, in the determinant and as the first column of the inverse.
    auto e = [&](int row, int col) { return w[col * 4 + row]; };
    const float c00 = e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1);
    const float c01 = e(1, 2) * e(2, 0) - e(1, 0) * e(2, 2);
    const float c02 = e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0);
    const float det = e(0, 0) * c00 + e(0, 1) * c01 + e(0, 2) * c02;
    // The limit applies to the determinant, which shrinks with the cube of a uniform scale: 0.004
    // gives 6.4e-8 and so the identity.
    if (!std::isfinite(det) || std::fabs(det) <= 1.1920929e-7f) return identity_matrix();
    float inv[3][3];
    inv[0][0] = c00 / det;
    inv[0][1] = (e(0, 2) * e(2, 1) - e(0, 1) * e(2, 2)) / det;
    inv[0][2] = (e(0, 1) * e(1, 2) - e(0, 2) * e(1, 1)) / det;
    inv[1][0] = c01 / det;
    inv[1][1] = (e(0, 0) * e(2, 2) - e(0, 2) * e(2, 0)) / det;
    inv[1][2] = (e(0, 2) * e(1, 0) - e(0, 0) * e(1, 2)) / det;
    inv[2][0] = c02 / det;
    inv[2][1] = (e(0, 1) * e(2, 0) - e(0, 0) * e(2, 1)) / det;
    inv[2][2] = (e(0, 0) * e(1, 1) - e(0, 1) * e(1, 0)) / det;
    Mat4 out = identity_matrix();
    for (int r = 0; r < 3; ++r) {
        // The new translation is the inverted 3x3 block times the old one, negated: a pose at (0,
        // 0, 5) without rotation gives -5 in Z.
        float t = 0.0f;
        for (int c = 0; c < 3; ++c) {
            out[c * 4 + r] = inv[r][c];
            t += inv[r][c] * w[12 + c];
        }
        out[12 + r] = -t;
    }
    return out;
}

}  // namespace

// Recurses up the parent chain. The visiting list holds the ids on the current path, and each exit
// after the push pops its own entry, so the caller gets the list back unchanged.
tl::expected<Mat4, SceneError> RenderableScene::node_world_matrix(std::string_view node_id,
                                                                  std::vector<std::string>& visiting) const {
    const std::string id(node_id);
    // Meeting an id already on the path means a cycle: for A with parent B and B with parent A,
    // the third call finds A. Without this test the recursion would not end.
    if (std::find(visiting.begin(), visiting.end(), id) != visiting.end())
        return one_finding("nodes", "node hierarchy contains a cycle at '" + id + "'", "remove the cyclic parent reference");
    auto it = std::find_if(nodes.begin(), nodes.end(), [&](const SceneNode& n) { return n.id == id; });
    if (it == nodes.end())
        return one_finding("nodes", "node '" + id + "' does not exist", "add the node or update the camera reference");
    visiting.push_back(id);
    Mat4 local = it->local_matrix();
    Mat4 world = local;
    if (it->parent) {
        auto parent = node_world_matrix(*it->parent, visiting);
        if (!parent) {
            visiting.pop_back();
            return parent;
        }
        world = multiply(*parent, local);
    }
    visiting.pop_back();
    return world;
}

// Fails only for a scene without cameras or a node chain that cannot be resolved.
tl::expected<SceneCameraView, SceneError> RenderableScene::active_camera_view(const SceneViewport& viewport) const {
    if (cameras.empty())
        return one_finding("cameras", "at least one camera is required", "add a camera or use RenderableScene::new");
    // The first camera stays in use when no active id is set or when the id matches none.
    const SceneCamera* camera = &cameras.front();
    if (active_camera)
        for (const auto& c : cameras)
            if (c.id == *active_camera) {
                camera = &c;
                break;
            }
    Mat4 world = camera->transform.to_matrix();
    if (camera->node) {
        std::vector<std::string> visiting;
        auto node = node_world_matrix(*camera->node, visiting);
        if (!node) return tl::unexpected(node.error());
        world = multiply(*node, world);
    }
    SceneCameraView out;
    out.view = affine_inverse(world);
    // A zero height, or a ratio that is negative, zero or not finite, falls back to a square
    // aspect, because the projections below divide by it.
    float aspect = viewport.height == 0.0f ? 1.0f : viewport.width / viewport.height;
    if (!std::isfinite(aspect) || !(aspect > 0.0f)) aspect = 1.0f;
    out.aspect = aspect;
    Mat4 p{};
    if (const auto* persp = std::get_if<PerspectiveProjection>(&camera->projection)) {
        const float f = 1.0f / std::tan(persp->fov_degrees * kDegToRad * 0.5f);
        const float n = persp->near, fa = persp->far;
        p[0] = f / aspect;
        p[5] = f;
        // Maps the near plane to depth 0 and the far plane to 1. With near 1 and far 3 both terms
        // are -1.5: at z = -3 the sum is 4.5 - 1.5 = 3, which divided by w = 3 gives 1.
        p[10] = fa / (n - fa);
        p[11] = -1.0f;
        p[14] = n * fa / (n - fa);
    } else {
        const auto& o = std::get<OrthographicProjection>(camera->projection);
        // The height is the full visible height: 10 with an aspect of 2 gives half sizes of 5 and
        // 10.
        const float h = o.height * 0.5f, w = aspect * h;
        p[0] = 1.0f / w;
        p[5] = 1.0f / h;
        p[10] = 1.0f / (o.near - o.far);
        p[14] = o.near / (o.near - o.far);
        p[15] = 1.0f;
    }
    out.projection = p;
    out.view_projection = multiply(p, out.view);
    // A singular product yields the identity here rather than an error.
    out.inverse_view_projection = invert_matrix(out.view_projection).value_or(identity_matrix());
    return out;
}

// Decodes UTF-8 by hand and stops at the first character that is not white space. Empty text
// counts as blank; an invalid leading byte or a sequence cut short does not.
bool is_blank(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::uint32_t cp = 0;
        std::size_t len = 1;
        if (b < 0x80)
            cp = b;
        else if ((b >> 5) == 0x6) {
            cp = b & 0x1F;
            len = 2;
        } else if ((b >> 4) == 0xE) {
            cp = b & 0x0F;
            len = 3;
        } else if ((b >> 3) == 0x1E) {
            cp = b & 0x07;
            len = 4;
        } else
            return false;
        // Must come before the loop below, which reads the following bytes without a check of its
        // own.
        if (i + len > text.size()) return false;
        // Each following byte adds six bits: E3 80 80 starts as 3, becomes 0xC0 and ends as
        // 0x3000, the ideographic space.
        for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        // Unicode White_Space
        const bool space = (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
                           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
                           cp == 0x3000;
        if (!space) return false;
        i += len;
    }
    return true;
}

}  // namespace kelvo::scene
