// At 9:16 the previews show what the 1080 x 1920 export draws: a clip and a ride opened through
// the menus, "9:16 Portrait" chosen in the header, and every widget of the layout laid out in the
// portrait frame, in the editor's preview (inside the window of the video it keeps) and in the
// export dialog's preview opened with Ctrl+E.
#include <gtest/gtest.h>

#include "app/state/export_session_state.h"
#include "common/review_png.h"
#include "compositor/renders/canvas_registration.h"
#include "editor_gestures.h"
#include "export_driving.h"
#include "gpu_layer_picture.h"
#include "journey_steps.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// What the canvas programs of the nodes `take` picks draw, in one picture of w x h (alpha only);
// with CORVANTA_TEST_PNG_DIR set the picture is also written there as `review`.
template <class Take>
std::vector<std::uint8_t> canvas_alpha(Driver& d, Take take, int w, int h, std::string_view review) {
    std::vector<std::uint8_t> alpha(std::size_t(w) * h, 0);
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4, 0);  // premultiplied, layers "over"
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        if (n.kind != ui::Kind::Canvas || !n.canvas || !take(n)) return true;
        std::vector<std::uint8_t> px(std::size_t(w) * h * 4);  // premultiplied B, G, R, A
        ui::PixelBuffer buf{px.data(), w, h, w * 4, 1};
        n.canvas->draw(n.canvas->create_state(), buf, {float(w), float(h)}, std::nullopt, ui::Theme{});
        for (std::size_t i = 0; i < alpha.size(); ++i) {
            alpha[i] = std::max(alpha[i], px[i * 4 + 3]);
            const unsigned keep = 255u - px[i * 4 + 3];
            for (int c = 0; c < 3; ++c) rgba[i * 4 + c] = std::uint8_t(px[i * 4 + 2 - c] + rgba[i * 4 + c] * keep / 255u);
            rgba[i * 4 + 3] = std::uint8_t(px[i * 4 + 3] + rgba[i * 4 + 3] * keep / 255u);
        }
        return true;
    });
    if (const auto path = corvanta::testing::review_png_path(review))
        corvanta::testing::write_premultiplied_png(*path, rgba, w, h);
    return alpha;
}

int lit_in(const std::vector<std::uint8_t>& alpha, int w, int h, float x0, float y0, float x1, float y1) {
    int n = 0;
    for (int y = std::max(0, int(y0)); y < std::min(h, int(y1)); ++y)
        for (int x = std::max(0, int(x0)); x < std::min(w, int(x1)); ++x) n += alpha[std::size_t(y) * w + x] != 0;
    return n;
}

class PortraitPreviewJourney : public ::testing::Test {
protected:
    void SetUp() override { menu::reset_menu_slots_for_test(); }
    void TearDown() override { menu::reset_menu_slots_for_test(); }

    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

TEST_F(PortraitPreviewJourney, BothPreviewsLayTheWidgetsOutInThePortraitFrame) {
    compositor::renders::register_readout_renders();  // as the program's start does
    const fs::path clip = grey_clip("portrait_preview.mp4", 2);
    ASSERT_FALSE(clip.empty());
    zenity.answer_video(clip);
    zenity.answer_telemetry(make_gpx("portrait_preview.gpx", 120));
    opener->duration = 2;
    opener->width = 1920, opener->height = 1080;
    JourneyDriver d(journey_editor(opener, quick_exports_into(test_home() / "portrait_exports")));
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.timeline.clips.empty(); }));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));

    // Where the export draws each visible element, in its frame of fw x fh shown at `frame`.
    const auto& canvas = d.state().overlay_canvas;
    struct Frame {
        float x, y, w, h;
    };
    auto widgets_shown = [&](const std::vector<std::uint8_t>& alpha, int w, int h, Frame frame, float fw, float fh) {
        int shown = 0;
        for (const auto& e : canvas.layout.elements) {
            if (!e.visible || !(e.opacity > 0)) continue;
            const auto r = e.pixel_rect(fw, fh, canvas.element_speedometer_style(e), canvas.resolve_element_style(e));
            const float k = frame.w / fw;
            shown += lit_in(alpha, w, h, frame.x + r.x * k, frame.y + r.y * k, frame.x + (r.x + r.w) * k,
                            frame.y + (r.y + r.h) * k) > 0;
        }
        return shown;
    };
    auto runs = [](const ui::Node& n) { return n.id.rfind("preview.run.", 0) == 0; };

    // At the original aspect the export's frame is the picture: the widgets the preview shows there.
    d.pump();
    const auto area = placed(d, "preview.animations");
    ASSERT_TRUE(area);
    const int w = int(area->width), h = int(area->height);
    const auto video = canvas.video_rect(float(w), float(h));
    const int widgets = widgets_shown(canvas_alpha(d, runs, w, h, "portrait_preview_original.png"), w, h,
                                      {video.x, video.y, video.w, video.h}, 1920, 1080);
    ASSERT_GE(widgets, 3);

    ASSERT_TRUE(choose(d, "header.aspect", "9:16 Portrait"));
    d.pump();

    // The editor's preview: the picture's 9:16 middle is what the export keeps, and every one of
    // those widgets is there, laid out as in the 1080 x 1920 export.
    ASSERT_EQ(placed(d, "preview.animations")->width, area->width);
    const auto editor = canvas_alpha(d, runs, w, h, "portrait_preview_editor.png");
    const Frame kept{video.x + (video.w - video.h * 0.5625f) / 2, video.y, video.h * 0.5625f, video.h};
    const int all = lit_in(editor, w, h, 0, 0, float(w), float(h));
    ASSERT_GT(all, 0);
    EXPECT_EQ(lit_in(editor, w, h, kept.x, kept.y, kept.x + kept.w, kept.y + kept.h), all)
        << "every widget lies in the portrait window";
    EXPECT_EQ(widgets_shown(editor, w, h, kept, 1080, 1920), widgets);

    // The export dialog's preview: its portrait box is the export's frame.
    press(d, 'e', true);
    ASSERT_TRUE(d.state().export_session.dialog);
    d.pump();
    const auto box = placed(d, "export_preview_box");
    ASSERT_TRUE(box);
    const int bw = int(box->width), bh = int(box->height);
    EXPECT_NEAR(float(bw) / float(bh), 0.5625f, 0.01f);
    const auto dialog = canvas_alpha(
        d,
        [&](const ui::Node& n) {
            return std::abs(n.bounds.width - box->width) < 1 && std::abs(n.bounds.height - box->height) < 1 &&
                   n.id.rfind("preview.", 0) != 0;
        },
        bw, bh, "portrait_preview_dialog.png");
    EXPECT_EQ(widgets_shown(dialog, bw, bh, {0, 0, float(bw), float(bh)}, 1080, 1920), widgets);
}

// The GPU-drawn looks keep to the same frame: the speed gauge in its 3D Digital look sits where the
// portrait export draws it, inside the window of the video the export keeps.
using PortraitGpuLayerJourney = GpuLayerJourney;

TEST_F(PortraitGpuLayerJourney, TheSpeedGaugesThreeDLookSitsInThePortraitFrame) {
    menu::reset_menu_slots_for_test();
    const fs::path clip = grey_clip("portrait_gpu.mp4", 2);
    ASSERT_FALSE(clip.empty());
    opener->duration = 2;
    opener->width = 1920, opener->height = 1080;
    JourneyDriver d(journey_editor(opener));
    open_clip_and_ride(d, zenity, clip, make_gpx("portrait_gpu.gpx", 60));

    const compositor::layout::ElementId id = speed_gauge_in_look(d);
    ASSERT_FALSE(id == compositor::layout::ElementId{});
    ASSERT_TRUE(choose(d, "header.aspect", "9:16 Portrait"));
    d.pump();

    const std::string layer = "preview.voxel_luxe." + id.to_string();
    const std::string picture = gpu_layer_picture(d, layer);
    ASSERT_FALSE(picture.empty());
    const auto area = placed(d, layer);
    ASSERT_TRUE(area);
    // The element's middle in the 1080 x 1920 frame, shown in the kept 9:16 middle of the picture.
    const auto& canvas = d.state().overlay_canvas;
    const auto video = canvas.video_rect(area->width, area->height);
    const float kept_w = video.h * 0.5625f, kept_x = area->x + video.x + (video.w - kept_w) / 2, kept_y = area->y + video.y;
    const auto* e = element_of(d.state(), id);
    ASSERT_TRUE(e);
    const auto r = e->pixel_rect(1080, 1920, canvas.element_speedometer_style(*e), std::nullopt);
    const float k = kept_w / 1080.0f;
    const float mid_x = kept_x + (r.x + r.w / 2) * k, mid_y = kept_y + (r.y + r.h / 2) * k;

    // The middle of what the layer draws.
    const int width = int(d.runtime().window().width);
    double sx = 0, sy = 0;
    int n = 0;
    for (std::size_t i = 0; i * 4 < picture.size(); ++i)
        if (picture[i * 4 + 3] != 0) {
            sx += double(i % std::size_t(width)), sy += double(i / std::size_t(width));
            ++n;
        }
    ASSERT_GT(n, 50) << "the layer draws nothing";
    EXPECT_NEAR(sx / n, mid_x, r.w * k / 2) << "the look is not where the portrait export draws it";
    EXPECT_NEAR(sy / n, mid_y, r.h * k) << "the look is not where the portrait export draws it";
    const auto window = d.runtime().window();
    corvanta::testing::write_review_png_over("portrait_gpu_layer.png", {picture.begin(), picture.end()}, int(window.width),
                                             int(window.height), {0x40, 0x40, 0x40});
    menu::reset_menu_slots_for_test();
}

}  // namespace
}  // namespace corvanta::app
