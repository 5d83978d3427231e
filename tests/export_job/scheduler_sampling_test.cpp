/*
 * Pins the rules by which an export orders its messages, picks CPU or GPU work and maps timeline
 * seconds to telemetry time. Most tests build small inputs by hand, call one decision function and
 * compare its answer with a table. The placement test chains two decisions: the source transform
 * reaches the composite choice only if the first decision gave it to the GPU. The sampling tests
 * change one job step by step, so their later expectations depend on the edits before them. The
 * decoding test also changes process-wide environment variables and has to clear them again.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "export/gpu_thread/gpu_thread.h"
#include "export/gpu_thread/pipeline_scheduler.h"
#include "export/job/adapter_probe.h"
#include "export/job/hw_decode.h"
#include "export/job/sampling.h"
#include "export/job/transform_placement.h"

namespace corvanta::export_ {
namespace {

using gpu_thread::GpuPipelineScheduler;
using gpu_thread::ScheduledItem;
using gpu_thread::SchedulerOutput;
using gpu_thread::SchedulerRejection;

// The same number fills the last two ticket fields, one unsigned and one signed, so a test can
// recognise a frame by its pts alone.
ScheduledItem frame(std::int64_t pts) { return {ScheduledItem::Frame{{{}, {}, {}, std::uint64_t(pts), pts}}}; }
// Audio travels as a held message: it keeps its place among the frames but does not count as one
// of them.
ScheduledItem audio(std::int64_t pts_us) {
    service::PipelineMessage::AudioData a;
    a.pts_us = pts_us;
    return {ScheduledItem::Held{service::PipelineMessage(std::move(a))}};
}

// enqueue returns nothing when it accepts an item and otherwise a pair that starts with the
// reason, so ASSERT_FALSE here means "accepted".
TEST(Scheduler, KeepsArrivalOrderAndLimits) {
    GpuPipelineScheduler s;
    ASSERT_FALSE(s.enqueue(frame(1)));
    ASSERT_FALSE(s.enqueue(frame(2)));
    ASSERT_FALSE(s.enqueue(audio(40)));
    ASSERT_FALSE(s.enqueue(frame(3)));
    // Three frames are already waiting, and the fourth is refused although the queue has room for
    // other items, as the end marker below shows.
    auto refused = s.enqueue(frame(4));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->first, SchedulerRejection::FramesInFlightFull);
    ASSERT_FALSE(s.enqueue({ScheduledItem::EndOfStream{}}));
    // The end marker closes the queue, so even a small audio message is now refused, and with
    // Closed rather than a limit.
    EXPECT_EQ(s.enqueue(audio(1))->first, SchedulerRejection::Closed);

    std::vector<std::string> order;
    // Empty ends the loop. The refused frame 4 and the late audio must leave no trace in the
    // order.
    for (auto out = s.next_item(); out.kind != SchedulerOutput::Kind::Empty; out = s.next_item()) {
        if (out.kind == SchedulerOutput::Kind::Frame) order.push_back("F" + std::to_string(out.ticket->pts));
        if (out.kind == SchedulerOutput::Kind::Held) order.push_back("A");
        if (out.kind == SchedulerOutput::Kind::EndOfStream) order.push_back("EOS");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"F1", "F2", "A", "F3", "EOS"}));
    // The state becomes Drained once the end marker itself has been taken out, not merely when it
    // was queued.
    EXPECT_EQ(s.state(), gpu_thread::SchedulerState::Drained);

    // A fresh scheduler with no frames reaches the total limit of 64 items without touching the
    // frame limit.
    GpuPipelineScheduler held;
    for (int i = 0; i < 64; ++i) ASSERT_FALSE(held.enqueue(audio(i)));
    EXPECT_EQ(held.enqueue(audio(64))->first, SchedulerRejection::QueueFull);
}

// After cancelling, held messages are dropped but a queued frame still comes out, marked as
// cancelled, so that its ticket can be dealt with.
TEST(Scheduler, CancelledQueueYieldsOnlyFrames) {
    GpuPipelineScheduler s;
    ASSERT_FALSE(s.enqueue(audio(0)));
    ASSERT_FALSE(s.enqueue(frame(5)));
    ASSERT_FALSE(s.enqueue(audio(1)));
    s.set_state(gpu_thread::SchedulerState::Cancelled);
    // The audio queued ahead of the frame is skipped within this one call; the one behind it is
    // gone by the next call, which finds the queue empty.
    auto out = s.next_item();
    EXPECT_EQ(out.kind, SchedulerOutput::Kind::CancelledFrame);
    EXPECT_EQ(s.next_item().kind, SchedulerOutput::Kind::Empty);
    // The arguments are the expected sequence and PTS, then the ones received; only the sequence
    // differs here.
    EXPECT_EQ(gpu_thread::order_mismatch_text(6, 6, 7, 6),
              "async SDR retirement order mismatch: expected sequence 6 PTS 6, got sequence 7 PTS Some(6)");
}

TEST(GpuThread, RotationQuarterTurns) {
    // Negative angles can name the same turn as positive ones: -90 gives 3, as 270 does. An angle
    // the function does not recognise gives 0, as 45 does.
    const std::vector<std::pair<int, int>> cases{{90, 1}, {180, 2}, {-180, 2}, {270, 3}, {-90, 3}, {-270, 0}, {45, 0}};
    for (auto [deg, q] : cases) EXPECT_EQ(gpu_thread::rotation_quarter_turns(deg), q) << deg;
}

// PassThrough needs no visible element and no change to the picture, CpuBlend needs an unchanged
// SDR picture, and the rest goes to the GPU.
TEST(GpuThread, CompositePathTakesTheGpuOnlyWhenNeeded) {
    using compositor::layout::OverlayElement;
    using compositor::layout::OverlayType;
    using gpu_thread::CompositePath;
    // Either switch hides an element: visible = false or an opacity of 0 must count as nothing to
    // draw.
    auto element = [](OverlayType kind, bool visible = true, float opacity = 1.0f) {
        auto e = OverlayElement::create(kind);
        e.visible = visible;
        e.opacity = opacity;
        return e;
    };
    struct Case {
        const char* name;
        std::vector<OverlayElement> elements;
        gpu_thread::SourceTransform source;
        bool hdr;
        CompositePath want;
        // True means the GL adapter is a software one. Rows that leave it out are judged as if on
        // hardware.
        bool software = false;
    };
    gpu_thread::SourceTransform rotated;
    rotated.rotation = 90;
    gpu_thread::SourceTransform cropped;
    cropped.crop = compositor::headless::CropRect{0, 0, 320, 180};
    gpu_thread::SourceTransform flipped;
    flipped.flip_vertical = true;
    // The output is 1920 x 1080, so this size forces scaling while the next one does not. A source
    // without a size, as in the rows with {}, also counts as unscaled.
    gpu_thread::SourceTransform scaled{1280, 720};
    gpu_thread::SourceTransform same{1920, 1080};
    // 360 degrees leaves the picture as it was, so it must not cost a GPU pass.
    gpu_thread::SourceTransform full_turn{1920, 1080, 360};
    // Software GL moves a GPU layer to the CPU blend only while nothing else needs the GPU: the
    // rotated and the HDR rows stay on Gpu with the same element.
    const Case cases[] = {
        {"no elements", {}, {}, false, CompositePath::PassThrough},
        {"only hidden or clear",
         {element(OverlayType::Temperature, false), element(OverlayType::Temperature, true, 0.0f)},
         same,
         false,
         CompositePath::PassThrough},
        {"a canvas readout", {element(OverlayType::Temperature)}, same, false, CompositePath::CpuBlend},
        {"full turn", {element(OverlayType::Temperature)}, full_turn, false, CompositePath::CpuBlend},
        {"a GPU layer", {element(OverlayType::Temperature), element(OverlayType::SpeedTrail)}, {}, false, CompositePath::Gpu},
        {"a GPU layer, software GL",
         {element(OverlayType::Temperature), element(OverlayType::SpeedTrail)},
         same,
         false,
         CompositePath::CpuBlend,
         true},
        {"a GPU layer, software GL, rotated", {element(OverlayType::SpeedTrail)}, rotated, false, CompositePath::Gpu, true},
        {"software GL, hdr", {element(OverlayType::SpeedTrail)}, {}, true, CompositePath::Gpu, true},
        {"a hidden GPU layer", {element(OverlayType::SpeedTrail, false)}, {}, false, CompositePath::PassThrough},
        {"rotated", {}, rotated, false, CompositePath::Gpu},
        {"cropped", {element(OverlayType::Temperature)}, cropped, false, CompositePath::Gpu},
        {"flipped", {}, flipped, false, CompositePath::Gpu},
        {"scaled", {}, scaled, false, CompositePath::Gpu},
        {"hdr", {}, {}, true, CompositePath::Gpu},
    };
    for (const auto& c : cases) {
        gpu_thread::GpuThreadInputs in;
        gpu_thread::ExportOverlay overlay;
        overlay.elements = c.elements;
        in.overlay = std::make_shared<const gpu_thread::ExportOverlay>(overlay);
        in.output_width = 1920;
        in.output_height = 1080;
        in.source = c.source;
        in.hdr = c.hdr;
        EXPECT_EQ(gpu_thread::choose_composite_path(in, c.software), c.want) << c.name;
    }
}

// Each export case: where its transforms run and then how its frames are composited.
TEST(TransformPlacement, PinsThePathOfEachCase) {
    using compositor::layout::OverlayElement;
    using compositor::layout::OverlayType;
    using gpu_thread::CompositePath;
    // Three states: a software adapter, a hardware one, and no adapter at all. The last must stay
    // distinct from false, because the placement differs.
    const std::optional<bool> software = true, hardware = false, none = std::nullopt;
    struct Case {
        const char* name;
        gpu_thread::SourceTransform source;  // what the GPU pass would have to do
        std::optional<bool> software_adapter;
        bool gpu_drawn;
        bool hdr;
        bool legacy;
        bool want_gpu_transform;
        CompositePath want_path;
    };
    gpu_thread::SourceTransform flip;
    flip.flip_horizontal = true;
    gpu_thread::SourceTransform uhd{3840, 2160};
    gpu_thread::SourceTransform turned{1080, 1920, 90};
    gpu_thread::SourceTransform cropped{1920, 1080};
    // 608 is the even width nearest to 1080 * 9 / 16 = 607.5, and 656 = (1920 - 608) / 2 centres
    // the crop.
    cropped.crop = compositor::headless::CropRect{656, 0, 608, 1080};
    // With a software adapter or none, the transform stays off the GPU and the composite then sees
    // an unchanged picture, hence CpuBlend. The trail without an adapter is the exception. HDR
    // keeps the transform off the GPU pass too, yet still composites on Gpu because the hdr flag
    // alone asks for it.
    const Case cases[] = {
        {"flip, software", flip, software, false, false, false, false, CompositePath::CpuBlend},
        {"4K to 1080p, software", uhd, software, false, false, false, false, CompositePath::CpuBlend},
        {"rotated 90, software", turned, software, false, false, false, false, CompositePath::CpuBlend},
        {"9:16 crop, no adapter", cropped, none, false, false, false, false, CompositePath::CpuBlend},
        {"flip, hardware", flip, hardware, false, false, false, true, CompositePath::Gpu},
        {"4K, hardware", uhd, hardware, false, false, false, true, CompositePath::Gpu},
        {"flip, software, GPU-drawn trail", flip, software, true, false, false, false, CompositePath::CpuBlend},
        {"rotated, no adapter, GPU-drawn trail", turned, none, true, false, false, true, CompositePath::Gpu},
        {"HDR", flip, hardware, false, true, false, false, CompositePath::Gpu},
        {"legacy adapter", flip, hardware, false, false, true, false, CompositePath::CpuBlend},
    };
    for (const auto& c : cases) {
        job::TransformFacts facts;
        facts.software_adapter = c.software_adapter;
        facts.gpu_drawn_elements = c.gpu_drawn;
        facts.hdr = c.hdr;
        facts.legacy_path = c.legacy;
        const auto choice = job::choose_transform_placement(facts);
        EXPECT_EQ(choice.gpu_transform, c.want_gpu_transform) << c.name;
        // Every choice has to explain itself, including the ones that keep the transform off the
        // GPU.
        EXPECT_FALSE(choice.reason.empty()) << c.name;

        gpu_thread::ExportOverlay overlay;
        overlay.elements = {OverlayElement::create(OverlayType::Temperature)};
        if (c.gpu_drawn) overlay.elements.push_back(OverlayElement::create(OverlayType::SpeedTrail));
        // Ties the fact given to the placement to the elements given to the composite: if
        // SpeedTrail stopped counting as GPU-drawn, the two halves of a case would describe
        // different exports.
        EXPECT_EQ(gpu_thread::has_gpu_drawn_elements(overlay), c.gpu_drawn) << c.name;
        gpu_thread::GpuThreadInputs in;
        in.overlay = std::make_shared<const gpu_thread::ExportOverlay>(overlay);
        in.output_width = 1920;
        in.output_height = 1080;
        in.hdr = c.hdr;
        // The job hands the GPU thread the source transform only when the GPU pass does it.
        if (choice.gpu_transform) in.source = c.source;
        // No adapter is passed as "not software". That is why the trail row without an adapter
        // expects Gpu while the one on software expects CpuBlend.
        EXPECT_EQ(gpu_thread::choose_composite_path(in, c.software_adapter.value_or(false)), c.want_path) << c.name;
    }
}

TEST(GpuThread, HdrBlendKeepsFaintPixelsAndTakesOpaqueOnes) {
    // A 2 x 2 picture at two bytes a sample: 8 luma bytes, and one sample in each chroma plane.
    std::vector<std::uint8_t> y(2 * 2 * 2), u(2), v(2);
    // Writes sample i low byte first; i counts samples, not bytes. 500 becomes 0xF4, 0x01.
    auto put = [](std::vector<std::uint8_t>& b, std::size_t i, int s) {
        b[2 * i] = s & 0xFF;
        b[2 * i + 1] = s >> 8;
    };
    for (int i = 0; i < 4; ++i) put(y, i, 500);
    // 512 is the neutral chroma value at 10 bits, so the picture is grey.
    put(u, 0, 512);
    put(v, 0, 512);
    const auto before = y;
    std::vector<std::uint8_t> faint(16, 0);
    faint[3] = 1;  // alpha 1/255
    ASSERT_TRUE(gpu_thread::blend_overlay_hdr(y, u, v, 2, 2, faint));
    // A plain mix with black (64) would lower the luma by (500 - 64) / 255, about 1.7 steps. The
    // bytes must stay identical, so a nearly clear overlay leaves the picture untouched.
    EXPECT_EQ(y, before);
    std::vector<std::uint8_t> white(16, 255);
    ASSERT_TRUE(gpu_thread::blend_overlay_hdr(y, u, v, 2, 2, white));
    // 940 is peak white in 10-bit limited range: the overlay's full-range 255 is converted, not
    // just shifted up. The bytes are 172 and 3, and 172 + 3 * 256 = 940.
    EXPECT_EQ(y[0] | (y[1] << 8), 940);
    // Four bytes are half of what a 2 x 2 luma plane needs; the blend must report this instead of
    // running past the end.
    std::vector<std::uint8_t> short_y(4);
    EXPECT_FALSE(gpu_thread::blend_overlay_hdr(short_y, u, v, 2, 2, white));
}

TEST(Sampling, DriftOffsetsAndWarmUp) {
    ExportJob job;
    job.telemetry_offset = 2.5;
    // Without managed tracks the job's own offset is subtracted, 10 - 2.5, while track_time_at
    // leaves the time alone.
    EXPECT_DOUBLE_EQ(job::sampling::telemetry_time_at(job, 10), 7.5);
    EXPECT_DOUBLE_EQ(job::sampling::track_time_at(job, 10), 10);

    telemetry::TelemetryTrackEntry entry;
    entry.offset_seconds = 1;
    // The correction grows from 0 at 100 s to 4 s at 200 s and then holds. With the entry's offset
    // of 1 this gives 50 - 1 = 49, 150 - 1 + 2 = 151 and 250 - 1 + 4 = 253. The job's 2.5 no
    // longer takes part once a track exists.
    entry.drift_correction = telemetry::TelemetryDriftCorrection{100, 200, 4};
    job.tracks.add_track(entry);
    for (auto [x, want] : std::vector<std::pair<double, double>>{{50, 49}, {150, 151}, {250, 253}})
        EXPECT_DOUBLE_EQ(job::sampling::telemetry_time_at(job, x), want) << x;
    // A frame's track times read the ramp at its sample time, as its merged sample and the preview
    // do: before the ramp, half way and past it.
    struct TimesCase {
        double a, track, entry;
    };
    // While a correction is set both times include offset and drift, so they agree: 300 - 1 + 4 =
    // 303 for each.
    for (const auto& c : {TimesCase{20, 19, 19}, TimesCase{150, 151, 151}, TimesCase{300, 303, 303}}) {
        const auto t = job::sampling::frame_track_times(job, c.a);
        EXPECT_DOUBLE_EQ(t.track_time, c.track) << c.a;
        EXPECT_DOUBLE_EQ(t.entry_track_time, c.entry) << c.a;
    }
    // A ramp of no length has no slope to interpolate; it adds nothing, and only the offset
    // remains: 150 - 1.
    job.tracks.entries[0].drift_correction = telemetry::TelemetryDriftCorrection{100, 100, 4};
    EXPECT_DOUBLE_EQ(job::sampling::telemetry_time_at(job, 150), 149);
    job.tracks.entries[0].drift_correction.reset();
    EXPECT_DOUBLE_EQ(job::sampling::track_time_at(job, 50), 50);
    // Without a correction the offset still applies to track_time; entry_track_time stays the sample time.
    EXPECT_DOUBLE_EQ(job::sampling::frame_track_times(job, 20).track_time, 19);
    EXPECT_DOUBLE_EQ(job::sampling::frame_track_times(job, 20).entry_track_time, 20);
    // With no track entry the job's offset applies again, 12 - 2.5 = 9.5, but only to track_time.
    ExportJob untracked;
    untracked.telemetry_offset = 2.5;
    EXPECT_DOUBLE_EQ(job::sampling::frame_track_times(untracked, 12).track_time, 9.5);
    EXPECT_DOUBLE_EQ(job::sampling::frame_track_times(untracked, 12).entry_track_time, 12);

    // Zero and NaN leave nothing to warm up and must give an empty list.
    EXPECT_TRUE(job::sampling::effect_warmup_times(0).empty());
    EXPECT_TRUE(job::sampling::effect_warmup_times(NAN).empty());
    EXPECT_EQ(job::sampling::effect_warmup_times(1).size(), 60u);
    // The times are 1/60 s apart and reach back at most 2 s: 120 steps before 5 s begin at 3 s. A
    // start at 1 s has room for only 60, and one at 0.01 s still gets the single time 0.
    const auto five = job::sampling::effect_warmup_times(5);
    ASSERT_EQ(five.size(), 120u);
    EXPECT_NEAR(five.front(), 3.0, 1e-9);
    EXPECT_EQ(job::sampling::effect_warmup_times(0.01), std::vector<double>{0.0});
}

// Without managed tracks a clip with its own clock reads the single track on that clock, as the
// preview does: a ride whose distance is its elapsed second, a clip at 10..20 whose clock runs
// 4 s behind, and the job's legacy offset of 1 s.
TEST(Sampling, AClipsOwnClockReadsTheSingleTrack) {
    std::vector<telemetry::TelemetryPoint> points;
    for (int i = 0; i <= 60; ++i)
        points.push_back({.timestamp = telemetry::UtcTime{std::chrono::seconds(i)}, .distance_m = double(i)});
    ExportJob job;
    job.telemetry_track = telemetry::TelemetryTrack::from_points(std::move(points));
    job.telemetry_offset = 1.0;
    ExportClip clip;
    clip.timeline_start = 10.0;
    clip.source_end = 10.0;
    // Timeline second 10 reads as 6 on the clip's clock, so 12 becomes 12 - 10 + 6 = 8. The sample
    // is then looked up 1 s earlier because of the job's offset, which gives a distance of 7. At
    // 25 s the clip has ended, so the time stays 25 and the distance is 24.
    clip.telemetry_mapping = ClipTelemetryMapping{10.0, 6.0};
    job.clips = {clip};
    struct Case {
        double x, time, distance;
    } cases[] = {{12.0, 8.0, 7.0}, {19.0, 15.0, 14.0}, {25.0, 25.0, 24.0}};  // the last one past the clip
    for (const auto& c : cases) {
        const auto [time, sample] = job::sampling::frame_sample_at(job, c.x);
        EXPECT_DOUBLE_EQ(time, c.time) << c.x;
        ASSERT_TRUE(sample && sample->distance_m) << c.x;
        EXPECT_NEAR(*sample->distance_m, c.distance, 1e-9) << c.x;
    }
}

TEST(AdapterProbe, OnlyTheExactIntelNameOnGlTakesTheCpuPath) {
    // Builds a probe that ignores its index and always reports this name and backend, so the rule
    // is tested without asking a real adapter.
    auto probe_named = [](std::string name, gpu::Backend b) {
        return [name, b](std::uint8_t) {
            compositor::headless::AdapterDescription d;
            d.name = name;
            d.backend = b;
            return Result<compositor::headless::AdapterDescription>(d);
        };
    };
    // The name may stand inside a longer one, as here. The next two rows show that an inserted
    // "(R)" or another model number breaks the match.
    EXPECT_TRUE(
        job::needs_legacy_intel_gl_path(false, false, 0, probe_named("Mesa Intel HD Graphics 5500 (BDW GT2)", gpu::Backend::Gl)));
    EXPECT_FALSE(job::needs_legacy_intel_gl_path(false, false, 0, probe_named("Intel(R) HD Graphics 5500", gpu::Backend::Gl)));
    EXPECT_FALSE(job::needs_legacy_intel_gl_path(false, false, 0, probe_named("Intel HD Graphics 5600", gpu::Backend::Gl)));
    // The second flag alone rules the path out, although name and backend both match.
    EXPECT_FALSE(job::needs_legacy_intel_gl_path(false, true, 0, probe_named("Intel HD Graphics 5500", gpu::Backend::Gl)));
    // A failed probe means no match, not an error.
    EXPECT_FALSE(job::needs_legacy_intel_gl_path(
        false, false, 0, [](std::uint8_t) { return Result<compositor::headless::AdapterDescription>(fail("no adapter")); }));
}

TEST(HwDecode, OverridesAndSourceRules) {
    job::HwDecodeFacts f;
    f.codec_h264_or_hevc = true;
    f.pixel_format_420_8bit = true;
    EXPECT_TRUE(job::hw_decode_allowed(f));
    f.override_value = job::HwDecodeOverride::Disabled;
    EXPECT_FALSE(job::hw_decode_allowed(f));
    // Forcing holds even when GPU-resident frames are preferred, but it cannot overrule the pixel
    // format check below.
    f.override_value = job::HwDecodeOverride::Forced;
    f.gpu_resident_preferred = true;
    EXPECT_TRUE(job::hw_decode_allowed(f));
    f.pixel_format_420_8bit = false;  // 10-bit or 4:2:2 sources decode in software
    EXPECT_FALSE(job::hw_decode_allowed(f));

    // With both variables set, the one that disables wins; forcing takes effect only after it is
    // removed.
    setenv("CORVANTA_NO_HWDEC_EXPORT", "", 1);
    setenv("CORVANTA_FORCE_HWDEC_EXPORT", "1", 1);
    EXPECT_EQ(job::export_hwdec_override(), job::HwDecodeOverride::Disabled);
    unsetenv("CORVANTA_NO_HWDEC_EXPORT");
    EXPECT_EQ(job::export_hwdec_override(), job::HwDecodeOverride::Forced);
    // The environment belongs to the whole process, so a variable left set would change the
    // decoding choice of later tests.
    unsetenv("CORVANTA_FORCE_HWDEC_EXPORT");
}

}  // namespace
}  // namespace corvanta::export_
