/*
 * Checks three pieces of 360-degree video handling: matching file endings, finding the recording
 * to open for a chosen file, and turning a preview click into yaw and pitch. File lookups and the
 * view's ray function are passed in as callables, so neither real files nor a real lens are
 * needed.
 */
#include "app/tasks/reframe.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <variant>

#include "common/log_capture.h"
#include "task_runner.h"

namespace corvanta::app::tasks {
namespace {

TEST(Reframe, ExtensionTest) {
    // Case is ignored and only the last path component counts, so /dir.insv/clip has no ending. A
    // name that is just .insv counts as a hidden file without an extension.
    struct Row {
        const char* path;
        const char* ext;
        bool yes;
    } rows[] = {{"clip.INSV", "insv", true}, {"/a/b/clip.insv", "insv", true}, {".insv", "insv", false},
                {"..", "insv", false},       {"clip.insvx", "insv", false},    {"clip", "insv", false},
                {"a.b.LRV", "lrv", true},    {"/dir.insv/clip", "insv", false}};
    for (const auto& r : rows) EXPECT_EQ(path_has_extension(r.path, r.ext), r.yes) << r.path;
}

TEST(Reframe, RecordingSourceResolution) {
    const fs::path lrv = "/rides/LRV_20240101_120000_01_001.lrv";
    const fs::path vid = "/rides/VID_20240101_120000_00_001.insv";
    auto beside = [&](const fs::path& p) { return p == vid; };
    auto alone = [](const fs::path&) { return false; };

    // Resolves although the lookup reports no files at all: only a preview needs its partner to
    // exist.
    auto insv = resolve_recording_source("/rides/clip.INSV", alone);
    ASSERT_TRUE(insv);
    EXPECT_EQ(insv->open, fs::path("/rides/clip.INSV"));
    EXPECT_EQ(insv->recording_360, fs::path("/rides/clip.INSV"));

    auto paired = resolve_recording_source(lrv, beside);
    ASSERT_TRUE(paired);
    // The partner's name swaps LRV for VID, the 01 after the time for 00, and the ending for insv.
    EXPECT_EQ(paired->open, vid);
    EXPECT_EQ(paired->recording_360, vid);

    auto missing = resolve_recording_source(lrv, alone);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message,
              "\"LRV_20240101_120000_01_001.lrv\" is a preview file. Its original (VID_\u2026insv) needs to be next to it.");

    for (const char* plain : {"/rides/ride.mp4", "/rides/.insv"}) {
        auto r = resolve_recording_source(plain, alone);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->open, fs::path(plain));
        EXPECT_FALSE(r->recording_360);
    }
}

TEST(Reframe, PreviewPointToYawPitch) {
    // A pinhole looking down +z with a 90 degree horizontal field.
    ViewRay pinhole = [](double px, double py, double w, double h) -> std::optional<std::array<double, 3>> {
        // Both axes are divided by half the width, which keeps pixels square. At px = w, x is 1,
        // so the ray points atan(1) = 45 degrees to the right.
        double x = (px - w / 2) / (w / 2), y = (py - h / 2) / (w / 2);
        double n = std::sqrt(x * x + y * y + 1);
        return std::array<double, 3>{x / n, y / n, 1 / n};
    };
    double seen_w = 0, seen_px = 0;
    ViewRay recording = [&](double px, double, double w, double) -> std::optional<std::array<double, 3>> {
        seen_w = w, seen_px = px;
        return std::array<double, 3>{0, 0, 1};
    };
    // 1920 x 800 is wider than 16:9: a picture about 1422 wide, bars of about 249.
    EXPECT_FALSE(preview_point_to_yaw_pitch(recording, 100, 400, 1920, 800));
    ASSERT_TRUE(preview_point_to_yaw_pitch(recording, 300, 400, 1920, 800));
    // 800 * 16 / 9 is 1422.2, which leaves (1920 - 1422.2) / 2 = 248.9 on each side. So x = 100
    // hits a bar, while x = 300 reaches the ray function as 51.1.
    EXPECT_NEAR(seen_w, 1422.2, 0.1);
    EXPECT_NEAR(300 - seen_px, 248.9, 0.1);

    auto centre = preview_point_to_yaw_pitch(pinhole, 640, 360, 1280, 720);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->first, 0, 1e-9);
    EXPECT_NEAR(centre->second, 0, 1e-9);
    auto right_edge = preview_point_to_yaw_pitch(pinhole, 1280, 360, 1280, 720);
    ASSERT_TRUE(right_edge);
    EXPECT_NEAR(right_edge->first, 45, 1e-6);
    auto top = preview_point_to_yaw_pitch(pinhole, 640, 1, 1280, 720);
    ASSERT_TRUE(top);
    EXPECT_GT(top->second, 0);  // up is a positive pitch
    // A tall preview letterboxes above and below.
    EXPECT_FALSE(preview_point_to_yaw_pitch(pinhole, 400, 10, 800, 1000));
}

}  // namespace
}  // namespace corvanta::app::tasks
