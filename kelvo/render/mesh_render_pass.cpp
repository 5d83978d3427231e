/*
 * Draws a scene's visible meshes into colour, depth and optional motion targets, with a shadow
 * depth pass first when a light casts one. prepare() turns the scene into draw records and an
 * instance buffer, and creates the programs, bind groups and shadow map until that has once
 * succeeded; draw() then runs per frame on that state. Setters only change stored state, which a
 * later prepare() or draw() picks up. When keep_unchanged_ is set, draw() also remembers what it
 * last drew, so that a frame whose camera, lights and targets are the same redraws just the screen
 * area its changed meshes cover, or nothing.
 */
#include "kelvo/render/mesh_render_pass.h"

#include <cstring>
#include <epoxy/gl.h>
#include <variant>

#include "core/half_float.h"
#include "core/log.h"
#include "kelvo/engine/globals.h"
#include "kelvo/engine/resource_pool.h"
#include "kelvo/environment/environment_map.h"
#include "kelvo/mesh/primitives.h"
#include "kelvo/scene/light_set.h"
#include "kelvo/scene/world_cache.h"

namespace kelvo::render {
namespace {

using corvanta::fail;

constexpr std::uint32_t k_instance_stride = sizeof(MeshInstance);
constexpr std::string_view k_text_refused = "text primitives require font bytes; call beveled_text_mesh_from_bytes";

// The span points into v and copies nothing, so v must outlive it. T may be an array: for
// std::uint16_t[4] the size is 4 * 2 = 8 bytes.
template <typename T>
std::span<const std::uint8_t> bytes_of(const T& v) {
    return {reinterpret_cast<const std::uint8_t*>(&v), sizeof v};
}

tl::unexpected<EngineError> prepare_fail(std::string text) { return engine_fail(EngineError::prepare_failed(std::move(text))); }

// The built-in shape of a mesh entry, or the refusal text.
tl::expected<mesh::PrimitiveMesh, std::string> build_shape(const scene::MeshPrimitive& shape) {
    // Any alternative not matched by name falls into the last branch and is refused with text, so
    // a shape type added to the variant still compiles here but fails in prepare().
    return std::visit(
        [](const auto& s) -> tl::expected<mesh::PrimitiveMesh, std::string> {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, scene::CuboidShape>)
                return mesh::box_mesh(s.size[0], s.size[1], s.size[2]);
            else if constexpr (std::is_same_v<T, scene::SphereShape>)
                return mesh::sphere_mesh(s.radius, 16, 32);
            else if constexpr (std::is_same_v<T, scene::CylinderShape>)
                return mesh::cylinder_mesh(s.radius, s.height, 32);
            else if constexpr (std::is_same_v<T, scene::PlaneShape>)
                return mesh::plane_mesh(s.size[0], s.size[1]);
            else
                return tl::unexpected(std::string(k_text_refused));
        },
        shape);
}

// Depth bias of the shadow pass; the clamp needs an extension, without it the clamp is dropped.
void set_depth_bias(std::int32_t constant, float slope, float clamp) {
    // Queried once, on the first call, and kept for the process; a GL context must be current by
    // then.
    static const bool arb = epoxy_has_gl_extension("GL_ARB_polygon_offset_clamp");
    static const bool ext = epoxy_has_gl_extension("GL_EXT_polygon_offset_clamp");
    if (arb)
        glPolygonOffsetClamp(slope, static_cast<float>(constant), clamp);
    else if (ext)
        glPolygonOffsetClampEXT(slope, static_cast<float>(constant), clamp);
    else {
        static bool logged = false;
        // Warns a single time, and only if a non-zero clamp is really being lost, because this
        // runs for every shadow pass.
        if (!logged && clamp != 0.0f) {
            logged = true;
            corvanta::log::warn("corvanta::kelvo", "polygon offset clamp unavailable; the shadow bias clamp {} is ignored",
                                clamp);
        }
        // GL takes the slope factor first and the constant units second, the reverse of this
        // function's parameters.
        glPolygonOffset(slope, static_cast<float>(constant));
    }
}

}  // namespace

MeshRenderPass::MeshRenderPass(scene::RenderableScene scene, MeshPassTargets targets)
    : scene_(std::move(scene)), targets_(targets) {}

// Emptying draws_ makes draw() skip the meshes until prepare() has run for the new scene, so old
// draw records are never paired with it. Overrides go too, since they were meant for the old
// scene's mesh entries.
void MeshRenderPass::set_scene(scene::RenderableScene scene) {
    scene_ = std::move(scene);
    draws_.clear();
    overrides_.clear();
    overrides_pending_ = false;
}

// Takes effect at the next prepare(): existing draw records hold their own shared pointer and go
// on using the mesh they were built with. A null pointer is accepted here, but prepare() treats it
// as not uploaded.
void MeshRenderPass::set_uploaded_mesh(const std::string& name, std::shared_ptr<const mesh::GpuMesh> mesh) {
    uploaded_[name] = std::move(mesh);
}

// The view and sampler are read when create_gpu_objects() builds the environment bind group, so
// set them before the first successful prepare(). Both must be non-null, or the fallback
// environment replaces the pair.
void MeshRenderPass::set_lighting(const environment::EnvironmentMap& environment) {
    lighting_view_ = environment.view;
    lighting_sampler_ = environment.sampler;
}

MeshRenderPass MeshRenderPass::with_lighting(const environment::EnvironmentMap& environment) && {
    set_lighting(environment);
    return std::move(*this);
}

// Like the lighting, the view is bound while the GPU objects are made, so it has to be given
// before the first prepare() that succeeds.
MeshRenderPass MeshRenderPass::with_occlusion(std::shared_ptr<const gpu::Texture> view) && {
    occlusion_view_ = std::move(view);
    return std::move(*this);
}

// The new list replaces the old one and is applied by the next draw(). An empty list after a
// non-empty one still counts as pending, as the buffer has to be written back to the plain
// instances; empty after empty changes nothing and is dropped.
void MeshRenderPass::set_instance_overrides(std::vector<MeshInstanceOverride> overrides) {
    if (overrides.empty() && overrides_.empty()) return;
    overrides_ = std::move(overrides);
    overrides_pending_ = true;
}

// The names declared here are the ones draw() asks the pool for, so a rename has to be made in
// both places.
EffectIo MeshRenderPass::io() const {
    EffectIo io;
    io.writes.push_back(ResourceDecl::texture("scene_color", {targets_.width, targets_.height, targets_.color_format}));
    io.writes.push_back(ResourceDecl::texture("scene_depth", {targets_.width, targets_.height, targets_.depth_format}));
    if (targets_.motion_vectors)
        io.writes.push_back(ResourceDecl::texture("scene_motion", {targets_.width, targets_.height, gpu::Format::Rg16Float}));
    return io;
}

// Validates the scene, rebuilds the draw list and instance buffer, and creates the GPU objects if
// program_ is not yet set. Call it again after changing the scene or an uploaded mesh.
EngineStatus MeshRenderPass::prepare(const PrepareContext& ctx) {
    if (auto v = scene_.validate(); !v) return prepare_fail(v.error().to_string());
    auto cache = scene::SceneWorldMatrixCache::create(scene_);
    if (!cache) return prepare_fail(cache.error().to_string());

    // Collected in locals and moved into the members after the loop, so an entry that fails leaves
    // the previous draw list as it was.
    std::vector<MeshInstance> instances;
    std::vector<std::uint64_t> indices;
    std::vector<MeshDraw> draws;
    for (std::size_t p = 0; p < scene_.meshes.size(); ++p) {
        const auto& entry = scene_.meshes[p];
        if (!entry.visible) continue;
        auto world = cache->world_matrix(entry.node);
        if (!world) return prepare_fail(world.error().to_string());
        std::shared_ptr<const mesh::GpuMesh> gpu_mesh;
        if (const auto* asset = std::get_if<scene::GltfAssetSource>(&entry.mesh)) {
            auto it = uploaded_.find(asset->asset);
            if (it == uploaded_.end() || !it->second)
                return prepare_fail("glTF mesh asset '" + asset->asset +
                                    "' is not uploaded; call MeshRenderPass::set_uploaded_mesh before prepare");
            gpu_mesh = it->second;
        } else {
            auto shape = build_shape(std::get<scene::MeshPrimitive>(entry.mesh));
            if (!shape) return prepare_fail(shape.error());
            // Built-in shapes are uploaded anew on each prepare(), so their mesh pointers differ
            // afterwards and changed_box() counts them as changed even if the shape is the same.
            auto uploaded = mesh::upload_primitive_mesh("primitive::" + entry.id, *shape);
            if (!uploaded) return prepare_fail(uploaded.error().message);
            gpu_mesh = std::move(*uploaded);
        }
        // The slot number is taken before the push below, so it is the index this entry's instance
        // is about to get.
        draws.push_back({std::move(gpu_mesh), static_cast<std::uint32_t>(instances.size())});
        instances.push_back(make_instance(*world, entry.material));
        // Hidden entries get no slot, so slots and scene indices can drift apart. With entries 0
        // and 2 visible and 1 hidden, the slots are 0 and 1 and this list is {0, 2};
        // apply_overrides() is given it along with the instances.
        indices.push_back(p);
    }

    instances_ = std::move(instances);
    mesh_indices_ = std::move(indices);
    draws_ = std::move(draws);
    // The buffer made below starts with plain instances, so overrides that were already applied to
    // the old buffer must be applied again.
    overrides_pending_ = !overrides_.empty();
    // instances_ stays the base without overrides, while buffer_instances_ mirrors what the GPU
    // buffer holds at the moment.
    buffer_instances_ = instances_;
    // With no visible mesh the buffer stays null, which draw() takes as nothing to draw.
    instance_buffer_.reset();
    if (!instances_.empty()) {
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(instances_.data()),
                                                  instances_.size() * k_instance_stride);
        auto buffer = gpu::Buffer::create(bytes.size(), bytes, gpu::BufferUsage::Dynamic, "kelvo::MeshRenderPass::instances");
        if (!buffer) return prepare_fail(buffer.error().message);
        instance_buffer_ = std::make_unique<gpu::Buffer>(std::move(*buffer));
    }
    if (program_) return {};
    return create_gpu_objects(ctx);
}

// Everything is built in locals first and program_ is set at the very end, so after a failure at
// any step the next prepare() starts the whole creation again.
EngineStatus MeshRenderPass::create_gpu_objects(const PrepareContext&) {
    auto failed = [](const corvanta::Error& e) { return prepare_fail(e.message); };

    auto scene_layout = BindGroupLayoutBuilder("kelvo::MeshRenderPass::scene_layout", 1)
                            .entry(0, StageVertex | StageFragment, BindingKind::UniformBuffer)
                            .entry(1, StageFragment, BindingKind::Texture, 2)
                            .entry(2, StageFragment, BindingKind::Sampler)
                            .build();
    if (!scene_layout) return failed(scene_layout.error());
    auto host_layout = BindGroupLayoutBuilder("kelvo::MeshRenderPass::host_controls_layout", 2)
                           .entry(0, StageFragment, BindingKind::UniformBuffer)
                           .entry(1, StageFragment, BindingKind::Texture, 2)
                           .entry(2, StageFragment, BindingKind::Sampler)
                           .build();
    if (!host_layout) return failed(host_layout.error());

    auto occlusion = gpu::Texture::create_2d(1, 1, gpu::TextureFormat::Rgba8, "mesh_default_occlusion");
    if (!occlusion) return failed(occlusion.error());
    const std::uint8_t white[4] = {255, 255, 255, 255};
    if (auto s = occlusion->upload(white); !s) return failed(s.error());
    auto occlusion_sampler = gpu::Sampler::create(gpu::Filter::Linear, gpu::Wrap::ClampToEdge);
    if (!occlusion_sampler) return failed(occlusion_sampler.error());
    auto host_buffer =
        gpu::Buffer::create(sizeof(MeshHostControls), {}, gpu::BufferUsage::Dynamic, "kelvo::MeshRenderPass::host_controls");
    if (!host_buffer) return failed(host_buffer.error());
    auto shared_host = std::make_shared<gpu::Buffer>(std::move(*host_buffer));
    // The host layout has a texture slot to fill either way, so one white texel stands in when no
    // occlusion view was given.
    std::shared_ptr<const gpu::Texture> occlusion_view =
        occlusion_view_ ? occlusion_view_ : std::make_shared<const gpu::Texture>(std::move(*occlusion));
    auto host_group = BindGroupBuilder("kelvo::MeshRenderPass::host_controls_bg", *host_layout)
                          .buffer(0, shared_host)
                          .texture(1, occlusion_view)
                          .sampler(2, std::make_shared<const gpu::Sampler>(std::move(*occlusion_sampler)))
                          .build();
    if (!host_group) return failed(host_group.error());

    auto uniform = gpu::Buffer::create(sizeof(MeshScene), {}, gpu::BufferUsage::Dynamic, "kelvo::MeshRenderPass::scene_uniform");
    if (!uniform) return failed(uniform.error());
    auto shared_uniform = std::make_shared<gpu::Buffer>(std::move(*uniform));

    std::shared_ptr<const gpu::Texture> env_view = lighting_view_;
    std::shared_ptr<const gpu::Sampler> env_sampler = lighting_sampler_;
    // View and sampler are replaced together: if just one of them was set, it is ignored.
    if (!env_view || !env_sampler) {
        auto cube = gpu::Texture::create_cube(1, 1, gpu::TextureFormat::Rgba16F, "kelvo::MeshRenderPass::fallback_environment");
        if (!cube) return failed(cube.error());
        // The cube stores 16-bit floats, so the colour is converted before upload. Each face is a
        // single texel of 4 * 2 = 8 bytes, and all six faces get the same one, which makes the
        // environment equal in every direction.
        const std::uint16_t texel[4] = {corvanta::float_to_half(0.55f), corvanta::float_to_half(0.62f),
                                        corvanta::float_to_half(0.72f), corvanta::float_to_half(1.0f)};
        for (std::uint32_t face = 0; face < 6; ++face)
            if (auto s = cube->upload_region(0, 0, 0, face, 1, 1, 1, bytes_of(texel)); !s) return failed(s.error());
        auto view = gpu::Texture::create_view(*cube, gpu::TextureKind::Cube, 0, 1, 0, 6,
                                              "kelvo::MeshRenderPass::fallback_environment_view");
        if (!view) return failed(view.error());
        auto sampler = gpu::Sampler::create(gpu::Filter::Linear, gpu::Wrap::ClampToEdge);
        if (!sampler) return failed(sampler.error());
        gpu::set_label(GL_SAMPLER, sampler->id(), "kelvo::MeshRenderPass::fallback_environment_sampler");
        env_view = std::make_shared<const gpu::Texture>(std::move(*view));
        env_sampler = std::make_shared<const gpu::Sampler>(std::move(*sampler));
    }
    auto env_layout = BindGroupLayoutBuilder("kelvo::MeshRenderPass::environment_layout", 3)
                          .entry(0, StageFragment, BindingKind::Texture, 1)
                          .entry(1, StageFragment, BindingKind::Sampler)
                          .build();
    if (!env_layout) return failed(env_layout.error());
    auto env_group = BindGroupBuilder("kelvo::MeshRenderPass::environment_bg", *env_layout)
                         .texture(0, env_view)
                         .sampler(1, env_sampler)
                         .build();
    if (!env_group) return failed(env_group.error());

    const auto sources = mesh_pass_sources(targets_.motion_vectors);
    auto program = gpu::Program::graphics("kelvo::MeshRenderPass::pipeline", sources.vertex, sources.fragment);
    if (!program) return engine_fail(EngineError::invalid_binding(program.error().message));
    auto shadow_program =
        gpu::Program::graphics("kelvo::MeshRenderPass::shadow_pipeline", sources.shadow_vertex, sources.shadow_fragment);
    if (!shadow_program) return engine_fail(EngineError::invalid_binding(shadow_program.error().message));

    // The shadow pass has its own group holding just the uniform buffer. Binding the main scene
    // group there would bind the shadow map as a texture while it is being rendered to. Both
    // groups share one buffer, so one update per frame serves both passes.
    auto shadow_layout = BindGroupLayoutBuilder("kelvo::MeshRenderPass::shadow_scene_layout", 1)
                             .entry(0, StageVertex, BindingKind::UniformBuffer)
                             .build();
    if (!shadow_layout) return failed(shadow_layout.error());
    auto shadow_group =
        BindGroupBuilder("kelvo::MeshRenderPass::shadow_scene_bind_group", *shadow_layout).buffer(0, shared_uniform).build();
    if (!shadow_group) return failed(shadow_group.error());
    auto compare = gpu::Sampler::create_comparison();
    if (!compare) return failed(compare.error());
    gpu::set_label(GL_SAMPLER, compare->id(), "kelvo::MeshRenderPass::shadow_compare_sampler");

    auto vao = gpu::VertexArray::create("kelvo::MeshRenderPass::vertices");
    if (!vao) return failed(vao.error());
    // Arguments are location, buffer binding, float count and byte offset. These offsets must
    // match mesh::GpuVertex: the single float at 24 ends at 28, and the next attribute starts at
    // 32, so four bytes are passed over.
    vao->attribute(0, 0, 3, 0);
    vao->attribute(1, 0, 3, 12);
    vao->attribute(2, 0, 1, 24);
    vao->attribute(3, 0, 4, 32);
    vao->attribute(4, 0, 2, 48);
    // Binding 1 supplies the instance as eleven vec4s, at offsets 0, 16 and so on to 160, in
    // locations 5 to 15. With the five vertex attributes this fills all 16 locations that GL
    // guarantees, so another attribute may not fit. MeshInstance must begin with these 176 bytes.
    for (std::uint32_t k = 0; k < 11; ++k) vao->attribute(5 + k, 1, 4, 16 * k);
    glVertexArrayBindingDivisor(vao->id(), 1, 1);

    // The layout, uniform buffer and comparison sampler have to be in their members before
    // size_shadow_map() runs below, because it builds the scene bind group from them.
    scene_layout_ = std::move(*scene_layout);
    scene_uniform_ = std::move(shared_uniform);
    host_buffer_ = std::move(shared_host);
    host_group_ = std::move(*host_group);
    environment_group_ = std::move(*env_group);
    shadow_scene_group_ = std::move(*shadow_group);
    shadow_sampler_ = std::make_shared<const gpu::Sampler>(std::move(*compare));
    vao_ = std::move(*vao);

    auto lights = scene_.light_set();
    if (!lights) return prepare_fail(lights.error().to_string());
    if (auto s = size_shadow_map(select_shadow_light(*lights)); !s) return failed(s.error());
    // Last: its presence marks the objects as made.
    shadow_program_ = std::move(*shadow_program);
    program_ = std::move(*program);
    return {};
}

// Creates the shadow map, its framebuffer and the scene bind group that samples it, and takes the
// bias settings from the light. Without a light it makes a 1x1 placeholder, so that the scene
// group can still be built, and leaves shadow_sized_ false.
corvanta::Status MeshRenderPass::size_shadow_map(const std::optional<ShadowLight>& light) {
    // A resolution of 0 is raised to 1, since a texture needs at least one texel: 0 gives 1x1,
    // 2048 gives 2048x2048.
    const std::uint32_t r = light ? std::max(light->settings.resolution, 1u) : 1u;
    auto map = gpu::Texture::create_2d(r, r, gpu::TextureFormat::Depth32F, "kelvo::MeshRenderPass::shadow_depth");
    if (!map) return tl::unexpected(map.error());
    auto shared_map = std::make_shared<const gpu::Texture>(std::move(*map));
    auto group = BindGroupBuilder("kelvo::MeshRenderPass::scene_bind_group", scene_layout_)
                     .buffer(0, scene_uniform_)
                     .texture(1, shared_map)
                     .sampler(2, shadow_sampler_)
                     .build();
    if (!group) return tl::unexpected(group.error());
    // The framebuffer has depth only. C++ has no zero-length arrays, so an empty span is taken
    // over a one-element one.
    const gpu::Texture* none[1] = {};
    auto fbo = gpu::Framebuffer::create_targets(std::span(none, 0), shared_map.get(), "kelvo::MeshRenderPass::shadow_map");
    if (!fbo) return tl::unexpected(fbo.error());
    // Members change only once map, group and framebuffer all exist, so a failure keeps the old
    // set, and the group never refers to a different map than the framebuffer.
    shadow_map_ = std::move(shared_map);
    shadow_fbo_ = std::move(*fbo);
    scene_group_ = std::move(*group);
    shadow_sized_ = light.has_value();
    bias_constant_ = light ? light->settings.bias_constant : 0;
    bias_slope_scale_ = light ? light->settings.bias_slope_scale : 0.0f;
    bias_clamp_ = light ? light->settings.bias_clamp : 0.0f;
    return corvanta::ok();
}

// Shared by the shadow and main passes; the caller binds the framebuffer, program and groups. It
// needs a non-null instance_buffer_, which draw() checks up front.
void MeshRenderPass::record_draws() const {
    vao_->bind();
    for (const auto& d : draws_) {
        glVertexArrayVertexBuffer(vao_->id(), 0, d.mesh->vertex_buffer.id(), 0, sizeof(mesh::GpuVertex));
        // The draw call is not instanced, so the shader reads the first instance of the binding.
        // Moving the binding's start selects the mesh's own: slot 3 starts at 3 *
        // k_instance_stride bytes.
        glVertexArrayVertexBuffer(vao_->id(), 1, instance_buffer_->id(), static_cast<GLintptr>(d.instance) * k_instance_stride,
                                  k_instance_stride);
        glVertexArrayElementBuffer(vao_->id(), d.mesh->index_buffer.id());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.mesh->index_count), GL_UNSIGNED_INT, nullptr);
    }
}

// The order matters: uniforms and overrides are uploaded first, then the shadow map is rendered,
// then the changed area is worked out, and the main pass comes last.
void MeshRenderPass::draw(const DrawContext& ctx) {
    const bool ready = program_ && instance_buffer_;
    if (draws_.empty() || !ready) {
        // This run draws no meshes, so the record of the last one must not be used to skip work
        // later. Motion is still cleared, or its readers would see vectors from an earlier frame.
        last_.reset();
        if (targets_.motion_vectors) {
            if (auto motion = ctx.pool.texture("scene_motion")) {
                const float clear[4] = {0, 0, 0, 1};
                glClearTexImage((*motion)->id(), 0, GL_RGBA, GL_FLOAT, clear);
                ++stats_.motion_clears;
            }
        }
        return;
    }
    auto color = ctx.pool.texture("scene_color");
    auto depth = ctx.pool.texture("scene_depth");
    // With motion vectors off this is a success holding a null pointer, so the error check passes
    // and later code tests *motion for null.
    auto motion =
        targets_.motion_vectors ? ctx.pool.texture("scene_motion") : tl::expected<const gpu::Texture*, std::string>(nullptr);
    if (!color || !depth || !motion) {
        corvanta::log::error("corvanta::kelvo", "mesh pass: {}",
                             !color   ? color.error()
                             : !depth ? depth.error()
                                      : motion.error());
        return;
    }

    const scene::SceneViewport viewport{ctx.viewport[0], ctx.viewport[1], ctx.viewport[2], ctx.viewport[3]};
    auto camera = scene_.active_camera_view(viewport);
    auto lights = scene_.light_set();
    if (!camera || !lights) return;  // a prepared scene resolves both
    const Mat4 previous = history_.advance(camera->view_projection, ctx.time.frame_index, ctx.viewport);

    const auto shadow_light = select_shadow_light(*lights);
    // A shadow light that appears after the first preparation gets its map now, so no frame
    // compares against a map that was never rendered.
    if (shadow_light && !shadow_sized_) {
        // On failure shadow_sized_ stays false, so this frame is drawn without a shadow pass and
        // the next one tries again.
        if (auto s = size_shadow_map(shadow_light); !s)
            corvanta::log::warn("corvanta::kelvo", "mesh pass: shadow map for a new shadow light: {}", s.error().message);
    }
    auto block = pack_mesh_scene(camera->view, camera->view_projection, previous, *lights);
    // The bound map is then the 1x1 placeholder that nothing has rendered to, so the shadow
    // parameters are zeroed.
    if (!shadow_sized_) block.shadow_params = {0, 0, 0, 0};
    scene_uniform_->update(0, bytes_of(block));
    host_buffer_->update(0, bytes_of(host_controls_));

    if (overrides_pending_) {
        overrides_pending_ = false;
        // Starts from the plain instances each time, so overrides do not pile up and one that is
        // left out of a new list is undone.
        auto copy = instances_;
        apply_overrides(copy, mesh_indices_, overrides_);
        instance_buffer_->update(0, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(copy.data()),
                                                                  copy.size() * k_instance_stride));
        buffer_instances_ = std::move(copy);
    }

    // Clip depth runs from 0 to 1 with an upper-left origin, which is why both passes clear depth
    // to 1 as the far value and test with GL_LESS.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // Scissor and depth mask also limit framebuffer clears, so they are reset here; a leftover
    // scissor box would leave part of the shadow map uncleared.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);

    if (shadow_sized_ && shadow_light) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadow_fbo_->id());
        glViewport(0, 0, static_cast<GLsizei>(shadow_map_->width()), static_cast<GLsizei>(shadow_map_->height()));
        const float one = 1.0f;
        glClearNamedFramebufferfv(shadow_fbo_->id(), GL_DEPTH, 0, &one);
        gpu::set_blend(0, nullptr);
        glEnable(GL_POLYGON_OFFSET_FILL);
        set_depth_bias(bias_constant_, bias_slope_scale_, bias_clamp_);
        shadow_program_->use();
        shadow_scene_group_->bind();
        record_draws();
        glDisable(GL_POLYGON_OFFSET_FILL);
        ++stats_.shadow_passes;
        // The map is sampled by the main pass next.
        glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT | GL_FRAMEBUFFER_BARRIER_BIT);
    }

    std::vector<const gpu::Texture*> colours{color.value()};
    if (*motion) colours.push_back(*motion);
    // A depth view in the context takes the place of the pool's texture. Its generation goes into
    // the record below, so one with another generation leads to a whole redraw.
    const gpu::Texture* depth_target = ctx.depth_view ? ctx.depth_view : *depth;
    auto fbo = gpu::Framebuffer::create_targets(colours, depth_target, "kelvo::MeshRenderPass::draw");
    if (!fbo) {
        corvanta::log::error("corvanta::kelvo", "mesh pass: {}", fbo.error().message);
        return;
    }
    const std::array<gpu::Generation, 3> targets{(*color)->generation(), depth_target->generation(),
                                                 *motion ? (*motion)->generation() : gpu::Generation{0}};
    const std::uint32_t width = (*color)->width(), height = (*color)->height();
    // A moved mesh can change shadows far outside its own screen box, so a shadowed frame is never
    // limited to a box.
    const bool shadowed = shadow_sized_ && shadow_light;
    // Has to come before last_ is replaced below, as it compares against the previous run, and
    // after the overrides are applied, as it reads buffer_instances_.
    const auto only = shadowed ? std::nullopt : changed_box(block, targets, width, height, ctx);
    if (keep_unchanged_) {
        // Without a clear a run draws over what was there: nothing to keep from it. A shadowed run is
        // always drawn whole, so it keeps nothing either.
        last_.reset();
        if (ctx.color_load.clear && !shadowed) {
            LastRun run{{}, block, host_controls_, targets, width, height, ctx.viewport, *ctx.color_load.clear};
            run.draws.reserve(draws_.size());
            // Keeps the instance as drawn, overrides included, and shares ownership of the mesh.
            // The old mesh therefore stays alive for its bounds, and its address cannot be reused
            // by a new mesh that would then look unchanged.
            for (const auto& d : draws_) run.draws.emplace_back(d.mesh, buffer_instances_[d.instance]);
            last_ = std::move(run);
        }
    }
    // Runs that end up drawing nothing are counted here as well, but not in main_passes.
    if (only) ++stats_.partial_passes;
    if (only && only->empty()) {
        glDisable(GL_DEPTH_TEST);
        return;  // nothing moved: the targets keep their pixels
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo->id());
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    if (only) {
        // Every mesh is drawn again inside the box, onto cleared targets there, as a whole run would.
        corvanta::gpu::scissor_to(*only);
    }
    // Colour masks apply to clears too, so they are opened before the clear.
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (ctx.color_load.clear) {
        const auto& c = *ctx.color_load.clear;
        const float rgba[4] = {float(c[0]), float(c[1]), float(c[2]), float(c[3])};
        glClearNamedFramebufferfv(fbo->id(), GL_COLOR, 0, rgba);
    }
    // Motion is cleared even when colour is loaded, as is depth below; just the colour clear
    // depends on the context.
    if (*motion) {
        const float clear[4] = {0, 0, 0, 1};
        glColorMaski(1, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearNamedFramebufferfv(fbo->id(), GL_COLOR, 1, clear);
    }
    const float far = 1.0f;
    glClearNamedFramebufferfv(fbo->id(), GL_DEPTH, 0, &far);
    const auto over = gpu::BlendState::straight_over();
    gpu::set_blend(0, &over);
    // Motion values must replace what is there; blending would mix vectors of overlapping meshes.
    if (*motion) gpu::set_blend(1, nullptr);
    program_->use();
    ctx.globals.bind();
    scene_group_->bind();
    host_group_->bind();
    environment_group_->bind();
    record_draws();
    ++stats_.main_passes;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
}

// The result has three cases. nullopt means draw everything, an empty box means no mesh changed,
// and any other box covers the old and new places of the changed meshes.
std::optional<PixelBox> MeshRenderPass::changed_box(const MeshScene& block, const std::array<gpu::Generation, 3>& targets,
                                                    std::uint32_t width, std::uint32_t height, const DrawContext& ctx) const {
    if (!keep_unchanged_ || !last_ || !ctx.color_load.clear) return std::nullopt;
    const auto& l = *last_;
    // Compared byte by byte, so a difference that means nothing, such as 0.0 against -0.0, costs a
    // whole redraw but never hides a change. The block also contains the previous view-projection,
    // so the first frame after the camera stops is still drawn whole.
    if (l.targets != targets || l.width != width || l.height != height || l.viewport != ctx.viewport ||
        l.clear != *ctx.color_load.clear || std::memcmp(&l.block, &block, sizeof block) != 0 ||
        std::memcmp(&l.host, &host_controls_, sizeof l.host) != 0)
        return std::nullopt;
    PixelBox box;
    const auto add = [&](const mesh::GpuMesh& m, const MeshInstance& instance) {
        // One view_projection serves old and new positions alike, since the check above has shown
        // the block to be the same. If a mesh has no screen box, the whole run is drawn.
        const auto b = mesh_screen_box(m.bounds, instance.model, block.view_projection, width, height);
        if (!b) return false;
        box = joined(box, *b);
        return true;
    };
    // Runs to the longer list so that removed meshes count too. With 3 draws before and 2 now, i =
    // 2 exists only in the old list and adds its old box, which clears the mesh from the screen.
    const std::size_t n = std::max(l.draws.size(), draws_.size());
    for (std::size_t i = 0; i < n; ++i) {
        const bool before = i < l.draws.size(), now = i < draws_.size();
        // Draws are matched by position, so hiding an early mesh shifts the later ones and marks
        // them as changed; that enlarges the box but leaves the picture right.
        if (before && now && l.draws[i].first == draws_[i].mesh &&
            std::memcmp(&l.draws[i].second, &buffer_instances_[draws_[i].instance], sizeof(MeshInstance)) == 0)
            continue;
        // A moved mesh adds both boxes: the old one to erase it where it was, the new one to draw
        // it where it is.
        if (before && !add(*l.draws[i].first, l.draws[i].second)) return std::nullopt;
        if (now && !add(*draws_[i].mesh, buffer_instances_[draws_[i].instance])) return std::nullopt;
    }
    return box;
}

}  // namespace kelvo::render
