// A Lottie sticker placed through the Animations tab shows in the preview, paused and playing inside
// its clip, as the export draws it. The preview's picture is what its top canvas layer paints,
// drawn at the export's size over the clip's grey; the export runs through Ctrl+E and the dialog's
// Export button and its frames are read back with ffmpeg.
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <thread>

#include "app/app.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app_editor/dialog_export.h"
#include "app_editor/editor_fixtures.h"
#include "app_editor/journey_editor.h"
#include "app_editor/menu_driving.h"
#include "app_editor/preview_pictures.h"
#include "common/review_png.h"
#include "common/tone_clip.h"
#include "compositor/canvas/animation_clips.h"
#include "compositor/lottie/canvas_player.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "platform/process.h"
#include "project/autosave.h"
#include "ui/traverse.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;

// What the preview's top layer paints now, at the export's size, laid over the clip's grey.
std::optional<Picture> top_layer_picture(Driver& d) {
    ui::Node* layer = d.find("preview.animations");
    if (!layer || !layer->canvas) return std::nullopt;
    std::vector<std::uint8_t> px(std::size_t(kW) * kH * 4);  // premultiplied B, G, R, A
    ui::PixelBuffer buf{px.data(), kW, kH, kW * 4, 1};
    layer->canvas->draw(layer->canvas->create_state(), buf, {float(kW), float(kH)}, std::nullopt, ui::Theme{});
    Picture p;
    p.rgb.resize(std::size_t(kW) * kH * 3);
    for (std::size_t i = 0; i < std::size_t(kW) * kH; ++i) {
        const int a = px[i * 4 + 3];
        for (int c = 0; c < 3; ++c) p.rgb[i * 3 + c] = std::uint8_t(px[i * 4 + 2 - c] + kGrey * (255 - a) / 255);
    }
    return p;
}

// The exported frame at timeline time t (the export starts at 0).
Picture frame_at(const fs::path& file, double t) {
    auto r = platform::run_process({"ffmpeg", "-v", "error", "-i", file.string(), "-ss", fmt::format("{:.4f}", t), "-frames:v",
                                    "1", "-vf", fmt::format("scale={}:{}", kW, kH), "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    Picture p;
    if (r && r->exit_code == 0) p.rgb.assign(r->stdout_text.begin(), r->stdout_text.end());
    return p;
}

// The sticker's square in a kW x kH frame, with a margin.
Region sticker_square(const project::AnimationClip& clip) {
    const auto sq = compositor::overlay::animation_clip_square(clip, {0, 0, float(kW), float(kH)});
    return {std::max(0, int(sq.x) - 4), std::max(0, int(sq.y) - 4), std::min(kW, int(sq.x + sq.w) + 4),
            std::min(kH, int(sq.y + sq.h) + 4)};
}

// Mean difference of the colour bytes over the pixels either picture draws inside the region.
double difference(const Picture& a, const Picture& b, Region r) {
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 1e9;
    const auto drawn = [](const std::uint8_t* q) {
        return std::abs(q[0] - kGrey) + std::abs(q[1] - kGrey) + std::abs(q[2] - kGrey) > 60;
    };
    double sum = 0;
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            if (!drawn(a.at(x, y)) && !drawn(b.at(x, y))) continue;
            for (int c = 0; c < 3; ++c) sum += std::abs(a.at(x, y)[c] - b.at(x, y)[c]);
            ++n;
        }
    return n ? sum / (3.0 * n) : 0;
}

void set_playhead(Driver& d, const std::string& timecode) {
    ASSERT_TRUE(d.click("header.playhead"));
    ASSERT_TRUE(d.click("header.timecode_input"));
    d.type(timecode);
    d.key(ui::keys::Return);
    let_overlays_follow(d);
}

// The grey clip opened in the editor as the program boots it, its player scripted (the test moves
// its media time as playback would), the export settings remembered small and quick.
class PreviewSticker : public ::testing::Test {
protected:
    void SetUp() override {
        // As the program's start does.
        compositor::renders::register_readout_renders();
        compositor::renders::register_canvas_editing_routines();
        compositor::lottie::register_lottie_player();
        const fs::path clip = grey_clip("sticker_grey.mp4", 4);
        ASSERT_FALSE(clip.empty());
        opener->duration = 4;
        opener->width = 640, opener->height = 360;
        opener->log->media_time = 0.0;
        JourneyStart start;
        start.preferences = [](preferences::AppPreferences& p) { remember_quick_export(p, test_home() / "sticker_exports"); };
        script_project_players(opener);  // the clips of a reopened or recovered project
        d.emplace(journey_editor(opener, start));
        zenity.answer_video(clip);
        ASSERT_TRUE(d->click("Open Video"));
        ASSERT_TRUE(run_until(*d, [](const AppState& s) { return !s.document.timeline.clips.empty(); }));
    }

    // Animations tab > Add Track > Add Animation > Trophy > Apply: the sticker at the playhead.
    void add_trophy() {
        ASSERT_TRUE(d->click("rail_Animations"));
        ASSERT_TRUE(d->click("Add Track"));
        ASSERT_TRUE(d->click("Add Animation"));
        ASSERT_TRUE(d->click("Trophy"));
        ASSERT_TRUE(d->click("Apply"));
        const auto& tracks = d->state().document.animation_tracks.tracks;
        ASSERT_EQ(tracks.size(), 1u);
        ASSERT_EQ(tracks[0].clips.size(), 1u);
        ASSERT_EQ(tracks[0].clips[0].animation_id, "checkmark");
        ASSERT_FALSE(d->state().editor.animation_editing);
    }

    void TearDown() override { restore_project_players(); }

    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
    std::optional<JourneyDriver> d;
};

TEST_F(PreviewSticker, AStickerShowsInThePreviewAsTheExportDrawsIt) {
    auto& d = *this->d;
    set_playhead(d, "0.5");
    ASSERT_NEAR(d.state().playhead_time, 0.5, 1e-9);
    add_trophy();
    const project::AnimationClip sticker = d.state().document.animation_tracks.tracks.at(0).clips.at(0);
    ASSERT_NEAR(sticker.start_time, 0.5, 1e-9);
    const Region square = sticker_square(sticker);

    // Paused inside the clip, at the end of its fade-in. The trophy's neighbouring frames differ by
    // 50 or more where it is drawn; the compression leaves about 10.
    set_playhead(d, "1.0");
    ASSERT_NEAR(d.state().playhead_time, 1.0, 1e-9);
    ASSERT_NEAR(d.state().overlay_canvas.current_time, 1.0, 1e-9);
    const auto paused = top_layer_picture(d);
    ASSERT_TRUE(paused) << "the preview has no layer for the animation clips";
    EXPECT_GT(drawn(*paused, square), 800) << "the sticker is not drawn";
    // Outside the square it draws nothing.
    EXPECT_EQ(drawn(*paused, {0, 0, kW, square.y0}), 0);

    // Playing on inside the clip: each picture shows the sticker at the canvas's time.
    d.key(ui::keys::Space);
    ASSERT_TRUE(d.state().is_playing());
    std::vector<std::pair<double, Picture>> playing;
    for (int i = 0; i < 12; ++i) {
        *opener->log->media_time += 1.0 / 30;
        d.advance(34ms, 17ms);
        if (i % 4 != 3) continue;
        let_overlays_follow(d);
        ASSERT_NEAR(d.state().overlay_canvas.current_time, d.state().playhead_time, 1e-9);
        const auto shown = top_layer_picture(d);
        ASSERT_TRUE(shown);
        playing.emplace_back(d.state().overlay_canvas.current_time, *shown);
    }
    d.key(ui::keys::Space);
    ASSERT_FALSE(d.state().is_playing());

    // The export of the same range draws the same sticker at the same times.
    press(d, 'e', /*ctrl=*/true);
    const fs::path file = export_from_dialog(d);
    ASSERT_FALSE(file.empty());
    const Picture exported = frame_at(file, 1.0);
    ASSERT_EQ(exported.rgb.size(), std::size_t(kW) * kH * 3);
    review("sticker_paused_preview_and_export.png", *paused, exported);
    EXPECT_GT(drawn(exported, square), 800);
    EXPECT_LT(difference(*paused, exported, square), 20.0);
    ASSERT_FALSE(playing.empty());
    for (const auto& [t, shown] : playing) {
        SCOPED_TRACE(t);
        const double frame_time = std::round(t * 30) / 30;
        ASSERT_NEAR(t, frame_time, 1e-6);  // the canvas shows the player's frame times
        EXPECT_GT(drawn(shown, square), 800);
        EXPECT_LT(difference(shown, frame_at(file, frame_time), square), 20.0);
    }
}

// The sticker of a project recovered after a kill, and of a project saved and opened again at the
// next start, shows in the preview where it showed before: the animation the clip names is loaded
// with the project, not only when it is picked in the library.
TEST_F(PreviewSticker, AStickerShowsAgainInARecoveredAndInAReopenedProject) {
    std::error_code ec;
    fs::remove_all(*corvanta::project::autosave_folder(), ec);
    set_playhead(*d, "0.5");
    add_trophy();
    const project::AnimationClip sticker = d->state().document.animation_tracks.tracks.at(0).clips.at(0);
    const Region square = sticker_square(sticker);
    set_playhead(*d, "1.0");
    const auto placed = top_layer_picture(*d);
    ASSERT_TRUE(placed);
    ASSERT_GT(drawn(*placed, square), 800);
    const auto shows_as_placed = [&](Driver& now, std::string_view after) {
        SCOPED_TRACE(after);
        const auto& tracks = now.state().document.animation_tracks.tracks;
        ASSERT_EQ(tracks.size(), 1u);
        ASSERT_EQ(tracks[0].clips.size(), 1u);
        // The project keeps its playhead, inside the clip.
        ASSERT_NEAR(now.state().playhead_time, 1.0, 1e-9);
        let_overlays_follow(now);
        ASSERT_NEAR(now.state().overlay_canvas.current_time, 1.0, 1e-9);
        const auto shown = top_layer_picture(now);
        ASSERT_TRUE(shown);
        EXPECT_GT(drawn(*shown, square), 800) << "the sticker is not drawn";
        EXPECT_LT(difference(*placed, *shown, square), 5.0);
    };

    // The autosave comes due; the session then ends as a kill ends it.
    d->advance(31s, 500ms);
    ASSERT_TRUE(run_until(*d, [](const AppState& s) { return s.lifecycle.last_autosave.has_value(); }));
    d.reset();
    d.emplace(journey_editor(opener, {.crashed = true}));
    ASSERT_TRUE(d->click("Recover Unsaved Work"));
    ASSERT_TRUE(run_until(*d, [](const AppState& s) { return s.screen == Screen::Editor; }));
    shows_as_placed(*d, "recovered");

    const fs::path file = test_home() / "sticker_kept.cvproj";
    zenity.answer_save(file);
    ASSERT_TRUE(click_menu(*d, "File", "Save As..."));
    ASSERT_TRUE(
        run_until(*d, [&](const AppState& s) { return s.lifecycle.project_path == file && !s.lifecycle.has_unsaved_changes; }));
    d.reset();
    d.emplace(journey_editor(opener));
    ASSERT_TRUE(d->click(file.stem().string()));
    ASSERT_TRUE(run_until(*d, [](const AppState& s) { return s.screen == Screen::Editor; }));
    shows_as_placed(*d, "reopened at the next start");
}

// The top layer is always there but costs nothing while nothing is on it: a paused preview without
// a sticker on screen repaints none of it as the view is rebuilt; with one on screen it does.
TEST_F(PreviewSticker, TheEmptyTopLayerRepaintsNothing) {
    auto& d = *this->d;
    const auto layer_state = [&]() -> ui::WidgetState* {
        ui::Node* n = d.find("preview.animations");
        return n ? d.runtime().widgets().find(n->path) : nullptr;
    };
    // The view rebuilt on the player's polls while the layer holds nothing, then with a sticker
    // under the playhead.
    const auto repainted_after_rebuilds = [&] {
        ui::WidgetState* st = layer_state();
        if (!st) return true;
        st->canvas_dirty = false;  // as the window's renderer does once it painted
        const auto shown = st->canvas_program;
        d.advance(300ms, 20ms);
        st = layer_state();
        EXPECT_NE(st->canvas_program, shown) << "the view was not rebuilt";
        return st->canvas_dirty;
    };
    ASSERT_TRUE(layer_state());
    EXPECT_FALSE(repainted_after_rebuilds());

    add_trophy();
    set_playhead(d, "1.0");
    ASSERT_TRUE(compositor::overlay::animation_clips_on_screen(d.state().overlay_canvas.animation_tracks,
                                                               d.state().overlay_canvas.current_time));
    EXPECT_TRUE(repainted_after_rebuilds());
}

}  // namespace
}  // namespace corvanta::app
