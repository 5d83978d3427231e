// The speed gauge switched to the Angular Side Gauge in its inspector, over a runner's ride: the
// exported file shows the gauge the preview shows at the same instant, and without a top speed of
// its own the gauge reads to the runner's 25 km/h, the scale a top of 25 typed into Max Speed gives.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <string>

#include "app/state/export_session_state.h"
#include "common/review_png.h"
#include "common/tone_clip.h"
#include "editor_gestures.h"
#include "export_driving.h"
#include "gpu_layer_picture.h"
#include "journey_steps.h"
#include "platform/process.h"
#include "preview_pictures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::ElementId;
using telemetry::SportType;

constexpr int kClipW = 640, kClipH = 360;
constexpr int kW = 1280, kH = 720;  // the quick export's 720p
constexpr int kSeconds = 2;

// A black clip: every lit pixel of a frame is overlay, and a look laid over black needs no blending
// to compare.
fs::path black_clip() {
    const fs::path out = test_home() / "angular_gauge_black.mp4";
    if (fs::exists(out)) return out;
    auto r = platform::run_process(corvanta::testing::tone_clip_command(
        fmt::format("color=c=black:size={}x{}:rate=30", kClipW, kClipH), kSeconds, out));
    return r && r->exit_code == 0 ? out : fs::path{};
}

// What the preview's GPU layer `node_id` draws when its box is the export's frame, over opaque
// black: RGBA rows, top first.
std::string layer_at_export_size(Driver& d, std::string_view node_id) {
    ui::Node* n = d.find(node_id);
    auto* p = n ? dynamic_cast<gpu::PipelinePrimitive*>(n->primitive.get()) : nullptr;
    EXPECT_TRUE(p) << "the window has no GPU layer " << node_id;
    if (!p) return {};
    auto context = gpu::HeadlessContext::create();
    EXPECT_TRUE(context) << context.error().message;
    if (!context) return {};
    auto target = compositor::gpu_effects::make_offscreen_target(kW, kH, "test::export_sized");
    EXPECT_TRUE(target);
    if (!target) return {};
    gpu::GpuPipelineStore pipelines;
    const gpu::GpuViewport vp{0, 0, kW, kH, kW, kH};
    target->framebuffer.bind();
    p->prepare(vp, pipelines);
    const float black[4] = {0, 0, 0, 1};
    glDisable(GL_SCISSOR_TEST);
    glClearNamedFramebufferfv(target->framebuffer.id(), GL_COLOR, 0, black);
    target->framebuffer.bind();
    p->render(vp);
    auto px = gpu::read_texture(target->texture);
    EXPECT_TRUE(px);
    return px ? std::string(px->begin(), px->end()) : std::string();
}

double luma(const std::string& px, std::size_t at) {
    const auto c = [&](int k) { return static_cast<double>(static_cast<unsigned char>(px[at + k])); };
    return 0.2126 * c(0) + 0.7152 * c(1) + 0.0722 * c(2);
}

// Luma apart inside `r`: the mean, and the pixels more than 48 levels apart (4:2:0 chroma smears
// colour edges, not brightness). `a` and `b` have `ca` and `cb` channels a pixel, kW a row.
struct Apart {
    double mean = 0;
    int far = 0, n = 0;
};
Apart luma_apart(const std::string& a, int ca, const std::string& b, int cb, Region r) {
    Apart out;
    double sum = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const std::size_t i = std::size_t(y) * kW + x;
            const double e = std::abs(luma(a, i * ca) - luma(b, i * cb));
            sum += e;
            out.far += e > 48;
            ++out.n;
        }
    if (out.n > 0) out.mean = sum / out.n;
    return out;
}

int lit(const std::string& px, int channels, Region r) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) n += luma(px, (std::size_t(y) * kW + x) * channels) > 48;
    return n;
}

// The inspector's field of `id` wheeled into view, clicked, and `text` typed over what it held.
bool type_into(Driver& d, std::string_view id, const std::string& text) {
    if (!scroll_into_view(d, id) || !d.click(id)) return false;
    d.key('a', ui::Modifiers{false, true, false, false});
    d.type(text);
    return true;
}

using AngularGaugeExport = GpuLayerJourney;

TEST_F(AngularGaugeExport, ARunnersGaugeReadsToTheRunnersTopSpeedInTheFileAsOnThePreview) {
    const fs::path clip = black_clip();
    ASSERT_FALSE(clip.empty());
    opener->duration = kSeconds;
    opener->width = kClipW, opener->height = kClipH;
    const fs::path folder = test_home() / "angular_gauge_exports";
    JourneyDriver d(journey_editor(opener, quick_exports_into(folder)));
    // 12.5 km/h: half of a runner's gauge, an eighth of a gauge to 100 km/h.
    open_clip_and_ride(d, zenity, clip, moving_ride("angular_gauge_run.gpx", SportType::Running, 12.5 / 3.6));
    const ElementId id = speed_gauge_in_look(d, "Angular Side Gauge");
    ASSERT_FALSE(id == ElementId{}) << "no Angular Side Gauge in the speed gauge's inspector";
    ASSERT_TRUE(scroll_into_view(d, "km/h"));
    ASSERT_TRUE(d.click("km/h"));
    const auto* e = element_of(d.state(), id);
    ASSERT_TRUE(e);
    ASSERT_EQ(e->style.speed_unit, compositor::style::SpeedUnit::Kmh);
    ASSERT_FALSE(e->style.speed_gauge_max_mps || d.state().document.overlay.styles.speed_gauge_max_mps)
        << "the gauge starts with a top speed of its own";
    const auto one_second = ruler_point(d, 1.0);
    ASSERT_TRUE(one_second);
    d.click(*one_second);
    d.advance(200ms, 10ms);
    const double at = d.state().overlay_canvas.current_time;

    const std::string layer = "preview.gauge." + id.to_string();
    ASSERT_TRUE(d.find(layer)) << "the preview draws no angular side gauge";
    const std::string preview = layer_at_export_size(d, layer);
    ASSERT_EQ(preview.size(), std::size_t(kW * kH * 4));
    corvanta::testing::write_review_png("angular_gauge_preview.png", {preview.begin(), preview.end()}, kW, kH);
    const auto& canvas = d.state().overlay_canvas;
    const auto r = canvas.element_rect(*element_of(d.state(), id), kW, kH, canvas.video_aspect_or_default());
    const Region box{std::max(0, int(r.x) - 2), std::max(0, int(r.y) - 2), std::min(kW, int(r.x + r.w) + 3),
                     std::min(kH, int(r.y + r.h) + 3)};
    ASSERT_GT(lit(preview, 4, box), 500) << "the preview's gauge draws nothing to compare";

    EXPECT_TRUE(click_menu(d, "File", "Export Video..."));
    const fs::path written = export_from_dialog(d);
    ASSERT_FALSE(written.empty());
    const std::string frame = frame_at(written, at, kW, kH);
    ASSERT_EQ(frame.size(), std::size_t(kW * kH * 3));
    if (const auto png = corvanta::testing::review_png_path("angular_gauge_file.png"))
        (void)platform::run_process(
            {"ffmpeg", "-v", "error", "-y", "-ss", std::to_string(at), "-i", written.string(), "-frames:v", "1", png->string()});
    d.click("Done");
    ASSERT_TRUE(run_until(
        d, [](const AppState& s) { return !s.export_session.dialog; }, 2s));

    const Apart file = luma_apart(frame, 3, preview, 4, box);
    std::printf("file against preview: mean luma apart %.2f, %d of %d pixels far\n", file.mean, file.far, file.n);
    EXPECT_LT(file.mean, 4.0) << "the file's gauge is not the preview's";
    EXPECT_LT(file.far, file.n / 100) << "the file's gauge is not the preview's";

    // Max Speed typed in by hand: 25 km/h draws that same gauge, 100 km/h another.
    ASSERT_TRUE(d.click("overlay_row." + id.to_string()));
    ASSERT_TRUE(scroll_into_view(d, "Custom"));
    ASSERT_TRUE(d.click("Custom"));
    const auto typed_top = [&](const std::string& kmh) {
        std::string shown;
        EXPECT_TRUE(type_into(d, "inline_edit.Max Speed", kmh));
        d.key(ui::keys::Return);
        d.advance(200ms, 10ms);
        const auto* g = element_of(d.state(), id);
        EXPECT_TRUE(g);
        if (!g) return shown;
        const auto top = g->style.speed_gauge_max_mps ? g->style.speed_gauge_max_mps
                                                      : d.state().document.overlay.styles.speed_gauge_max_mps;
        EXPECT_TRUE(top) << "Max Speed kept no top speed";
        if (top) {
            EXPECT_NEAR(*top, std::stod(kmh) / 3.6, 1e-9);
        }
        shown = layer_at_export_size(d, layer);
        corvanta::testing::write_review_png("angular_gauge_top_" + kmh + ".png", {shown.begin(), shown.end()}, kW, kH);
        return shown;
    };
    const std::string to_25 = typed_top("25");
    ASSERT_EQ(to_25.size(), preview.size());
    const Apart same = luma_apart(to_25, 4, preview, 4, box);
    std::printf("typed 25 km/h against the runner's default: mean luma apart %.2f, %d of %d pixels far\n", same.mean, same.far,
                same.n);
    EXPECT_LT(same.mean, 0.5) << "the runner's gauge does not read to 25 km/h";
    EXPECT_LE(same.far, same.n / 1000) << "the runner's gauge does not read to 25 km/h";

    ASSERT_TRUE(d.click("Custom"));
    const std::string to_100 = typed_top("100");
    ASSERT_EQ(to_100.size(), preview.size());
    const Apart other = luma_apart(to_100, 4, preview, 4, box);
    std::printf("typed 100 km/h against the runner's default: mean luma apart %.2f, %d of %d pixels far\n", other.mean,
                other.far, other.n);
    EXPECT_GT(other.far, other.n / 100) << "a gauge to 100 km/h looks like the runner's";
}

}  // namespace
}  // namespace corvanta::app
