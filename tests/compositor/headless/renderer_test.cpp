// The renderer's set-up, frame submission, asynchronous queue and read-backs on small frames.
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>

#include "renderer_fixture.h"

namespace corvanta::compositor::headless {
namespace {

using testing::Frame420;
using testing::RendererTest;

// Arguments run output width and height, then source width and height. Each pitch is the row's
// byte count raised to a multiple of 256: 1920 luma bytes become 2048 and 960 chroma bytes become
// 1024, while 1920 x 4 = 7680 is already a multiple and stays.
TEST(StagingLayout, PitchesAndDispatches) {
    const auto l = staging_layout(1920, 1080, 1920, 1080);
    EXPECT_EQ(l.y_output_pitch, 2048u);
    EXPECT_EQ(l.uv_output_pitch, 1024u);
    EXPECT_EQ(l.yuva_pitch, 3840u);
    EXPECT_EQ(l.rgba_pitch, 7680u);
    EXPECT_EQ(l.y_output_size, 2048u * 1080);
    const auto l4k = staging_layout(3840, 2160, 3840, 2160);
    EXPECT_EQ(l4k.y_output_pitch, 3840u);
    EXPECT_EQ(l4k.uv_output_pitch, 2048u);
    // Output and source differ here so that a mix-up of the two shows. An output row of 1000 x 4 =
    // 4000 bytes becomes 4096, and the 999 x 99 source gives a chroma upload of 499 bytes raised
    // to 512, over 49 rows.
    const auto odd = staging_layout(1000, 1081, 999, 99);
    EXPECT_EQ(odd.rgba_pitch, 4096u);
    EXPECT_EQ(odd.yuva_pitch, 2048u);
    EXPECT_EQ(odd.uv_output_size, 512u * 540);  // h/2 rounded down
    EXPECT_EQ(odd.y_upload_pitch, 1024u);       // source size, not output size
    EXPECT_EQ(odd.uv_upload_size, 512u * 49);
    using X = DispatchSizes::Xyz;
    // Group counts round up so the last rows are covered: 1080 / 16 = 67.5 becomes 68. The RGBA
    // passes take 16 pixels across per group (1920 / 16 = 120), the packing passes 64 (1920 / 64 =
    // 30), and chroma works on the halved 960 x 540 frame.
    const auto d = dispatch_sizes(1920, 1080);
    EXPECT_EQ(d.yuv_to_rgba, (X{120, 68, 1}));
    EXPECT_EQ(d.alpha_blend, (X{120, 68, 1}));
    EXPECT_EQ(d.rgba_to_y, (X{30, 68, 1}));
    EXPECT_EQ(d.rgba_to_uv, (X{15, 34, 1}));
    EXPECT_EQ(d.rgba_to_yuva, (X{30, 68, 1}));
}

TEST_F(RendererTest, CreationParametersShapeTheTransform) {
    auto plain = make(64, 32);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->transform(), (TransformParams{0, 0, 64, 32, 64, 32, 0, 0}));
    EXPECT_FALSE(plain->has_10bit_textures());
    // The BT.2020 pipeline is absent from a renderer made without 10-bit HDR, so a lookup may
    // return null.
    EXPECT_EQ(plain->pipelines().get(CompositeEntry::YuvToRgbaBt2020), nullptr);
    EXPECT_NE(plain->pipelines().get(CompositeEntry::RgbaToYuvaBt709), nullptr);

    RendererSettings s;
    s.rotation_degrees = -90;
    s.flip_horizontal = s.flip_vertical = true;
    s.crop = CropRect{4, 2, 32, 16};
    s.hdr_10bit = true;
    s.backend = 2;  // runs on GL with a warning
    auto turned = make(64, 32, s);
    ASSERT_TRUE(turned);
    // With no crop the whole source is used; here the crop rectangle comes first, then the full 64
    // x 32 size. Rotation is held in quarter turns, so -90 becomes 3, and the two flips combine as
    // bits, 1 | 2 = 3.
    EXPECT_EQ(turned->transform(), (TransformParams{4, 2, 32, 16, 64, 32, 3, 3}));
    EXPECT_TRUE(turned->has_10bit_textures());
}

TEST_F(RendererTest, SizesOutsideTheLimitsAreRefused) {
    RendererSettings s;
    s.output_width = 4;
    s.output_height = 32;
    s.source_width = 64;
    s.source_height = 32;
    // Calls the factory directly, since make() would force equal source and output sizes and
    // record the expected refusal as a failure.
    auto r = create_headless_renderer(s, {});
    ASSERT_FALSE(r);
    // rfind from position 0 tests the prefix only, so the message may go on with further detail.
    EXPECT_EQ(r.error().message.rfind("Failed to create GPU device: output size 4x32", 0), 0u) << r.error().message;
    // The output width is valid again, which leaves the 9000-pixel source as the only reason for
    // refusal.
    s.output_width = 64;
    s.source_width = 9000;
    EXPECT_FALSE(create_headless_renderer(s, {}));
}

TEST_F(RendererTest, OpaqueWhiteSquareCompositesToVideoRangeWhite) {
    auto r = make(64, 32);
    ASSERT_TRUE(r);
    const auto elements = std::vector{testing::square_element()};
    const auto frame = Frame420::filled(64, 32, 128, 128, 128);
    FrameInputs in;
    in.elements = elements;
    auto pending = r->submit_frame_gpu(frame.planes(), in);
    ASSERT_TRUE(pending) << pending.error().message;
    auto planes = r->retrieve_frame_sync(*pending);
    ASSERT_TRUE(planes) << planes.error().message;
    // The retrieved planes are tightly packed, without the staging rows' padding, so y * 64 + x
    // addresses a pixel directly.
    ASSERT_EQ(planes->y.size(), 64u * 32);
    ASSERT_EQ(planes->u.size(), 32u * 16);
    for (std::uint32_t y = 0; y < 32; ++y)
        for (std::uint32_t x = 0; x < 64; ++x) {
            const int got = planes->y[y * 64 + x];
            // White in video range is 16 + 219 = 235. Outside the square the grey input makes a
            // round trip through RGB, hence the tolerance of 1.
            if (x < 16 && y < 16)
                ASSERT_EQ(got, 235) << x << "," << y;
            else
                ASSERT_NEAR(got, 128, 1) << x << "," << y;
        }
    // White and grey are both neutral, so chroma is 128 inside the square and outside it alike.
    for (std::size_t i = 0; i < planes->u.size(); ++i) {
        ASSERT_NEAR(planes->u[i], 128, 1);
        ASSERT_NEAR(planes->v[i], 128, 1);
    }
}

TEST_F(RendererTest, EqualKeysReuseTheOverlayAndSettersClearTheKey) {
    auto r = make(64, 32);
    ASSERT_TRUE(r);
    const auto elements = std::vector{testing::square_element()};
    const auto frame = Frame420::filled(64, 32, 100, 128, 128);
    FrameInputs in;
    in.elements = elements;
    in.timeline_time = 1.0004;
    // Captures the inputs by reference, so each call sees the changes made just before it. An
    // ASSERT inside ends only this lambda; the test body goes on.
    auto submit = [&] {
        auto p = r->submit_frame_gpu(frame.planes(), in);
        ASSERT_TRUE(p);
        auto planes = r->retrieve_frame_sync(*p);
        ASSERT_TRUE(planes);
        EXPECT_EQ(planes->y[0], 235);  // the reused overlay is still composited
    };
    submit();
    EXPECT_EQ(counter_->metric_calls, 1);
    // The key cuts the time to whole milliseconds and does not round: 1.0004 s and 1.0006 s both
    // give 1000, where rounding would give 1000 and 1001 and force a second drawing.
    in.timeline_time = 1.0006;  // same millisecond
    in.heading = 90.0;          // not part of the key
    submit();
    EXPECT_EQ(counter_->metric_calls, 1);
    in.timeline_time = 1.002;
    submit();
    EXPECT_EQ(counter_->metric_calls, 2);
    // The setters drop the key even when given empty data. The time stays at 1.002 s, so the
    // redraws that follow come from the cleared key alone.
    r->set_frame_samples({});
    EXPECT_FALSE(r->overlay_cache_key().has_value());
    submit();
    EXPECT_EQ(counter_->metric_calls, 3);
    r->set_tracks({}, {}, {});
    EXPECT_FALSE(r->overlay_cache_key().has_value());
    submit();
    EXPECT_EQ(counter_->metric_calls, 4);
    // The read-backs always draw.
    ASSERT_TRUE(r->render_frame_to_rgba(in));
    // The preceding submit left a key for this very time, yet the count still rises.
    EXPECT_EQ(counter_->metric_calls, 5);
}

TEST_F(RendererTest, AsyncQueueHoldsThreeFramesAndRetiresInOrder) {
    auto r = make(64, 32);
    ASSERT_TRUE(r);
    const auto frame = Frame420::filled(64, 32, 60, 128, 128);
    FrameInputs in;
    std::atomic<bool> cancel{false};
    std::vector<std::uint64_t> sequences;
    for (std::uint64_t pts = 0; pts < 3; ++pts) {
        in.timeline_time = static_cast<double>(pts);
        auto s = r->try_submit_async_sdr(frame.planes(), in, pts * 1000);
        ASSERT_TRUE(s);
        ASSERT_EQ(s->kind, AsyncSdrSubmission::Kind::Submitted);
        sequences.push_back(s->sequence);
    }
    EXPECT_EQ(sequences, (std::vector<std::uint64_t>{0, 1, 2}));
    // A full queue is an ordinary outcome, reported through the kind and not as an error, so
    // callers must look at both.
    auto full = r->try_submit_async_sdr(frame.planes(), in, 9);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->kind, AsyncSdrSubmission::Kind::QueueFull);
    // Three submissions took sets 0, 1 and 2 and wrapped round to 0; the refused one did not move
    // the index.
    EXPECT_EQ(r->buffer_set_index(), 0u);  // nothing was taken
    // The synchronous path is refused with an error while asynchronous frames are still queued.
    auto mixed = r->submit_frame_gpu(frame.planes(), in);
    ASSERT_FALSE(mixed);
    EXPECT_EQ(mixed.error().message, "submit_frame_gpu cannot be mixed with queued async SDR submissions");

    std::vector<std::uint8_t> y, u, v;
    for (std::uint64_t n = 0; n < 3; ++n) {
        // Frames come back oldest first, each with the token given at submission. The same three
        // vectors are passed every time and refilled.
        const auto ret = r->retire_oldest_async_sdr(y, u, v, cancel);
        ASSERT_EQ(ret.kind, AsyncSdrRetirement::Kind::Retired) << ret.error;
        EXPECT_EQ(ret.sequence, n);
        EXPECT_EQ(ret.buffer_set, n);
        EXPECT_TRUE(ret.has_token);
        EXPECT_EQ(ret.token, n * 1000);
        ASSERT_EQ(y.size(), 64u * 32);
        EXPECT_NEAR(y[0], 60, 1);
    }
    EXPECT_EQ(r->retire_oldest_async_sdr(y, u, v, cancel).kind, AsyncSdrRetirement::Kind::Empty);
    auto next = r->try_submit_async_sdr(frame.planes(), in, 7);
    ASSERT_TRUE(next);
    // Numbering goes on across an emptied queue, and the refused fourth attempt used up no number.
    EXPECT_EQ(next->sequence, 3u);
}

TEST_F(RendererTest, VisibleVoxelLuxeGaugeIsNotEligible) {
    auto r = make(64, 32);
    ASSERT_TRUE(r);
    auto gauge = layout::OverlayElement::create(layout::OverlayType::SpeedGauge);
    gauge.style_override = style::StyleOverride{style::SpeedometerStyle::PixelGlow};
    std::vector elements{gauge};
    // The gauge's own override is enough to rule out the asynchronous path, whatever the layout's
    // style.
    EXPECT_FALSE(r->can_submit_async_sdr(elements, 0.0));
    const auto frame = Frame420::filled(64, 32, 60, 128, 128);
    FrameInputs in;
    in.elements = elements;
    auto s = r->try_submit_async_sdr(frame.planes(), in, 1);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->kind, AsyncSdrSubmission::Kind::NotEligible);
    // At zero opacity the gauge is not drawn, so it no longer counts as visible and the same
    // layout becomes eligible.
    elements[0].opacity = 0.0f;
    EXPECT_TRUE(r->can_submit_async_sdr(elements, 0.0));
    // A cyberpunk override under a layout-wide voxel-luxe style does not qualify either way.
    elements[0].opacity = 1.0f;
    elements[0].style_override = style::StyleOverride{style::SpeedometerStyle::Cyberpunk};
    EXPECT_FALSE(has_visible_voxel_luxe_gauge(style::SpeedometerStyle::VoxelLuxe, elements, 0.0));
    // Without an override the gauge takes the layout-wide style, which does qualify.
    elements[0].style_override.reset();
    EXPECT_TRUE(has_visible_voxel_luxe_gauge(style::SpeedometerStyle::VoxelLuxe, elements, 0.0));
}

TEST_F(RendererTest, CancelReleasesEveryBufferInFlight) {
    auto r = make(64, 32);
    ASSERT_TRUE(r);
    const auto frame = Frame420::filled(64, 32, 60, 128, 128);
    FrameInputs in;
    for (std::uint64_t pts = 0; pts < 3; ++pts) ASSERT_TRUE(r->try_submit_async_sdr(frame.planes(), in, pts));
    // The flag is raised before the call, so the retirement finds it set on entry.
    std::atomic<bool> cancel{true};
    std::vector<std::uint8_t> y, u, v;
    const auto ret = r->retire_oldest_async_sdr(y, u, v, cancel);
    EXPECT_EQ(ret.kind, AsyncSdrRetirement::Kind::Failed);
    EXPECT_EQ(ret.error, "asynchronous SDR retirement cancelled");
    // One cancelled call empties the whole queue, from 3 to 0, not just the oldest frame.
    EXPECT_EQ(r->async_queue_length(), 0u);
    // The staging buffers are gone: a frame that was in flight reports its map error.
    auto again = r->composite_frame_gpu(frame.planes(), in, std::nullopt);
    EXPECT_FALSE(again);
}

TEST_F(RendererTest, OverlayOnlyReadBacks) {
    auto r = make(64, 32);
    ASSERT_TRUE(r);
    const auto elements = std::vector{testing::square_element()};
    FrameInputs in;
    in.elements = elements;
    for (int round = 0; round < 2; ++round) {  // the RGBA vector is handed over each time
        auto rgba = r->render_frame_to_rgba(in);
        ASSERT_TRUE(rgba) << rgba.error().message;
        ASSERT_EQ(rgba->pixels.size(), 64u * 32 * 4);
        EXPECT_EQ(rgba->pixels[0], 255);
        EXPECT_EQ(rgba->pixels[3], 255);
        // Pixel (40, 20) lies right of and below the 16 x 16 square, where the overlay must stay
        // fully transparent.
        const std::size_t outside = (20 * 64 + 40) * 4;
        EXPECT_EQ(rgba->pixels[outside + 0], 0);
        EXPECT_EQ(rgba->pixels[outside + 3], 0);
    }
    auto yuva = r->read_back_yuva_frame(in);
    ASSERT_TRUE(yuva);
    // Samples take two bytes each. The chroma and alpha planes are read below with the same
    // 64-wide index as luma, so they are full size, not halved.
    ASSERT_EQ(yuva->y.size(), 2u * 64 * 32);
    auto word = [](std::span<const std::uint8_t> p, std::size_t x, std::size_t y) {
        std::uint16_t w = 0;
        // memcpy reads the 16-bit sample without needing the byte pointer to be aligned for it.
        std::memcpy(&w, p.data() + 2 * (y * 64 + x), 2);
        return w;
    };
    // In 10 bits, video-range white is 64 + 876 = 940 while alpha uses the full range up to 1023.
    // Empty areas are black with neutral chroma: 64, 512, 512 and alpha 0.
    EXPECT_EQ(word(yuva->y, 3, 3), 940);
    EXPECT_EQ(word(yuva->a, 3, 3), 1023);
    EXPECT_EQ(word(yuva->y, 40, 20), 64);
    EXPECT_EQ(word(yuva->u, 40, 20), 512);
    EXPECT_EQ(word(yuva->v, 40, 20), 512);
    EXPECT_EQ(word(yuva->a, 40, 20), 0);
}

TEST_F(RendererTest, ChannelOrderSurvivesEveryPath) {
    // An opaque red square: Cairo's B, G, R, A bytes must come out as red everywhere.
    auto r = make(64, 32, {}, drawing::Rgba{1, 0, 0, 1});
    ASSERT_TRUE(r);
    const auto elements = std::vector{testing::square_element()};
    FrameInputs in;
    in.elements = elements;
    auto rgba = r->render_frame_to_rgba(in);
    ASSERT_TRUE(rgba);
    EXPECT_EQ((std::vector<std::uint8_t>(rgba->pixels.begin(), rgba->pixels.begin() + 4)),
              (std::vector<std::uint8_t>{255, 0, 0, 255}));
    const auto frame = Frame420::filled(64, 32, 128, 128, 128);
    auto pending = r->submit_frame_gpu(frame.planes(), in);
    ASSERT_TRUE(pending);
    auto planes = r->retrieve_frame_sync(*pending);
    ASSERT_TRUE(planes);
    // Swapped red and blue would show at once: pure blue gives a luma of about 32 and puts the 240
    // in U. The first chroma sample covers four pixels, all inside the square, so no grey mixes
    // in.
    EXPECT_EQ(planes->y[0], 63);   // 0.2126 x 219 + 16
    EXPECT_EQ(planes->u[0], 102);  // -0.1146 x 224 + 128
    EXPECT_EQ(planes->v[0], 240);
    auto yuva = r->read_back_yuva_frame(in);
    ASSERT_TRUE(yuva);
    // Joins the low byte and the high byte of the first sample: 0.2126 x 876 + 64 = 250 for luma,
    // and 0.5 x 896 + 512 = 960 for V.
    EXPECT_EQ(yuva->y[0] | (yuva->y[1] << 8), 250);
    EXPECT_EQ(yuva->v[0] | (yuva->v[1] << 8), 960);
}

TEST_F(RendererTest, RotationSetterWritesOnlyChanges) {
    auto r = make(64, 32);
    ASSERT_TRUE(r);
    const auto writes = r->transform_writes();
    r->set_rotation(0);
    EXPECT_EQ(r->transform_writes(), writes);
    r->set_rotation(-90);
    EXPECT_EQ(r->transform().rotation, 3u);
    EXPECT_EQ(r->transform_writes(), writes + 1);
    // 270 and -90 are the same three quarter turns, so nothing is written.
    r->set_rotation(270);
    EXPECT_EQ(r->transform_writes(), writes + 1);
    r->set_rotation(450);
    // 450 is not wrapped to 90, which would give 1; it ends as no rotation.
    EXPECT_EQ(r->transform().rotation, 0u);
}

TEST_F(RendererTest, TileStateCarriesTheImageHandleIntoTheNextComposite) {
    auto r = make(64, 32);
    ASSERT_TRUE(r);
    TileMapComposite first;
    const auto handle = std::make_shared<int>(42);
    first.slots->image.set(handle);
    r->set_frame_state(first);
    // This second state brings an empty image slot of its own; the renderer fills it from the
    // state it replaces, so the loaded image survives from one composite to the next.
    r->set_frame_state(TileMapComposite{});
    ASSERT_TRUE(r->frame_state().tile_state);
    EXPECT_EQ(r->frame_state().tile_state->slots->image.get(), std::shared_ptr<const void>(handle));
    // Clearing the state breaks that chain: the next composite has no predecessor to inherit from,
    // and its slot stays empty.
    r->set_frame_state(std::nullopt);
    EXPECT_FALSE(r->frame_state().tile_state);
    TileMapComposite fresh;
    r->set_frame_state(fresh);
    EXPECT_FALSE(r->frame_state().tile_state->slots->image.get());
}

}  // namespace
}  // namespace corvanta::compositor::headless
