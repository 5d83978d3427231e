#pragma once
// What a GPU layer of the window draws, in a window-sized RGBA picture (rows top first), drawn as
// the window's renderer draws it: in its widget's box, within the scissor the renderer sets.
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>

#include "common/source_paths.h"
#include "compositor/gpu_effects/offscreen_target.h"
#include "editor_gestures.h"
#include "export_driving.h"
#include "gpu/context.h"
#include "gpu/pipelines.h"

namespace corvanta::app::editor_testing {

// Headless GL for the preview's layers and the export's looks, with the assets the build puts
// beside the program; a scripted player and a stand-in file chooser.
class GpuLayerJourney : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
    }
    void TearDown() override { unsetenv("KELVO_ASSETS_DIR"); }
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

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
    target->framebuffer.bind();
    p->prepare(vp, pipelines);
    const float clear[4] = {0, 0, 0, 0};
    glDisable(GL_SCISSOR_TEST);
    glClearNamedFramebufferfv(target->framebuffer.id(), GL_COLOR, 0, clear);
    target->framebuffer.bind();
    if (scissor) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(scissor->x0, h - scissor->y1, scissor->x1 - scissor->x0, scissor->y1 - scissor->y0);
    }
    p->render(vp);
    glDisable(GL_SCISSOR_TEST);
    auto px = gpu::read_texture(target->texture);
    EXPECT_TRUE(px);
    return px ? std::string(px->begin(), px->end()) : std::string();
}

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

}  // namespace corvanta::app::editor_testing
