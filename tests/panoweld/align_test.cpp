// Lens alignment refinement: the search, its acceptance rule and a known misalignment found back.
#include "panoweld/align/align.h"

#include <cmath>
#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include "panoweld/scene/scene.h"

namespace panoweld {
namespace {

using geom::Mat3;

TEST(AlignSearch, FlatCostEvaluates31TimesAndGivesNothing) {
    int evaluations = 0;
    auto result = align::search([&](const Mat3&) {
        ++evaluations;
        return 1.0;
    });
    EXPECT_FALSE(result);
    EXPECT_EQ(evaluations, 31);
}

TEST(AlignSearch, FindsTheMinimumOfASmoothCost) {
    const std::array<double, 3> target{0.6, -0.3, 0.45};
    auto result = align::search([&](const Mat3& c) {
        // Distance of the candidate's angles from the target, read back from the matrix.
        const Mat3 d = c * align::rotation_of(target).transposed();
        return 1.0 + (3.0 - (d.at(0, 0) + d.at(1, 1) + d.at(2, 2))) * 1e4;
    });
    ASSERT_TRUE(result);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(result->angles[i], target[i], 0.026);
    EXPECT_LT(result->cost_after, result->cost_before);
}

TEST(AlignSearch, AcceptanceRule) {
    struct Case {
        double before, best;
        std::array<double, 3> angles;
        bool ok;
    } cases[] = {
        {1.0, 0.95, {0, 0, 0.1}, true},    // exactly 5 %
        {1.0, 0.951, {0, 0, 0.1}, false},  // 4.9 %
        {1.0, 0.5, {2.0, -2.0, 0}, true},  // 2 degrees is the limit
        {1.0, 0.5, {0, 2.025, 0}, false},    {1.0, 0.5, {0, NAN, 0}, false},
        {INFINITY, 0.5, {0, 0, 0.1}, false}, {NAN, 0.5, {0, 0, 0.1}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(align::accept(c.before, c.best, c.angles), c.ok) << c.before << " " << c.best;
}

TEST(AlignSearch, StopsWhenCancelled) {
    int evaluations = 0;
    auto result = align::search([&](const Mat3&) { return double(100 - ++evaluations); }, [&] { return evaluations >= 5; });
    EXPECT_FALSE(result);
    EXPECT_EQ(evaluations, 5);
}

// A textured grey scene: stripes of a few degrees in every direction.
scene::Rgb texture(const geom::Vec3& d) {
    const double v = 128 + 50 * std::sin(40 * d[0]) * std::sin(33 * d[1]) + 40 * std::sin(57 * d[2] + 21 * d[1]);
    const auto g = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
    return {g, g, g};
}

std::vector<align::FramePair> misaligned_frames(std::uint32_t L, std::size_t count, const Mat3& extra_b) {
    const auto meta = scene::ideal_meta(L);
    auto lenses = lens::LensModel::from_calibration(meta, false, L, 1);
    lens::LensModel b = lenses[1].second;
    b.rig_to_lens = b.rig_to_lens * extra_b;
    std::vector<align::FramePair> frames;
    for (std::size_t i = 0; i < count; ++i) {
        // Each frame looks at the scene turned a little further.
        const Mat3 turn = geom::rot_y(0.3 * double(i));
        auto scene = [&](const geom::Vec3& d) { return texture(turn * d); };
        frames.emplace_back(scene::render_lens(b, L, scene), scene::render_lens(lenses[0].second, L, scene));
    }
    return frames;
}

TEST(Alignment, FindsAKnownRotationOfLensB) {
    constexpr std::uint32_t L = 960;
    const auto rig = rig::Rig::build(scene::ideal_meta(L), {});
    const Mat3 extra = geom::rot_x(0.6 * geom::kDegToRad) * geom::rot_z(-0.4 * geom::kDegToRad);
    const auto frames = misaligned_frames(L, 6, extra);
    auto result = align::refine_alignment(rig, frames, rig.forward);
    ASSERT_TRUE(result);
    EXPECT_NEAR(result->angles[0], 0.6, 0.05);
    EXPECT_NEAR(result->angles[1], 0.0, 0.05);
    EXPECT_NEAR(result->angles[2], -0.4, 0.05);
    EXPECT_LT(result->cost_after, 0.5 * result->cost_before);
}

TEST(Alignment, SameResultOnOneThreadAndOnMany) {
    constexpr std::uint32_t L = 480;
    const auto rig = rig::Rig::build(scene::ideal_meta(L), {});
    const auto frames = misaligned_frames(L, 2, geom::rot_y(0.5 * geom::kDegToRad));
    const Mat3 c = align::rotation_of({0.1, 0.2, -0.1});
    const double many = align::alignment_cost(rig, frames, rig.forward, c);
    double one = 0;
    tbb::task_arena single(1);
    single.execute([&] { one = align::alignment_cost(rig, frames, rig.forward, c); });
    EXPECT_EQ(one, many);
}

// The cost measures lens A once for all frames and turns only lens B: each candidate must cost
// exactly the mean of every frame's seam measured from scratch.
TEST(Alignment, ACandidateCostsTheMeanOfEachFramesSeam) {
    constexpr std::uint32_t L = 240;
    const auto rig = rig::Rig::build(scene::ideal_meta(L), {});
    const auto frames = misaligned_frames(L, 3, geom::rot_x(0.4 * geom::kDegToRad));
    auto lenses = lens::LensModel::from_calibration(rig.meta, false, L, 1);
    for (const auto& angles : {std::array<double, 3>{0, 0, 0}, {0.4, 0, 0}, {-1.5, 0.7, 2.0}}) {
        const Mat3 c = align::rotation_of(angles);
        lens::LensModel b = lenses[1].second;
        b.rig_to_lens = b.rig_to_lens * c;
        double sum = 0;
        for (const auto& [image_b, image_a] : frames) {
            const auto st =
                align::seam_stats({lenses[0].second, image_a}, {b, image_b}, align::kGridWidth, align::kGridHeight, rig.forward);
            ASSERT_GT(st.samples, 0u);
            sum += st.difference;
        }
        EXPECT_EQ(align::alignment_cost(rig, frames, rig.forward, c), sum / 3.0) << angles[0] << " " << angles[1];
    }
}

TEST(Alignment, NothingToCompare) {
    const auto rig = rig::Rig::build(scene::ideal_meta(64), {});
    EXPECT_FALSE(align::refine_alignment(rig, {}, rig.forward));
    // Lenses zoomed so far in that each sees only a few degrees around its axis share nothing.
    auto narrow_meta = scene::ideal_meta(64);
    for (auto& l : narrow_meta.lenses) l.fx = l.fy = l.fx * 100;
    const auto narrow = rig::Rig::build(narrow_meta, {});
    const auto frames = misaligned_frames(64, 1, Mat3::identity());
    EXPECT_TRUE(std::isinf(align::alignment_cost(narrow, frames, narrow.forward, Mat3::identity())));
    EXPECT_FALSE(align::refine_alignment(narrow, frames, narrow.forward));
    // Identical flat pictures: no sample differs.
    align::FramePair flat{stitch::RgbImage(64, 64), stitch::RgbImage(64, 64)};
    const double cost = align::alignment_cost(rig, {flat}, rig.forward, Mat3::identity());
    EXPECT_EQ(cost, 0.0);
}

}  // namespace
}  // namespace panoweld
