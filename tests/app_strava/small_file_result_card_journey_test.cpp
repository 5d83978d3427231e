// A clip of under 1,080 lines (960x540, 540x540, 540x960) with the Morning Ride taken from the
// Strava tab, Segment Focused (or Full Dashboard) applied and the apex or anime look picked, in either unit system:
// paused seeks before the climb, under way, into its result and back, typed in the header's time
// field. The result card's ink lies on none of the elevation instrument's solid pixels, nor does
// the box a press takes the card by, shown or empty; a press on the elevation's pixel nearest the
// card's middle selects the elevation, one on the card's middle the card. (At 960x540 the card's
// box reached over the top of the elevation below it, and in anime a press on the elevation's
// label there took the card, drawn or not.)
#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "app/state/editor_view_state.h"
#include "app_editor/gpu_layer_picture.h"
#include "common/review_png.h"
#include "common/scoped_env.h"
#include "compositor/presets/builtin_presets.h"
#include "segment_pictures.h"
#include "ui/traverse.h"

namespace corvanta::app {
namespace {

using namespace strava_testing;
using compositor::layout::ElementId;
using compositor::layout::OverlayType;

struct Case {
    const char* name;
    int width, height;
    const char* look;
    bool metric;
    bool full_dashboard = false;  // else Segment Focused
};

class SmallFileResultCard : public StravaExportJourney<Case> {
protected:
    void SetUp() override {
        StravaExportJourney::SetUp();
        // The GPU looks' layers drawn headless, with the assets the build puts beside the program.
        look_env_.emplace();
    }
    void TearDown() override {
        look_env_.reset();
        StravaExportJourney::TearDown();
    }

private:
    std::optional<corvanta::testing::HeadlessLookEnv> look_env_;
};

// The solid pixels of a window-sized GPU layer picture inside `box` (window pixels).
int solid_in(const std::string& picture, int width, const compositor::drawing::RectF& box) {
    int n = 0;
    for (std::size_t p = 0; p < picture.size() / 4; ++p) {
        if (static_cast<unsigned char>(picture[p * 4 + 3]) < 250) continue;
        const float x = float(p % std::size_t(width)) + 0.5f, y = float(p / std::size_t(width)) + 0.5f;
        n += x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
    }
    return n;
}

// For a person to look at: the preview's canvas runs, the GPU layer `picture` (window-sized
// premultiplied RGBA) and the editing layer with its selection, as the window stacks them.
void review_window(Driver& d, const std::string& picture, const std::string& name) {
    if (!corvanta::testing::review_png_dir()) return;
    const ui::Size window = d.runtime().window();
    const int w = int(window.width), h = int(window.height);
    std::vector<float> rgba(std::size_t(w) * std::size_t(h) * 4, 0.0f);
    for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 64.0f, rgba[i + 3] = 255.0f;
    const auto over = [&](int x0, int y0, int pw, int ph, const std::uint8_t* px, bool bgr) {
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x) {
                const int X = x0 + x, Y = y0 + y;
                if (X < 0 || Y < 0 || X >= w || Y >= h) continue;
                const std::uint8_t* p = px + (std::size_t(y) * std::size_t(pw) + std::size_t(x)) * 4;
                const float a = p[3] / 255.0f;
                float* q = &rgba[(std::size_t(Y) * std::size_t(w) + std::size_t(X)) * 4];
                for (int c = 0; c < 3; ++c) q[c] = p[bgr ? 2 - c : c] + q[c] * (1 - a);
            }
    };
    const auto canvas_over = [&](ui::Node& n) {
        const int cw = int(n.bounds.width), ch = int(n.bounds.height);
        std::vector<std::uint8_t> px(std::size_t(cw) * std::size_t(ch) * 4);
        ui::PixelBuffer buf{px.data(), cw, ch, cw * 4, 1};
        n.canvas->draw(n.canvas->create_state(), buf, {n.bounds.width, n.bounds.height}, std::nullopt, ui::Theme{});
        over(int(n.bounds.x), int(n.bounds.y), cw, ch, px.data(), true);
    };
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        if (n.kind == ui::Kind::Canvas && n.canvas && n.id.starts_with("preview.run.")) canvas_over(n);
        return true;
    });
    over(0, 0, w, h, reinterpret_cast<const std::uint8_t*>(picture.data()), false);
    if (ui::Node* top = d.find("preview.interaction"); top && top->canvas) canvas_over(*top);
    std::vector<std::uint8_t> out(rgba.size());
    for (std::size_t i = 0; i < rgba.size(); ++i) out[i] = std::uint8_t(std::clamp(std::lround(rgba[i]), 0L, 255L));
    corvanta::testing::write_review_png(name, out, w, h);
}

TEST_P(SmallFileResultCard, TheCardAndThePressKeepToWhatIsDrawn) {
    using namespace editor_testing;
    const Case& c = GetParam();
    const fs::path clip = grey_clip(fmt::format("small_result_card_{}x{}.mp4", c.width, c.height), 2, c.width, c.height);
    ASSERT_FALSE(clip.empty());
    opener->duration = 100;
    opener->width = std::uint32_t(c.width), opener->height = std::uint32_t(c.height);
    AppState start = signed_in_exporting_into(test_home() / "small_result_card");
    start.preferences.ui.auto_enable_strava_segments_on_import = true;
    JourneyDriver d(application(std::move(start), Screen::Welcome));
    ASSERT_NO_FATAL_FAILURE(open_clip_and_take_morning_ride(d, clip));
    // The climb, 60 to 80 s.
    const auto& climb = d.state().document.segments.at(1);
    ASSERT_TRUE(climb.visible);
    const double end = climb.end_time_seconds;
    if (c.metric) {
        ASSERT_NO_FATAL_FAILURE(switch_to_metric(d));
    }
    ASSERT_TRUE(d.click("rail_Overlays"));
    ASSERT_TRUE(open_preset_panel(d));
    namespace builtin = compositor::layout::preset::builtin;
    ASSERT_TRUE(apply_preset(d, c.full_dashboard ? builtin::full_dashboard_preset().id : builtin::segment_focused_preset().id));
    const ElementId elevation = shown_element(d.state(), OverlayType::ElevationGraph),
                    card = shown_element(d.state(), OverlayType::SegmentResult);
    ASSERT_FALSE(elevation == ElementId{} || card == ElementId{}) << "the preset shows no elevation graph or result card";
    ASSERT_TRUE(pick_theme(d, c.look)) << c.look;
    ASSERT_TRUE(start_layout_editing(d));
    const auto& file = d.state().overlay_canvas.file_frame;
    ASSERT_TRUE(file && std::fmin(file->w, file->h) < 1080.0f) << "the file is not under 1080 lines";

    const auto& theme = d.state().document.segment_theme;
    // Before the climb, under way (the result card empty, the banner or progress showing), its
    // result as it holds; and back the other way.
    const double before = 50.0, under_way = 70.0, result = std::round((end + theme.result.duration_in + 0.5) * 2) / 2;
    ASSERT_LT(result, end + theme.result.duration_in + theme.result.duration_hold);
    const std::string layer = "preview.voxel_luxe." + elevation.to_string();
    const ElementId speed = shown_element(d.state(), OverlayType::SpeedGauge);
    // Another element selected from its row in the overlay list, so that a press is seen to select.
    const auto select_speed = [&] {
        const std::string row = "overlay_row." + speed.to_string();
        return scroll_into_view(d, row) && d.click(row) && d.state().editor.selected_overlay == speed;
    };
    for (const double t : {before, under_way, result, under_way, before}) {
        SCOPED_TRACE(fmt::format("at {} s", t));
        ASSERT_NO_FATAL_FAILURE(set_playhead(d, t));
        const bool showing = !d.state().segment_overlay.completed.empty();
        ASSERT_EQ(showing, t == result);
        const auto area = placed(d, "preview.interaction");
        ASSERT_TRUE(area);
        if (corvanta::testing::review_png_dir()) {
            const auto seen = preview_picture(d, c.width, c.height, true, gpu_layer_at_size);
            ASSERT_TRUE(seen);
            std::vector<std::uint8_t> rgba;
            for (std::size_t i = 0; i < seen->rgb.size(); i += 3)
                rgba.insert(rgba.end(), {seen->rgb[i], seen->rgb[i + 1], seen->rgb[i + 2], 255});
            corvanta::testing::write_review_png(fmt::format("small_result_card_{}_{}s.png", c.name, t), rgba, seen->w, seen->h);
        }
        ASSERT_TRUE(d.find(layer)) << "the preview draws no GPU layer for the elevation graph";
        const std::string picture = gpu_layer_picture(d, layer);
        ASSERT_FALSE(picture.empty());
        const int width = int(d.runtime().window().width);
        ASSERT_GT(solid_in(picture, width, {0, 0, 1e6f, 1e6f}), 100) << "the elevation instrument draws almost nothing";
        const auto& canvas = d.state().overlay_canvas;
        const auto in_window = [&](compositor::drawing::RectF r) {
            r.x += area->x, r.y += area->y;
            return r;
        };
        const auto* laid = element_of(d.state(), card);
        ASSERT_TRUE(laid);
        // The box a press takes the card by, and where it draws while it shows.
        const auto box = in_window(canvas.drawn_rect(*laid, area->width, area->height));
        const auto ink = canvas.drawn_ink(*laid, area->width, area->height);
        ASSERT_EQ(ink.has_value(), showing);
        if (ink) {
            const int under = solid_in(picture, width, in_window(*ink));
            EXPECT_EQ(under, 0) << "the result card's ink lies on " << under << " solid px of the elevation instrument";
            const auto r = in_window(*ink);
            ASSERT_TRUE(select_speed());
            d.click(ui::Point{r.x + r.w / 2.0f, r.y + r.h / 2.0f});
            EXPECT_EQ(d.state().editor.selected_overlay, card) << "a press on the shown result card's middle does not select it";
            review_window(d, picture, fmt::format("small_result_card_{}_{}s_shown_selected.png", c.name, t));
        }
        if (!ink) {
            // Empty, it is still taken by a press in its box where nothing else is drawn.
            ASSERT_TRUE(select_speed());
            d.click(ui::Point{box.x + box.w / 2.0f, box.y + box.h / 2.0f});
            EXPECT_EQ(d.state().editor.selected_overlay, card) << "a press on the empty result card's middle does not select it";
            review_window(d, picture, fmt::format("small_result_card_{}_{}s_empty_selected.png", c.name, t));
        }
        const int held = solid_in(picture, width, box);
        EXPECT_EQ(held, 0) << "the result card's click box [" << box.x << "," << box.y << " " << box.w << "x" << box.h
                           << "] holds " << held << " solid px of the elevation instrument";
        // A press on the elevation's pixel nearest the card's middle, where the card draws nothing.
        const ui::Point middle{box.x + box.w / 2.0f, box.y + box.h / 2.0f};
        std::optional<ui::Point> nearest;
        float best = 0.0f;
        for (std::size_t p = 0; p < picture.size() / 4; ++p) {
            if (static_cast<unsigned char>(picture[p * 4 + 3]) < 250) continue;
            const ui::Point at{float(p % std::size_t(width)) + 0.5f, float(p / std::size_t(width)) + 0.5f};
            if (ink) {
                const auto r = in_window(*ink);
                if (at.x >= r.x && at.x < r.x + r.w && at.y >= r.y && at.y < r.y + r.h) continue;
            }
            const float dist = (at.x - middle.x) * (at.x - middle.x) + (at.y - middle.y) * (at.y - middle.y);
            if (!nearest || dist < best) nearest = at, best = dist;
        }
        ASSERT_TRUE(nearest);
        ASSERT_TRUE(select_speed());
        d.click(*nearest);
        EXPECT_EQ(d.state().editor.selected_overlay, elevation)
            << "a press on the elevation instrument's pixel at (" << nearest->x << ", " << nearest->y
            << "), nearest the result card's middle, does not select it";
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(UnderTenEighty, SmallFileResultCard,
                         ::testing::Values(Case{"apex_960x540", 960, 540, "Apex Chronograph", false},
                                           Case{"apex_960x540_metric", 960, 540, "Apex Chronograph", true},
                                           Case{"apex_540x540", 540, 540, "Apex Chronograph", false},
                                           Case{"apex_540x540_metric", 540, 540, "Apex Chronograph", true},
                                           Case{"apex_540x960", 540, 960, "Apex Chronograph", false},
                                           Case{"apex_540x960_metric", 540, 960, "Apex Chronograph", true},
                                           Case{"anime_960x540", 960, 540, "Flight Corridor", false},
                                           Case{"anime_960x540_metric", 960, 540, "Flight Corridor", true},
                                           Case{"anime_540x540", 540, 540, "Flight Corridor", false},
                                           Case{"anime_540x540_metric", 540, 540, "Flight Corridor", true},
                                           Case{"anime_540x960", 540, 960, "Flight Corridor", false},
                                           Case{"anime_540x960_metric", 540, 960, "Flight Corridor", true},
                                           Case{"full_dashboard_apex_960x540", 960, 540, "Apex Chronograph", false, true},
                                           Case{"full_dashboard_anime_960x540_metric", 960, 540, "Flight Corridor", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace corvanta::app
