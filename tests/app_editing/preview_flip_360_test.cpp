// A 360 recording mirrored with the inspector's Flip Horizontal shows the same picture in the
// preview as in its export, and again after a save and a reopen. The recording is made here (two
// lens streams and the camera's records); the preview player is the program's own, the picture
// is the one the preview's video primitive draws (on a headless GL context of the test), and the
// export runs through Ctrl+E and the dialog's Export button.
#include <cmath>
#include <epoxy/gl.h>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include "app/app.h"
#include "app_editor/dialog_export.h"
#include "app_editor/editor_fixtures.h"
#include "app_editor/editor_gestures.h"
#include "app_editor/journey_editor.h"
#include "app_editor/menu_driving.h"
#include "common/insv_trailer_writer.h"
#include "common/review_png.h"
#include "gpu/context.h"
#include "gpu/resources.h"
#include "panoweld/scene/scene.h"
#include "platform/process.h"
#include "ui/traverse.h"
#include "video/mpv/primitive.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;

constexpr std::uint32_t L = 480;    // the lens pictures' side
constexpr int kW = 1280, kH = 720;  // the pictures compared, the export's size
constexpr int kSeconds = 4;

// Two discs off the middle of the view ahead, a dark one up and to one side, a light one down and to
// the other: the picture differs from its mirror images both ways. Greys only, which every colour
// matrix turns into the same levels.
panoweld::scene::Rgb lopsided_scene(const panoweld::geom::Vec3& d) {
    const auto towards = [&](double x, double y) {
        const double n = std::sqrt(x * x + y * y + 1);
        return panoweld::geom::dot(d, {x / n, y / n, 1 / n}) > std::cos(7.0 * panoweld::geom::kDegToRad);
    };
    if (towards(-0.42, -0.22)) return {40, 40, 40};
    if (towards(0.30, 0.26)) return {200, 200, 200};
    return {96, 96, 96};
}

// The camera's recording: both lenses of the scene as two coded streams (BT.709, video range,
// tagged so), with the lens calibration and the frame times in the records at its end.
fs::path lopsided_recording() {
    static const fs::path out = []() -> fs::path {
        namespace tw = test::insv_trailer;
        const fs::path path = test_home() / "VID_20240605_090000_00_031.insv";
        const auto sbs = panoweld::scene::render_side_by_side(panoweld::scene::ideal_meta(L), L, lopsided_scene);
        std::vector<std::string> inputs;
        for (int lens = 0; lens < 2; ++lens) {
            const fs::path raw = test_home() / fmt::format("lopsided_lens_{}.rgb", lens);
            std::ofstream f(raw, std::ios::binary);
            for (std::uint32_t y = 0; y < L; ++y)
                f.write(reinterpret_cast<const char*>(sbs.at(std::uint32_t(lens) * L, y)), std::streamsize(L) * 3);
            inputs.push_back(raw.string());
        }
        // One still picture per lens, looped for the length of the recording.
        std::vector<std::string> command{"ffmpeg", "-nostdin", "-v", "error", "-y"};
        for (const auto& raw : inputs)
            command.insert(command.end(), {"-stream_loop", std::to_string(kSeconds * 30 - 1), "-f", "rawvideo", "-pix_fmt",
                                           "rgb24", "-s", fmt::format("{}x{}", L, L), "-r", "30", "-i", raw});
        command.insert(command.end(), {"-map",
                                       "0",
                                       "-map",
                                       "1",
                                       "-vf",
                                       "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p",
                                       "-c:v",
                                       "libx264",
                                       "-preset",
                                       "veryfast",
                                       "-color_range",
                                       "tv",
                                       "-colorspace",
                                       "bt709",
                                       "-color_primaries",
                                       "bt709",
                                       "-color_trc",
                                       "bt709",
                                       "-f",
                                       "mp4",
                                       path.string()});
        auto run = platform::run_process(command);
        if (!run || run->exit_code != 0) return {};
        std::string offsets;
        for (double v : panoweld::scene::ideal_offset_v3(L)) offsets += (offsets.empty() ? "" : ",") + fmt::format("{}", v);
        std::vector<tw::Exposure> frames;
        for (int i = 0; i < kSeconds * 30; ++i) frames.push_back({static_cast<std::uint64_t>(i * 100 / 3), 0.004});
        tw::append(
            path,
            tw::trailer({tw::metadata(fmt::format(R"({{"offset_v3":[{}],"window_crop_info":{{"dst_width":{}}}}})", offsets, L)),
                         tw::exposures(frames)}));
        return path;
    }();
    return out;
}

// RGB rows, top first.
struct Picture {
    std::vector<std::uint8_t> rgb;
    const std::uint8_t* at(int x, int y) const { return &rgb[(std::size_t(y) * kW + x) * 3]; }
};

double luma(const std::uint8_t* p) { return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]; }

// How closely two pictures agree in luma, `b` read mirrored as asked: the mean difference and the
// share of pixels within four levels (a picture and its mirror image agree on about nine in ten).
struct Agreement {
    double mean = 1e9, within_four = 0;
};
Agreement compare(const Picture& a, const Picture& b, bool horizontal, bool vertical) {
    Agreement out;
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return out;
    double sum = 0, close = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double d = std::fabs(luma(a.at(x, y)) - luma(b.at(horizontal ? kW - 1 - x : x, vertical ? kH - 1 - y : y)));
            sum += d;
            close += d <= 4 ? 1 : 0;
        }
    out.mean = sum / (double(kW) * kH);
    out.within_four = close / (double(kW) * kH);
    return out;
}

void expect_same(const Picture& got, const Picture& want, bool horizontal = false, bool vertical = false) {
    const Agreement a = compare(got, want, horizontal, vertical);
    EXPECT_LT(a.mean, 1.0);
    EXPECT_GT(a.within_four, 0.99);
}

struct Centroid {
    double x = 0, y = 0, n = 0;
};
// The dark disc or the light one.
enum class Disc { Dark, Light };
Centroid disc(const Picture& p, Disc which) {
    Centroid out;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double l = luma(p.at(x, y));
            if (which == Disc::Dark ? l > 68 : l < 148) continue;
            out.x += x + 0.5, out.y += y + 0.5, out.n += 1;
        }
    if (out.n > 0) out.x /= out.n, out.y /= out.n;
    return out;
}

// What the preview's video primitive draws, over a kW x kH target of a headless GL context.
class PreviewReader {
public:
    PreviewReader() {
        auto ctx = gpu::HeadlessContext::create();
        if (!ctx) return;
        ctx_ = std::move(*ctx);
        auto tex = gpu::Texture::create_2d(kW, kH, gpu::TextureFormat::Rgba8);
        if (!tex) return;
        target_ = std::move(*tex);
        auto fb = gpu::Framebuffer::create(*target_);
        if (fb) fb_ = std::move(*fb);
    }
    std::optional<Picture> read(Driver& d) {
        if (!fb_) return std::nullopt;
        std::shared_ptr<ui::GpuPrimitive> shown;
        ui::visit(d.runtime().tree(), [&](ui::Node& n) {
            if (!shown && std::dynamic_pointer_cast<video::mpv::VideoPrimitive>(n.primitive)) shown = n.primitive;
            return !shown;
        });
        if (!shown || !ctx_->make_current()) return std::nullopt;
        const ui::GpuViewport vp{0, 0, kW, kH, kW, kH};
        fb_->bind();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        shown->prepare(vp);
        fb_->bind();
        shown->render(vp);
        auto rgba = gpu::read_texture(*target_);
        if (!rgba) return std::nullopt;
        Picture p;
        for (std::size_t i = 0; i + 3 < rgba->size(); i += 4) p.rgb.insert(p.rgb.end(), rgba->begin() + i, rgba->begin() + i + 3);
        return p;
    }

private:
    std::unique_ptr<gpu::HeadlessContext> ctx_;
    std::optional<gpu::Texture> target_;
    std::optional<gpu::Framebuffer> fb_;
};

// Lets the real player work until the preview holds a picture of both lenses that stays for 300 ms.
bool lenses_shown(Driver& d) {
    const auto start = std::chrono::steady_clock::now();
    auto steady = start;
    SharedVideoFrame last;
    while (std::chrono::steady_clock::now() - start < 10s) {
        std::this_thread::sleep_for(4ms);
        d.advance(16ms, 16ms);
        const auto& f = d.state().playback.current_video_frame;
        const auto now = std::chrono::steady_clock::now();
        if (!f || !f->bgra || f->width != 2 * L || f->height != L) continue;
        if (f != last) last = f, steady = now;
        if (now - steady > 300ms) return true;
    }
    return false;
}

// The recording opened, its camera data read and its lenses lined up, the preview stitching it.
bool ready(Driver& d, const fs::path& recording) {
    return run_until(
               d,
               [&](const AppState& s) {
                   return s.playback.player && s.camera.rigs.count(recording) && s.camera.aligned_recordings.count(recording);
               },
               60s) &&
           lenses_shown(d);
}

Picture frame_at(const fs::path& file, double t) {
    auto r = platform::run_process({"ffmpeg", "-v", "error", "-ss", std::to_string(t), "-i", file.string(), "-frames:v", "1",
                                    "-vf", fmt::format("scale={}:{}:in_color_matrix=bt709", kW, kH), "-f", "rawvideo", "-pix_fmt",
                                    "rgb24", "-"});
    Picture p;
    if (r && r->exit_code == 0) p.rgb.assign(r->stdout_text.begin(), r->stdout_text.end());
    return p;
}

// Ctrl+E and the dialog's Export button; the frame at 0.5 s of the file made, the dialog closed.
std::optional<Picture> export_frame(Driver& d) {
    press(d, 'e', /*ctrl=*/true);
    const fs::path file = export_from_dialog(d);
    if (file.empty()) return std::nullopt;
    Picture p = frame_at(file, 0.5);
    fs::remove(file);
    d.click("Done");
    EXPECT_TRUE(run_until(
        d, [](const AppState& s) { return !s.export_session.dialog; }, 2s));
    if (p.rgb.size() != std::size_t(kW) * kH * 3) return std::nullopt;
    return p;
}

// Both pictures side by side, for a person to look at (only with CORVANTA_TEST_PNG_DIR set).
void review(std::string_view name, const Picture& left, const Picture& right) {
    const auto path = corvanta::testing::review_png_path(name);
    if (!path || left.rgb.size() != right.rgb.size()) return;
    std::vector<std::uint8_t> rgba(std::size_t(2 * kW + 8) * kH * 4, 255);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int c = 0; c < 3; ++c) {
                rgba[(std::size_t(y) * (2 * kW + 8) + x) * 4 + c] = left.at(x, y)[c];
                rgba[(std::size_t(y) * (2 * kW + 8) + kW + 8 + x) * 4 + c] = right.at(x, y)[c];
            }
    corvanta::testing::write_premultiplied_png(*path, rgba, 2 * kW + 8, kH);
}

// The clip's row in the Files tab (its name in the left sidebar, cut short to fit), where a click
// opens its inspector.
std::optional<ui::Point> files_row(Driver& d, std::string_view name) {
    std::optional<ui::Point> row;
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        if (row || n.kind != ui::Kind::Text || !n.text.content.starts_with(name)) return true;
        const auto chain = ui::locate(d.runtime().tree(), n.path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
        if (!chain.empty() && chain.back().rect.x < 400 && chain.back().rect.y > 60) row = chain.back().rect.center();
        return true;
    });
    return row;
}

// Wheels the inspector until the row shown as `text` is well inside it, above the timeline.
bool scroll_into_view(Driver& d, std::string_view text) {
    for (int i = 0; i < 100; ++i) {
        const auto r = placed(d, text);
        if (!r) return false;
        if (r->y >= 120 && r->y + r->height <= 600) return true;
        d.input(ui::WheelScrolled{{r->center().x, 300}, 0, r->y > 300 ? -2.0f : 2.0f});
    }
    return false;
}

TEST(PreviewFlip360, AFlippedRecordingPreviewsAsItExportsAndAsItWasSaved) {
    const fs::path recording = lopsided_recording();
    ASSERT_FALSE(recording.empty());
    PreviewReader reader;
    FakeZenity zenity;
    JourneyStart start;
    start.seed = [](AppState& s) { s.playback.open_player = nullptr; };  // the program's own player
    start.preferences = [](preferences::AppPreferences& p) { remember_quick_export(p, test_home() / "flip_360_exports"); };
    JourneyDriver d(journey_editor(std::make_shared<ScriptedOpener>(), start));
    zenity.answer_video(recording);
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(ready(d, recording));
    const auto plain = reader.read(d);
    ASSERT_TRUE(plain) << "no headless GL here, or no video picture in the preview";
    // The view ahead shows both discs, and it is lopsided.
    ASSERT_GT(disc(*plain, Disc::Dark).n, 200);
    ASSERT_GT(disc(*plain, Disc::Light).n, 200);
    ASSERT_LT(compare(*plain, *plain, true, false).within_four, 0.95);
    ASSERT_LT(compare(*plain, *plain, false, true).within_four, 0.95);

    const auto row = files_row(d, recording.stem().string());
    ASSERT_TRUE(row);
    d.click(*row);
    struct Step {
        const char* control;
        bool horizontal, vertical;  // the clip's flips after the click
    };
    std::optional<Picture> shown;
    for (const Step step : {Step{"Flip Horizontal", true, false}, Step{"Flip Vertical", true, true}}) {
        SCOPED_TRACE(step.control);
        ASSERT_TRUE(scroll_into_view(d, step.control));
        ASSERT_TRUE(d.click(step.control));
        const auto& clip = d.state().document.timeline.clips.at(0);
        ASSERT_EQ(clip.flip_horizontal, step.horizontal);
        ASSERT_EQ(clip.flip_vertical, step.vertical);
        ASSERT_TRUE(lenses_shown(d));
        shown = reader.read(d);
        ASSERT_TRUE(shown);
        // The view mirrored about its middle, discs and all, not the lenses mirrored before the stitch.
        expect_same(*shown, *plain, step.horizontal, step.vertical);
        for (Disc c : {Disc::Dark, Disc::Light}) {
            SCOPED_TRACE(int(c));
            const auto seen = disc(*shown, c), ahead = disc(*plain, c);
            EXPECT_NEAR(seen.x, step.horizontal ? kW - ahead.x : ahead.x, 1.0);
            EXPECT_NEAR(seen.y, step.vertical ? kH - ahead.y : ahead.y, 1.0);
        }

        // The export draws that picture.
        const auto exported = export_frame(d);
        ASSERT_TRUE(exported);
        review(fmt::format("flip_360_{}_preview_and_export.png", step.vertical ? "both" : "horizontal"), *shown, *exported);
        expect_same(*exported, *shown);
        for (Disc c : {Disc::Dark, Disc::Light}) {
            SCOPED_TRACE(int(c));
            const auto want = disc(*shown, c), got = disc(*exported, c);
            EXPECT_NEAR(got.x, want.x, 1.0);
            EXPECT_NEAR(got.y, want.y, 1.0);
        }
    }

    // Aiming on the mirrored picture goes where the pointer is: "Look Here" on the dark disc brings
    // it to the middle, and a drag to the left takes it along to the left.
    const auto ruler = ruler_point(d, 1.5);
    ASSERT_TRUE(ruler);
    d.click(*ruler);
    ASSERT_TRUE(lenses_shown(d));
    d.key('r');
    const auto layer = placed(d, "preview.reframe");
    ASSERT_TRUE(layer);
    const float scale = std::fmin(layer->width / kW, layer->height / kH);  // the picture fitted inside
    const auto on_screen = [&](double x, double y) {
        return ui::Point{layer->x + (layer->width - kW * scale) / 2 + float(x) * scale,
                         layer->y + (layer->height - kH * scale) / 2 + float(y) * scale};
    };
    const auto dark = disc(*shown, Disc::Dark);
    d.click(on_screen(dark.x, dark.y), ui::MouseButton::Right);
    ASSERT_TRUE(d.click("Look Here"));
    ASSERT_EQ(d.state().document.timeline.clips.at(0).reframe->shots.size(), 1u);
    ASSERT_TRUE(lenses_shown(d));
    const auto looked = reader.read(d);
    ASSERT_TRUE(looked);
    EXPECT_NEAR(disc(*looked, Disc::Dark).x, kW / 2.0, 4.0);
    EXPECT_NEAR(disc(*looked, Disc::Dark).y, kH / 2.0, 4.0);

    constexpr float kDrag = 120;  // window pixels
    const ui::Point from = on_screen(kW / 2.0, kH / 2.0 + 60);
    d.input(ui::PointerMoved{from});
    d.input(ui::PointerPressed{from, ui::MouseButton::Left});
    for (int i = 1; i <= 8; ++i) d.input(ui::PointerMoved{{from.x - kDrag * float(i) / 8, from.y}});
    d.input(ui::PointerReleased{{from.x - kDrag, from.y}, ui::MouseButton::Left});
    ASSERT_TRUE(lenses_shown(d));
    shown = reader.read(d);
    ASSERT_TRUE(shown);
    // The view turns by the field of view's mean degrees per pixel, which near the middle of a
    // perspective picture carry a little less far than the pointer went.
    const auto dragged = disc(*shown, Disc::Dark);
    const double moved = kW / 2.0 - dragged.x, drag = kDrag / scale;
    EXPECT_GT(moved, 0.6 * drag);
    EXPECT_LT(moved, 1.05 * drag);
    EXPECT_NEAR(dragged.y, kH / 2.0, 4.0);

    // Saved and opened again: the preview shows the mirrored view it showed before.
    save_as_and_reopen(d, zenity, test_home() / "Flipped 360.cvproj");
    const auto& reopened_clip = d.state().document.timeline.clips.at(0);
    ASSERT_TRUE(reopened_clip.flip_horizontal && reopened_clip.flip_vertical);
    ASSERT_TRUE(ready(d, recording));
    const auto reopened = reader.read(d);
    ASSERT_TRUE(reopened);
    expect_same(*reopened, *shown);
}

}  // namespace
}  // namespace corvanta::app
