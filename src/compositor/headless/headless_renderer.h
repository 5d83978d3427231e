#pragma once
// The export's own GPU context and resources: one HeadlessRenderer per export, built and used on
// one thread, for one fixed output size. It draws the overlay of each frame (Cairo, through the
// export overlay drawing), composites it onto the decoded frame with the composite compute passes,
// converts the result to packed YUV and reads it back; or reads the overlay alone back as RGBA or
// as 10-bit YUVA. Needs no display: the context is a surfaceless EGL one.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "compositor/canvas/lottie_cache.h"
#include "compositor/gpu_effects/effect_blit.h"
#include "compositor/headless/composite_shaders.h"
#include "compositor/headless/drawing_inputs.h"
#include "compositor/headless/export_looks.h"
#include "compositor/headless/frame_inputs.h"
#include "compositor/headless/gl_objects.h"
#include "compositor/headless/look_patch_targets.h"
#include "compositor/headless/look_patches.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/headless/readback_request.h"
#include "compositor/headless/staging_layout.h"
#include "core/result.h"
#include "gpu/adapter.h"
#include "project/animation_tracks.h"

namespace corvanta::gpu {
class HeadlessContext;
}
namespace corvanta::compositor::drawing {
class ExportFrame;
}

namespace corvanta::compositor::headless {

// The part of the source shown, in source pixels; fractions of pixels are sampled as such.
struct CropRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

struct RendererSettings {
    std::uint32_t output_width = 0;
    std::uint32_t output_height = 0;
    std::uint32_t source_width = 0;
    std::uint32_t source_height = 0;
    std::int32_t rotation_degrees = 0;
    std::optional<CropRect> crop;
    bool flip_horizontal = false;
    bool flip_vertical = false;
    bool hdr_10bit = false;
    // 8-bit 4:2:2 planes in and out (the chroma planes half wide, every row), for an encoder that
    // keeps the chroma of every row; else 4:2:0. Not with hdr_10bit.
    bool full_height_chroma = false;
    bool antialiasing = true;
    // 0 automatic; 1 (Direct3D 12) and 2 (Vulkan) have no meaning here and run on GL with a warning.
    std::uint8_t backend = 0;
    bool use_dxc = false;
    // The decoded frames' YUV matrix (color_matrix_for); the output is encoded with the same one.
    ColorMatrix color_matrix = ColorMatrix::Bt709;
    // Upper bound of every wait for the GPU. Long enough for a software renderer at 4K.
    std::chrono::milliseconds gpu_wait_limit{30000};
    // A renderer that draws only the GPU looks over a frame the CPU composes: a software GL
    // rasterises their small targets on a few threads of its own (gpu/context.h), not one per
    // core, so beside an encoder on every core each of its passes waits for fewer of them.
    bool looks_only = false;
    // Which display of its own a looks-only renderer's context takes (gpu::HeadlessContext): renderers
    // drawing looks at the same time take different ones. 0 is the export's; the others are for
    // renderers beside it, whose rasterisers run one thread each. A renderer beside it draws looks
    // alone (draw_looks, read_looks, warm_up_looks) and has no frame targets of its own.
    unsigned looks_display = 0;
};

// One decoded 8-bit plane: bytes, their count and the row stride.
struct PlaneRef {
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
    std::size_t stride = 0;
};

// The chroma planes hold the rows the renderer's settings say (4:2:0 or 4:2:2).
struct VideoPlanes {
    PlaneRef y;
    PlaneRef u;
    PlaneRef v;
};

// One submitted composite frame; move-only. Its read-backs are the six staging buffers of its set
// (Y, U, V output, then Y, U, V upload), all completed by the frame's one fence.
struct PendingGpuFrame {
    bool has_token = false;
    std::uint64_t token = 0;
    std::vector<rendering::ReadbackRequest> readbacks;
    std::uint32_t buffer_set = 0;
    std::uint64_t submission_index = 0;
    std::uint64_t sequence = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t y_pitch = 0;
    std::uint32_t uv_pitch = 0;
    std::uint32_t chroma_rows = 0;
};

// Views of the renderer's planes, valid until the next retrieval on it.
struct YuvPlanesView {
    std::span<const std::uint8_t> y;
    std::span<const std::uint8_t> u;
    std::span<const std::uint8_t> v;
};

struct YuvaPlanesView {
    std::span<const std::uint8_t> y;  // 16-bit little-endian samples, 10-bit values
    std::span<const std::uint8_t> u;
    std::span<const std::uint8_t> v;
    std::span<const std::uint8_t> a;
};

struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // R, G, B, A; premultiplied; rows tight, top first
};

struct AsyncSdrSubmission {
    enum class Kind : std::uint8_t { Submitted, NotEligible, QueueFull };
    Kind kind = Kind::Submitted;
    std::uint64_t sequence = 0;
};

struct AsyncSdrRetirement {
    enum class Kind : std::uint8_t { Retired, Empty, Failed };
    Kind kind = Kind::Empty;
    bool has_token = false;
    std::uint64_t token = 0;
    std::uint64_t sequence = 0;
    std::uint64_t submission_index = 0;
    std::uint32_t buffer_set = 0;
    std::string error;
};

inline constexpr std::string_view kRetirementCancelled = "asynchronous SDR retirement cancelled";

// The adapter a renderer would run on.
struct AdapterDescription {
    std::string name;  // the GL renderer string
    std::string vendor;
    std::string driver;  // the GL version string
    bool software = false;
    gpu::Backend backend = gpu::Backend::Gl;
};

class HeadlessRenderer {
public:
    ~HeadlessRenderer();
    HeadlessRenderer(const HeadlessRenderer&) = delete;
    HeadlessRenderer& operator=(const HeadlessRenderer&) = delete;

    [[nodiscard]] std::uint32_t output_width() const { return settings_.output_width; }
    [[nodiscard]] std::uint32_t output_height() const { return settings_.output_height; }
    [[nodiscard]] const RendererSettings& settings() const { return settings_; }
    [[nodiscard]] const AdapterDescription& adapter() const { return adapter_; }
    [[nodiscard]] const StagingLayout& layout() const { return layout_; }
    [[nodiscard]] const TransformParams& transform() const { return transform_; }
    [[nodiscard]] const CompositePipelines& pipelines() const { return pipelines_; }
    [[nodiscard]] bool has_10bit_textures() const { return static_cast<bool>(y_input_10_); }
    [[nodiscard]] const DrawingInputs& drawing_inputs() const { return drawing_; }

    // ---- frame submission (synchronous and asynchronous) ----------------------------------
    // Uploads the planes, draws (or reuses) the overlay, runs the four passes and queues the
    // read-back of the current buffer set. Fails only when the staging buffers were released.
    [[nodiscard]] Result<PendingGpuFrame> composite_frame_gpu(const VideoPlanes& planes, const FrameInputs& inputs,
                                                              std::optional<std::uint64_t> token);
    // The synchronous entry; refuses while the asynchronous queue holds frames.
    [[nodiscard]] Result<PendingGpuFrame> submit_frame_gpu(const VideoPlanes& planes, const FrameInputs& inputs);
    [[nodiscard]] Result<YuvPlanesView> retrieve_frame_sync(PendingGpuFrame& frame);
    [[nodiscard]] Status retrieve_frame_planes(PendingGpuFrame& frame, std::vector<std::uint8_t>& y, std::vector<std::uint8_t>& u,
                                               std::vector<std::uint8_t>& v, const std::atomic<bool>* cancel);

    [[nodiscard]] bool can_submit_async_sdr(std::span<const layout::OverlayElement> elements, double timeline_time) const;
    [[nodiscard]] Result<AsyncSdrSubmission> try_submit_async_sdr(const VideoPlanes& planes, const FrameInputs& inputs,
                                                                  std::optional<std::uint64_t> token);
    [[nodiscard]] AsyncSdrRetirement retire_oldest_async_sdr(std::vector<std::uint8_t>& y, std::vector<std::uint8_t>& u,
                                                             std::vector<std::uint8_t>& v, const std::atomic<bool>& cancel);
    // Destroys the eighteen staging buffers; the renderer composites nothing afterwards.
    void release_in_flight_readback();
    [[nodiscard]] std::size_t async_queue_length() const { return async_queue_.size(); }

    // The voxel-luxe scene colour for the CPU-blend path.
    [[nodiscard]] Status prepare_voxel_luxe_scene_color(const VideoPlanes& planes,
                                                        std::span<const layout::OverlayElement> elements, double timeline_time);

    // ---- overlay-only read-backs ------------------------------------------------------------
    [[nodiscard]] Result<RgbaImage> render_frame_to_rgba(const FrameInputs& inputs);
    [[nodiscard]] Result<YuvaPlanesView> read_back_yuva_frame(const FrameInputs& inputs);
    // Draws the frame's overlay on the CPU only and returns its premultiplied B, G, R, A pixels
    // (rows of 4 x width bytes), valid until the next drawing. Serves the CPU-blend path.
    [[nodiscard]] std::span<const std::uint8_t> draw_overlay_bgra(const FrameInputs& inputs);
    // The same, with the frame's own 8-bit limited-range 4:2:0 picture (at the output size) for the
    // looks that read what lies under them: converted on the CPU, never by a GPU pass and a wait.
    [[nodiscard]] std::span<const std::uint8_t> draw_overlay_bgra_over(const VideoPlanes& picture, const FrameInputs& inputs);

    // ---- inputs that outlive one frame --------------------------------------------------------
    void set_overlay_time_override(std::optional<double> seconds) { frame_state_.overlay_time_override = seconds; }
    // The riders' tracks a multi-rider mini map draws, the climb profile points beside them, and
    // each track's route; replaces what was set before.
    void set_tracks(std::vector<overlay::AthleteRow> tracks, std::vector<overlay::ClimbProfilePoint> companion,
                    TrackLookup lookup);
    void set_frame_samples(std::map<telemetry::TelemetryTrackId, telemetry::TelemetryPoint> samples);
    void set_frame_state(std::optional<TileMapComposite> state);
    // The animation-track clips drawn over the overlay, with the renderer's own Lottie cache.
    void set_animation_clips(std::vector<project::AnimationTrack> tracks, overlay::LottieCache cache);
    // Any Lottie player (animation clips or the segment celebration) draws from this renderer.
    [[nodiscard]] bool has_lottie_cache() const { return !lottie_cache_.empty(); }
    void set_rotation(std::int32_t degrees);
    // What renders the GPU looks (the Kelvo recipes unless replaced, in tests); drops the looks'
    // pipelines made so far.
    void set_look_renderers(LookRenderers renderers);
    // Before the first frame: the reactive gauges run over the given earlier frames so their
    // effects are under way when the export starts. Draws nothing.
    // With `own`, only the looks of those elements (indices into the frames' elements, ascending).
    void warm_up_looks(std::span<const FrameInputs> frames, std::span<const std::uint64_t> own = {});
    // The frame's GPU looks drawn here as pixels, for a canvas drawn on any thread to lay over
    // itself in the plan's order (look_patches.h); `picture` is the frame's 8-bit limited-range
    // 4:2:0 picture at the output size, for the looks that read what lies under them. Empty when
    // no look shows or none drew.
    // With `own`, only the looks of those elements (ascending indices): another renderer draws
    // the rest, each look always by the same one, so what a look keeps stays with it. With
    // `state`, the overlay's state of that frame instead of this renderer's.
    [[nodiscard]] std::vector<LookPatch> draw_look_patches(const VideoPlanes& picture, const FrameInputs& inputs,
                                                           std::span<const std::uint64_t> own = {},
                                                           const OverlayFrameState* state = nullptr);
    // draw_look_patches in two halves: the looks drawn, and later their pixels read back. Frames
    // are read in the order they were drawn, at most one drawn and not read while the next draws,
    // so the software GL rasterises a frame while this thread draws the next. The picture is read
    // only while drawing.
    struct DrawnLooks {
        LookPatchTargets::Pending placed;
        std::map<std::uint64_t, std::uint8_t> kinds;  // of the elements drawn, for the figures
        // Signalled once the rasteriser finished this frame's looks: the read waits for them alone,
        // not for the frame drawn after.
        std::shared_ptr<void> done;
    };
    [[nodiscard]] DrawnLooks draw_looks(const VideoPlanes& picture, const FrameInputs& inputs,
                                        std::span<const std::uint64_t> own = {}, const OverlayFrameState* state = nullptr);
    [[nodiscard]] std::vector<LookPatch> read_looks(DrawnLooks drawn);
    // The GPU looks' pipelines, made at the first frame showing a look; null before.
    [[nodiscard]] const ExportLooks* looks() const { return looks_.get(); }
    // The targets draw_look_patches draws into; null before its first look.
    [[nodiscard]] const LookPatchTargets* look_patch_targets() const { return patch_targets_.get(); }
    [[nodiscard]] const std::optional<OverlayCacheKey>& overlay_cache_key() const { return overlay_cache_key_; }
    [[nodiscard]] const OverlayFrameState& frame_state() const { return frame_state_; }
    // How many times the uniform buffer was written (set_rotation writes only on change).
    [[nodiscard]] std::uint64_t transform_writes() const { return transform_writes_; }
    // The buffer set the next composite submission will use.
    [[nodiscard]] std::uint32_t buffer_set_index() const { return buffer_set_index_; }

    struct Parts;

private:
    friend Result<std::unique_ptr<HeadlessRenderer>> create_headless_renderer(const RendererSettings&, DrawingInputs);
    HeadlessRenderer(RendererSettings settings, DrawingInputs drawing);

    struct StagingSet {
        gl::Buffer y, u, v;
    };

    void write_transform();
    // The planes into the set's upload buffers (mapped for writing for their whole life).
    [[nodiscard]] Status upload_planes(const VideoPlanes& planes, std::uint32_t set);
    void encode_plane_uploads(std::uint32_t set);
    void convert_scene_color(std::uint32_t set);
    void draw_overlay_cpu(const FrameInputs& inputs, OverlayPass pass, const GpuStepDraw* gpu_step = nullptr);
    // The frame's overlay into `into` (Cairo's byte order): one upload, or with GPU looks showing,
    // the canvas runs and the looks laid over each other in draw order on the GPU.
    void compose_overlay(const FrameInputs& inputs, OverlayPass pass, gl::Texture& into);
    [[nodiscard]] bool ensure_layering();
    void run(CompositeEntry entry, const gl::BindSet& binds, std::uint32_t x, std::uint32_t y);
    [[nodiscard]] gpu::FenceWait wait_idle(gpu::Fence& sync);

    RendererSettings settings_;
    DrawingInputs drawing_;
    AdapterDescription adapter_;
    StagingLayout layout_;
    TransformParams transform_;
    std::unique_ptr<gpu::HeadlessContext> context_;

    // GPU objects (created in this order; destroyed before the context).
    gl::Texture render_target_;
    gl::Buffer output_buffer_;
    gl::Texture y_input_, u_input_, v_input_;
    gl::Texture video_rgba_, blended_rgba_;
    gl::Texture overlay_texture_;
    gl::Texture y_output_, u_output_, v_output_;
    std::array<StagingSet, 3> output_staging_;
    std::array<StagingSet, 3> upload_staging_;
    gl::Buffer transform_buffer_;
    gl::Buffer colour_buffer_;
    std::optional<gpu::Sampler> sampler_;
    CompositePipelines pipelines_;
    gl::BindSet yuv_to_rgba_binds_, alpha_blend_binds_, rgba_to_y_binds_, rgba_to_uv_binds_, yuva_binds_;
    gl::Texture y_input_10_, u_input_10_, v_input_10_;
    gl::Texture y_output_10_, u_output_10_, v_output_10_;
    std::array<gl::Texture, 4> yuva_outputs_;
    std::array<gl::Buffer, 4> yuva_staging_;

    // CPU side.
    std::vector<std::uint8_t> rgba_frame_;
    std::vector<std::uint8_t> y_plane_, u_plane_, v_plane_;
    std::array<std::vector<std::uint8_t>, 4> yuva_planes_;
    std::vector<std::uint8_t> overlay_pixels_;  // Cairo's B, G, R, A
    std::unique_ptr<drawing::ExportFrame> overlay_frame_;

    // Per-frame state.
    OverlayFrameState frame_state_;
    std::vector<project::AnimationTrack> animation_tracks_;
    overlay::LottieCache lottie_cache_;
    std::optional<OverlayCacheKey> overlay_cache_key_;
    // The GPU looks and the canvas layer laid over the overlay between them.
    LookRenderers look_renderers_ = kelvo_look_renderers();
    std::unique_ptr<ExportLooks> looks_;
    gl::Texture layer_texture_;
    std::unique_ptr<LookPatchTargets> patch_targets_;  // where draw_look_patches draws the looks
    std::optional<gpu_effects::EffectBlit> layer_blit_;
    bool layering_failed_ = false;
    std::deque<PendingGpuFrame> async_queue_;
    std::uint32_t buffer_set_index_ = 0;
    std::uint64_t submission_sequence_ = 0;
    std::uint64_t submission_index_ = 0;
    std::uint64_t transform_writes_ = 0;
    bool scene_color_ready_ = false;
    std::vector<std::uint8_t> cpu_scene_;  // R, G, B, A of the picture when `cpu_scene_pending_`
    bool cpu_scene_pending_ = false;
    bool released_ = false;
};

// Builds the renderer on the calling thread, which becomes its only user. Errors:
// "Failed to find suitable GPU adapter: ...", "Failed to create GPU device: ...".
[[nodiscard]] Result<std::unique_ptr<HeadlessRenderer>> create_headless_renderer(const RendererSettings& settings,
                                                                                 DrawingInputs drawing);

// The adapter a renderer would pick, without building one.
[[nodiscard]] Result<AdapterDescription> probe_adapter_info(std::uint8_t backend);

// Whether an element is a voxel-luxe or pixel-glow speed gauge visible at that time.
[[nodiscard]] bool has_visible_voxel_luxe_gauge(style::SpeedometerStyle layout_style,
                                                std::span<const layout::OverlayElement> elements, double time);

}  // namespace corvanta::compositor::headless
