#pragma once
// The mesh render pass: draws the meshes of one scene as lit, depth-tested geometry into
// "scene_color" and "scene_depth" (and "scene_motion" when motion vectors are on), with one
// shadow-casting light rendered first into a depth map.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "gpu/binding.h"
#include "gpu/resources.h"
#include "kelvo/engine/effect.h"
#include "kelvo/environment/environment_map.h"
#include "kelvo/mesh/gpu_mesh.h"
#include "kelvo/render/mesh_changes.h"
#include "kelvo/render/mesh_instances.h"
#include "kelvo/render/mesh_scene_uniform.h"
#include "kelvo/util/bind_group.h"

namespace kelvo::render {

struct MeshPassTargets {
    gpu::Format color_format = gpu::Format::Rgba16Float;
    gpu::Format depth_format = gpu::Format::Depth32Float;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool motion_vectors = false;
};

// 32 bytes: rim colour and intensity, then the shading model (x > 0.5 selects the physical one).
struct MeshHostControls {
    Vec4 rim_emission{0, 0, 0, 0};
    Vec4 surface_model{0, 0, 0, 0};
};
static_assert(sizeof(MeshHostControls) == 32);

struct MeshDraw {
    std::shared_ptr<const mesh::GpuMesh> mesh;
    std::uint32_t instance = 0;
};

// The GLSL of the pass: the vertex and fragment sources of the main and the shadow programs.
struct MeshPassSources {
    std::string vertex;
    std::string fragment;
    std::string shadow_vertex;
    std::string shadow_fragment;
};
MeshPassSources mesh_pass_sources(bool motion_vectors);

class MeshRenderPass : public Effect {
public:
    static constexpr std::uint64_t k_id = 0x08146b3a44217efdull;

    MeshRenderPass(scene::RenderableScene scene, MeshPassTargets targets);

    // Owner operations, called between frames.
    void set_scene(scene::RenderableScene scene);
    void set_uploaded_mesh(const std::string& name, std::shared_ptr<const mesh::GpuMesh> mesh);
    // Lighting and occlusion reach the shaders only when given before the first preparation.
    void set_lighting(const environment::EnvironmentMap& environment);
    MeshRenderPass with_lighting(const environment::EnvironmentMap& environment) &&;
    // An RGBA texture whose red channel is the ambient occlusion.
    MeshRenderPass with_occlusion(std::shared_ptr<const gpu::Texture> view) &&;
    void set_instance_overrides(std::vector<MeshInstanceOverride> overrides);
    // Uploaded every frame; zero selects the simple shading.
    void set_host_controls(const MeshHostControls& controls) { host_controls_ = controls; }
    // Whether nothing but this pass draws into its colour, depth and motion targets between runs,
    // so they still hold the last run's picture: a run with the same camera, lights and targets
    // then clears and draws again only the screen box of the meshes that moved, came or went.
    void keep_unchanged_pixels(bool keep) {
        keep_unchanged_ = keep;
        if (!keep) last_.reset();
    }

    std::uint64_t id() const override { return k_id; }
    std::string_view name() const override { return "mesh_render_pass"; }
    EffectIo io() const override;
    EngineStatus prepare(const PrepareContext& ctx) override;
    void reset(const ResetContext&, std::uint64_t) override { history_.reset(); }
    void draw(const DrawContext& ctx) override;

    [[nodiscard]] const scene::RenderableScene& scene() const { return scene_; }
    [[nodiscard]] const std::vector<MeshInstance>& instances() const { return instances_; }
    [[nodiscard]] const std::vector<std::uint64_t>& mesh_indices() const { return mesh_indices_; }
    [[nodiscard]] std::size_t draw_count() const { return draws_.size(); }
    [[nodiscard]] const std::vector<MeshInstanceOverride>& instance_overrides() const { return overrides_; }
    [[nodiscard]] bool has_instance_buffer() const { return instance_buffer_ != nullptr; }
    // Edge of the square shadow map; 0 before the first preparation.
    [[nodiscard]] std::uint32_t shadow_map_size() const { return shadow_map_ ? shadow_map_->width() : 0; }
    [[nodiscard]] bool shadow_sized_for_light() const { return shadow_sized_; }
    // Test hook: shadow and main passes recorded so far.
    struct Stats {
        std::uint32_t shadow_passes = 0;
        std::uint32_t main_passes = 0;
        std::uint32_t motion_clears = 0;
        std::uint32_t partial_passes = 0;  // main passes drawn only where meshes changed
    };
    [[nodiscard]] const Stats& stats() const { return stats_; }

private:
    EngineStatus create_gpu_objects(const PrepareContext& ctx);
    // Makes the shadow map, its compare view and the scene bind group for the given light (or 1 x 1).
    corvanta::Status size_shadow_map(const std::optional<ShadowLight>& light);
    void record_draws() const;
    // The pixels to draw again over the last run's picture: none for the whole target, an empty
    // box for none at all.
    [[nodiscard]] std::optional<PixelBox> changed_box(const MeshScene& block, const std::array<gpu::Generation, 3>& targets,
                                                      std::uint32_t width, std::uint32_t height, const DrawContext& ctx) const;

    scene::RenderableScene scene_;
    MeshPassTargets targets_;
    std::unordered_map<std::string, std::shared_ptr<const mesh::GpuMesh>> uploaded_;
    std::shared_ptr<const gpu::Texture> occlusion_view_;
    std::shared_ptr<const gpu::Texture> lighting_view_;
    std::shared_ptr<const gpu::Sampler> lighting_sampler_;
    MeshHostControls host_controls_;

    std::vector<MeshInstance> instances_;
    std::vector<std::uint64_t> mesh_indices_;
    std::vector<MeshDraw> draws_;
    std::vector<MeshInstance> buffer_instances_;  // what the instance buffer holds
    // What the targets hold while they are kept.
    struct LastRun {
        std::vector<std::pair<std::shared_ptr<const mesh::GpuMesh>, MeshInstance>> draws;
        MeshScene block{};
        MeshHostControls host;
        std::array<gpu::Generation, 3> targets{};  // colour, depth, motion: names may come back
        std::uint32_t width = 0, height = 0;
        std::array<float, 4> viewport{};
        std::array<double, 4> clear{};
    };
    bool keep_unchanged_ = false;
    std::optional<LastRun> last_;
    std::vector<MeshInstanceOverride> overrides_;
    bool overrides_pending_ = false;
    CameraHistory history_;

    // GPU objects, made by the first successful preparation.
    std::unique_ptr<gpu::Buffer> instance_buffer_;
    std::shared_ptr<gpu::Buffer> scene_uniform_;
    std::shared_ptr<gpu::Buffer> host_buffer_;
    std::shared_ptr<const BindGroupLayout> scene_layout_;
    std::shared_ptr<const BindGroup> scene_group_;
    std::shared_ptr<const BindGroup> host_group_;
    std::shared_ptr<const BindGroup> environment_group_;
    std::shared_ptr<const BindGroup> shadow_scene_group_;
    std::shared_ptr<const gpu::Texture> shadow_map_;
    std::optional<gpu::Framebuffer> shadow_fbo_;
    std::shared_ptr<const gpu::Sampler> shadow_sampler_;
    bool shadow_sized_ = false;
    std::int32_t bias_constant_ = 0;
    float bias_slope_scale_ = 0.0f;
    float bias_clamp_ = 0.0f;
    std::optional<gpu::Program> program_;
    std::optional<gpu::Program> shadow_program_;
    std::optional<gpu::VertexArray> vao_;
    Stats stats_;
};

}  // namespace kelvo::render
