#pragma once
// The Apex renderers: a lit glTF gauge (power, heart rate, cadence, elevation) or the chronograph,
// drawn with the mesh pass into the engine's "scene_color". The scene is rebuilt only when its
// texts, generated geometry or size change; moving parts follow live overrides every frame.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelvo/assets/gltf_cache.h"
#include "kelvo/engine/engine.h"
#include "kelvo/environment/environment_map.h"
#include "kelvo/instruments/apex_chronograph.h"
#include "kelvo/instruments/apex_gauges.h"
#include "kelvo/render/mesh_render_pass.h"

namespace kelvo::apex_instruments {

// What the engine and the pass draw into.
struct ApexOutput {
    gpu::Format color_format = gpu::Format::Rgba16Float;
    gpu::Format depth_format = gpu::Format::Depth32Float;
    bool motion_vectors = false;
};

// The frame description's size: at least 1, truncated, saturating at the u32 maximum.
std::uint32_t output_extent(float pixels);
// How wide the camera sees the heart-rate model in a rectangle of the model's own 2.1 : 1 (model units).
inline constexpr float kHeartRateWidth = 6.09f;

// A model, its studio environment and occlusion, loaded once per renderer.
struct ApexAssets {
    assets::LoadedGltf model;
    environment::EnvironmentMap environment;
    std::shared_ptr<const gpu::Texture> occlusion;
};

class ApexInstrumentRenderer {
public:
    static tl::expected<std::unique_ptr<ApexInstrumentRenderer>, std::string> create(const std::filesystem::path& asset_root,
                                                                                     ApexOutput output, ApexInstrumentKind kind);

    // Draws the frame into the engine's "scene_color"; `frame` carries the resolution.
    tl::expected<void, std::string> render_frame(const TargetView& target, const FrameTime& time, const FrameTarget& frame,
                                                 const ApexInstrumentFrame& data);
    // The least height of a capital the instrument's values and units are drawn with, as a share
    // of the picture's height (0: as modelled); labels that cannot be as tall are left out.
    void set_least_text_height(float share) { least_share_ = share; }
    // A pixel of the file the picture is drawn for, as a share of the picture's height (0: unknown);
    // no rim is thinner than a pixel and a quarter of it.
    void set_file_pixel(float share) { file_pixel_share_ = share; }

    [[nodiscard]] KelvoEngine& engine() { return *engine_; }
    [[nodiscard]] const render::MeshRenderPass* pass() const { return pass_.get(); }
    [[nodiscard]] std::shared_ptr<const mesh::GpuMesh> generated_mesh(const std::string& name) const;
    struct Stats {
        std::uint32_t rebuilds = 0;
        std::uint32_t meshes_created = 0;
        std::uint32_t meshes_rewritten = 0;
        std::uint32_t passes_created = 0;
    };
    [[nodiscard]] const Stats& stats() const { return stats_; }

private:
    ApexInstrumentRenderer(ApexInstrumentKind kind, ApexOutput output, std::unique_ptr<assets::GltfCache> cache,
                           ApexAssets assets, std::unique_ptr<KelvoEngine> engine);
    // True when a mesh was newly made (a new name or size); false when all were rewritten in place.
    tl::expected<bool, std::string> upload_geometry(const std::vector<NamedMesh>& meshes);
    tl::expected<void, std::string> rebuild(const ApexInstrumentFrame& data, std::uint32_t w, std::uint32_t h, bool resized,
                                            const FrameTarget& frame);
    // The least capital the texts are set with at that size, in model units (0: as modelled).
    [[nodiscard]] float least_units(std::uint32_t w, std::uint32_t h) const;
    // A pixel of the file in model units at that size (0: unknown).
    [[nodiscard]] float pixel_units(std::uint32_t w, std::uint32_t h) const;

    ApexInstrumentKind kind_;
    ApexOutput output_;
    std::unique_ptr<assets::GltfCache> cache_;
    ApexAssets assets_;
    std::unique_ptr<KelvoEngine> engine_;
    std::unique_ptr<render::MeshRenderPass> pass_;
    std::map<std::string, std::shared_ptr<const mesh::GpuMesh>> generated_;
    std::optional<ApexInstrumentFrame> geometry_key_;
    float geometry_least_ = 0.0f;
    float geometry_band_ = 0.0f;
    bool geometry_rims_ = true;
    float geometry_pixel_ = 0.0f;
    std::optional<std::vector<std::string>> text_key_;
    std::uint32_t width_ = 0, height_ = 0;
    float least_share_ = 0.0f;
    float file_pixel_share_ = 0.0f;
    // How wide the camera sees the heart-rate model at the size last drawn (model units), and
    // that size.
    float heart_rate_width_ = kHeartRateWidth;
    std::uint32_t fitted_width_ = 0, fitted_height_ = 0;
    float fitted_share_ = -1.0f;
    Stats stats_;
};

}  // namespace kelvo::apex_instruments

namespace kelvo::apex_chronograph {

class ApexChronographRenderer {
public:
    static tl::expected<std::unique_ptr<ApexChronographRenderer>, std::string> create(const std::filesystem::path& asset_root,
                                                                                      apex_instruments::ApexOutput output);

    tl::expected<void, std::string> render_frame(const TargetView& target, const FrameTime& time, const FrameTarget& frame,
                                                 const ApexFrame& data);
    // As the instruments' (ApexInstrumentRenderer::set_least_text_height, set_file_pixel).
    void set_least_text_height(float share) { least_share_ = share; }
    void set_file_pixel(float share) { file_pixel_share_ = share; }

    [[nodiscard]] KelvoEngine& engine() { return *engine_; }
    [[nodiscard]] const render::MeshRenderPass* pass() const { return pass_.get(); }
    [[nodiscard]] std::uint32_t rebuilds() const { return rebuilds_; }

private:
    struct Key {
        std::string speed;
        std::string unit;
        std::uint32_t maximum_bits = 0;
        std::uint32_t width = 0, height = 0;
        float least_share = 0.0f;
        float file_pixel = 0.0f;
        std::string hiding;  // the texts a check's probe leaves out
        bool rims_covered = false;
        bool operator==(const Key&) const = default;
    };
    ApexChronographRenderer(apex_instruments::ApexOutput output, std::unique_ptr<assets::GltfCache> cache,
                            apex_instruments::ApexAssets assets, std::unique_ptr<KelvoEngine> engine);
    tl::expected<void, std::string> rebuild(const Key& key, float maximum, const FrameTarget& frame);

    apex_instruments::ApexOutput output_;
    float least_share_ = 0.0f;
    float file_pixel_share_ = 0.0f;
    std::unique_ptr<assets::GltfCache> cache_;
    apex_instruments::ApexAssets assets_;
    std::unique_ptr<KelvoEngine> engine_;
    std::unique_ptr<render::MeshRenderPass> pass_;
    std::vector<std::uint64_t> needle_;
    std::optional<Key> key_;
    std::uint32_t pass_width_ = 0, pass_height_ = 0;
    std::uint32_t rebuilds_ = 0;
};

}  // namespace kelvo::apex_chronograph
