#pragma once
// What a GPU layer of the window draws, in a window-sized RGBA picture (rows top first), drawn as
// the window's renderer draws it: in its widget's box, within the scissor the renderer sets.
#include <algorithm>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "common/scoped_env.h"
#include "compositor/gpu_effects/offscreen_target.h"
#include "editor_gestures.h"
#include "export_driving.h"
#include "gpu/context.h"
#include "gpu/pipelines.h"
#include "gpu/redraw_request.h"
#include "journey_steps.h"

namespace corvanta::app::editor_testing {

// Headless GL for the preview's layers and the export's looks, with the assets the build puts
// beside the program; a scripted player and a stand-in file chooser.
class GpuLayerJourney : public ::testing::Test {
protected:
    corvanta::testing::HeadlessLookEnv look_env;
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

// The layout's speed gauge selected from its row in the Overlays tab and given the look shown as
// `look` in its inspector; its id, or an empty id when a step could not be taken.
inline compositor::layout::ElementId speed_gauge_in_look(Driver& d, std::string_view look = "3D Digital") {
    compositor::layout::ElementId id;
    if (!d.click("rail_Overlays")) return {};
    for (const auto& e : d.state().document.overlay.layout.elements)
        if (e.overlay_type == compositor::layout::OverlayType::SpeedGauge && e.visible) id = e.id;
    if (!d.click("overlay_row." + id.to_string()) || !scroll_into_view(d, look) || !d.click(look)) return {};
    return id;
}

// The primitive prepared and drawn at `vp` into the target, cleared first; `scissor` (window
// pixels, top-left origin) is the area the renderer repaints, none: the whole target.
inline void draw_cleared(gpu::PipelinePrimitive& p, compositor::gpu_effects::OffscreenTarget& target,
                         gpu::GpuPipelineStore& pipelines, const gpu::GpuViewport& vp,
                         std::optional<Region> scissor = std::nullopt) {
    target.framebuffer.bind();
    p.prepare(vp, pipelines);
    const float clear[4] = {0, 0, 0, 0};
    glDisable(GL_SCISSOR_TEST);
    glClearNamedFramebufferfv(target.framebuffer.id(), GL_COLOR, 0, clear);
    target.framebuffer.bind();
    if (scissor) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(scissor->x0, vp.target_height - scissor->y1, scissor->x1 - scissor->x0, scissor->y1 - scissor->y0);
    }
    p.render(vp);
    glDisable(GL_SCISSOR_TEST);
}

// `scissor` (window pixels, top-left origin) is the area the renderer repaints; none: the whole window.
inline std::string gpu_layer_picture(Driver& d, std::string_view node_id, std::optional<Region> scissor = std::nullopt) {
    ui::Node* n = d.find(node_id);
    const auto at = placed(d, node_id);
    auto* p = n ? dynamic_cast<gpu::PipelinePrimitive*>(n->primitive.get()) : nullptr;
    EXPECT_TRUE(p && at) << "the window has no GPU layer " << node_id;
    if (!p || !at) return {};
    const ui::Size window = d.runtime().window();
    const int w = int(window.width), h = int(window.height);
    auto context = gpu::HeadlessContext::create();
    EXPECT_TRUE(context) << context.error().message;
    if (!context) return {};
    auto target = compositor::gpu_effects::make_offscreen_target(w, h, "test::window");
    EXPECT_TRUE(target);
    if (!target) return {};
    gpu::GpuPipelineStore pipelines;
    const gpu::GpuViewport vp{int(at->x), int(at->y), int(at->width), int(at->height), w, h};
    draw_cleared(*p, *target, pipelines, vp, scissor);
    auto px = gpu::read_texture(target->texture);
    EXPECT_TRUE(px);
    return px ? std::string(px->begin(), px->end()) : std::string();
}

// What the GPU layer draws when its box is a whole target of w x h: premultiplied RGBA rows, top
// first, as the window's renderer leaves them; none without headless GL.
inline std::optional<std::vector<std::uint8_t>> gpu_layer_at_size(ui::Node& n, int w, int h) {
    auto* p = dynamic_cast<gpu::PipelinePrimitive*>(n.primitive.get());
    if (!p || w <= 0 || h <= 0) return std::nullopt;
    auto context = gpu::HeadlessContext::create();
    if (!context) return std::nullopt;
    auto target = compositor::gpu_effects::make_offscreen_target(w, h, "test::preview_layer");
    if (!target) return std::nullopt;
    gpu::GpuPipelineStore pipelines;
    const gpu::GpuViewport vp{0, 0, w, h, w, h};
    draw_cleared(*p, *target, pipelines, vp);
    auto px = gpu::read_texture(target->texture);
    if (!px) return std::nullopt;
    return std::vector<std::uint8_t>(px->begin(), px->end());
}

// A GPU layer drawn as the window draws it: by one pipeline store for the window's life, a frame
// only when the window would draw one (a new view that looks different, a running frame clock, or
// a primitive's finished background work asking for a frame), in wall-clock time, as the window's
// background work takes it.
class WindowPainter {
public:
    explicit WindowPainter(std::string node_id) : id_(std::move(node_id)) {
        auto context = gpu::HeadlessContext::create();
        EXPECT_TRUE(context) << context.error().message;
        if (context) context_ = std::move(*context);
    }
    // The store's GL objects go with the context they were made in.
    ~WindowPainter() {
        if (context_) (void)context_->make_current();
    }
    WindowPainter(const WindowPainter&) = delete;
    WindowPainter& operator=(const WindowPainter&) = delete;
    // Runs the editor for `span` of wall-clock time, a frame period at a time; the last picture drawn.
    // A frame asked for before the end is still drawn after it, as the window would draw it: one
    // frame slower than the span (the first use of a shader on a busy machine) hides no later one.
    const std::string& run(Driver& d, std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        const auto last = end + std::chrono::seconds(30);
        while (true) {
            const auto now = std::chrono::steady_clock::now();
            const bool over = now >= end;
            bool asked = gpu::take_redraw_request();
            if (over && (!asked || now >= last)) break;
            d.advance(std::chrono::milliseconds(16), std::chrono::milliseconds(16));
            asked = gpu::take_redraw_request() || asked;
            frame(d, asked);
            if (!over) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return picture_;
    }
    const std::string& picture() const { return picture_; }
    int frames() const { return frames_; }

private:
    void frame(Driver& d, bool asked) {
        const bool changed = d.runtime().take_view_change();
        if (!changed && !asked && !d.runtime().wants_frames() && !picture_.empty()) return;
        ui::Node* n = d.find(id_);
        const auto at = placed(d, id_);
        auto* p = n ? dynamic_cast<gpu::PipelinePrimitive*>(n->primitive.get()) : nullptr;
        if (!p || !at || !context_ || !context_->make_current()) return;
        const ui::Size window = d.runtime().window();
        const int w = int(window.width), h = int(window.height);
        if (!target_ || w != width_ || h != height_) {
            auto target = compositor::gpu_effects::make_offscreen_target(w, h, "test::window");
            if (!target) return;
            target_ = std::move(*target);
            width_ = w, height_ = h;
        }
        const gpu::GpuViewport vp{int(at->x), int(at->y), int(at->width), int(at->height), w, h};
        draw_cleared(*p, *target_, pipelines_, vp);
        if (auto px = gpu::read_texture(target_->texture)) picture_.assign(px->begin(), px->end());
        ++frames_;
    }

    std::string id_;
    std::unique_ptr<gpu::HeadlessContext> context_;
    std::optional<compositor::gpu_effects::OffscreenTarget> target_;
    int width_ = 0, height_ = 0;
    gpu::GpuPipelineStore pipelines_;
    std::string picture_;
    int frames_ = 0;
};

// Pixels of an RGBA picture `width` wide with any ink, inside `r` or (with `inside` false) outside it.
inline int inked_pixels(const std::string& rgba, int width, Region r, bool inside = true) {
    int n = 0;
    const int height = width > 0 ? int(rgba.size() / 4 / std::size_t(width)) : 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool in = x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
            if (in != inside) continue;
            const std::size_t at = (std::size_t(y) * width + x) * 4;
            n += (rgba[at] | rgba[at + 1] | rgba[at + 2] | rgba[at + 3]) != 0;
        }
    return n;
}

// A box in a picture's frame, 0..1 across and down.
struct InkBox {
    double x0 = 1, y0 = 1, x1 = 0, y1 = 0;
    bool empty() const { return x1 < x0 || y1 < y0; }
};

// The inked pixels of `picture` (`channels` a pixel, `width` a row) inside `area`, as a box of
// `frame` (picture pixels): `inked` tells ink from the background.
template <class Inked>
InkBox ink_box(const std::string& picture, int width, int channels, Region area, ui::Rect frame, Inked inked) {
    InkBox b;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(&picture[(std::size_t(y) * width + x) * channels]);
            if (!inked(p)) continue;
            const double u = (x + 0.5 - frame.x) / frame.width, v = (y + 0.5 - frame.y) / frame.height;
            b.x0 = std::min(b.x0, u), b.y0 = std::min(b.y0, v), b.x1 = std::max(b.x1, u), b.y1 = std::max(b.y1, v);
        }
    return b;
}

// The pixels of a `width` x `height` picture round the box, grown by `by` of its size each way and
// kept inside the picture.
inline Region around(const InkBox& b, double by, int width, int height) {
    const double gw = b.x1 - b.x0, gh = b.y1 - b.y0;
    return {std::max(0, int((b.x0 - by * gw) * width)), std::max(0, int((b.y0 - by * gh) * height)),
            std::min(width, int((b.x1 + by * gw) * width)), std::min(height, int((b.y1 + by * gh) * height))};
}

// Two boxes of one frame alike to `across` and `down` (its share of the width and the height).
inline void expect_same_box(const InkBox& a, const InkBox& b, double across, double down) {
    EXPECT_NEAR(a.x0, b.x0, across);
    EXPECT_NEAR(a.x1, b.x1, across);
    EXPECT_NEAR(a.y0, b.y0, down);
    EXPECT_NEAR(a.y1, b.y1, down);
}

}  // namespace corvanta::app::editor_testing
