#pragma once
// The preview's canvas and an exported file's frames as pictures of one size, and the counts that
// set them side by side: what a pixel's shift in scaling and the encoder's blur leave out, a moved
// marker, a longer trail or another digit do not.
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

#include "app/export_state/export_options.h"
#include "app/state/editor_view_state.h"
#include "common/review_png.h"
#include "common/scoped_env.h"
#include "common/source_paths.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/lottie/canvas_player.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "export_driving.h"
#include "menu_driving.h"
#include "ui/tree_query.h"

namespace corvanta::app::editor_testing {

constexpr int kW = 1280, kH = 720;  // the export's size (720p) unless a picture says otherwise
constexpr int kSeconds = 4;
constexpr int kFps = 30;
constexpr std::uint8_t kGrey = 0x40;

// RGB rows, top first.
struct Picture {
    std::vector<std::uint8_t> rgb;
    int w = kW, h = kH;
    const std::uint8_t* at(int x, int y) const { return &rgb[(std::size_t(y) * w + x) * 3]; }
};

// A ride that speeds up from 4 m/s by 2 m/s every second along a quarter circle, its heart rate,
// power, cadence and height rising with it: every readout and marker moves from frame to frame.
// With `steady_mps` it keeps that speed along the same circle instead.
inline fs::path moving_ride(const std::string& name, std::optional<telemetry::SportType> sport, double steady_mps = 0) {
    std::vector<telemetry::TelemetryPoint> points;
    const auto start = telemetry::UtcTime(std::chrono::seconds(1'700'000'000));
    constexpr double kRadius = 120.0, kMetresPerDegree = 111'320.0;
    for (int i = 0; i <= 12; ++i) {
        const double t = i, d = steady_mps > 0 ? steady_mps * t : 4 * t + t * t, angle = d / kRadius;
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::seconds(i);
        p.latitude = 46.0 + kRadius * (1 - std::cos(angle)) / kMetresPerDegree;
        p.longitude = 7.0 + kRadius * std::sin(angle) / (kMetresPerDegree * std::cos(46.0 * M_PI / 180));
        p.elevation_m = 500.0 + d / 4;
        p.speed_mps = steady_mps > 0 ? steady_mps : 4 + 2 * t;
        p.heart_rate_bpm = static_cast<std::uint8_t>(100 + 6 * i);
        p.power_w = static_cast<std::uint16_t>(150 + 25 * i);
        p.cadence_rpm = static_cast<std::uint8_t>(70 + 3 * i);
        points.push_back(p);
    }
    auto track = telemetry::TelemetryTrack::from_points(std::move(points));
    track.sport = sport;
    auto text = telemetry::export_::write_gpx(track);
    const fs::path out = test_home() / name;
    std::ofstream(out) << *text;
    return out;
}

// What the preview's canvas layers paint now in the frame the export keeps, at width x height over
// the clip's grey. That frame is the canvas's layout
// rectangle (at another aspect than the video's, the window of the video the export keeps): the
// canvas is drawn at the size that makes it width x height, and the rectangle is cut out.
// In the video's own aspect the export's frame has the first clip's shape, and a clip of another
// shape shows inside it between black bars (`bars`; an overlay-only file has no video), the
// layout in its picture.
// The GPU layers go in too, in the order the window draws them, when `gpu_layer` draws one at a size
// (premultiplied RGBA rows, top first; none when it draws nothing). With `cut`, the canvas pixel the
// picture's first pixel shows. At a `pixel_scale` above 1 the window is drawn as on a HiDPI screen:
// width x height logical pixels, the picture that many times larger, as the window's renderer draws
// its canvases (at the physical size, scaled by it) and its GPU layers (in physical pixels).
using GpuLayerDraw = std::function<std::optional<std::vector<std::uint8_t>>(ui::Node& layer, int width, int height)>;
inline std::optional<Picture> preview_picture(Driver& d, int width = kW, int height = kH, bool bars = true,
                                              const GpuLayerDraw& gpu_layer = {}, std::pair<int, int>* cut = nullptr,
                                              int pixel_scale = 1) {
    const auto& canvas = d.state().overlay_canvas;
    int canvas_w = width, canvas_h = height, left = 0, top = 0;
    const auto laid = canvas.layout_rect(float(width), float(height));
    const bool reframed = compositor::overlay::output_aspect(canvas.aspect_ratio).has_value();
    std::vector<float> rgb(std::size_t(width) * height * 3, float(kGrey));
    if (!reframed) {
        const auto picture = canvas.video_rect(float(width), float(height));
        for (int y = 0; y < height && bars; ++y)
            for (int x = 0; x < width; ++x)
                if (float(x) + 0.5f < picture.x || float(x) + 0.5f > picture.x + picture.w || float(y) + 0.5f < picture.y ||
                    float(y) + 0.5f > picture.y + picture.h)
                    for (int c = 0; c < 3; ++c) rgb[(std::size_t(y) * width + x) * 3 + c] = 0;
    } else if (laid.w > 0 && laid.h > 0 && (std::abs(laid.w - float(width)) > 0.5f || std::abs(laid.h - float(height)) > 0.5f)) {
        const float scale = std::max(float(width) / laid.w, float(height) / laid.h);
        canvas_w = int(std::lround(float(width) * scale)), canvas_h = int(std::lround(float(height) * scale));
        // A size a few pixels off where the frame is exactly width x height and starts on a whole
        // pixel, so that nothing is shifted or scaled by a part of one against the file.
        const auto misfit = [&](int w, int h) {
            const auto f = canvas.layout_rect(float(w), float(h));
            return std::abs(f.x - std::round(f.x)) + std::abs(f.y - std::round(f.y)) +
                   10 * (std::abs(f.w - float(width)) + std::abs(f.h - float(height)));
        };
        std::vector<std::pair<int, int>> sizes;
        for (int dw = -3; dw <= 3; ++dw)
            for (int dh = -3; dh <= 3; ++dh) sizes.emplace_back(canvas_w + dw, canvas_h + dh);
        // A window that keeps the video's whole height (or width) is the frame exactly when the
        // canvas is the frame's height (width) and the video fits across it; a few sizes past the
        // video's let the window start on a whole pixel.
        const float aspect = canvas.video_aspect_or_default();
        const int across = int(std::ceil(aspect * float(height))), down = int(std::ceil(float(width) / aspect));
        for (int k = 0; k <= 8; ++k) sizes.emplace_back(across + k, height), sizes.emplace_back(width, down + k);
        int best_w = canvas_w, best_h = canvas_h;
        for (const auto& [w, h] : sizes)
            if (misfit(w, h) < misfit(best_w, best_h)) best_w = w, best_h = h;
        canvas_w = best_w, canvas_h = best_h;
        const auto frame = canvas.layout_rect(float(canvas_w), float(canvas_h));
        left = int(std::lround(frame.x)), top = int(std::lround(frame.y));
    }
    if (cut) *cut = {left, top};
    // At a HiDPI scale the canvases draw at the physical size with the logical size as their
    // bounds; everything placed in logical pixels is that many physical ones.
    const int logical_w = canvas_w, logical_h = canvas_h;
    if (pixel_scale > 1) {
        width *= pixel_scale, height *= pixel_scale, canvas_w *= pixel_scale, canvas_h *= pixel_scale;
        left *= pixel_scale, top *= pixel_scale;
        std::vector<float> scaled(std::size_t(width) * height * 3);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    scaled[(std::size_t(y) * width + x) * 3 + c] =
                        rgb[(std::size_t(y / pixel_scale) * (width / pixel_scale) + x / pixel_scale) * 3 + c];
        rgb = std::move(scaled);
    }
    int layers = 0;
    // Premultiplied pixels of canvas_w x canvas_h over the picture; `bgr` for B, G, R, A order.
    const auto composite = [&](const std::vector<std::uint8_t>& px, bool bgr) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::size_t i = std::size_t(y) * width + x;
                const std::size_t j =
                    std::size_t(std::clamp(y + top, 0, canvas_h - 1)) * canvas_w + std::clamp(x + left, 0, canvas_w - 1);
                const float a = px[j * 4 + 3] / 255.0f;
                for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = px[j * 4 + (bgr ? 2 - c : c)] + rgb[i * 3 + c] * (1 - a);
            }
        ++layers;
    };
    const auto lay_over = [&](ui::Node& layer) {
        std::vector<std::uint8_t> px(std::size_t(canvas_w) * canvas_h * 4);  // premultiplied B, G, R, A
        ui::PixelBuffer buf{px.data(), canvas_w, canvas_h, canvas_w * 4, float(pixel_scale)};
        layer.canvas->draw(layer.canvas->create_state(), buf, {float(logical_w), float(logical_h)}, std::nullopt, ui::Theme{});
        composite(px, true);
    };
    // The canvas runs and the clips' layer, and with `gpu_layer` the looks drawn on the GPU, in the
    // order the window stacks them.
    std::vector<ui::Node*> stack;
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        const bool run = n.id.starts_with("preview.run.") || n.id == "preview.animations";
        if (run && n.canvas) stack.push_back(&n);
        if (gpu_layer && n.id.starts_with("preview.") && n.kind == ui::Kind::Primitive && n.primitive) stack.push_back(&n);
        return true;
    });
    for (ui::Node* n : stack) {
        if (n->canvas) {
            lay_over(*n);
        } else if (auto px = gpu_layer(*n, canvas_w, canvas_h); px && px->size() == std::size_t(canvas_w) * canvas_h * 4) {
            composite(*px, false);
        }
    }
    if (layers == 0) return std::nullopt;
    Picture p;
    p.w = width, p.h = height;
    p.rgb.resize(rgb.size());
    for (std::size_t i = 0; i < rgb.size(); ++i) p.rgb[i] = std::uint8_t(std::clamp(std::lround(rgb[i]), 0L, 255L));
    return p;
}

// Frame n of the written file (or of the folder of pictures) scaled to width x height (by ffmpeg's
// `scaling` when given, as "area"); an overlay-only frame laid over the grey.
inline Picture exported_frame(const fs::path& file, int n, bool alpha, int width = kW, int height = kH,
                              const char* scaling = nullptr) {
    fs::path input = file;
    if (fs::is_directory(file)) {
        std::vector<fs::path> pictures;
        for (const auto& e : fs::directory_iterator(file))
            if (e.path().extension() == ".png") pictures.push_back(e.path());
        std::sort(pictures.begin(), pictures.end());
        if (std::size_t(n) >= pictures.size()) return {};
        input = pictures[std::size_t(n)];
        n = 0;
    }
    auto r = platform::run_process({"ffmpeg", "-v", "error", "-i", input.string(), "-vf",
                                    fmt::format("select=eq(n\\,{}),scale={}:{}{}", n, width, height,
                                                scaling ? fmt::format(":flags={}", scaling) : std::string()),
                                    "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", alpha ? "rgba" : "rgb24", "-"});
    Picture p;
    p.w = width, p.h = height;
    if (!r || r->exit_code != 0) return p;
    const std::string& s = r->stdout_text;
    if (!alpha) {
        p.rgb.assign(s.begin(), s.end());
        return p;
    }
    if (s.size() != std::size_t(width) * height * 4) return p;
    p.rgb.resize(std::size_t(width) * height * 3);
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
        const int a = static_cast<unsigned char>(s[i * 4 + 3]);
        for (int c = 0; c < 3; ++c)
            p.rgb[i * 3 + c] = std::uint8_t((static_cast<unsigned char>(s[i * 4 + c]) * a + kGrey * (255 - a) + 127) / 255);
    }
    return p;
}

inline bool near_colour(const std::uint8_t* a, const std::uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 90;
}

// Pixels of the region in either picture with no pixel of a like colour within one step in the
// other: what a pixel's shift in scaling and the encoder's blur leave out, a moved marker, a
// longer trail or another digit do not.
inline int unmatched(const Picture& a, const Picture& b, Region r) {
    const auto one_way = [&](const Picture& p, const Picture& q) {
        int n = 0;
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) {
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx) {
                        const int u = std::clamp(x + dx, 0, q.w - 1), v = std::clamp(y + dy, 0, q.h - 1);
                        found = near_colour(p.at(x, y), q.at(u, v));
                    }
                n += !found;
            }
        return n;
    };
    return one_way(a, b) + one_way(b, a);
}

// Pixels of the region that are not the clip's grey.
inline int drawn(const Picture& p, Region r) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const auto* q = p.at(x, y);
            n += std::abs(q[0] - kGrey) + std::abs(q[1] - kGrey) + std::abs(q[2] - kGrey) > 60;
        }
    return n;
}

// Both pictures side by side, for a person to look at (only with CORVANTA_TEST_PNG_DIR set).
inline void review(const std::string& name, const Picture& left, const Picture& right) {
    const auto path = corvanta::testing::review_png_path(name);
    if (!path || left.rgb.size() != right.rgb.size()) return;
    const int width = left.w, height = left.h;
    const int w = 2 * width + 16;
    std::vector<std::uint8_t> rgba(std::size_t(w) * height * 4, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                rgba[(std::size_t(y) * w + x) * 4 + c] = left.at(x, y)[c];
                rgba[(std::size_t(y) * w + width + 16 + x) * 4 + c] = right.at(x, y)[c];
            }
    corvanta::testing::write_premultiplied_png(*path, rgba, w, height);
}

struct Shown {
    std::string name;
    Region box;
};

// The visible elements of the document's layout in the export's frame, or laid out in the
// `picture` of a clip the frame holds between bars.
inline std::vector<Shown> shown_elements(const AppState& s, int width = kW, int height = kH,
                                         std::optional<compositor::drawing::RectF> picture = std::nullopt) {
    std::vector<Shown> out;
    const auto in = picture.value_or(compositor::drawing::RectF{0, 0, float(width), float(height)});
    for (const auto& e : s.document.overlay.layout.elements) {
        if (!e.visible || e.opacity <= 0) continue;
        auto rect = e.pixel_rect(in.w, in.h, std::nullopt, std::nullopt);
        rect.x += in.x, rect.y += in.y;
        const Region r{std::max(0, int(rect.x) - 2), std::max(0, int(rect.y) - 2), std::min(width, int(rect.x + rect.w) + 2),
                       std::min(height, int(rect.y + rect.h) + 2)};
        if (r.x0 < r.x1 && r.y0 < r.y1) out.push_back({std::string(compositor::layout::display_name(e.overlay_type)), r});
    }
    return out;
}

// The overlays follow the player at most every 66 ms of the wall clock: the next poll of the player
// after that brings the canvas to the playhead.
inline void let_overlays_follow(Driver& d) {
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    d.advance(std::chrono::milliseconds(120), std::chrono::milliseconds(20));
}

inline void set_playhead(Driver& d, double t) {
    ASSERT_TRUE(d.click("header.playhead"));
    ASSERT_TRUE(d.click("header.timecode_input"));
    for (int i = 0; i < 12; ++i) d.key(ui::keys::Backspace);  // the field opens with the playhead's time
    d.type(fmt::format("{:.4f}", t));
    d.key(ui::keys::Return);
    let_overlays_follow(d);
    ASSERT_NEAR(d.state().playhead_time, t, 1e-9);
    ASSERT_NEAR(d.state().overlay_canvas.current_time, t, 1e-9);
}

// A point of the timeline widget, in window coordinates, from its own local coordinates.
inline std::optional<ui::Point> on_timeline(Driver& d, float x, float y) {
    ui::Node* widget = d.find("timeline.widget");
    if (!widget) return std::nullopt;
    const auto chain = ui::locate(d.runtime().tree(), widget->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return std::nullopt;
    return ui::Point{chain.back().rect.x + x, chain.back().rect.y + y};
}

// The timeline reads Shift from the keyboard's state, as while the user holds it.
struct HeldShift {
    HeldShift() { SDL_SetModState(KMOD_LSHIFT); }
    ~HeldShift() { SDL_SetModState(KMOD_NONE); }
};

// Every clip selected (a click, then Shift and a click on each other), grouped from the clip menu,
// and the group's badge at the right end of its bar dragged by `seconds` of the timeline: the
// group's telemetry runs that much later (or, dragged left, earlier).
inline void group_clips_and_drag_offset(Driver& d, double seconds) {
    const auto& canvas = d.state().editor.timeline_canvas;
    const auto clip_point = [&](std::size_t i) {
        const auto& c = d.state().document.timeline.clips.at(i);
        return on_timeline(d, canvas.x_of(c.timeline_start + c.duration / 2), 48);
    };
    ASSERT_TRUE(clip_point(0));
    d.click(*clip_point(0));
    {
        HeldShift shift;
        for (std::size_t i = 1; i < d.state().document.timeline.clips.size(); ++i) d.click(*clip_point(i));
    }
    d.click(*clip_point(d.state().document.timeline.clips.size() - 1), ui::MouseButton::Right);
    ASSERT_TRUE(d.click("Group Selected Clips"));
    ASSERT_EQ(d.state().document.timeline.groups.size(), 1u);
    const double group_end = d.state().document.timeline.clips.back().end();
    const auto from = on_timeline(d, canvas.x_of(group_end) - 8, 27);
    ASSERT_TRUE(from);
    const float dx = canvas.x_of(std::abs(seconds)) - canvas.x_of(0);
    const float sign = seconds < 0 ? -1.0f : 1.0f;
    d.move(*from);
    d.input(ui::PointerPressed{*from, ui::MouseButton::Left});
    for (int i = 1; i <= 8; ++i) d.move(ui::Point{from->x + sign * dx * static_cast<float>(i) / 8, from->y});
    d.input(ui::PointerReleased{ui::Point{from->x + sign * dx, from->y}, ui::MouseButton::Left});
}

// An export journey set up as the program starts: the readouts, editing routines and animation
// player registered, the menu slots fresh; the scripted opener plays a grey 640x360 clip.
template <class Param>
class ExportJourney : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override {
        menu::reset_menu_slots_for_test();
        compositor::renders::register_readout_renders();
        compositor::renders::register_canvas_editing_routines();
        compositor::lottie::register_lottie_player();
    }
    void TearDown() override { menu::reset_menu_slots_for_test(); }

    // The editor's start with the clip of `seconds` and quick exports written to `folder` (emptied
    // first) at the sharpest quality, so that digits compare; `more` sets further preferences.
    // With `resolution` (a label of the dialog's RESOLUTION) that one was exported last: the
    // editor's preview shows that file, the one the dialog opens with.
    JourneyStart export_start(double seconds, const fs::path& folder,
                              std::function<void(preferences::AppPreferences&)> more = {}, const char* resolution = nullptr) {
        opener->duration = seconds;
        opener->width = 640, opener->height = 360;
        opener->log->media_time = 0.0;
        fs::remove_all(folder);
        JourneyStart start;
        start.preferences = [folder, more = std::move(more), resolution](preferences::AppPreferences& p) {
            remember_quick_export(p, folder);
            p.export_.last_settings->quality_level = ExportQualityLevel::Maximum;
            for (std::size_t q = 0; resolution && q <= std::size_t(ExportQuality::Ultra4K); ++q)
                if (quality_label(ExportQuality(q)) == resolution) p.export_.last_settings->quality = ExportQuality(q);
            if (more) more(p);
        };
        return start;
    }

    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

// An export journey whose looks draw on headless GL with the assets the build puts beside the
// program, as the window's GPU layers do.
template <class Param>
class GpuExportJourney : public ExportJourney<Param> {
protected:
    void SetUp() override {
        ExportJourney<Param>::SetUp();
        look_env_.emplace();
    }
    void TearDown() override {
        look_env_.reset();
        ExportJourney<Param>::TearDown();
    }

private:
    std::optional<corvanta::testing::HeadlessLookEnv> look_env_;
};

// The pixels the preview paints for the layout's element i alone, at the preview's size: true where
// it draws something more than faintly, and their box (empty where none is).
struct Ink {
    std::vector<bool> on;
    int w = 0, h = 0;
    Region box{0, 0, 0, 0};
    bool at(int x, int y) const { return on[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
};

inline Ink element_ink(const AppState& s, std::size_t i, int w, int h) {
    Ink ink;
    ink.w = w, ink.h = h;
    ink.on.assign(std::size_t(w) * std::size_t(h), false);
    auto frame = compositor::drawing::PreviewFrame::create(std::uint32_t(w), std::uint32_t(h));
    if (!frame) return ink;
    compositor::overlay::render_canvas_overlays(s.overlay_canvas, *frame, float(w), float(h), {},
                                                compositor::overlay::ElementRange{i, i + 1});
    const auto px = frame->pixels();
    Region box{w, h, 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (px.data[std::size_t(y) * px.stride + std::size_t(x) * 4 + 3] > 60) {
                ink.on[std::size_t(y) * std::size_t(w) + std::size_t(x)] = true;
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
            }
    if (box.x0 < box.x1) ink.box = box;
    return ink;
}

}  // namespace corvanta::app::editor_testing
