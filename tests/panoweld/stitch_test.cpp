// The CPU reference stitcher: sampling, sharpening, seam blending and whole pictures of the
// synthetic disc scene.
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

#include "panoweld/scene/scene.h"
#include "panoweld/stitch/stitch_cpu.h"

namespace panoweld {
namespace {

using geom::Vec3;
using stitch::RgbImage;

RgbImage flat(std::uint32_t w, std::uint32_t h, std::uint8_t v) {
    RgbImage img(w, h);
    std::fill(img.pixels.begin(), img.pixels.end(), v);
    return img;
}

TEST(Sampling, BilinearWithEdgeRepeat) {
    RgbImage img(2, 2);
    const std::uint8_t px[] = {10, 20, 30, 50, 60, 70, 90, 100, 110, 130, 140, 150};
    std::copy(std::begin(px), std::end(px), img.pixels.begin());
    // Pixel centres lie at half coordinates, so (0.5, 0.5) is exactly the first pixel.
    EXPECT_EQ(stitch::sample_bilinear(img, 0.5, 0.5), (stitch::Colour{10, 20, 30}));
    EXPECT_EQ(stitch::sample_bilinear(img, -3, 0.5), (stitch::Colour{10, 20, 30}));  // left of the picture
    EXPECT_EQ(stitch::sample_bilinear(img, 0.5, -3), (stitch::Colour{10, 20, 30}));  // above it
    // Halfway between two centres gives their mean, (10 + 50) / 2 = 30. At (1.0, 1.0) all four
    // pixels count equally: (10 + 50 + 90 + 130) / 4 = 70.
    EXPECT_EQ(stitch::sample_bilinear(img, 1.0, 0.5), (stitch::Colour{30, 40, 50}));
    EXPECT_EQ(stitch::sample_bilinear(img, 1.0, 1.0), (stitch::Colour{70, 80, 90}));
    EXPECT_EQ(stitch::sample_bilinear(img, 9, 9), (stitch::Colour{130, 140, 150}));
}

TEST(Sampling, SharpeningLeavesFlatRegionsAndLiftsADot) {
    const RgbImage grey = flat(8, 8, 77);
    EXPECT_EQ(stitch::sample_sharpened(grey, 3.3, 4.7), (stitch::Colour{77, 77, 77}));

    RgbImage dot = flat(9, 9, 20);
    std::fill_n(dot.at(4, 4), 3, 200);
    const auto centre = stitch::sample_sharpened(dot, 4.5, 4.5);
    // Sharpening adds a quarter of the difference between a sample and the mean of its four
    // neighbours: 200 + 0.25 * 180 = 245.
    EXPECT_NEAR(centre[0], 200 + 0.25 * (200 - 20), 1e-9);
    const auto beside = stitch::sample_sharpened(dot, 5.5, 4.5);
    // Beside the dot, one neighbour is 200 and three are 20, a mean of 65, so the result falls
    // below the background: 20 - 0.25 * 45 = 8.75.
    EXPECT_NEAR(beside[0], 20 + 0.25 * (20 - (200 + 3 * 20) / 4.0), 1e-9);
}

TEST(Sampling, StoredBytesRoundThenClamp) {
    struct Case {
        double v;
        int want;
    } cases[] = {{-8.9, 0}, {255.4, 255}, {254.5, 255}, {127.5, 128}, {0.49, 0}, {300, 255}, {NAN, 0}};
    // Halves round up, so 127.5 becomes 128. Values outside 0 to 255 are held at the ends. NaN
    // must be caught before the conversion, since casting it to an integer is undefined in C++.
    for (const auto& c : cases) EXPECT_EQ(stitch::store_byte(c.v), c.want) << c.v;
}

TEST(Seam, WeightsOverTheBand) {
    constexpr double kDeg = geom::kDegToRad;
    EXPECT_DOUBLE_EQ(stitch::lens_a_weight(1.0, 1.0), 0.5);
    // The weight depends on how much farther the direction is from lens B's axis than from lens
    // A's. A difference of 6 degrees gives A everything; the tolerance allows for rounding at the
    // very edge of the band.
    EXPECT_NEAR(stitch::lens_a_weight(1.0, 1.0 + 6 * kDeg), 1.0, 1e-12);
    EXPECT_NEAR(stitch::lens_a_weight(1.0 + 6 * kDeg, 1.0), 0.0, 1e-12);
    // Beyond the band the weight is exactly 1 or 0, with no tolerance.
    EXPECT_EQ(stitch::lens_a_weight(1.0, 1.0 + 7 * kDeg), 1.0);
    EXPECT_EQ(stitch::lens_a_weight(1.0 + 7 * kDeg, 1.0), 0.0);
    EXPECT_GT(stitch::lens_a_weight(1.0, 1.0 + 3 * kDeg), 0.5);
}

TEST(Seam, EqualAnglesGiveTheMeanAndNothingSeenIsBlack) {
    constexpr std::uint32_t L = 256;
    const auto meta = scene::ideal_meta(L);
    const auto lenses = lens::LensModel::from_calibration(meta, false, L, 1);  // lens A reads image 1
    const RgbImage b_image = flat(L, L, 100), a_image = flat(L, L, 200);
    const stitch::LensView a{lenses[0].second, a_image}, b{lenses[1].second, b_image};
    // +x is at right angles to both lens axes, so each lens weighs 0.5: (200 + 100) / 2 = 150.
    EXPECT_EQ(stitch::shade(a, b, {1, 0, 0}), (stitch::Colour{150, 150, 150}));

    const auto pic = stitch::stitch_cpu(a, b, geom::Mat3::identity(), {90, 0, 0, 20, 0}, 64, 36);
    double sum = 0;
    for (auto v : pic.pixels) sum += v;
    // The view is centred on the seam. One side leans to 200 and the other equally to 100, so the
    // average stays at 150 although single pixels differ.
    EXPECT_NEAR(sum / double(pic.pixels.size()), 150, 1.0);

    // Both lenses looking forward: nothing sees straight back.
    lens::LensModel forward_b = lenses[1].second;
    // Giving the second lens the first one's rotation leaves the direction straight back outside
    // both fields of view.
    forward_b.rig_to_lens = lenses[0].second.rig_to_lens;
    const stitch::LensView b_forward{forward_b, b_image};
    EXPECT_EQ(stitch::shade(a, b_forward, {0, 0, -1}), (stitch::Colour{0, 0, 0}));
}

struct Centroid {
    double u = 0, v = 0;
    std::size_t count = 0;
};

// Averages the centres of the pixels that are within 60 of the colour on every channel. The discs'
// channels are 0 or 255, so the grey background at 128 never matches. Without a match there is no
// result, which also avoids dividing by zero.
std::optional<Centroid> centroid(const RgbImage& img, const scene::Rgb& colour) {
    Centroid c;
    for (std::uint32_t y = 0; y < img.height; ++y)
        for (std::uint32_t x = 0; x < img.width; ++x) {
            const std::uint8_t* p = img.at(x, y);
            bool match = true;
            for (int i = 0; i < 3; ++i) match = match && std::abs(int(p[i]) - int(colour[static_cast<std::size_t>(i)])) < 60;
            if (!match) continue;
            // The half puts the result in the samplers' coordinates, where a disc in the middle of
            // a 1024 wide picture is centred at 512.
            c.u += x + 0.5;
            c.v += y + 0.5;
            ++c.count;
        }
    if (c.count == 0) return std::nullopt;
    c.u /= double(c.count);
    c.v /= double(c.count);
    return c;
}

// The rendered scene is made once for the suite and shared, so tests must only read it.
class DiscScene : public ::testing::Test {
protected:
    static constexpr std::uint32_t L = 1024;
    static void SetUpTestSuite() {
        meta_ = new calib::RecordingMeta(scene::ideal_meta(L));
        // Rendering reads the metadata, so that has to be created first.
        image_ = new RgbImage(scene::render_side_by_side(*meta_, L, scene::disc_scene));
    }
    static void TearDownTestSuite() {
        delete meta_;
        delete image_;
    }
    static inline calib::RecordingMeta* meta_ = nullptr;
    static inline RgbImage* image_ = nullptr;
};

TEST_F(DiscScene, EquirectangularPicturePutsTheDiscsInPlace) {
    const auto lenses = lens::LensModel::from_calibration(*meta_, true, L, 0);
    const stitch::LensView a{lenses[0].second, *image_}, b{lenses[1].second, *image_};
    const auto pic = stitch::stitch_rays(a, b, 1024, 512, [](double u, double v) { return geom::equirect_dir(u, v, 1024, 512); });

    const auto red = centroid(pic, {255, 0, 0});
    const auto green = centroid(pic, {0, 255, 0});
    const auto yellow = centroid(pic, {255, 255, 0});
    const auto white = centroid(pic, {255, 255, 255});
    ASSERT_TRUE(red && green && yellow && white);
    // The picture has 1024 / 360 pixels per degree with yaw 0 at column 512. Yaw 90 is therefore
    // at 512 + 256 = 768 and yaw -90 at 256.
    EXPECT_NEAR(red->u, 512, 1.5);
    EXPECT_NEAR(red->v, 256, 1.5);
    EXPECT_NEAR(green->u, 768, 1.5);
    EXPECT_NEAR(green->v, 256, 1.5);
    EXPECT_NEAR(yellow->u, 256, 1.5);
    EXPECT_NEAR(yellow->v, 256, 1.5);
    // A disc straight overhead is stretched along the top rows, so only its height is checked.
    EXPECT_LT(white->v, 10);
    // Blue sits on the wrap-around at the left and right edges.
    for (std::uint32_t y = 0; y < pic.height; ++y)
        for (std::uint32_t x = 20; x < pic.width - 20; ++x) {
            const std::uint8_t* p = pic.at(x, y);
            EXPECT_FALSE(p[2] > 200 && p[0] < 60 && p[1] < 60) << x << "," << y;
        }
    // Half of the blue disc is at each edge, so its mean column would fall near the middle and say
    // nothing; only its presence is checked.
    EXPECT_TRUE(centroid(pic, {0, 0, 255}));
    // Where no disc is, the grey background passes unchanged, seam included.
    EXPECT_EQ(pic.at(128, 300)[0], 128);
    // Column 768 is yaw 90, on the seam, and row 400 is (400 - 256) * 180 / 512 = 50.6 degrees
    // down, clear of the green disc. Exact grey here needs blend weights that add up to one.
    EXPECT_EQ(pic.at(768, 400)[1], 128);
}

TEST_F(DiscScene, ViewsCentreTheDiscTheyLookAt) {
    const auto lenses = lens::LensModel::from_calibration(*meta_, true, L, 0);
    const stitch::LensView a{lenses[0].second, *image_}, b{lenses[1].second, *image_};
    struct Case {
        double yaw;
        scene::Rgb colour;
    } cases[] = {{0, {255, 0, 0}}, {90, {0, 255, 0}}, {180, {0, 0, 255}}, {-90, {255, 255, 0}}};
    for (const auto& c : cases) {
        // Whatever the yaw, the direction looked at must land in the middle of the 640 by 360
        // picture, at (320, 180). Yaw 0 and 180 look into one lens each, while 90 and -90 look at
        // the seams, where a misplaced lens would split or shift the disc.
        const auto pic = stitch::stitch_cpu(a, b, geom::Mat3::identity(), {c.yaw, 0, 0, 90, 0}, 640, 360);
        const auto disc = centroid(pic, c.colour);
        ASSERT_TRUE(disc) << c.yaw;
        EXPECT_NEAR(disc->u, 320, 1.0) << c.yaw;
        EXPECT_NEAR(disc->v, 180, 1.0) << c.yaw;
    }
    // Looking up puts the white disc in the centre.
    const auto up = stitch::stitch_cpu(a, b, geom::Mat3::identity(), {0, 90, 0, 90, 0}, 640, 360);
    const auto white = centroid(up, {255, 255, 255});
    ASSERT_TRUE(white);
    EXPECT_NEAR(white->u, 320, 1.0);
    EXPECT_NEAR(white->v, 180, 1.0);
}

}  // namespace
}  // namespace panoweld
