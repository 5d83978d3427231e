// Where a clip's picture lies in the export's frame: the first clip's shape is the frame, a clip of
// another shape sits centred in it at its own aspect, and a reframed export lays every clip out in
// its window as before.
#include "export/job/clip_pictures.h"

#include <array>
#include <gtest/gtest.h>
#include <optional>

namespace corvanta::export_::job {
namespace {

ExportClip clip(std::uint32_t w, std::uint32_t h, double start, double seconds) {
    ExportClip c;
    c.output_width = w, c.output_height = h;
    c.timeline_start = start;
    c.source_start = 1.0, c.source_end = 1.0 + seconds;
    return c;
}

TEST(ClipPictures, ClipsOfAnotherShapeSitCentredAtTheirAspect) {
    ExportJob job;
    job.clips = {clip(1920, 1080, 0, 4), clip(1280, 720, 4, 4), clip(1080, 1920, 8, 4), clip(1920, 800, 12, 4)};
    const auto pictures = clip_pictures(job);
    ASSERT_EQ(pictures.size(), 2u);  // the same shape at another size fills the frame
    struct Case {
        double t;
        std::optional<std::array<float, 4>> window;  // x, y, width, height as fractions of the frame
    };
    const float upright = (1080.0f / 1920.0f) / (1920.0f / 1080.0f), wide = (1920.0f / 1080.0f) / (1920.0f / 800.0f);
    const Case cases[] = {{2.0, std::nullopt},
                          {6.0, std::nullopt},
                          {8.0, std::array{(1 - upright) / 2, 0.0f, upright, 1.0f}},
                          {11.99, std::array{(1 - upright) / 2, 0.0f, upright, 1.0f}},
                          {12.0, std::array{0.0f, (1 - wide) / 2, 1.0f, wide}},
                          {16.0, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        const auto v = clip_picture_at(pictures, c.t);
        ASSERT_EQ(v.has_value(), c.window.has_value());
        if (!v) continue;
        const auto [x, y, w, h] = *c.window;
        EXPECT_NEAR(1.0f / v->extent_x, w, 1e-6);
        EXPECT_NEAR(1.0f / v->extent_y, h, 1e-6);
        EXPECT_NEAR(-v->origin_x / v->extent_x, x, 1e-6);
        EXPECT_NEAR(-v->origin_y / v->extent_y, y, 1e-6);
    }
}

TEST(ClipPictures, AReframedExportOrAClipOfUnknownSizeHasNone) {
    ExportJob job;
    job.clips = {clip(1920, 1080, 0, 4), clip(1080, 1920, 4, 4), clip(0, 0, 8, 4)};
    EXPECT_EQ(clip_pictures(job).size(), 1u);
    job.aspect_ratio = ExportAspectRatio::Portrait9x16;
    EXPECT_TRUE(clip_pictures(job).empty());
    job.aspect_ratio = ExportAspectRatio::Original;
    job.clips.front().output_width = 0;
    EXPECT_TRUE(clip_pictures(job).empty());
}

}  // namespace
}  // namespace corvanta::export_::job
