#pragma once
// The export's GPU-drawn looks, the angular side gauge, the speed trail and the voxel-luxe looks
// (speedometers, readouts, instruments and panels), in their own pipelines (slot 2) in the renderer's context: each look
// is rendered offscreen at its element's place on the export frame and blitted over the overlay in
// the render plan's order.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "compositor/gpu_effects/angular_side_gauge_pipeline.h"
#include "compositor/gpu_effects/speed_trail_pipeline.h"
#include "compositor/headless/drawing_inputs.h"
#include "compositor/headless/frame_inputs.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/layout/overlay_element.h"
#include "compositor/voxel_luxe/pipeline.h"
#include "compositor/voxel_luxe/scene_from_planes.h"
#include "gpu/resources.h"

namespace corvanta::compositor::voxel_luxe {
class ExportVoxelLuxe;
}  // namespace corvanta::compositor::voxel_luxe

namespace corvanta::compositor::headless {

// Where the looks go when each is read back on its own: every blit gets a target the size of
// what it covers, and a blit that would draw what it drew last time draws nothing.
class LookTargets {
public:
    virtual ~LookTargets() = default;
    // Binds the draw target for the blit of `look` that covers `region` of the frame; the blit then
    // draws with the frame's viewport moved so that the region's first pixel is the target's.
    // False leaves the blit out.
    virtual bool bind(const telemetry::Uuid& look, const voxel_luxe::PixelRegion& region) = 0;
    // The blit of `look` would lay the very pixels it drew last time over `region`: true when
    // those are kept, and it draws nothing.
    virtual bool keep(const telemetry::Uuid& look, const voxel_luxe::PixelRegion& region) = 0;
};

// What renders the looks: the Kelvo recipes in the product, fakes in tests.
struct LookRenderers {
    gpu_effects::GaugeRendererFactory gauges;
    gpu_effects::TrailRendererFactory trails;
};
[[nodiscard]] LookRenderers kelvo_look_renderers();

class ExportLooks {
public:
    explicit ExportLooks(LookRenderers renderers);
    ~ExportLooks();

    // Whether the export draws GPU steps of this kind.
    [[nodiscard]] static bool draws_kind(std::uint8_t kind);
    // The looks the voxel-luxe pipeline draws: speedometers, metric readouts, the elevation panel,
    // the 3D Digital splits, the Pixel Segment panels and the Apex and anime instruments.
    [[nodiscard]] static bool is_voxel_luxe_kind(std::uint8_t kind);
    // Whether some element of the frame is such a look and shows now.
    [[nodiscard]] static bool any_showing(const DrawingInputs& inputs, const FrameInputs& frame);
    // With `own`, among the elements of those indices (ascending) only.
    [[nodiscard]] static bool any_voxel_luxe_showing(const DrawingInputs& inputs, const FrameInputs& frame,
                                                     std::span<const std::uint64_t> own = {});

    // Once per frame, before its steps: gauges no longer in the layout let go of their targets.
    void begin_frame(std::span<const layout::OverlayElement> elements);
    // The frame's video picture under the overlays (a W x H texture holding R, G, B, A bytes), for
    // the voxel-luxe reflections: copied here, since the overlay may be drawn into the same
    // texture. None when the frame has no picture ready.
    void set_scene(std::optional<gpu::GlName> picture, std::uint32_t W, std::uint32_t H);
    // The same picture as W x H rows of R, G, B, A bytes, made on the CPU.
    void set_scene_pixels(const std::uint8_t* rgba, std::uint32_t W, std::uint32_t H);
    // The same picture as its decoded 8-bit limited-range 4:2:0 planes, read while this frame's
    // looks draw (the planes must stay until then): each voxel-luxe look converts on the CPU only
    // the part of it that it reads.
    void set_scene_planes(const voxel_luxe::Yuv420View& picture, voxel_luxe::ChromaWeights weights, std::uint32_t W,
                          std::uint32_t H);
    // Renders the element's look and blits it over the bound W x H framebuffer, which holds
    // B, G, R, A bytes and is drawn with the upper-left clip origin; with `targets`, each blit into
    // the target they bind for it instead. False when nothing was drawn.
    bool draw(const DrawingInputs& inputs, const OverlayFrameState& state, const FrameInputs& frame, std::uint8_t kind,
              const layout::OverlayElement& element, std::uint32_t W, std::uint32_t H, LookTargets* targets = nullptr);

    // Before the first frame: advances the reactive gauges' state to an earlier time of the frame's
    // inputs. Renders offscreen only; nothing is blitted.
    // With `own`, only the elements of those indices (ascending).
    void warm_up(const DrawingInputs& inputs, const FrameInputs& frame, std::uint32_t W, std::uint32_t H,
                 std::span<const std::uint64_t> own = {});

    // The pipelines once made (tests and figures); null before the first look of their kind.
    [[nodiscard]] const gpu_effects::AngularSideGaugePipeline* gauge_pipeline() const { return gauge_.get(); }
    [[nodiscard]] const gpu_effects::SpeedTrailPipeline* trail_pipeline() const { return trail_.get(); }
    [[nodiscard]] const voxel_luxe::VoxelLuxePipeline* voxel_luxe_pipeline() const;

private:
    bool ensure_scene_texture(std::uint32_t W, std::uint32_t H);
    // Converts and uploads the part of the planes' picture in `region` (none: all of it) unless
    // done already this frame.
    void cover_scene(std::optional<voxel_luxe::PixelRegion> region);
    // Whether the voxel-luxe blit of `id` would draw what it drew last time: its state and the
    // picture under it unchanged. Keeps them for the next frame.
    bool voxel_blit_unchanged(const telemetry::Uuid& id, const voxel_luxe::VoxelLuxePipeline& pipeline,
                              std::optional<voxel_luxe::PixelRegion> reads);
    gpu_effects::AngularSideGaugePipeline* gauge();
    gpu_effects::SpeedTrailPipeline* trail();
    voxel_luxe::ExportVoxelLuxe* voxel_luxe();
    bool draw_voxel_luxe(const DrawingInputs& inputs, const OverlayFrameState& state, const FrameInputs& frame, std::uint8_t kind,
                         const layout::OverlayElement& e, float opacity, std::uint32_t W, std::uint32_t H, LookTargets* targets);

    LookRenderers renderers_;
    std::unique_ptr<gpu_effects::AngularSideGaugePipeline> gauge_;
    std::unique_ptr<gpu_effects::SpeedTrailPipeline> trail_;
    std::unique_ptr<voxel_luxe::ExportVoxelLuxe> voxel_;
    std::shared_ptr<gpu::Texture> scene_texture_;  // the frame's picture when `scene_ready_`
    // The pictures converted from planes go into two textures in turn: the frame before may still
    // be drawn from one when the next frame's picture is uploaded into the other.
    std::shared_ptr<gpu::Texture> scene_textures_[2];
    unsigned scene_turn_ = 0;
    bool scene_ready_ = false;
    std::optional<voxel_luxe::Yuv420View> planes_;  // the frame's picture, converted where a look reads it
    voxel_luxe::ChromaWeights weights_;
    std::vector<voxel_luxe::PixelRegion> converted_;
    bool converted_all_ = false;
    std::vector<std::uint8_t> region_pixels_;
    // Each voxel-luxe blit's state and the picture bytes under it, as its last frame drew them.
    struct KeptBlit {
        voxel_luxe::VoxelLuxePipeline::BlitState state;
        std::optional<voxel_luxe::PixelRegion> reads;
        std::vector<std::uint8_t> picture;
    };
    std::map<telemetry::Uuid, KeptBlit> kept_blits_;
    std::vector<std::uint8_t> picture_bytes_;
    bool gauge_failed_ = false;
    bool trail_failed_ = false;
    bool voxel_failed_ = false;
};

}  // namespace corvanta::compositor::headless
