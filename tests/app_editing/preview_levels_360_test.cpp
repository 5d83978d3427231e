// A 360 recording previews in the colours and places its export gives: the preview's player reads
// the lenses' range, colour matrix and chroma siting as the export's stitch reads them, in full
// range and in video range alike.
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/app.h"
#include "app_editing/preview_360_pictures.h"
#include "app_editor/dialog_export.h"
#include "app_editor/journey_editor.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace preview360;

// Discs in the view ahead on a grey of 96: grey ones of 40 and 200, and two colours, which a
// colour matrix other than the export's would turn into other colours.
struct SceneDisc {
    double x, y;  // where it lies ahead: the direction (x, y, 1)
    panoweld::scene::Rgb colour;
};
constexpr SceneDisc kDiscs[] = {
    {-0.42, -0.22, {40, 40, 40}},
    {0.30, 0.26, {200, 200, 200}},
    {0.36, -0.24, {200, 70, 40}},
    {-0.30, 0.28, {40, 90, 200}},
};
constexpr panoweld::scene::Rgb kGround{96, 96, 96};

panoweld::scene::Rgb disc_scene(const panoweld::geom::Vec3& d) {
    for (const auto& disc : kDiscs) {
        const double n = std::sqrt(disc.x * disc.x + disc.y * disc.y + 1);
        if (panoweld::geom::dot(d, {disc.x / n, disc.y / n, 1 / n}) > std::cos(7.0 * panoweld::geom::kDegToRad))
            return disc.colour;
    }
    return kGround;
}

double distance(const std::uint8_t* p, const panoweld::scene::Rgb& c) {
    double sum = 0;
    for (int i = 0; i < 3; ++i) sum += (double(p[i]) - c[std::size_t(i)]) * (double(p[i]) - c[std::size_t(i)]);
    return std::sqrt(sum);
}

// A disc as a picture shows it: the middle of its pixels and their mean colour, the pixels told
// apart by being nearer the disc's colour than the ground's and every other disc's.
struct Seen {
    double x = 0, y = 0, n = 0;
    double rgb[3] = {0, 0, 0};
};
Seen seen(const Picture& p, const SceneDisc& disc) {
    Seen out;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const std::uint8_t* px = p.at(x, y);
            const double own = distance(px, disc.colour);
            if (own > 40 || distance(px, kGround) <= own) continue;
            bool nearest = true;
            for (const auto& other : kDiscs)
                if (&other != &disc && distance(px, other.colour) < own) nearest = false;
            if (!nearest) continue;
            out.x += x + 0.5, out.y += y + 0.5, out.n += 1;
            for (int c = 0; c < 3; ++c) out.rgb[c] += px[c];
        }
    if (out.n > 0) {
        out.x /= out.n, out.y /= out.n;
        for (double& c : out.rgb) c /= out.n;
    }
    return out;
}

// The ground's mean colour, away from every disc.
Seen ground(const Picture& p) {
    Seen out;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const std::uint8_t* px = p.at(x, y);
            if (distance(px, kGround) > 20) continue;
            out.n += 1;
            for (int c = 0; c < 3; ++c) out.rgb[c] += px[c];
        }
    if (out.n > 0)
        for (double& c : out.rgb) c /= out.n;
    return out;
}

// Opens the recording in the editor with the program's own player and exports it; the preview's
// picture and the exported frame agree on every disc's colour and place, and on the ground's colour.
void expect_preview_as_exported(const fs::path& recording, std::string_view review_name) {
    Editor360 editor(test_home() / "levels_360_exports");
    ASSERT_TRUE(editor.open(recording));
    JourneyDriver& d = editor.d;
    const auto shown = editor.reader.read(d);
    ASSERT_TRUE(shown) << "no headless GL here, or no video picture in the preview";
    const auto exported = export_frame(d);
    ASSERT_TRUE(exported);
    review(review_name, *shown, *exported);

    const Seen ground_shown = ground(*shown), ground_exported = ground(*exported);
    ASSERT_GT(ground_exported.n, 100000);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(ground_shown.rgb[c], ground_exported.rgb[c], 2.0) << "ground, channel " << c;
    for (const auto& disc : kDiscs) {
        SCOPED_TRACE(fmt::format("disc {},{},{}", disc.colour[0], disc.colour[1], disc.colour[2]));
        const Seen want = seen(*exported, disc), got = seen(*shown, disc);
        ASSERT_GT(want.n, 5000);
        EXPECT_NEAR(got.n, want.n, want.n * 0.03);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(got.rgb[c], want.rgb[c], 2.0) << "channel " << c;
        // The colour discs are about as bright as the ground: their colour alone places them.
        EXPECT_NEAR(got.x, want.x, 0.5);
        EXPECT_NEAR(got.y, want.y, 0.5);
    }
}

TEST(PreviewLevels360, AFullRangeRecordingPreviewsInTheExportsColoursAndPlaces) {
    const fs::path recording = two_lens_recording("VID_20240607_100000_00_044.insv", disc_scene, Levels::Full);
    ASSERT_FALSE(recording.empty());
    expect_preview_as_exported(recording, "levels_360_full_range_preview_and_export.png");
}

TEST(PreviewLevels360, AVideoRangeRecordingPreviewsItsColoursInTheExportsPlaces) {
    const fs::path recording = two_lens_recording("VID_20240607_110000_00_045.insv", disc_scene, Levels::Video);
    ASSERT_FALSE(recording.empty());
    expect_preview_as_exported(recording, "levels_360_video_range_preview_and_export.png");
}

}  // namespace
}  // namespace corvanta::app
