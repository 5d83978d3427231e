// The GPU looks in the export renderer: drawn in their own pipelines and laid over the canvas in
// draw order, on every read-back path. Fake recipes fill their target with one known colour.
#include "compositor/headless/export_looks.h"

#include <array>
#include <cmath>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "common/source_paths.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/gpu_effects/effect_blit.h"
#include "compositor/headless/gpu_look_inputs.h"
#include "compositor/headless/instrument_looks.h"
#include "compositor/headless/kelvo_bridge.h"
#include "compositor/headless/look_patches.h"
#include "compositor/headless/voxel_luxe_looks.h"
#include "compositor/voxel_luxe/export_frame.h"
#include "gpu/adapter.h"
#include "renderer_fixture.h"

namespace corvanta::compositor::headless {
namespace {

using layout::OverlayElement;
using layout::OverlayType;
using testing::Frame420;

struct Counts {
    int gauge_renders = 0;
    int trail_renders = 0;
    std::optional<gpu_effects::GaugeFrame> last_gauge;
};

// Premultiplied (0.25, 0.125, 0, 0.5): half-transparent orange once un-premultiplied.
constexpr std::array<float, 4> kFill{0.25f, 0.125f, 0.0f, 0.5f};

void fill(const kelvo::TargetView& t) { glClearNamedFramebufferfv(t.framebuffer, GL_COLOR, 0, kFill.data()); }

struct FakeGauge final : gpu_effects::GaugeRenderer {
    std::shared_ptr<Counts> counts;
    explicit FakeGauge(std::shared_ptr<Counts> c) : counts(std::move(c)) {}
    tl::expected<void, std::string> render(const kelvo::TargetView& t, const gpu_effects::FrameCtx&,
                                           const gpu_effects::GaugeFrame& frame) override {
        ++counts->gauge_renders;
        counts->last_gauge = frame;
        fill(t);
        return {};
    }
};

struct FakeTrail final : gpu_effects::TrailRenderer {
    std::shared_ptr<Counts> counts;
    explicit FakeTrail(std::shared_ptr<Counts> c) : counts(std::move(c)) {}
    tl::expected<void, std::string> render(const kelvo::TargetView& t, const gpu_effects::FrameCtx&, float, float) override {
        ++counts->trail_renders;
        fill(t);
        return {};
    }
    void reset_history() override {}
};

LookRenderers fakes(const std::shared_ptr<Counts>& counts) {
    return {[counts]() -> Result<std::unique_ptr<gpu_effects::GaugeRenderer>> { return std::make_unique<FakeGauge>(counts); },
            [counts]() -> Result<std::unique_ptr<gpu_effects::TrailRenderer>> { return std::make_unique<FakeTrail>(counts); }};
}

// Elements on a 64 x 32 frame: x from px / 64, the top half of the frame.
OverlayElement at(OverlayType kind, float x_px, float w_px) {
    auto e = OverlayElement::create(kind);
    e.position = {x_px / 64.0f, 0.0f};
    e.size = {w_px / 64.0f, 0.5f};
    return e;
}

OverlayElement gauge(float x_px, float w_px) {
    auto e = at(OverlayType::SpeedGauge, x_px, w_px);
    e.style_override = style::StyleOverride{style::AngularSideGaugeLook{}};
    return e;
}

using Pixel = std::array<int, 4>;  // R, G, B, A, premultiplied

Pixel rgba_at(const std::vector<std::uint8_t>& p, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * 64 + x) * 4;
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

void expect_near(const Pixel& got, const Pixel& want, int tolerance, const std::string& where) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[c], want[c], tolerance) << where << " channel " << c;
}

// The drawing workers' overlay: the looks drawn alone on the GL thread and read back where they
// lie, then laid into a canvas drawn apart from them at their steps.
std::vector<std::uint8_t> overlay_from_patches(HeadlessRenderer& r, const VideoPlanes& picture, const FrameInputs& in,
                                               std::vector<LookPatch>* kept = nullptr) {
    auto patches = r.draw_look_patches(picture, in);
    auto canvas = drawing::ExportFrame::create(r.output_width(), r.output_height());
    EXPECT_TRUE(canvas);
    if (!canvas) return {};
    const auto lay = look_patch_steps(*canvas, patches);
    draw_export_overlays(r.drawing_inputs(), r.frame_state(), in, *canvas, OverlayPass::Composite, nullptr, &lay);
    const auto px = canvas->pixels();
    EXPECT_EQ(px.stride, px.width * 4);
    if (kept) *kept = std::move(patches);
    return {px.data, px.data + static_cast<std::size_t>(px.stride) * px.height};
}

class ExportLooksTest : public testing::RendererTest {
protected:
    std::unique_ptr<HeadlessRenderer> make_with_fakes(std::uint32_t w = 64, std::uint32_t h = 32) {
        auto r = make(w, h);
        if (r) r->set_look_renderers(fakes(counts_));
        return r;
    }
    std::shared_ptr<Counts> counts_ = std::make_shared<Counts>();
};

// The fake's colour through the gauge blit: un-premultiplied (0.5, 0.25, 0), sRGB-encoded, times 0.5.
const Pixel kGauge{94, 68, 0, 128};
// White under it: the gauge laid over.
const Pixel kGaugeOverWhite{221, 196, 128, 255};
const Pixel kWhite{255, 255, 255, 255};
const Pixel kClear{0, 0, 0, 0};

TEST_F(ExportLooksTest, GaugeIsLaidOverTheCanvasInDrawOrderOnEveryReadBack) {
    auto r = make_with_fakes();
    ASSERT_TRUE(r);
    // a white square under the gauge (x 0..16), the gauge (8..24), a white square over it (20..36)
    const std::vector<OverlayElement> elements{at(OverlayType::HeartRate, 0, 16), gauge(8, 16),
                                               at(OverlayType::HeartRate, 20, 16)};
    FrameInputs in;
    in.elements = elements;
    in.timeline_time = 1.0;

    auto rgba = r->render_frame_to_rgba(in);
    ASSERT_TRUE(rgba) << rgba.error().message;
    const auto bgra_span = r->draw_overlay_bgra(in);
    std::vector<std::uint8_t> from_bgra(bgra_span.begin(), bgra_span.end());
    for (std::size_t i = 0; i + 3 < from_bgra.size(); i += 4) std::swap(from_bgra[i], from_bgra[i + 2]);
    const auto black_picture = Frame420::filled(64, 32, 16, 128, 128);
    auto from_patches = overlay_from_patches(*r, black_picture.planes(), in);
    for (std::size_t i = 0; i + 3 < from_patches.size(); i += 4) std::swap(from_patches[i], from_patches[i + 2]);

    const std::pair<const char*, const std::vector<std::uint8_t>*> paths[] = {
        {"rgba read-back", &rgba->pixels}, {"cpu blend overlay", &from_bgra}, {"looks drawn apart", &from_patches}};
    const std::tuple<int, Pixel, const char*> cases[] = {{4, kWhite, "square alone"},
                                                         {12, kGaugeOverWhite, "gauge over the first square"},
                                                         {18, kGauge, "gauge alone"},
                                                         {30, kWhite, "second square over the gauge"},
                                                         {50, kClear, "nothing"}};
    for (const auto& [name, pixels] : paths)
        for (const auto& [x, want, what] : cases) expect_near(rgba_at(*pixels, x, 8), want, 2, std::string(name) + ": " + what);
    // below the elements the frame stays clear
    expect_near(rgba_at(rgba->pixels, 18, 24), kClear, 0, "below the gauge");
    ASSERT_TRUE(r->looks());
    EXPECT_EQ(r->looks()->gauge_pipeline()->instance_count(), 1u);

    // the composite path over black video: Y of the gauge's orange at half alpha
    const auto black = Frame420::filled(64, 32, 16, 128, 128);
    auto pending = r->submit_frame_gpu(black.planes(), in);
    ASSERT_TRUE(pending) << pending.error().message;
    auto planes = r->retrieve_frame_sync(*pending);
    ASSERT_TRUE(planes) << planes.error().message;
    EXPECT_NEAR(planes->y[8 * 64 + 18], 75, 3);
    EXPECT_EQ(planes->y[8 * 64 + 50], 16);
    // unchanged inputs: the recipe rendered the gauge once for all of it
    EXPECT_EQ(counts_->gauge_renders, 1);
}

TEST_F(ExportLooksTest, APowerGaugeScalesToItsOwnGaugeMax) {
    // (own Gauge Max, layout-wide maximum, power) -> (scale top, needle fraction)
    const struct Case {
        std::optional<std::uint16_t> own;
        std::uint16_t layout_wide;
        std::uint16_t watts;
        float top, fraction;
    } cases[] = {
        {500, 1400, 250, 500.0f, 0.5f},  // the element's own maximum leads
        {std::nullopt, 1000, 250, 1000.0f, 0.25f},
        {600, 1400, 900, 600.0f, 1.0f},      // past the top: held at the end
        {std::nullopt, 0, 250, 1.0f, 1.0f},  // no maximum counts as one watt
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "own " << c.own.value_or(0) << " layout " << c.layout_wide << " watts " << c.watts);
        RendererSettings settings;
        settings.output_width = settings.source_width = 64;
        settings.output_height = settings.source_height = 32;
        auto inputs = testing::white_square_inputs(counter_);
        inputs.styles.max_power_display = c.layout_wide;
        auto made = create_headless_renderer(settings, std::move(inputs));
        ASSERT_TRUE(made) << made.error().message;
        auto& r = *made;
        r->set_look_renderers(fakes(counts_));
        auto power = at(OverlayType::Power, 8, 16);
        power.style_override = style::StyleOverride{style::AngularSideGaugeLook{}};
        power.style.power_gauge_max = c.own;
        const std::vector<OverlayElement> elements{power};
        FrameInputs in;
        in.elements = elements;
        in.timeline_time = 1.0;
        in.sample.emplace();
        in.sample->power_w = c.watts;
        counts_->last_gauge.reset();
        ASSERT_TRUE(r->render_frame_to_rgba(in));
        ASSERT_TRUE(counts_->last_gauge);
        EXPECT_FLOAT_EQ(counts_->last_gauge->maximum, c.top);
        ASSERT_TRUE(counts_->last_gauge->ratio);
        EXPECT_FLOAT_EQ(*counts_->last_gauge->ratio, c.fraction);
    }
}

// The export's gauges read what the preview's do: a speed gauge without a top of its own reads
// to the project's sport's top speed (the ride's when the project has none), a power gauge shows
// the power its readout averages and the rider's FTP zones.
TEST_F(ExportLooksTest, AGaugeTakesTheSportsTopSpeedAndTheReadoutsAveragedPower) {
    const auto frame_of = [&](DrawingInputs inputs, const OverlayElement& e, const telemetry::TelemetryPoint& sample) {
        RendererSettings settings;
        settings.output_width = settings.source_width = 64;
        settings.output_height = settings.source_height = 32;
        auto made = create_headless_renderer(settings, std::move(inputs));
        EXPECT_TRUE(made) << made.error().message;
        std::optional<gpu_effects::GaugeFrame> frame;
        if (!made) return frame;
        (*made)->set_look_renderers(fakes(counts_));
        const std::vector<OverlayElement> elements{e};
        FrameInputs in;
        in.elements = elements;
        in.timeline_time = 30.0;
        in.sample = sample;
        counts_->last_gauge.reset();
        EXPECT_TRUE((*made)->render_frame_to_rgba(in));
        return counts_->last_gauge;
    };
    telemetry::TelemetryPoint riding;
    riding.speed_mps = 12.5 / 3.6;
    const struct {
        std::optional<telemetry::SportType> project;
        telemetry::SportType ride;
        float top;
    } sports[] = {{telemetry::SportType::Motorsport, telemetry::SportType::Cycling, 250.0f},
                  {std::nullopt, telemetry::SportType::Running, 25.0f},
                  {std::nullopt, telemetry::SportType::Cycling, 60.0f}};
    for (const auto& c : sports) {
        auto inputs = testing::white_square_inputs(counter_);
        inputs.project_sport = c.project;
        inputs.sport = c.ride;
        const auto f = frame_of(std::move(inputs), gauge(8, 16), riding);
        ASSERT_TRUE(f);
        EXPECT_FLOAT_EQ(f->maximum, c.top);
        ASSERT_TRUE(f->ratio);
        EXPECT_NEAR(*f->ratio, 12.5f / c.top, 1e-5);
    }

    // A steady 200 W every second of the ride, and a sample of 420 W.
    auto series = std::make_shared<telemetry::display_averaging::DisplayAveragingSeries>();
    for (std::uint32_t s = 0; s <= 60; ++s) series->samples.push_back({s * 1000, 200u * (s + 1), 0, s + 1, 0});
    auto inputs = testing::white_square_inputs(counter_);
    inputs.profiles.averaging = series;
    inputs.ftp = 250;
    auto power = at(OverlayType::Power, 8, 16);
    power.style_override = style::StyleOverride{style::AngularSideGaugeLook{}};
    power.style.power_display_average_window = telemetry::DisplayAveragingWindow::Seconds10;
    power.style.power_gauge_max = 500;
    style::AngularSideGaugeConfig track;
    track.variant = style::AngularSideGaugeVariant::GraphiteTrack;
    power.style.angular_side_gauge = track;
    telemetry::TelemetryPoint pushing;
    pushing.power_w = 420;
    const auto f = frame_of(std::move(inputs), power, pushing);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->value);
    EXPECT_FLOAT_EQ(*f->value, 200.0f) << "the gauge shows the ten-second average, as the readout does";
    EXPECT_FLOAT_EQ(*f->ratio, 0.4f);
    EXPECT_FLOAT_EQ(f->power_w, 420.0f) << "the surge follows the sample";
    ASSERT_TRUE(f->power_zones) << "no FTP zones on the track variant";
    EXPECT_NEAR((*f->power_zones)[0], 0.275f, 1e-6);
    EXPECT_NEAR((*f->power_zones)[5], 0.75f, 1e-6);
}

TEST_F(ExportLooksTest, TrailNeedsASpeedAndKeepsItsPremultipliedColour) {
    auto r = make_with_fakes();
    ASSERT_TRUE(r);
    const std::vector<OverlayElement> elements{at(OverlayType::SpeedTrail, 32, 16)};
    FrameInputs in;
    in.elements = elements;
    auto rgba = r->render_frame_to_rgba(in);
    ASSERT_TRUE(rgba);
    expect_near(rgba_at(rgba->pixels, 40, 8), kClear, 0, "no sample, no trail");
    EXPECT_EQ(counts_->trail_renders, 0);

    telemetry::TelemetryPoint sample;
    sample.speed_mps = 10.0;
    in.sample = sample;
    in.timeline_time = 0.5;
    rgba = r->render_frame_to_rgba(in);
    ASSERT_TRUE(rgba);
    // encoded as stored: sRGB(0.25) and sRGB(0.125) with alpha 0.5, over the specks' dark shade
    const int shaded = int(std::lround(255.0f * (0.5f + 0.5f * gpu_effects::kSpeckShade)));
    expect_near(rgba_at(rgba->pixels, 40, 8), {137, 99, 0, shaded}, 2, "trail");
    expect_near(rgba_at(rgba->pixels, 20, 8), kClear, 0, "beside the trail");
    EXPECT_EQ(counts_->trail_renders, 1);
}

TEST_F(ExportLooksTest, LooksNotShowingNeverMakeAPipeline) {
    auto r = make_with_fakes();
    ASSERT_TRUE(r);
    auto later = gauge(8, 16);
    later.visibility_mode = project::VisibilityMode::Timed;
    later.visibility_window = layout::VisibilityWindow{.start = 5.0, .end = 10.0};
    auto transparent = gauge(40, 16);
    transparent.opacity = 0.0f;
    const std::vector<OverlayElement> elements{at(OverlayType::HeartRate, 0, 4), later, transparent};
    FrameInputs in;
    in.elements = elements;
    in.timeline_time = 1.0;
    auto rgba = r->render_frame_to_rgba(in);
    ASSERT_TRUE(rgba);
    expect_near(rgba_at(rgba->pixels, 2, 8), kWhite, 0, "the canvas still draws");
    expect_near(rgba_at(rgba->pixels, 18, 8), kClear, 0, "the gauge waits for its window");
    EXPECT_EQ(r->looks(), nullptr);
    EXPECT_EQ(counts_->gauge_renders, 0);

    // once shown it draws, and a frame whose layout lost it lets its target go
    in.timeline_time = 6.0;
    rgba = r->render_frame_to_rgba(in);
    ASSERT_TRUE(rgba);
    expect_near(rgba_at(rgba->pixels, 18, 8), kGauge, 2, "shown in its window");
    ASSERT_TRUE(r->looks());
    EXPECT_EQ(r->looks()->gauge_pipeline()->instance_count(), 1u);
    auto moved = gauge(8, 16);  // a new id
    const std::vector<OverlayElement> replaced{moved};
    in.elements = replaced;
    rgba = r->render_frame_to_rgba(in);
    ASSERT_TRUE(rgba);
    EXPECT_EQ(r->looks()->gauge_pipeline()->instance_count(), 1u);
    EXPECT_FALSE(r->looks()->gauge_pipeline()->target_size(gpu_effects::kExportSlot, later.id));
}

TEST_F(ExportLooksTest, WarmUpRunsOnlyTheReactiveGaugesAndDrawsNothing) {
    auto r = make_with_fakes();
    ASSERT_TRUE(r);
    auto speed = gauge(0, 16);  // reactions on unless turned off
    auto power = gauge(20, 16);
    power.overlay_type = OverlayType::Power;  // reactive only with a power-surge threshold
    auto calm = gauge(40, 16);
    calm.style.angular_side_gauge = style::AngularSideGaugeConfig{};
    calm.style.angular_side_gauge->reaction_enabled = false;
    const std::vector<OverlayElement> elements{speed, power, calm, at(OverlayType::SpeedTrail, 0, 64)};
    std::vector<FrameInputs> frames(3);
    telemetry::TelemetryPoint sample;
    sample.speed_mps = 5.0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        frames[i].elements = elements;
        frames[i].sample = sample;
        frames[i].timeline_time = 1.0 + static_cast<double>(i) / 60.0;
    }
    r->warm_up_looks(frames);
    EXPECT_EQ(counts_->gauge_renders, 3);  // the speed gauge at each moment
    EXPECT_EQ(counts_->trail_renders, 0);
    ASSERT_TRUE(r->looks());
    EXPECT_TRUE(r->looks()->gauge_pipeline()->target_size(gpu_effects::kExportSlot, speed.id));
    EXPECT_FALSE(r->looks()->gauge_pipeline()->target_size(gpu_effects::kExportSlot, power.id));

    auto surging = power;
    surging.style.angular_side_gauge = style::AngularSideGaugeConfig{};
    surging.style.angular_side_gauge->power_surge_enabled = true;
    surging.style.angular_side_gauge->power_surge_threshold_watts = 400.0f;
    EXPECT_TRUE(is_reactive_gauge(surging));
    surging.style.angular_side_gauge->power_surge_threshold_watts = std::nanf("");
    EXPECT_FALSE(is_reactive_gauge(surging));
}

// The instrument looks in the export renderer: an Apex power gauge, an anime heart-rate instrument,
// the 3D Digital splits, the voxel-luxe elevation graph's panel and a Pixel Segment panel each get
// their own effect and light their own rectangle of the frame. Grown for its words on this small
// frame, the panel has no place clear of the four: the 2-D card stands in for it there, and the
// panel shows on a frame of its own.
TEST_F(ExportLooksTest, InstrumentLooksEachLightTheirOwnRectangle) {
    constexpr std::uint32_t W = 480, H = 270;
    setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
    auto r = make(W, H);
    ASSERT_TRUE(r);
    const auto placed_at = [](OverlayType kind, float x, float y) {
        auto e = OverlayElement::create(kind);
        e.position = {x, y};
        e.size = {0.22f, 0.4f};
        return e;
    };
    auto apex = placed_at(OverlayType::Power, 0.02f, 0.05f);
    apex.style_override = style::StyleOverride{style::MetricStyle::Apex};
    auto anime = placed_at(OverlayType::HeartRate, 0.27f, 0.05f);
    anime.style_override = style::StyleOverride{style::MetricStyle::Anime};
    auto splits = placed_at(OverlayType::Splits, 0.52f, 0.05f);
    splits.style_override = style::StyleOverride{style::SplitsStyle::ThreeDDigital};
    auto elevation = placed_at(OverlayType::ElevationGraph, 0.76f, 0.5f);
    elevation.style.elevation_graph_style = style::ElevationGraphStyle::VoxelLuxe;
    auto segment = placed_at(OverlayType::SegmentProgress, 0.3f, 0.55f);
    segment.style_override = style::StyleOverride{segment_overlay::ThemeType::RetroPixel};
    const std::vector<OverlayElement> elements{apex, anime, splits, elevation, segment};
    segment_overlay::state::SegmentOverlayEntry climb;
    climb.name = "Col";
    climb.phase = segment_overlay::state::Active{0.0};
    climb.end_time = 300.0;
    climb.end_distance = 1000.0;
    climb.distance = 1000.0f;
    segment_overlay::state::SegmentOverlayState segments;
    segments.active = {climb};
    telemetry::TelemetryPoint sample;
    sample.power_w = 240;
    sample.heart_rate_bpm = 150;
    sample.elevation_m = 420.0;
    FrameInputs in;
    in.elements = elements;
    in.sample = sample;
    in.timeline_time = 1.0;
    in.timing_time = 5.0;
    in.segment_state = SegmentStateRef{1, 0, true, &segments};
    auto rgba = r->render_frame_to_rgba(in);
    unsetenv("KELVO_ASSETS_DIR");
    ASSERT_TRUE(rgba) << rgba.error().message;
    ASSERT_TRUE(r->looks() && r->looks()->voxel_luxe_pipeline());
    EXPECT_EQ(r->looks()->voxel_luxe_pipeline()->effect_count(), 4u);

    const auto lit_in = [&](const drawing::RectF& g) {
        int lit = 0;
        for (std::uint32_t y = 0; y < H; ++y)
            for (std::uint32_t x = 0; x < W; ++x)
                if (x >= g.x && x < g.x + g.w && y >= g.y && y < g.y + g.h && rgba->pixels[(y * W + x) * 4 + 3] > 64) ++lit;
        return lit;
    };
    const auto rect_of = [&](const OverlayElement& e, LookArea area, std::optional<style::MetricStyle> metric) {
        VoxelLuxeLook look;
        look.area = area;
        return place_voxel_luxe_look(look, e.id, e.pixel_rect(W, H, std::nullopt, metric), 1.0f, {})->rect;
    };
    EXPECT_GT(lit_in(rect_of(apex, LookArea::Element, style::MetricStyle::Apex)), 500) << "apex power";
    EXPECT_GT(lit_in(rect_of(anime, LookArea::Element, style::MetricStyle::Anime)), 500) << "anime heart rate";
    EXPECT_GT(lit_in(rect_of(splits, LookArea::Splits, std::nullopt)), 500) << "splits";
    EXPECT_GT(lit_in(rect_of(segment, LookArea::Element, std::nullopt)), 500) << "segment card";
    {
        FrameInputs alone = in;
        const std::vector<OverlayElement> panel_only{segment};
        alone.elements = panel_only;
        setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
        const auto shown = r->render_frame_to_rgba(alone);
        unsetenv("KELVO_ASSETS_DIR");
        ASSERT_TRUE(shown) << shown.error().message;
        EXPECT_EQ(r->looks()->voxel_luxe_pipeline()->effect_count(), 5u);
        int lit = 0;
        const auto g = rect_of(segment, LookArea::Element, std::nullopt);
        for (std::uint32_t y = 0; y < H; ++y)
            for (std::uint32_t x = 0; x < W; ++x)
                if (x >= g.x && x < g.x + g.w && y >= g.y && y < g.y + g.h && shown->pixels[(y * W + x) * 4 + 3] > 64) ++lit;
        EXPECT_GT(lit, 500) << "segment panel";
    }
    // The elevation graph's 2-D part lies under its panel: the panel changes what the graph alone shows.
    auto flat = elevation;
    flat.style.elevation_graph_style = style::ElevationGraphStyle::Modern;
    const std::vector<OverlayElement> graph_only{apex, anime, splits, flat, segment};
    in.elements = graph_only;
    auto plain = make(W, H);
    ASSERT_TRUE(plain);
    const auto base = plain->render_frame_to_rgba(in);
    ASSERT_TRUE(base) << base.error().message;
    const auto panel = rect_of(elevation, LookArea::ElevationPanel, std::nullopt);
    int changed = 0;
    for (std::uint32_t y = 0; y < H; ++y)
        for (std::uint32_t x = 0; x < W; ++x) {
            if (!(x >= panel.x && x < panel.x + panel.w && y >= panel.y && y < panel.y + panel.h)) continue;
            const std::size_t i = (static_cast<std::size_t>(y) * W + x) * 4;
            bool differs = false;
            for (int c = 0; c < 4; ++c) differs = differs || std::abs(rgba->pixels[i + c] - base->pixels[i + c]) > 8;
            changed += differs;
        }
    EXPECT_GT(changed, 200) << "elevation panel";
}

}  // namespace
}  // namespace corvanta::compositor::headless

namespace corvanta::compositor::headless {
namespace {

// A voxel-luxe speedometer in the export renderer: both read-backs show the pixels the plain RGBA
// voxel-luxe pipeline draws for the same primitive (the overlay's B, G, R, A order undone), and
// nothing outside its grown rectangle.
TEST_F(ExportLooksTest, VoxelLuxeSpeedometerMatchesThePlainPipelineOnBothReadBacks) {
    constexpr std::uint32_t W = 480, H = 270;
    setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
    auto r = make(W, H);
    ASSERT_TRUE(r);
    auto e = OverlayElement::create(OverlayType::SpeedGauge);
    e.style_override = style::StyleOverride{style::SpeedometerStyle::VoxelLuxe};
    e.style.speed_unit = style::SpeedUnit::Kmh;
    e.position = {0.2f, 0.2f};
    e.size = {0.4f, 0.3f};
    const std::vector<OverlayElement> elements{e};
    telemetry::TelemetryPoint sample;
    sample.speed_mps = 10.0;
    FrameInputs in;
    in.elements = elements;
    in.sample = sample;
    in.timeline_time = 0.5;
    auto rgba = r->render_frame_to_rgba(in);
    ASSERT_TRUE(rgba) << rgba.error().message;
    ASSERT_TRUE(r->looks() && r->looks()->voxel_luxe_pipeline());
    const auto bgra_span = r->draw_overlay_bgra(in);
    std::vector<std::uint8_t> from_bgra(bgra_span.begin(), bgra_span.end());
    for (std::size_t i = 0; i + 3 < from_bgra.size(); i += 4) std::swap(from_bgra[i], from_bgra[i + 2]);

    // The same primitive through the plain pipeline into an RGBA target.
    renders::ReadoutInputs readout;
    readout.current_sample = &sample;
    auto look = voxel_luxe_speedometer_look(readout, e, style::SpeedometerStyle::VoxelLuxe, 0.36f);
    ASSERT_TRUE(look);
    const auto placed = place_voxel_luxe_look(*look, e.id, e.pixel_rect(W, H, style::SpeedometerStyle::VoxelLuxe, std::nullopt),
                                              1.0f, effect_globals(0.5));
    ASSERT_TRUE(placed);
    auto plain = voxel_luxe::ExportVoxelLuxe::create(kelvo::gl_host_capabilities(gpu::query_adapter()));
    ASSERT_TRUE(plain) << plain.error().message;
    auto texture = gpu::Texture::create_2d(W, H, gpu::TextureFormat::Rgba8, "test::plain");
    ASSERT_TRUE(texture);
    auto framebuffer = gpu::Framebuffer::create(*texture);
    ASSERT_TRUE(framebuffer);
    glClearTexImage(texture->id(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    plain->draw(placed->data, placed->rect, *framebuffer, std::nullopt);
    const auto want = gpu::read_texture(*texture).value();
    unsetenv("KELVO_ASSETS_DIR");

    const auto& g = placed->rect;
    for (const auto& [name, got] : {std::pair{"rgba read-back", &rgba->pixels}, std::pair{"cpu blend overlay", &from_bgra}}) {
        int lit = 0, far = 0, outside = 0;
        for (std::uint32_t y = 0; y < H; ++y)
            for (std::uint32_t x = 0; x < W; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * W + x) * 4;
                const bool in_rect = x + 1 >= g.x && x <= g.x + g.w + 1 && y + 1 >= g.y && y <= g.y + g.h + 1;
                if (!in_rect && (*got)[i + 3] != 0) ++outside;
                if (want[i + 3] > 64) ++lit;
                for (int c = 0; c < 4; ++c) far += std::abs((*got)[i + c] - want[i + c]) > 3;
            }
        EXPECT_GT(lit, 2000) << name << ": the readout is lit";
        EXPECT_EQ(far, 0) << name;
        EXPECT_EQ(outside, 0) << name;
    }
}

// A picture whose brightness and colour change across it (within the colours RGB holds), so the
// look's reflection and shadow read a different colour at every place.
Frame420 graded_picture(std::uint32_t W, std::uint32_t H) {
    Frame420 f = Frame420::filled(W, H, 0, 0, 0);
    for (std::uint32_t y = 0; y < H; ++y)
        for (std::uint32_t x = 0; x < W; ++x) f.y[y * W + x] = static_cast<std::uint8_t>(50 + x * 140 / W + y * 20 / H);
    for (std::uint32_t y = 0; y < H / 2; ++y)
        for (std::uint32_t x = 0; x < W / 2; ++x) {
            f.u[y * (W / 2) + x] = static_cast<std::uint8_t>(110 + x * 40 / (W / 2));
            f.v[y * (W / 2) + x] = static_cast<std::uint8_t>(150 - y * 40 / (H / 2));
        }
    return f;
}

int samples_apart(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int more_than) {
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += std::abs(int(a[i]) - int(b[i])) > more_than;
    return n;
}

std::vector<std::uint8_t> copied(std::span<const std::uint8_t> pixels) { return {pixels.begin(), pixels.end()}; }

// On the CPU-blend path the voxel-luxe look gets the frame's picture, made on the CPU from the
// decoded planes: its reflection and shadow follow what lies under it.
TEST_F(ExportLooksTest, VoxelLuxeOnTheCpuPathReadsThePictureUnderIt) {
    constexpr std::uint32_t W = 480, H = 270;
    setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
    auto e = OverlayElement::create(OverlayType::SpeedGauge);
    e.style_override = style::StyleOverride{style::SpeedometerStyle::VoxelLuxe};
    e.position = {0.2f, 0.2f};
    e.size = {0.4f, 0.3f};
    const std::vector<OverlayElement> elements{e};
    telemetry::TelemetryPoint sample;
    sample.speed_mps = 10.0;
    FrameInputs in;
    in.elements = elements;
    in.sample = sample;
    in.timeline_time = 0.5;
    const Frame420 graded = graded_picture(W, H);
    const Frame420 dark = Frame420::filled(W, H, 20, 128, 128);

    auto renderer = make(W, H);
    auto blind = make(W, H);
    ASSERT_TRUE(renderer && blind);
    const auto over_graded = copied(renderer->draw_overlay_bgra_over(graded.planes(), in));
    const auto over_dark = copied(renderer->draw_overlay_bgra_over(dark.planes(), in));
    const auto over_graded_again = copied(renderer->draw_overlay_bgra_over(graded.planes(), in));
    const auto without_picture = copied(blind->draw_overlay_bgra(in));
    unsetenv("KELVO_ASSETS_DIR");

    int lit = 0;
    for (std::size_t i = 3; i < over_graded.size(); i += 4) lit += over_graded[i] > 64;
    EXPECT_GT(lit, 2000) << "the look is drawn";
    EXPECT_GT(samples_apart(without_picture, over_graded, 2), 200) << "the picture is read";
    EXPECT_GT(samples_apart(over_dark, over_graded, 2), 200) << "another picture, another reflection";
    EXPECT_EQ(samples_apart(over_graded_again, over_graded, 0), 0) << "the same picture, the same pixels";
    // Planes shorter than the frame are not read: the look draws as without a picture.
    const Frame420 odd = Frame420::filled(W - 1, H, 20, 128, 128);
    setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
    auto third = make(W, H);
    const auto over_odd = copied(third->draw_overlay_bgra_over(odd.planes(), in));
    unsetenv("KELVO_ASSETS_DIR");
    EXPECT_EQ(samples_apart(over_odd, without_picture, 2), 0);
}

// The drawing workers' path gives the pixels of the look drawn over the canvas on the GL
// thread: the voxel-luxe look between two canvas squares, its reflection read from the part of
// the picture it lies on only. Rounding: one step per channel.
TEST_F(ExportLooksTest, VoxelLuxeLaidFromItsPatchMatchesTheLookDrawnOverTheCanvas) {
    constexpr std::uint32_t W = 480, H = 270;
    setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
    auto speedo = OverlayElement::create(OverlayType::SpeedGauge);
    speedo.style_override = style::StyleOverride{style::SpeedometerStyle::VoxelLuxe};
    speedo.position = {0.3f, 0.4f};
    speedo.size = {0.4f, 0.3f};
    auto under = OverlayElement::create(OverlayType::HeartRate);
    under.position = {0.25f, 0.35f};
    under.size = {0.2f, 0.2f};
    auto over = under;
    over.id = telemetry::Uuid::new_v4();
    over.position = {0.5f, 0.5f};
    const std::vector<OverlayElement> elements{under, speedo, over};
    telemetry::TelemetryPoint sample;
    sample.speed_mps = 10.0;
    sample.heart_rate_bpm = 150;
    FrameInputs in;
    in.elements = elements;
    in.sample = sample;
    in.timeline_time = 0.5;
    const Frame420 graded = graded_picture(W, H);
    auto direct = make(W, H);
    auto apart = make(W, H);
    ASSERT_TRUE(direct && apart);
    const auto want = copied(direct->draw_overlay_bgra_over(graded.planes(), in));
    std::vector<LookPatch> patches;
    const auto got = overlay_from_patches(*apart, graded.planes(), in, &patches);
    unsetenv("KELVO_ASSETS_DIR");
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_EQ(patches[0].element, 1u);
    EXPECT_LT(std::size_t{patches[0].width} * patches[0].height, std::size_t{W} * H / 3) << "only the look's rectangle";
    int lit = 0;
    for (std::size_t i = 3; i < got.size(); i += 4) lit += got[i] > 64;
    EXPECT_GT(lit, 2000) << "the look and the squares are drawn";
    ASSERT_EQ(got.size(), want.size());
    EXPECT_EQ(samples_apart(got, want, 1), 0);
}

// A voxel-luxe speedometer and an angular side gauge (power) side by side.
std::pair<OverlayElement, OverlayElement> speedometer_and_gauge() {
    auto speedo = OverlayElement::create(OverlayType::SpeedGauge);
    speedo.style_override = style::StyleOverride{style::SpeedometerStyle::VoxelLuxe};
    speedo.position = {0.1f, 0.4f};
    speedo.size = {0.4f, 0.3f};
    auto gauge = OverlayElement::create(OverlayType::Power);
    gauge.style_override = style::StyleOverride{style::AngularSideGaugeLook{}};
    gauge.position = {0.6f, 0.1f};
    gauge.size = {0.3f, 0.8f};
    return {speedo, gauge};
}

// The elements at `time` of a ride going at `speed_mps` with `power_w`.
FrameInputs ride_at(const std::vector<OverlayElement>& elements, double time, double speed_mps, double power_w) {
    telemetry::TelemetryPoint sample;
    sample.speed_mps = speed_mps;
    sample.power_w = power_w;
    FrameInputs in;
    in.elements = elements;
    in.sample = sample;
    in.timeline_time = in.timing_time = time;
    return in;
}

Frame420 brightened(Frame420 picture) {
    for (auto& y : picture.y) y = static_cast<std::uint8_t>(std::min(235, y + 30));
    return picture;
}

// A look whose blit would lay what it laid on the frame before keeps that patch: drawn into a
// target of the size it covers only when its picture or what lies under it changed. Frame by frame
// the overlay laid from the patches is the one the look draws over the canvas directly, also where
// the voxel-luxe shadow reads the picture past the look's rectangle (it read the picture of an
// earlier frame there).
TEST_F(ExportLooksTest, ALookKeepsItsPatchWhileItWouldDrawTheSamePixels) {
    constexpr std::uint32_t W = 480, H = 270;
    setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
    const auto [speedo, gauge] = speedometer_and_gauge();
    const Frame420 graded = graded_picture(W, H);
    const Frame420 brighter = brightened(graded);
    struct Moment {
        double time;
        double speed_mps, power_w;
        const Frame420* picture;
        bool kept;  // the patch laid is the one of the frame before
    };
    const struct Case {
        const char* name;
        OverlayElement element;
        std::vector<Moment> moments;
    } cases[] = {
        {"voxel-luxe speedometer",
         speedo,
         {{0.4, 10, 0, &graded, false},  // before its effect is built it may read the picture anywhere
          {0.5, 10, 0, &graded, false},
          {0.6, 10, 0, &graded, true},
          {0.7, 10, 0, &brighter, false},  // another picture under its reflection
          {0.8, 10, 0, &brighter, true},
          {0.9, 15, 0, &brighter, false}}},  // another value
        {"angular side gauge",
         gauge,
         {{1.0, 0, 180, &graded, false},
          {1.5, 0, 180, &graded, true},
          {2.1, 0, 180, &brighter, true},  // the gauge reads nothing under it
          {2.5, 0, 260, &brighter, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<OverlayElement> elements{c.element};
        auto direct = make(W, H);
        auto apart = make(W, H);
        ASSERT_TRUE(direct && apart);
        std::shared_ptr<const std::vector<std::uint8_t>> before;
        for (const auto& m : c.moments) {
            SCOPED_TRACE(::testing::Message() << "at " << m.time);
            const auto in = ride_at(elements, m.time, m.speed_mps, m.power_w);
            const auto want = copied(direct->draw_overlay_bgra_over(m.picture->planes(), in));
            std::vector<LookPatch> patches;
            const auto got = overlay_from_patches(*apart, m.picture->planes(), in, &patches);
            ASSERT_EQ(patches.size(), 1u);
            EXPECT_LT(std::size_t{patches[0].width} * patches[0].height, std::size_t{W} * H / 3) << "only what the look covers";
            EXPECT_EQ(patches[0].pixels == before, m.kept);
            ASSERT_EQ(got.size(), want.size());
            EXPECT_EQ(samples_apart(got, want, 1), 0);
            before = patches[0].pixels;
        }
    }
    unsetenv("KELVO_ASSETS_DIR");
}

// The look threads read a frame's looks back only after they drew the next frame's: every frame's
// patches are then the ones it gets drawn and read at once, also a frame that keeps the patch of
// the frame before, and also when the picture under a frame is gone once its looks are drawn.
TEST_F(ExportLooksTest, LooksReadAfterTheNextFrameIsDrawnAreThatFramesOwn) {
    constexpr std::uint32_t W = 480, H = 270;
    setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
    const auto [speedo, gauge] = speedometer_and_gauge();
    const std::vector<OverlayElement> elements{speedo, gauge};
    const Frame420 graded = graded_picture(W, H);
    const Frame420 brighter = brightened(graded);
    struct Moment {
        double time, speed_mps, power_w;
        const Frame420* picture;
    };
    // Kept patches (the same inputs over the same picture), new values and new pictures in turn.
    const Moment moments[] = {{0.4, 10, 180, &graded},   {0.5, 10, 180, &graded},   {0.6, 10, 180, &graded},
                              {0.7, 10, 180, &brighter}, {0.8, 15, 180, &brighter}, {0.9, 15, 260, &brighter},
                              {1.0, 15, 260, &brighter}, {1.1, 12, 200, &graded}};
    const auto inputs_at = [&](const Moment& m) { return ride_at(elements, m.time, m.speed_mps, m.power_w); };
    auto at_once = make(W, H);
    auto ahead = make(W, H);
    ASSERT_TRUE(at_once && ahead);
    std::vector<std::vector<LookPatch>> want;
    for (const auto& m : moments) want.push_back(at_once->draw_look_patches(m.picture->planes(), inputs_at(m)));
    std::optional<HeadlessRenderer::DrawnLooks> drawn;
    std::vector<std::vector<LookPatch>> got;
    for (const auto& m : moments) {
        Frame420 picture = *m.picture;
        auto next = ahead->draw_looks(picture.planes(), inputs_at(m));
        // The decoder may take the picture back once the looks are drawn.
        std::fill(picture.y.begin(), picture.y.end(), std::uint8_t{235});
        if (drawn) got.push_back(ahead->read_looks(std::move(*drawn)));
        drawn = std::move(next);
    }
    got.push_back(ahead->read_looks(std::move(*drawn)));
    ASSERT_EQ(got.size(), want.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "at " << moments[i].time);
        ASSERT_EQ(got[i].size(), 2u);
        ASSERT_EQ(got[i].size(), want[i].size());
        for (std::size_t k = 0; k < want[i].size(); ++k) {
            const auto& a = got[i][k];
            const auto& b = want[i][k];
            EXPECT_EQ(a.element, b.element);
            EXPECT_EQ(std::tie(a.x, a.y, a.width, a.height), std::tie(b.x, b.y, b.width, b.height));
            ASSERT_TRUE(a.pixels && b.pixels);
            EXPECT_EQ(*a.pixels, *b.pixels) << "patch of element " << a.element;
            if (i > 0 && a.pixels == got[i - 1][k].pixels) ++kept;
        }
    }
    EXPECT_GT(kept, 0u) << "some frames keep the patch of the frame before";
    ASSERT_TRUE(ahead->look_patch_targets());
    EXPECT_EQ(ahead->look_patch_targets()->kept(), kept);
    unsetenv("KELVO_ASSETS_DIR");
}

// A gauge drawn by its recipe keeps its pixels while what it shows stays the same, and is drawn
// again when its value changes.
TEST_F(ExportLooksTest, AGaugeWhoseInputsStayIsNotDrawnAgainUntilItsValueChanges) {
    constexpr std::uint32_t W = 320, H = 180;
    auto e = OverlayElement::create(OverlayType::Power);
    e.style_override = style::StyleOverride{style::AngularSideGaugeLook{}};
    e.position = {0.6f, 0.1f};
    e.size = {0.3f, 0.8f};
    const std::vector<OverlayElement> elements{e};
    telemetry::TelemetryPoint sample;
    sample.power_w = 180.0;
    FrameInputs in;
    in.elements = elements;
    in.sample = sample;
    auto r = make(W, H);
    ASSERT_TRUE(r);
    const auto picture = Frame420::filled(W, H, 16, 128, 128);
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<std::uint64_t> draws;
    const double times[] = {1.0, 1.5, 2.0, 2.5};
    const double power[] = {180.0, 180.0, 180.0, 260.0};
    for (int i = 0; i < 4; ++i) {
        in.timeline_time = in.timing_time = times[i];
        sample.power_w = power[i];
        in.sample = sample;
        frames.push_back(overlay_from_patches(*r, picture.planes(), in));
        ASSERT_TRUE(r->looks() && r->looks()->gauge_pipeline());
        draws.push_back(r->looks()->gauge_pipeline()->recipe_draws());
    }
    EXPECT_GT(draws[0], 0u);
    EXPECT_EQ(draws[2], draws[1]) << "the same inputs: nothing drawn";
    EXPECT_EQ(samples_apart(frames[2], frames[1], 0), 0) << "the same inputs: the same pixels";
    EXPECT_GT(draws[3], draws[2]) << "a new value is drawn";
    EXPECT_GT(samples_apart(frames[3], frames[2], 0), 0) << "and shows";
}

}  // namespace
}  // namespace corvanta::compositor::headless
