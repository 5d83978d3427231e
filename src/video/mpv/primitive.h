#pragma once
// Shows the preview player's frames inside the GUI's renderer: a GPU primitive that uploads the newest
// BGRA frame and draws it as a textured quad, plain or, for 360 recordings, stitched from the two
// fisheye lens images on the fly (on a software renderer by the CPU, then shown as a plain picture).
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "gpu/geometry.h"
#include "gpu/opaque_cover.h"
#include "gpu/primitive.h"
#include "video/insv_frames/lens_damage.h"
#include "video/mpv/video.h"

namespace corvanta::video::mpv {

// The per-instant parameters of the 360 stitch (their byte layout is fixed by the stitch core):
// lens A (128 bytes), lens B (128 bytes), three vec4 columns of the output-to-rig rotation (w: -,
// the view edge radius, the blend band), the view lens shape k.
struct StitchParams {
    std::array<float, 32> lens_a{};
    std::array<float, 32> lens_b{};
    std::array<float, 12> columns{};
    float k = 0;
};

class StitchSource {
public:
    virtual ~StitchSource() = default;
    [[nodiscard]] virtual StitchParams params_at(double media_seconds) const = 0;
    // GLSL text defining Lens, lens_project_rs, lens_a_weight, sharpen and perspective_dir.
    [[nodiscard]] virtual std::string_view stitch_core() const = 0;
    // True when the core is the stitch library's own, whose CPU stitcher draws the same picture:
    // on a software renderer it does so many times cheaper than the shader.
    [[nodiscard]] virtual bool cpu_stitchable() const { return false; }
};

struct PanoweldSource {
    std::shared_ptr<const StitchSource> source;
    double fallback_t = 0;  // the clip's media time at the playhead
    // Where a lens cannot be decoded its half of the frame is drawn grey, as the export draws it.
    std::vector<insv_frames::LensDamage> damage{};
};

// The grey a lens that cannot be decoded is drawn in: the export's mid-grey video-range level
// (luma 128), as the preview's RGB frame holds it.
inline constexpr std::uint8_t kDamagedLensGrey = 130;

// The 336-byte uniform block: rect, mode, out0..out2, lens A, lens B (vec4 each, std140).
struct VideoUniforms {
    std::array<float, 84> values{};
    [[nodiscard]] const float* rect() const { return values.data(); }
    [[nodiscard]] const float* mode() const { return values.data() + 4; }
};
static_assert(sizeof(VideoUniforms) == 336);

// Bounds (x, y, w, h, logical pixels), scale and viewport (physical) -> rect and mode.z.
void set_quad(VideoUniforms& u, float x, float y, float w, float h, float scale, float viewport_w, float viewport_h);
// Keeps rect and mode.z; fills the rest as the stitch host reads it (all zero and mode.x 0 without
// parameters).
void set_stitch(VideoUniforms& u, const std::optional<StitchParams>& params);

// Rows of a frame as the staging buffer takes them: padded to 256 bytes when width x 4 is not a
// multiple of it. Null when no repacking is needed (the frame goes in as it is).
[[nodiscard]] std::optional<std::vector<std::uint8_t>> pad_rows(const std::vector<std::uint8_t>& frame, std::uint32_t width,
                                                                std::uint32_t height);
[[nodiscard]] std::uint32_t aligned_row_bytes(std::uint32_t width);

// The GL objects of the video quad, one set per GL context.
class VideoPipeline {
public:
    // Needs a current context. Builds the plain program inside the shader-build marker.
    [[nodiscard]] static Result<std::unique_ptr<VideoPipeline>> create(std::uint32_t width, std::uint32_t height);
    ~VideoPipeline();
    VideoPipeline(const VideoPipeline&) = delete;
    VideoPipeline& operator=(const VideoPipeline&) = delete;

    // Ignores a frame whose byte length is not width x height x 4. On a software renderer the frame
    // is copied into the texture at once; elsewhere through a staging buffer, into the texture on `draw`.
    void upload_frame(const std::vector<std::uint8_t>& bytes, std::uint32_t width, std::uint32_t height);
    // The same, once per frame: the frame the texture already holds is not sent again.
    void upload_frame(const FrameBytes& frame, std::uint32_t width, std::uint32_t height);
    [[nodiscard]] std::uint64_t uploads() const { return uploads_; }
    [[nodiscard]] Status ensure_stitch_pipeline(std::string_view stitch_core);
    // On a software renderer: stitches the side-by-side BGRA `lenses` frame into a width x height
    // picture on the CPU and puts it in the texture, to be shown pixel for pixel; the same frame,
    // view and size again cost nothing. False, doing nothing, on other renderers or when the frame
    // does not hold the lenses the parameters place in it.
    [[nodiscard]] bool stitch_into_texture(const FrameBytes& lenses, std::uint32_t frame_width, std::uint32_t frame_height,
                                           const StitchParams& params, std::uint32_t width, std::uint32_t height);
    [[nodiscard]] std::uint64_t cpu_stitches() const { return cpu_stitches_; }
    // The side-by-side frame with the lenses of `grey_lenses` (bit 0 the left lens, bit 1 the right
    // one) painted grey; the same frame and lenses again give the same copy.
    [[nodiscard]] FrameBytes with_lenses_grey(const FrameBytes& frame, std::uint32_t width, std::uint32_t height,
                                              unsigned grey_lenses);
    // `pixel_for_pixel`: the quad covers the texture's own size on whole pixels (read without filtering).
    void write_uniforms(const VideoUniforms& u, bool use_stitch, bool pixel_for_pixel = false);
    // Copies a pending upload into the texture and draws the quad into the bound framebuffer.
    void draw();
    // Copies the picture, unscaled, to `picture` (framebuffer pixels from the top-left) of the
    // window's framebuffer, within the scissor. False, doing nothing, when it cannot: a stitched
    // view, another size, another framebuffer bound, or a multisampled window.
    [[nodiscard]] bool copy_to_window(const gpu::Rect& picture, int target_height);

    [[nodiscard]] std::uint32_t width() const { return width_; }
    [[nodiscard]] std::uint32_t height() const { return height_; }
    [[nodiscard]] bool upload_pending() const { return upload_pending_; }
    [[nodiscard]] bool has_stitch_pipeline() const;
    [[nodiscard]] unsigned texture_id() const;
    // Forgets the GL names without deleting them (their context is gone).
    void abandon();
    // Called inside the marker, just before the stitch program is compiled (tests watch the marker).
    std::function<void()> on_stitch_build;

    struct Gl;
    struct CpuStitch;

private:
    VideoPipeline();
    void resize_targets(std::uint32_t width, std::uint32_t height);
    void flush_upload();
    std::unique_ptr<Gl> gl_;
    std::uint32_t width_ = 0, height_ = 0;
    bool upload_pending_ = false;
    bool use_stitch_ = false;
    bool pixel_for_pixel_ = false;
    bool direct_upload_ = false;  // frames go straight into the texture, without the staging buffer
    FrameBytes uploaded_;         // held so that its address cannot be reused by a later frame
    std::uint64_t uploads_ = 0;
    std::unique_ptr<CpuStitch> cpu_;
    bool texture_holds_stitch_ = false;  // the texture holds cpu_'s last picture
    std::uint64_t cpu_stitches_ = 0;
    FrameBytes grey_from_, greyed_;  // the last frame painted grey and its copy
    unsigned grey_lenses_ = 0;
};

// The pipeline of the GL context current on this thread, made on first use at 1920 x 1080; a
// headless context's is let go of as the context ends.
[[nodiscard]] VideoPipeline* pipeline_for_current_context();
// The pipelines kept now: one for each context that has drawn video and not ended.
[[nodiscard]] std::size_t kept_pipelines();

// How the picture sits in the widget.
enum class ContentFit : std::uint8_t { Contain, Cover, Fill, None, ScaleDown };

struct PlacedRect {
    float x = 0, y = 0, width = 0, height = 0;
};
[[nodiscard]] PlacedRect place_content(PlacedRect bounds, float content_w, float content_h, ContentFit fit);
// Clears the parts of `widget` around `picture` to opaque black (framebuffer pixels from the
// top-left), within the current scissor when one is on; GL's clear colour and scissor are kept.
void paint_bars(const gpu::Rect& widget, const gpu::Rect& picture, int target_width, int target_height);
// The whole framebuffer pixels inside `placed` and inside the widget's box; nothing when none.
[[nodiscard]] std::optional<gpu::Rect> whole_pixels_inside(const PlacedRect& placed, const gpu::GpuViewport& viewport);

// Where the whole picture goes, as fractions of the widget's box: stretched to that rectangle,
// which may reach past the box where a frame keeps part of the picture (the box cuts it off).
struct PictureWindow {
    float x = 0.0f, y = 0.0f, w = 1.0f, h = 1.0f;
    bool operator==(const PictureWindow&) const = default;
};

class VideoPrimitive final : public gpu::GpuPrimitive, public gpu::OpaqueCover {
public:
    // A transparent black frame of that size, while the player has rendered none.
    VideoPrimitive(std::uint32_t width, std::uint32_t height);
    // The frame placed by `fit` inside the widget's bounds (bars or overflow clipped).
    VideoPrimitive(FrameBytes frame, std::uint32_t width, std::uint32_t height,
                   std::optional<double> frame_position = std::nullopt, std::optional<PanoweldSource> stitch = std::nullopt,
                   ContentFit fit = ContentFit::Contain);
    // The plain picture placed in that window of the widget instead of by its fit.
    void place_in(const PictureWindow& window) { window_ = window; }
    void prepare(const gpu::GpuViewport& viewport) override;
    void render(const gpu::GpuViewport& viewport) override;
    // The same frame buffer at the same size and fit draws the same picture, so a paused video
    // needs no redraw; a stitched one too while the stitch parameters of its time are the same.
    bool draws_like(const gpu::GpuPrimitive& shown) const override;
    // The plain picture is drawn without blending and the bars around it black: the whole widget.
    // A view stitched by the shader blends and covers nothing; one stitched on the CPU covers its
    // picture (not the widget around it).
    [[nodiscard]] std::optional<gpu::Rect> opaque_box() const override { return opaque_box_; }

private:
    // The stitched view drawn on the CPU into the pipeline's texture; false where it cannot be.
    bool prepare_cpu_stitch(VideoPipeline& pipeline, const gpu::GpuViewport& viewport, const FrameBytes& frame,
                            const StitchParams& params);
    // Puts this primitive's picture and placing back into the pipeline: it is the context's, shared
    // by every video widget of the window, and every widget is made ready before any is drawn.
    void restore(VideoPipeline& pipeline) const;
    FrameBytes frame_;
    std::uint32_t width_, height_;
    std::optional<double> frame_position_;
    std::optional<PanoweldSource> stitch_;
    ContentFit fit_ = ContentFit::Contain;
    std::optional<PictureWindow> window_;
    bool ready_ = false;
    std::optional<gpu::Rect> opaque_box_;
    std::optional<gpu::Rect> picture_box_;  // whole pixels of the plain picture, within the widget
    // What `prepare` gave the pipeline: the frame sent (or the stitch made on the CPU) and the quad.
    FrameBytes sent_;
    struct CpuStitched {
        StitchParams params;
        std::uint32_t width = 0, height = 0;
    };
    std::optional<CpuStitched> cpu_stitched_;
    VideoUniforms uniforms_;
    bool use_stitch_ = false;
    bool pixel_for_pixel_ = false;
};

}  // namespace corvanta::video::mpv
