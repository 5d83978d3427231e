/*
 * The same two-second clip is exported twice, once with three animation tracks and once with none,
 * and a decoded frame of each at 1.0 s is looked at. The sticker helper supplies identical tracks
 * that differ just in visibility and document id. The player is registered before the first
 * export, and the plain export serves as the reference for pixels the sticker must leave alone.
 */
#include <gtest/gtest.h>

#include "compositor/lottie/canvas_player.h"
#include "export_fixture.h"

namespace corvanta::export_::job::testing {
namespace {

// A 100 x 100 animation filled with opaque red for two seconds.
constexpr const char* kRedSticker =
    R"({"v":"5.5.2","fr":30,"ip":0,"op":60,"w":100,"h":100,"nm":"sticker","ddd":0,"assets":[],)"
    R"("layers":[{"ddd":0,"ind":1,"ty":4,"nm":"fill","sr":1,"ip":0,"op":60,"st":0,"ao":0,"bm":0,)"
    R"("ks":{"o":{"a":0,"k":100},"r":{"a":0,"k":0},"a":{"a":0,"k":[0,0,0]},"s":{"a":0,"k":[100,100,100]},)"
    R"("p":{"a":0,"k":[50,50,0]}},"shapes":[{"ty":"rc","d":1,"nm":"box","s":{"a":0,"k":[100,100]},)"
    R"("p":{"a":0,"k":[0,0]},"r":{"a":0,"k":0}},{"ty":"fl","nm":"red","c":{"a":0,"k":[1,0,0,1]},)"
    R"("o":{"a":0,"k":100},"r":1}]}]})";

project::AnimationTrack sticker_track(bool visible, std::string animation_id) {
    project::AnimationTrack track;
    track.visible = visible;
    project::AnimationClip c;
    c.animation_id = std::move(animation_id);
    c.start_time = 0;
    c.duration = 2;
    c.position = {0.5f, 0.5f};
    // The size is a fraction of the frame's width: 0.25 x 192 = 48.
    c.size = 0.25f;  // 48 px on a 192 px frame
    c.speed = 1;
    c.opacity = 1;
    track.clips.push_back(c);
    return track;
}

TEST(AnimationExport, StickerShowsInTheExportedFrame) {
    unsetenv("DISPLAY");
    compositor::lottie::register_lottie_player();
    const auto clip = make_clip("clip_2s.mp4", 192, 108, 2.0);
    ExportJob job = make_job({clip}, 2.0, "sticker.mp4");
    // a missing document first: it is skipped and the next clip still draws
    job.animation_tracks = {sticker_track(true, "missing"), sticker_track(false, "red"), sticker_track(true, "red")};
    // No entry is keyed "missing", which is what leaves the first track without a document.
    job.animation_sources = {{"red", std::make_shared<const std::string>(kRedSticker), 100, 100}};
    ASSERT_TRUE(run_export(job).result);

    ExportJob plain = make_job({clip}, 2.0, "no_sticker.mp4");
    ASSERT_TRUE(run_export(plain).result);
    const auto a = frame_rgb(plain.output_path, 1.0);
    const auto b = frame_rgb(job.output_path, 1.0);
    ASSERT_EQ(b.size(), 192u * 108u * 3u);
    // Rows are packed with three bytes per pixel, so (96, 54) starts at byte (54 x 192 + 96) x 3 =
    // 31392.
    const auto px = [&](const std::vector<std::uint8_t>& f, int x, int y) { return &f[(y * 192 + x) * 3]; };
    const auto* centre = px(b, 96, 54);
    // The bounds are loose because the red has been through lossy video encoding.
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[1], 60);
    EXPECT_LT(centre[2], 60);
    // outside the 48 px square the frame is the source's
    const auto* corner_a = px(a, 10, 10);
    const auto* corner_b = px(b, 10, 10);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(corner_a[i], corner_b[i], 24);
}

}  // namespace
}  // namespace corvanta::export_::job::testing
