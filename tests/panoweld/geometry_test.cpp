// Output view rays, the equirectangular mapping and the lens model's projection.
#include <cmath>
#include <gtest/gtest.h>

#include "panoweld/geom/view.h"
#include "panoweld/lens/lens_model.h"
#include "panoweld/scene/scene.h"

namespace panoweld {
namespace {

using geom::Mat3;
using geom::Vec3;
using geom::View;
// Feeds pixels and directions with hand-worked answers through the view, equirectangular and lens
// code, in a frame with x to the right, y down and z forward. The ray tests go from a pixel to a
// direction, the lens tests from a rig direction to a pixel. Most lens models come from
// from_calibration on an ideal 1000-pixel recording, while the limit test sets the fields by hand
// to hit one exact boundary. The tests share only the helpers.
constexpr double kDeg = geom::kDegToRad;

void expect_vec(const Vec3& got, const Vec3& want, double tol) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)], tol) << i;
}

// Both vectors must have unit length. Rounding can push their dot product just past 1, where acos
// returns NaN, hence the clamp.
double angle_between(const Vec3& a, const Vec3& b) { return std::acos(std::clamp(geom::dot(a, b), -1.0, 1.0)); }

TEST(ViewRay, KnownDirections) {
    // Second row worked out: 90 degrees over 400 pixels gives a focal length of 200, so pixel
    // (100, 50) lies at (-0.5, -0.25, 1), and dividing by its length 1.14564 gives the expected
    // ray. Positive yaw turns towards +x and positive pitch looks up, towards -y.
    struct Case {
        View view;
        double u, v, w, h;
        Vec3 want;
    } cases[] = {
        {{0, 0, 0, 90, 0}, 200, 100, 400, 200, {0, 0, 1}},
        {{0, 0, 0, 90, 0}, 100, 50, 400, 200, {-0.43644, -0.21822, 0.87287}},
        {{30, 0, 0, 90, 0}, 200, 100, 400, 200, {std::sin(30 * kDeg), 0, std::cos(30 * kDeg)}},
        {{0, 30, 0, 90, 0}, 200, 100, 400, 200, {0, -std::sin(30 * kDeg), std::cos(30 * kDeg)}},
        {{0, 0, 0, 90, 1}, 200, 100, 400, 200, {0, 0, 1}},
    };
    for (const auto& c : cases) expect_vec(c.view.ray(c.u, c.v, c.w, c.h), c.want, 1e-5);
}

TEST(ViewRay, EdgeCentresLieAtHalfTheFieldOfViewForEveryShape) {
    // k is the view's last value and changes how the picture is bent between centre and edge. The
    // field of view must stay put meanwhile: at 150 degrees the left and right edge centres lie 75
    // degrees off the axis for each k.
    for (double k : {0.0, 0.3, 1.0})
        for (double fov : {60.0, 90.0, 150.0}) {
            const View view{0, 0, 0, fov, k};
            for (double u : {0.0, 640.0})
                EXPECT_NEAR(angle_between(view.ray(u, 180, 640, 360), {0, 0, 1}), fov / 2 * kDeg, 1e-9) << k << " " << fov;
        }
}

TEST(ViewRay, AnglesApplyRollThenPitchThenYaw) {
    const View view{35, -20, 15, 90, 0};
    // The same pixel seen by an unturned view, so the matrices below supply the whole rotation.
    const Vec3 local = View{0, 0, 0, 90, 0}.ray(100, 60, 400, 200);
    const Vec3 want = geom::rot_y(35 * kDeg) * (geom::rot_x(-20 * kDeg) * (geom::rot_z(15 * kDeg) * local));
    expect_vec(view.ray(100, 60, 400, 200), want, 1e-12);
    const Vec3 other = geom::rot_z(15 * kDeg) * (geom::rot_x(-20 * kDeg) * (geom::rot_y(35 * kDeg) * local));
    // The reversed order must give a visibly different ray, otherwise these angles could not tell
    // the two orders apart.
    EXPECT_GT(geom::length(view.ray(100, 60, 400, 200) - other), 1e-3);
}

TEST(ViewRay, EdgeRadius) {
    EXPECT_NEAR(geom::edge_radius({0, 0, 0, 90, 0}), 1.0, 1e-12);
    // With the last value at 0 the radius is tan(45 degrees) = 1; with 1 it is 2 * tan(22.5
    // degrees) = 0.8284.
    EXPECT_NEAR(geom::edge_radius({0, 0, 0, 90, 1}), 0.8284271247, 1e-9);
}

TEST(Equirect, CentreForwardQuarterLeftTopUp) {
    expect_vec(geom::equirect_dir(1024, 512, 2048, 1024), {0, 0, 1}, 1e-12);
    // Longitude is (u / width - 0.5) * 360 degrees, so 512 of 2048 is -90 and column 0 is -180,
    // straight back.
    expect_vec(geom::equirect_dir(512, 512, 2048, 1024), {-1, 0, 0}, 1e-12);
    expect_vec(geom::equirect_dir(0, 512, 2048, 1024), {0, 0, -1}, 1e-12);
    expect_vec(geom::equirect_dir(1024, 1e-9, 2048, 1024), {0, -1, 0}, 1e-6);
}

// Only the first lens is turned; the second keeps its ideal angles.
calib::RecordingMeta meta_with_angles(double a1, double a2, double a3) {
    auto meta = scene::ideal_meta(1000);
    meta.lenses[0].angle1 = a1;
    meta.lenses[0].angle2 = a2;
    meta.lenses[0].angle3 = a3;
    return meta;
}

TEST(LensModel, RotationsFromTheCalibrationAngles) {
    auto lenses = lens::LensModel::from_calibration(scene::ideal_meta(1000), true, 1000, 0);
    EXPECT_EQ(lenses[0].second.rig_to_lens, Mat3::identity());
    // The second lens looks backwards: a half turn about x, which negates y and z.
    EXPECT_EQ(lenses[1].second.rig_to_lens, Mat3::from_columns({1, 0, 0}, {0, -1, 0}, {0, 0, -1}));

    // Each angle alone turns about its own axis; rig_to_lens is the inverse rotation.
    const Mat3 r1 = lens::LensModel::from_calibration(meta_with_angles(30, 0, 0), true, 1000, 0)[0].second.rig_to_lens;
    // A row of the inverse rotation is a column of the forward one, so this is where the 30 degree
    // turn takes the y axis.
    expect_vec(r1.row(1), {0, std::cos(30 * kDeg), std::sin(30 * kDeg)}, 1e-12);
    const Mat3 r2 = lens::LensModel::from_calibration(meta_with_angles(0, 30, 0), true, 1000, 0)[0].second.rig_to_lens;
    EXPECT_EQ(r2, geom::rot_y(30 * kDeg).transposed());
    const Mat3 r3 = lens::LensModel::from_calibration(meta_with_angles(0, 0, 30), true, 1000, 0)[0].second.rig_to_lens;
    EXPECT_EQ(r3, geom::rot_z(30 * kDeg).transposed());
}

TEST(LensModel, AxesLandOnThePrincipalPoints) {
    auto lenses = lens::LensModel::from_calibration(scene::ideal_meta(1000), true, 1000, 0);
    auto a = lenses[0].second.project({0, 0, 1});
    auto b = lenses[1].second.project({0, 0, -1});
    ASSERT_TRUE(a && b);
    EXPECT_DOUBLE_EQ(a->first, 500);
    EXPECT_DOUBLE_EQ(a->second, 500);
    // The second square starts at x = 1000, so its centre is 1000 + 500.
    EXPECT_DOUBLE_EQ(b->first, 1500);
    EXPECT_DOUBLE_EQ(b->second, 500);
}

TEST(LensModel, Placement) {
    // Side by side, both lenses use image 0 and the order decides which square starts at 1000.
    // With separate images both start at 0 and the order swaps the image indices instead. cx_b is
    // x0_b plus half of the 1000-pixel square.
    struct Case {
        bool side_by_side;
        int order;
        int image_a, image_b;
        double x0_a, x0_b, cx_b;
    } cases[] = {
        {true, 0, 0, 0, 0, 1000, 1500},
        {true, 1, 0, 0, 1000, 0, 500},
        {false, 0, 0, 1, 0, 0, 500},
        {false, 1, 1, 0, 0, 0, 500},
    };
    for (const auto& c : cases) {
        auto l = lens::LensModel::from_calibration(scene::ideal_meta(1000), c.side_by_side, 1000, c.order);
        EXPECT_EQ(l[0].first, c.image_a);
        EXPECT_EQ(l[1].first, c.image_b);
        EXPECT_EQ(l[0].second.rect, (lens::Rect{c.x0_a, 0, 1000, 1000}));
        EXPECT_EQ(l[1].second.rect, (lens::Rect{c.x0_b, 0, 1000, 1000}));
        EXPECT_DOUBLE_EQ(l[1].second.cx, c.cx_b);
    }
}

TEST(LensModel, PrincipalPointAtHalfTheCalibrationWidthBelongsToTheRightHalf) {
    auto meta = scene::ideal_meta(1000);
    meta.lenses[0].cx = 1000;  // exactly calib_width / 2
    auto l = lens::LensModel::from_calibration(meta, false, 500, 0);
    // The right half starts at 1000, so the centre becomes 1000 - 1000 = 0. Counted in the left
    // half, it would scale by 500 / 1000 and come out as 500.
    EXPECT_DOUBLE_EQ(l[0].second.cx, 0);
}

TEST(LensModel, RectangleAndConeLimits) {
    lens::LensModel m;
    m.fx = m.fy = 100;
    // With xi at 0 the projection is a plain pinhole, which lets the edge pixels be chosen
    // exactly.
    m.xi = 0;
    m.cx = 50;
    m.cy = 50;
    m.rect = {0, 0, 100, 100};
    // px = fx * d.x / d.z + cx: directions (not normalised) that land exactly on the edges.
    EXPECT_TRUE(m.project({0, 0, 1}));
    auto on = [&](double px) { return m.project({(px - 50) / 100, 0, 1}); };
    // The rectangle is half open: its left edge belongs to it, its right edge does not.
    EXPECT_TRUE(on(0));
    EXPECT_FALSE(on(100));

    // The tiny focal length and large xi keep the pixel near the principal point, so the rectangle
    // cannot reject it and only the angle limit decides.
    lens::LensModel wide;
    wide.fx = wide.fy = 1e-3;
    wide.xi = 10;
    wide.rect = {-1, -1, 2, 2};
    const double z = std::cos(lens::kMaxAngle);
    const Vec3 at_limit{std::sqrt(1 - z * z), 0, z};
    EXPECT_TRUE(wide.project(at_limit));
    // The next smaller double is a cosine just beyond the limit, so this also pins the limit
    // itself as inclusive.
    const double z2 = std::nextafter(z, -1.0);
    EXPECT_FALSE(wide.project({std::sqrt(1 - z2 * z2), 0, z2}));
    // NaN compares false with everything, so a bounds check that looks only for values outside
    // would let it through.
    EXPECT_FALSE(m.project({NAN, 0, 1}));
}

TEST(LensModel, RollingShutterMovesOnlyOffTheMiddleLine) {
    auto m = lens::LensModel::from_calibration(scene::ideal_meta(1000), false, 1000, 0)[0].second;
    const Vec3 above = Vec3{0, -0.3, 1} * (1.0 / geom::length(Vec3{0, -0.3, 1}));
    const Vec3 middle = Vec3{0.3, 0, 1} * (1.0 / geom::length(Vec3{0.3, 0, 1}));
    // With no motion set, both projections must agree exactly, not just closely.
    EXPECT_EQ(m.project_rs(above), m.project(above));

    // A turn about y shifts directions sideways. The middle direction has y = 0 and lands on the
    // centre line, where the shutter offset is zero; the one above lands on an earlier or later
    // line and must shift by over a pixel.
    m.rolling_shutter.turn = {0, 0.1, 0};
    const auto mid_rs = m.project_rs(middle);
    const auto mid = m.project(middle);
    ASSERT_TRUE(mid_rs && mid);
    EXPECT_NEAR(mid_rs->first, mid->first, 1e-9);
    EXPECT_NEAR(mid_rs->second, mid->second, 1e-9);
    const auto moved = m.project_rs(above);
    ASSERT_TRUE(moved);
    EXPECT_GT(std::fabs(moved->first - m.project(above)->first), 1.0);
}

TEST(LensModel, GpuRecordLayout) {
    auto m = lens::LensModel::from_calibration(scene::ideal_meta(1000), true, 1000, 0)[1].second;
    m.rolling_shutter = {{0.1, 0.2, 0.3}, {0.4, 0.5, 0.6}, 2};
    const auto g = m.to_gpu();
    // c1 and c2 carry columns 1 and 2 of rig_to_lens in their first three floats; the fourth slot
    // holds a separate scalar, in c2 the principal point's x of 1500. The comparisons are exact,
    // so a swapped slot or a different rounding to float fails.
    EXPECT_EQ(g.c1, (std::array<float, 4>{0, -1, 0, 440}));
    EXPECT_EQ(g.c2, (std::array<float, 4>{0, 0, -1, 1500}));
    EXPECT_EQ(g.a, (std::array<float, 4>{500, 1, 0, 0}));
    EXPECT_FLOAT_EQ(g.b[3], static_cast<float>(std::cos(96 * kDeg)));
    EXPECT_EQ(g.rect, (std::array<float, 4>{1000, 0, 1000, 1000}));
    EXPECT_EQ(g.rs, (std::array<float, 4>{0.1f, 0.2f, 0.3f, 2.0f}));
    EXPECT_EQ(g.rs2, (std::array<float, 4>{0.4f, 0.5f, 0.6f, 0.0f}));
}

}  // namespace
}  // namespace panoweld
