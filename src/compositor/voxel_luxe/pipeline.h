#pragma once
// One voxel-luxe pipeline per drawing target (the window's renderer, each export): one effect
// per overlay behind a lock, rendered again only when its inputs change, and one blit binding per
// overlay. Failures are logged and the overlay is skipped.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "compositor/voxel_luxe/content.h"
#include "compositor/voxel_luxe/effect.h"
#include "compositor/voxel_luxe/lookdev.h"
#include "compositor/voxel_luxe/passes.h"
#include "compositor/voxel_luxe/scene_capture.h"
#include "compositor/voxel_luxe/sizing.h"
#include "gpu/pipelines.h"
#include "kelvo/capabilities/capabilities.h"

namespace corvanta::compositor::voxel_luxe {

struct PrepareRequest {
    telemetry::Uuid overlay_id;
    Size2 content_size;  // physical pixels
    VoxelLuxeContent content;
    VoxelLuxeControls controls;
    float opacity = 1.0f;
    std::array<float, 4> intensities{};  // flame, wind, stars, fire; unclamped
    bool force = false;                  // the export: resizes at once
    FrameCtx frame;
    std::optional<CapturedScene> scene;
    drawing::PointF ndc_min, ndc_max;  // left/top, right/bottom
    drawing::RectF placed;             // the same, in physical pixels (empty: unknown)
    float height_fraction = 1.0f;
    float width_fraction = 1.0f;
    float top_room = 0.0f;  // of the content's height, above the element's own frame
    VoxelLuxeAssetPack pack;
    float least_cap_height = 0.0f;  // physical pixels: the smallest capital a text is drawn with
    float file_pixel = 1.0f;        // physical pixels per pixel of the file drawn for
};

class VoxelLuxePipeline final : public gpu::GpuPipeline {
public:
    // `host` is what the recipe is checked against; needs a current GL context.
    [[nodiscard]] static Result<std::unique_ptr<VoxelLuxePipeline>> create_blit_pipeline(gpu::Format output_format,
                                                                                         kelvo::GpuCapabilities host);

    void prepare(PrepareRequest request);
    // Composites the overlay into the bound draw framebuffer; false when it has no binding.
    bool render_blit(const telemetry::Uuid& overlay_id) const;

    // The export's fixed look: set once, in place of the environment variables.
    void set_lookdev_override(LookdevGains gains) { lookdev_override_ = gains; }
    void set_debug_view_override(std::uint8_t mode) { debug_override_ = mode; }

    [[nodiscard]] std::size_t effect_count() const;
    [[nodiscard]] std::optional<Size2> target_size(const telemetry::Uuid& id) const;
    [[nodiscard]] std::optional<BlitUniforms> uniforms(const telemetry::Uuid& id) const;
    // What the overlay's next blit draws from, besides the picture under it: equal states blit
    // the same pixels over the same picture.
    struct BlitState {
        std::shared_ptr<const gpu::Texture> source;  // held, so no later texture takes its place
        std::uint64_t source_version = 0;
        BlitUniforms uniforms{};
        bool scene = false;
        [[nodiscard]] bool same_as(const BlitState& o) const;
    };
    [[nodiscard]] std::optional<BlitState> blit_state(const telemetry::Uuid& id) const;
    [[nodiscard]] std::uint64_t renders() const { return renders_; }
    // Frames of a still look shown again from a kept picture rather than drawn.
    [[nodiscard]] std::uint64_t reuses() const { return reuses_; }
    // How many times the blits drew their picture-independent layers.
    [[nodiscard]] std::uint64_t layer_draws() const;
    // Pictures drawn whose bloom and FXAA were drawn again only where the picture changed.
    [[nodiscard]] std::uint64_t partial_finishes() const;
    // Whether the overlay's next frame may read the scene anywhere: the procedural readout's
    // reflections sample all of it, and so may an overlay whose effect is not built yet.
    // Otherwise only the blit reads it, under the overlay's rectangle.
    [[nodiscard]] bool reads_whole_scene(const telemetry::Uuid& id) const;
    [[nodiscard]] std::uint64_t builds() const { return builds_; }
    // Tests: leave the effect map as a failure under its lock would.
    void poison_effects_for_tests();
    // The blits keep the layers of images shown before within `bytes` (at least a few images').
    void set_kept_blit_bytes(std::size_t bytes) { blit_.set_kept_bytes(bytes); }
    // Tests: the blits draw their whole rectangles, also where their layers lay nothing.
    void draw_whole_blits_for_tests(bool whole) { blit_.set_draw_whole_rectangle(whole); }
    // Pixels of the blits' rectangles drawn and left out as laying nothing, so far.
    [[nodiscard]] std::pair<std::uint64_t, std::uint64_t> blit_pixels() const;

private:
    struct Binding {
        gpu::Buffer uniforms;
        std::shared_ptr<gpu::Texture> source;
        std::shared_ptr<const gpu::Texture> scene;
        Size2 size;
        bool scene_flag = false;
        BlitUniforms last{};
        std::uint64_t source_version = 0;
        std::shared_ptr<BlitCache> cache = std::make_shared<BlitCache>();
    };

    VoxelLuxePipeline(gpu::Format output_format, kelvo::GpuCapabilities host, BlitPass blit)
        : output_format_(output_format), host_(std::move(host)), blit_(std::move(blit)) {}
    // Under the effect lock; false when the overlay is skipped this frame.
    bool prepare_locked(PrepareRequest& r, bool& good);
    // False when the content has no dedicated renderer in the effect (it takes the voxel path).
    bool render_dedicated(VoxelLuxeEffect& e, const PrepareRequest& r, bool& good);
    void render_voxel(VoxelLuxeEffect& e, PrepareRequest& r, bool& good);
    void update_binding(const VoxelLuxeEffect& e, const PrepareRequest& r);

    gpu::Format output_format_;
    kelvo::GpuCapabilities host_;
    BlitPass blit_;
    std::optional<std::string> last_effect_error_;
    std::optional<LookdevGains> lookdev_override_;
    std::optional<std::uint8_t> debug_override_;
    std::map<telemetry::Uuid, Binding> bindings_;
    std::uint64_t renders_ = 0;
    std::uint64_t reuses_ = 0;
    std::uint64_t builds_ = 0;

    mutable std::mutex effects_mutex_;
    bool effects_poisoned_ = false;                                        // guarded by effects_mutex_
    std::map<telemetry::Uuid, std::unique_ptr<VoxelLuxeEffect>> effects_;  // guarded by effects_mutex_
    // One per GL context: every effect's models are parsed and uploaded once.
    std::shared_ptr<kelvo::assets::GltfCache> gltf_cache_;  // guarded by effects_mutex_
};

}  // namespace corvanta::compositor::voxel_luxe
