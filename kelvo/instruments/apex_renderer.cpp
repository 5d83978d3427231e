#include "kelvo/instruments/apex_renderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <epoxy/gl.h>
#include <fstream>
#include <limits>
#include <span>

#include "core/images/image_decode.h"
#include "core/text_probe.h"
#include "kelvo/assets/gltf_scene.h"
#include "kelvo/instruments/apex_text.h"
#include "kelvo/mesh/gpu_mesh.h"

namespace kelvo::apex_instruments {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t k_max_file_bytes = 256ull << 20;
// RGBA8 pixels of an occlusion image, checked from its header before decoding.
constexpr std::uint64_t k_max_occlusion_pixels = 64ull << 20;

tl::expected<std::vector<std::uint8_t>, std::string> read_whole(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) return tl::unexpected(path.string() + ": " + ec.message());
    if (size > k_max_file_bytes) return tl::unexpected(path.string() + ": file is larger than 256 MiB");
    std::ifstream in(path, std::ios::binary);
    if (!in) return tl::unexpected(path.string() + ": cannot open");
    std::vector<std::uint8_t> bytes(size);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return tl::unexpected(path.string() + ": short read");
    return bytes;
}

struct LoadTexts {
    const char* model;
    const char* hdr_read;
    const char* hdr_build;  // prefix of the conversion's own text ("" keeps it as is)
    const char* occlusion_label;
};

tl::expected<std::shared_ptr<const gpu::Texture>, std::string> load_occlusion(const fs::path& path, const char* label) {
    auto fail = [](std::string why) { return tl::unexpected("load Apex occlusion: " + std::move(why)); };
    auto bytes = read_whole(path);
    if (!bytes) return fail(bytes.error());
    // The occlusion asset is a PNG; bytes of any other format are not decoded.
    const std::span<const std::uint8_t> data(bytes->data(), bytes->size());
    const auto header = corvanta::images::read_image_header(data, {corvanta::images::ImageFormat::Png});
    if (!header) return fail(header.error().message);
    const std::uint32_t w = header->width, h = header->height;
    if (static_cast<std::uint64_t>(w) * h > k_max_occlusion_pixels)
        return fail("image " + std::to_string(w) + " x " + std::to_string(h) + " is too large");
    const auto px = corvanta::images::decode_rgba(data, *header);
    if (!px) return fail(px.error().message);
    auto tex = gpu::Texture::create_2d(w, h, gpu::TextureFormat::Rgba8, label);
    if (!tex) return fail(tex.error().message);
    if (auto s = tex->upload(*px); !s) return fail(s.error().message);
    return std::make_shared<const gpu::Texture>(std::move(*tex));
}

tl::expected<ApexAssets, std::string> load_assets(assets::GltfCache& cache, const fs::path& model, const std::string& label,
                                                  const fs::path& hdr, const fs::path& occlusion, const LoadTexts& texts) {
    ApexAssets out;
    auto loaded = cache.load(model, label);
    if (!loaded) return tl::unexpected(texts.model + loaded.error().to_string());
    out.model = std::move(*loaded);
    auto bytes = read_whole(hdr);
    if (!bytes) return tl::unexpected(texts.hdr_read + bytes.error());
    auto env = environment::equirect_to_cubemap(*bytes, 256);
    if (!env) return tl::unexpected(texts.hdr_build + env.error());
    out.environment = std::move(*env);
    auto occ = load_occlusion(occlusion, texts.occlusion_label);
    if (!occ) return tl::unexpected(occ.error());
    out.occlusion = std::move(*occ);
    return out;
}

// `lowered`: how far the view's middle lies under the model's (the band under the body).
scene::SceneCamera apex_camera(float c, float m, std::uint32_t w, std::uint32_t h, float lowered = 0.0f) {
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    scene::SceneCamera cam;
    cam.id = "apex_camera";
    cam.transform.translation = {0.867f, 1.045f - lowered, 9.907f};
    cam.transform.rotation_degrees = {-6.0f, 5.0f, 0.0f};
    cam.projection = scene::OrthographicProjection{std::max(c / aspect, m), 0.01f, 100.0f};
    return cam;
}

std::vector<scene::SceneLight> apex_lights(float shadow_strength, float shadow_extent) {
    scene::SceneShadowMap shadow;
    shadow.enabled = true;
    shadow.resolution = 2048;
    shadow.strength = shadow_strength;
    shadow.extent = shadow_extent;
    shadow.depth_range = 12.0f;
    shadow.bias_constant = 2;
    shadow.bias_slope_scale = 1.5f;
    shadow.bias_clamp = 0.0f;
    shadow.receiver_bias = 0.0004f;
    scene::SceneLight key;
    key.id = "apex_key";
    key.light = scene::DirectionalLight{{-0.7f, 0.8f, 1.6f}, {1.0f, 0.95f, 0.86f}, 3.4f, shadow};
    scene::SceneLight fill;
    fill.id = "apex_fill";
    fill.light = scene::DirectionalLight{{1.0f, 0.2f, 1.0f}, {0.78f, 0.85f, 1.0f}, 0.5f, std::nullopt};
    return {key, fill};
}

// How wide the heart-rate plate is seen: as wide as the model at its own 2.1 : 1. In a taller
// rectangle the value and unit on one line may run within a letter's gap of the plate's step's
// ends, where the unit's last letter reads as run into the plate's edge: there the view gives up
// the room beside the plate, down to its shadows, until they keep the stacked texts' gap from the
// ends, as far as the band under the plate still holds the title it held. The text's least size
// in pixels stays; the plate grows round it.
float heart_rate_width(const scene::RenderableScene& model, std::uint32_t w, std::uint32_t h, float least_share) {
    constexpr float kWide = kHeartRateWidth, kNarrowest = 5.35f, kTall = 2.9f, kStep = 0.01f;
    const float aspect = static_cast<float>(w) / static_cast<float>(std::max(h, 1u));
    const auto least = [&](float c) { return kGlyphMargin * least_share * std::max(c / aspect, kTall); };
    const auto titled = [&](float c) {
        return c / aspect > kTall &&
               title_plate(ApexInstrumentKind::HeartRate, least(c), TitleBand{0.5f * kTall - c / aspect, -0.5f * kTall});
    };
    const float narrowest = std::clamp(kTall * aspect, kNarrowest, kWide);
    if (heart_rate_line_clearance(model, least(kWide)) >= kLetterGap) return kWide;
    const bool title = titled(kWide);
    float c = kWide;
    for (int i = 1; c > narrowest && heart_rate_line_clearance(model, least(c)) < kStackGap; ++i) {
        const float next = std::max(kWide - kStep * static_cast<float>(i), narrowest);
        if (title && !titled(next)) break;
        c = next;
    }
    return c;
}

// (c, m) of the orthographic height max(c / aspect, m); `heart_rate` is the heart-rate plate's c.
std::pair<float, float> camera_fit(ApexInstrumentKind kind, float heart_rate) {
    switch (kind) {
        case ApexInstrumentKind::Elevation: return {10.6f, 3.0f};
        case ApexInstrumentKind::HeartRate: return {heart_rate, 2.9f};
        default: return {4.9f, 4.6f};
    }
}

// How tall the model's own view is: a taller rectangle shows a band under it.
float model_height(ApexInstrumentKind kind) {
    switch (kind) {
        case ApexInstrumentKind::Elevation: return 3.0f;
        case ApexInstrumentKind::HeartRate: return 2.9f;
        default: return 4.9f;
    }
}

float shown_height(ApexInstrumentKind kind, float heart_rate, std::uint32_t w, std::uint32_t h) {
    const auto [c, m] = camera_fit(kind, heart_rate);
    return std::max(c * static_cast<float>(h) / static_cast<float>(std::max(w, 1u)), m);
}

// Where a taller rectangle shows the model: from its own view's top (raised over the elevation
// plate's top, so that its rim is seen whole) down to the band under it.
struct View {
    float top = 0.0f;
    std::optional<TitleBand> band;
};
View view_of(ApexInstrumentKind kind, float heart_rate, std::uint32_t w, std::uint32_t h) {
    const float shown = shown_height(kind, heart_rate, w, h), natural = model_height(kind);
    if (!(shown > natural)) return {};
    const float top = 0.5f * natural + (kind == ApexInstrumentKind::Elevation ? 0.1f : 0.0f);
    return {top, TitleBand{top - shown, -0.5f * natural}};
}

std::unique_ptr<render::MeshRenderPass> new_pass(scene::RenderableScene scene, const ApexOutput& output, std::uint32_t w,
                                                 std::uint32_t h, const ApexAssets& assets) {
    auto pass = std::make_unique<render::MeshRenderPass>(
        render::MeshRenderPass(std::move(scene),
                               render::MeshPassTargets{output.color_format, output.depth_format, w, h, output.motion_vectors})
            .with_lighting(assets.environment)
            .with_occlusion(assets.occlusion));
    for (const auto& [name, mesh] : assets.model.meshes) pass->set_uploaded_mesh(name, mesh);
    return pass;
}

tl::expected<void, std::string> prepare(KelvoEngine& engine, render::MeshRenderPass& pass, const FrameTarget& frame) {
    const EffectSlot slots[] = {{true, &pass}};
    if (auto p = engine.prepare(slots, frame.resolution); !p) return tl::unexpected(p.error().to_string());
    return {};
}

tl::expected<void, std::string> run(KelvoEngine& engine, render::MeshRenderPass& pass, const TargetView& target,
                                    const FrameTime& time, const FrameTarget& frame) {
    const EffectSlot slots[] = {{true, &pass}};
    if (auto r = engine.run(slots, target, time, frame); !r) return tl::unexpected(r.error().message);
    return {};
}

// The model as a scene and its copy without the glyph library.
tl::expected<std::pair<scene::RenderableScene, scene::RenderableScene>, std::string> model_scenes(const ApexAssets& assets,
                                                                                                  const std::string& id,
                                                                                                  scene::SceneCamera camera) {
    auto model = assets::renderable_scene_from_gltf(*assets.model.scene, id, std::nullopt, std::move(camera));
    if (!model) return tl::unexpected(model.error().to_string());
    auto scene = *model;
    remove_glyph_library(scene);
    return std::pair{std::move(*model), std::move(scene)};
}

}  // namespace

std::uint32_t output_extent(float pixels) {
    if (!(pixels >= 1.0f)) return 1;  // NaN too
    if (pixels >= 4294967295.0f) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(pixels);
}

float ApexInstrumentRenderer::least_units(std::uint32_t w, std::uint32_t h) const {
    // The camera shows max(c / aspect, m) model units top to bottom.
    return kGlyphMargin * least_share_ * shown_height(kind_, heart_rate_width_, w, h);
}

float ApexInstrumentRenderer::pixel_units(std::uint32_t w, std::uint32_t h) const {
    return file_pixel_share_ * shown_height(kind_, heart_rate_width_, w, h);
}

ApexInstrumentRenderer::ApexInstrumentRenderer(ApexInstrumentKind kind, ApexOutput output,
                                               std::unique_ptr<assets::GltfCache> cache, ApexAssets assets,
                                               std::unique_ptr<KelvoEngine> engine)
    : kind_(kind), output_(output), cache_(std::move(cache)), assets_(std::move(assets)), engine_(std::move(engine)) {}

tl::expected<std::unique_ptr<ApexInstrumentRenderer>, std::string> ApexInstrumentRenderer::create(const fs::path& asset_root,
                                                                                                  ApexOutput output,
                                                                                                  ApexInstrumentKind kind) {
    const fs::path folder = asset_root / asset_folder(kind);
    auto cache = std::make_unique<assets::GltfCache>(asset_root);
    auto loaded =
        load_assets(*cache, folder / "Instrument.glb", "apex_instrument", folder / "Studio.hdr", folder / "Occlusion.png",
                    {"load Apex instrument: ", "load Apex lighting: ", "", "apex_instrument_occlusion"});
    if (!loaded) return tl::unexpected(loaded.error());
    auto engine = KelvoEngine::create(output.color_format);
    if (!engine) return tl::unexpected(engine.error().message);
    return std::unique_ptr<ApexInstrumentRenderer>(
        new ApexInstrumentRenderer(kind, output, std::move(cache), std::move(*loaded), std::move(*engine)));
}

std::shared_ptr<const mesh::GpuMesh> ApexInstrumentRenderer::generated_mesh(const std::string& name) const {
    auto it = generated_.find(name);
    return it == generated_.end() ? nullptr : it->second;
}

tl::expected<bool, std::string> ApexInstrumentRenderer::upload_geometry(const std::vector<NamedMesh>& meshes) {
    bool created = false;
    for (const auto& named : meshes) {
        const auto& src = named.mesh.vertices();
        if (src.empty()) return tl::unexpected(std::string("Apex geometry is empty"));
        std::vector<mesh::GpuVertex> vertices;
        vertices.reserve(src.size());
        scene::MeshBounds bounds{src[0].position, src[0].position};
        for (const auto& v : src) {
            mesh::GpuVertex g{};
            g.position = v.position;
            g.normal = v.normal;
            g.tangent = v.tangent;
            g.uv = v.uv;
            vertices.push_back(g);
            for (int k = 0; k < 3; ++k) {
                bounds.min[k] = std::min(bounds.min[k], v.position[k]);
                bounds.max[k] = std::max(bounds.max[k], v.position[k]);
            }
        }
        const auto& indices = named.mesh.indices();
        auto it = generated_.find(named.name);
        if (it != generated_.end() && it->second->vertex_count == vertices.size() && it->second->index_count == indices.size()) {
            // Same counts: rewrite the buffers the pass already draws.
            glNamedBufferSubData(it->second->vertex_buffer.id(), 0,
                                 static_cast<GLsizeiptr>(vertices.size() * sizeof(mesh::GpuVertex)), vertices.data());
            glNamedBufferSubData(it->second->index_buffer.id(), 0,
                                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data());
            ++stats_.meshes_rewritten;
            continue;
        }
        auto gpu_mesh = mesh::upload_gpu_mesh(named.name, vertices, indices, bounds);
        if (!gpu_mesh) return tl::unexpected(gpu_mesh.error().message);
        generated_[named.name] = std::move(*gpu_mesh);
        ++stats_.meshes_created;
        created = true;
    }
    return created;
}

tl::expected<void, std::string> ApexInstrumentRenderer::rebuild(const ApexInstrumentFrame& data, std::uint32_t w, std::uint32_t h,
                                                                bool resized, const FrameTarget& frame) {
    const auto [c, m] = camera_fit(kind_, heart_rate_width_);
    const auto view = view_of(kind_, heart_rate_width_, w, h);
    const float lowered = view.band ? 0.5f * (view.band->bottom + view.top) * -1.0f : 0.0f;
    const auto& band = view.band;
    auto scenes = model_scenes(assets_, "apex_instrument", apex_camera(c, m, w, h, lowered));
    if (!scenes) return tl::unexpected(scenes.error());
    auto& [model, scene] = *scenes;
    scene.lights = apex_lights(0.78f, 5.7f);
    if (auto b = build_scene(scene, model, data, least_units(w, h), band, pixel_units(w, h)); !b) return b;
    if (auto v = scene.validate(); !v) return tl::unexpected(v.error().to_string());

    if (resized) {
        // Made aside and kept only when prepared, so a failure leaves the last pass drawing.
        auto pass = new_pass(std::move(scene), output_, w, h, assets_);
        for (const auto& [name, mesh] : generated_) pass->set_uploaded_mesh(name, mesh);
        auto engine = KelvoEngine::create(output_.color_format);
        if (!engine) return tl::unexpected(engine.error().message);
        if (auto p = prepare(**engine, *pass, frame); !p) return p;
        pass_ = std::move(pass);
        engine_ = std::move(*engine);
        width_ = w;
        height_ = h;
        ++stats_.passes_created;
    } else {
        pass_->set_scene(std::move(scene));
        engine_->invalidate();
        for (const auto& [name, mesh] : generated_) pass_->set_uploaded_mesh(name, mesh);
        if (auto p = prepare(*engine_, *pass_, frame); !p) return p;
    }
    ++stats_.rebuilds;
    return {};
}

tl::expected<void, std::string> ApexInstrumentRenderer::render_frame(const TargetView& target, const FrameTime& time,
                                                                     const FrameTarget& frame, const ApexInstrumentFrame& data) {
    if (kind_of(data) != kind_) return tl::unexpected(std::string("Apex frame does not match its instrument asset"));
    const std::uint32_t w = output_extent(frame.resolution[0]), h = output_extent(frame.resolution[1]);
    const bool resized = !pass_ || w != width_ || h != height_;

    if (kind_ == ApexInstrumentKind::HeartRate && (w != fitted_width_ || h != fitted_height_ || least_share_ != fitted_share_)) {
        // Measured with the model's glyphs once for each size.
        auto scenes = model_scenes(assets_, "apex_instrument", apex_camera(kHeartRateWidth, 2.9f, w, h));
        if (!scenes) return tl::unexpected(scenes.error());
        heart_rate_width_ = heart_rate_width(scenes->first, w, h, least_share_);
        fitted_width_ = w;
        fitted_height_ = h;
        fitted_share_ = least_share_;
    }
    bool new_meshes = false;
    const float least = least_units(w, h);
    const auto band = view_of(kind_, heart_rate_width_, w, h).band;
    const float band_height = band ? band->top - band->bottom : 0.0f;
    const bool rims = !rims_covered();
    const float pixel = pixel_units(w, h);
    if (!geometry_key_ || !(*geometry_key_ == data) || geometry_least_ != least || geometry_band_ != band_height ||
        geometry_rims_ != rims || geometry_pixel_ != pixel) {
        auto up = upload_geometry(generate_geometry(data, least, band, pixel));
        if (!up) return tl::unexpected(up.error());
        new_meshes = *up;
        geometry_key_ = data;
        geometry_least_ = least;
        geometry_band_ = band_height;
        geometry_rims_ = rims;
        geometry_pixel_ = pixel;
    }
    auto key = text_key(data);
    key.push_back(shortest_float(least_share_));
    key.push_back(shortest_float(file_pixel_share_));
    // A check hiding the texts draws the same frame again: its meshes are laid out anew without them.
    if (auto hiding = corvanta::text_probe::hiding(); !hiding.empty()) key.push_back(std::move(hiding));
    if (!rims) key.emplace_back("rims covered");
    // Rewritten meshes never rebuild: only new texts, new meshes or a new size do.
    if (new_meshes || resized || !text_key_ || *text_key_ != key) {
        if (auto r = rebuild(data, w, h, resized, frame); !r) {
            // New meshes may not be registered in the pass yet: the next frame rebuilds.
            text_key_.reset();
            return r;
        }
        text_key_ = std::move(key);
    }
    if (!pass_) return tl::unexpected(std::string("Apex mesh missing"));
    pass_->set_instance_overrides(live_overrides(pass_->scene(), data));
    return run(*engine_, *pass_, target, time, frame);
}

}  // namespace kelvo::apex_instruments

namespace kelvo::apex_chronograph {

using apex_instruments::ApexAssets;
using apex_instruments::ApexOutput;
using apex_instruments::output_extent;
namespace fs = std::filesystem;

ApexChronographRenderer::ApexChronographRenderer(ApexOutput output, std::unique_ptr<assets::GltfCache> cache, ApexAssets assets,
                                                 std::unique_ptr<KelvoEngine> engine)
    : output_(output), cache_(std::move(cache)), assets_(std::move(assets)), engine_(std::move(engine)) {}

tl::expected<std::unique_ptr<ApexChronographRenderer>, std::string> ApexChronographRenderer::create(const fs::path& asset_root,
                                                                                                    ApexOutput output) {
    const fs::path folder = asset_root / "gltf" / "apex_chronograph";
    auto cache = std::make_unique<assets::GltfCache>(asset_root);
    auto loaded = apex_instruments::load_assets(
        *cache, folder / "ApexChronograph.glb", "apex_chronograph", folder / "ApexStudio.hdr", folder / "ApexOcclusion.png",
        {"load Apex Chronograph: ", "load Apex studio environment: ", "build Apex studio environment: ", "apex_occlusion"});
    if (!loaded) return tl::unexpected(loaded.error());
    auto engine = KelvoEngine::create(output.color_format);
    if (!engine) return tl::unexpected(engine.error().message);
    return std::unique_ptr<ApexChronographRenderer>(
        new ApexChronographRenderer(output, std::move(cache), std::move(*loaded), std::move(*engine)));
}

tl::expected<void, std::string> ApexChronographRenderer::rebuild(const Key& key, float maximum, const FrameTarget& frame) {
    auto camera = apex_instruments::apex_camera(4.45f, 4.45f, key.width, key.height);
    auto scenes = apex_instruments::model_scenes(assets_, "apex_chronograph", std::move(camera));
    if (!scenes) return tl::unexpected(scenes.error());
    auto& [model, scene] = *scenes;
    needle_ = needle_entries(scene);
    if (needle_.empty()) return tl::unexpected(std::string("Apex asset has no Needle node"));
    scene.lights = apex_instruments::apex_lights(0.88f, 2.5f);
    // The camera shows max(4.45 / aspect, 4.45) model units top to bottom.
    const float shown = 4.45f * std::max(static_cast<float>(key.height) / static_cast<float>(std::max(key.width, 1u)), 1.0f);
    if (auto t =
            place_dial_text(scene, model, key.speed, key.unit, maximum, apex_instruments::kGlyphMargin * key.least_share * shown,
                            key.file_pixel * shown);
        !t)
        return t;
    if (auto v = scene.validate(); !v) return tl::unexpected(v.error().to_string());

    if (pass_ && pass_width_ == key.width && pass_height_ == key.height) {
        pass_->set_scene(std::move(scene));
        engine_->invalidate();
        if (auto p = apex_instruments::prepare(*engine_, *pass_, frame); !p) {
            key_.reset();
            return p;
        }
    } else {
        auto pass = apex_instruments::new_pass(std::move(scene), output_, key.width, key.height, assets_);
        auto engine = KelvoEngine::create(output_.color_format);
        if (!engine) return tl::unexpected(engine.error().message);
        if (auto p = apex_instruments::prepare(**engine, *pass, frame); !p) return p;
        pass_ = std::move(pass);
        engine_ = std::move(*engine);
        pass_width_ = key.width;
        pass_height_ = key.height;
    }
    ++rebuilds_;
    return {};
}

tl::expected<void, std::string> ApexChronographRenderer::render_frame(const TargetView& target, const FrameTime& time,
                                                                      const FrameTarget& frame, const ApexFrame& data) {
    const float M = effective_maximum(data.maximum);
    Key key{speed_text(data.speed),
            data.unit,
            std::bit_cast<std::uint32_t>(M),
            output_extent(frame.resolution[0]),
            output_extent(frame.resolution[1]),
            least_share_,
            file_pixel_share_,
            corvanta::text_probe::hiding(),
            apex_instruments::rims_covered()};
    if (!key_ || !(*key_ == key)) {
        if (auto r = rebuild(key, M, frame); !r) return r;
        key_ = std::move(key);
    }
    if (!pass_) return tl::unexpected(std::string("Apex mesh missing"));
    pass_->set_instance_overrides(render::chronograph_needle_overrides(needle_, data.speed, data.maximum));
    return apex_instruments::run(*engine_, *pass_, target, time, frame);
}

}  // namespace kelvo::apex_chronograph
