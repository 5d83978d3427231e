/*
 * Turns a set of world-space lights and the camera matrices into the uniform block that the mesh
 * shaders read. The packer drives most of the code: it recovers the eye from the view matrix,
 * picks a light to cast the shadow, builds that light's view and projection, and copies the lights
 * into fixed arrays. The camera history is the one piece of state that lasts between frames; the
 * rest are pure functions of their arguments. Matrices are column-major, so the element at a row
 * and column sits at col * 4 + row.
 */
#include "kelvo/render/mesh_scene_uniform.h"

#include <algorithm>
#include <cmath>

namespace kelvo::render {
namespace {

Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float length(const Vec3& v) { return std::sqrt(dot(v, v)); }

// All four conditions must hold, and a NaN strength or intensity compares false, so such a light
// casts nothing.
bool casts(const std::optional<scene::SceneShadowMap>& s, float intensity) {
    return s && s->enabled && s->strength > 0.0f && intensity > 0.0f;
}

// The NaN test must come first, because std::max(NaN, floor) would hand the NaN back.
float at_least(float v, float floor) { return std::isnan(v) ? floor : std::max(v, floor); }

}  // namespace

// Hands back the stored matrix only if this frame directly follows the stored one in the same
// viewport; otherwise the current matrix stands in for it, which means no camera motion. Frame 8
// after 7 gets the matrix of 7, while frame 10 after 8 gets its own. The new values are stored in
// either case, so a second call for the same frame also gets its own matrix.
Mat4 CameraHistory::advance(const Mat4& vp, std::uint64_t frame_index, const std::array<float, 4>& viewport) {
    // The test against the largest index keeps frame_ + 1 from wrapping to 0 and making frame 0
    // look like a successor.
    const bool follows = has_previous_ && frame_ != ~std::uint64_t{0} && viewport_ == viewport && frame_index == frame_ + 1;
    const Mat4 previous = follows ? previous_ : vp;
    has_previous_ = true;
    frame_ = frame_index;
    viewport_ = viewport;
    previous_ = vp;
    return previous;
}

// Directional lights win over spots, and list order decides within a kind. The index refers to the
// vector named by the type, so it is valid only with the same light set.
std::optional<ShadowLight> select_shadow_light(const scene::SceneLightSet& lights) {
    for (std::size_t i = 0; i < lights.directional.size(); ++i)
        if (casts(lights.directional[i].shadow, lights.directional[i].intensity))
            return ShadowLight{1, i, *lights.directional[i].shadow};
    for (std::size_t i = 0; i < lights.spot.size(); ++i)
        if (casts(lights.spot[i].shadow, lights.spot[i].intensity)) return ShadowLight{2, i, *lights.spot[i].shadow};
    return std::nullopt;
}

// Builds the camera's pose in the world and inverts it to get the view. The third axis is -f, so
// the view looks down its negative Z.
Mat4 look_to(const Vec3& eye, const Vec3& d) {
    const float dl = length(d);
    const Vec3 f = dl > 1e-5f ? Vec3{d[0] / dl, d[1] / dl, d[2] / dl} : Vec3{0, 0, -1};
    // A forward vector within about 23 degrees of vertical would be nearly parallel to Y and
    // shrink the cross product, so X serves as up there.
    const Vec3 up = dl > 1e-5f && std::fabs(f[1]) > 0.92f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    Vec3 r = cross(f, up);
    const float rl = length(r);
    r = rl > 1e-5f ? Vec3{r[0] / rl, r[1] / rl, r[2] / rl} : Vec3{1, 0, 0};
    const Vec3 u = cross(r, f);
    Mat4 frame = scene::identity_matrix();
    for (int k = 0; k < 3; ++k) {
        frame[k] = r[k];
        frame[4 + k] = u[k];
        frame[8 + k] = -f[k];
        frame[12 + k] = eye[k];
    }
    const Vec3 c0{frame[0], frame[1], frame[2]}, c1{frame[4], frame[5], frame[6]}, c2{frame[8], frame[9], frame[10]};
    const float det = dot(c0, cross(c1, c2));
    // An infinite direction turns into NaN when normalised and is caught here.
    if (!std::isfinite(det) || std::fabs(det) <= 1.1920929e-7f) return scene::identity_matrix();
    return scene::invert_matrix(frame).value_or(scene::identity_matrix());
}

Mat4 shadow_view_projection(const scene::SceneLightSet& lights, const std::optional<ShadowLight>& light) {
    if (!light) return scene::identity_matrix();
    const auto& s = light->settings;
    Mat4 proj{};
    Mat4 view;
    if (light->type == 1) {
        const Vec3 dir = lights.directional[light->index].direction;
        const float e = at_least(s.extent, 0.01f), r = at_least(s.depth_range, 0.01f);
        // The light's direction points towards it, so the eye sits half the depth range out and
        // looks back at the origin. With a range of 20 the eye is 10 away and the origin gets
        // depth 10 / 20 = 0.5.
        view = look_to({dir[0] * r * 0.5f, dir[1] * r * 0.5f, dir[2] * r * 0.5f}, {-dir[0], -dir[1], -dir[2]});
        // The extent is half the width of the covered square: x = e maps to 1.
        proj[0] = proj[5] = 1.0f / e;
        proj[10] = -1.0f / r;
        proj[15] = 1.0f;
    } else {
        const auto& spot = lights.spot[light->index];
        view = look_to(spot.position, spot.direction);
        // The outer angle is measured from the axis, so the full cone is twice that: 30 degrees
        // gives a 60 degree view. The clamp keeps the tangent positive and finite.
        const float fov = std::clamp(2.0f * spot.outer_angle_degrees, 1.0f, 175.0f);
        const float f = 1.0f / std::tan(fov * scene::kDegToRad * 0.5f);
        const float n = 0.01f;
        // A minimum of twice the near distance keeps n - far from reaching zero. The depth range
        // can lengthen the light's range but not shorten it.
        float far = std::max(spot.range, 0.02f);
        if (!std::isnan(s.depth_range)) far = std::max(far, s.depth_range);
        proj[0] = proj[5] = f;
        proj[10] = far / (n - far);
        proj[11] = -1.0f;
        proj[14] = n * far / (n - far);
    }
    return scene::multiply(proj, view);
}

// For an unrotated view with translation (0, 0, -5) the result is (0, 0, 5).
Vec3 camera_position(const Mat4& view) {
    auto e = [&](int row, int col) { return view[col * 4 + row]; };
    const float det = e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) - e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
                      e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
    if (!std::isfinite(det) || std::fabs(det) <= 1.1920929e-7f) return {0, 0, 10};
    Mat4 r = scene::identity_matrix();
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) r[c * 4 + row] = view[c * 4 + row];
    const Mat4 inv = scene::invert_matrix(r).value_or(scene::identity_matrix());
    const Vec3 t{view[12], view[13], view[14]};
    const Vec3 p = scene::transform_point(inv, t);  // inv has no translation
    return {-p[0], -p[1], -p[2]};
}

// The block starts zeroed, so unused light slots stay zero and a shadow type of 0 means that no
// light casts.
MeshScene pack_mesh_scene(const Mat4& view, const Mat4& vp, const Mat4& previous, const scene::SceneLightSet& lights) {
    MeshScene s{};
    s.view_projection = vp;
    s.previous_view_projection = previous;
    const Vec3 cam = camera_position(view);
    s.camera_position_ibl = {cam[0], cam[1], cam[2], 0};
    const auto shadow = select_shadow_light(lights);
    s.shadow_view_projection = shadow_view_projection(lights, shadow);
    if (shadow)
        s.shadow_params = {std::min(shadow->settings.strength, 1.0f), std::max(shadow->settings.receiver_bias, 0.0f),
                           static_cast<float>(shadow->type), static_cast<float>(shadow->index)};
    s.ambient_color = {lights.ambient[0], lights.ambient[1], lights.ambient[2], 0};
    // Colours are stored already multiplied by intensity, and the fourth component carries a
    // separate value for the light's kind.
    auto scaled = [](const Vec3& c, float k, float w) { return Vec4{c[0] * k, c[1] * k, c[2] * k, w}; };
    const std::size_t nd = std::min(lights.directional.size(), kMaxMeshLights);
    for (std::size_t i = 0; i < nd; ++i) {
        const auto& l = lights.directional[i];
        s.directional[i] = {Vec4{l.direction[0], l.direction[1], l.direction[2], l.intensity}, scaled(l.color, l.intensity, 0)};
    }
    const std::size_t ns = std::min(lights.spot.size(), kMaxMeshLights);
    for (std::size_t i = 0; i < ns; ++i) {
        // Cone limits are stored as cosines, so the outer one is the smaller number: 60 degrees
        // gives 0.5.
        const auto& l = lights.spot[i];
        s.spot[i] = {Vec4{l.position[0], l.position[1], l.position[2], l.range},
                     Vec4{l.direction[0], l.direction[1], l.direction[2], std::cos(l.outer_angle_degrees * scene::kDegToRad)},
                     scaled(l.color, l.intensity, std::cos(l.inner_angle_degrees * scene::kDegToRad))};
    }
    const std::size_t np = std::min(lights.point.size(), kMaxMeshLights);
    for (std::size_t i = 0; i < np; ++i) {
        const auto& l = lights.point[i];
        s.point[i] = {Vec4{l.position[0], l.position[1], l.position[2], l.radius}, scaled(l.color, l.intensity, l.intensity)};
    }
    const std::size_t nr = std::min(lights.rect_area.size(), kMaxMeshLights);
    for (std::size_t i = 0; i < nr; ++i) {
        const auto& l = lights.rect_area[i];
        s.rect[i] = {Vec4{l.position[0], l.position[1], l.position[2], l.width},
                     Vec4{l.right[0], l.right[1], l.right[2], l.height},
                     Vec4{l.up[0], l.up[1], l.up[2], l.two_sided ? 1.0f : 0.0f}, scaled(l.color, l.intensity, l.intensity)};
    }
    // These are the clamped counts: with six point lights, four are packed and the count says 4.
    s.light_counts = {static_cast<float>(nd), static_cast<float>(ns), static_cast<float>(np), static_cast<float>(nr)};
    return s;
}

}  // namespace kelvo::render
