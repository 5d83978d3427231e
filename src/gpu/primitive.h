#pragma once
// The interface of a GPU primitive: what the window's renderer calls on a widget that draws with
// OpenGL, and what the compositor's GPU looks implement without knowing the toolkit.
namespace corvanta::gpu {

// A widget that draws with OpenGL straight into its bounds, in tree order between the 2-D layers.
// Rectangles are in physical framebuffer pixels with the origin at the top-left.
struct GpuViewport {
    int x = 0, y = 0, width = 0, height = 0;  // the widget's bounds
    int target_width = 0, target_height = 0;  // the whole framebuffer
};

class GpuPrimitive {
public:
    virtual ~GpuPrimitive() = default;
    // Called before the frame is drawn, with the GL context current: upload what changed.
    virtual void prepare(const GpuViewport& viewport) { (void)viewport; }
    // Called with the viewport and scissor set to the widget's bounds.
    virtual void render(const GpuViewport& viewport) = 0;
    // Whether this primitive draws exactly what `shown` (the primitive of the view on screen, maybe
    // this very object) drew, so the window may skip a redraw. By default no: what it draws (a video
    // frame) is not visible in the element tree.
    virtual bool draws_like(const GpuPrimitive& shown) const {
        (void)shown;
        return false;
    }
};

}  // namespace corvanta::gpu
