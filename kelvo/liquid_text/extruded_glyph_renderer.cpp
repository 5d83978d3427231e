/*
 * Draws a line of text as solid 3-D glyphs, block digits, voxels or a single primitive, into a
 * colour and a velocity target. Call prepare and then encode for each frame, with the same text:
 * prepare lays out the text, fills one instance record for each drawn item and uploads the
 * uniforms, and encode draws those records in up to three passes, followed by particles. A
 * record's index is the link between the two, as it becomes the base instance of the draw. Meshes
 * come from caches filled in create and refilled when the extrusion changes, and a character
 * without a mesh is skipped.
 */
#include "kelvo/liquid_text/extruded_glyph_renderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <epoxy/gl.h>
#include <fstream>
#include <ft2build.h>
#include <iterator>
#include FT_FREETYPE_H

#include "core/log.h"
#include "core/numeric.h"
#include "kelvo/assets/asset_root.h"
#include "kelvo/liquid_text/glyph_shader.h"
#include "kelvo/liquid_text/matcap.h"
#include "kelvo/text/glyph_extrude.h"
#include "kelvo/text/mesh_primitives.h"

namespace kelvo::liquid_text {

using corvanta::fail;
using corvanta::Result;
using corvanta::Status;
namespace gpu = corvanta::gpu;
namespace kt = kelvo::text;

namespace {

constexpr const char* kLog = "corvanta::kelvo";

// Views the elements without copying, so the data has to outlive the span. The count is in
// elements: four floats give 16 bytes.
template <typename T>
std::span<const std::uint8_t> bytes_of(const T* data, std::size_t count) {
    return {reinterpret_cast<const std::uint8_t*>(data), count * sizeof(T)};
}

// Reads the whole file into memory. An empty file gives an empty vector, not an error, and is then
// turned down by the font parser.
Result<std::vector<std::uint8_t>> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(std::strerror(errno));
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return fail("read error");
    return bytes;
}

// Blends of the shaded passes: premultiplied "over" on colour, velocity written as is.
void set_pass_blend() {
    // The result is source + destination * (1 - alpha). A premultiplied 0.3 with alpha 0.5 over
    // 0.8 gives 0.3 + 0.4 = 0.7.
    const gpu::BlendState premultiplied{{gpu::BlendFactor::One, gpu::BlendFactor::OneMinusSrcAlpha},
                                        {gpu::BlendFactor::One, gpu::BlendFactor::OneMinusSrcAlpha}};
    gpu::set_blend(0, &premultiplied);
    // Mixing two velocities would give a motion that belongs to neither surface.
    gpu::set_blend(1, nullptr);
}

}  // namespace

// Owns a FreeType library and one face in it. FreeType reads a memory face straight from the
// caller's bytes, so the byte vector has to stay alive and unmoved as long as this object does.
struct ExtrudedGlyphRenderer::Font {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Font() {
        // The face goes first, because closing the library also destroys the faces it still holds.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    static Result<std::unique_ptr<Font>> parse(const std::vector<std::uint8_t>& bytes) {
        auto f = std::make_unique<Font>();
        if (const FT_Error e = FT_Init_FreeType(&f->library); e != 0) return fail("FreeType error " + std::to_string(e));
        if (const FT_Error e = FT_New_Memory_Face(f->library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &f->face);
            e != 0) {
            // Makes sure the destructor doesn't free a face that was never opened.
            f->face = nullptr;
            return fail("FreeType error " + std::to_string(e) + " (not a font file)");
        }
        return f;
    }
};

// Returns a copy with the three colour channels raised to 2.2, so 0.5 becomes about 0.218. The
// settings keep their own value, which lets prepare call this each frame without the curve
// building up. Values above 1 are kept and grow: 2 becomes about 4.6.
kt::MaterialParams material_for_upload(const kt::MaterialParams& m) {
    kt::MaterialParams out = m;
    for (int i = 0; i < 3; ++i) {
        // The NaN test is needed because std::max(NaN, 0) returns the NaN. Negative values are cut
        // to 0, as pow gives NaN for a negative base with this exponent.
        const float c = std::isnan(m.base_color[i]) ? 0.0f : std::max(m.base_color[i], 0.0f);
        out.base_color[i] = std::pow(c, 2.2f);
    }
    return out;
}

// Picks the optional passes; the main pass is not listed because encode draws it regardless. An
// offset of 0.001 or less on both axes counts as no shadow, and a glass material gets no outline
// whatever its width.
PassPlan plan_passes(const ExtrudedGlyphSettings& s) {
    PassPlan p;
    p.shadow = std::abs(s.shadow_offset[0]) > 0.001f || std::abs(s.shadow_offset[1]) > 0.001f;
    p.outline = s.outline_width > 0.0f && (s.material.flags() & kt::FLAG_GLASS) == 0;
    return p;
}

// Sorts the triangle centroids into a grid over the glyph's x and y extent and puts four cubes in
// depth at each cell that was hit. With 10 columns, a width of 0.5 gives cells of 0.05, and a
// height of 0.72 then needs ceil(14.4) = 15 rows. No centroids give no cubes.
VoxelCells voxel_cells(const std::vector<kt::Vec3>& centroids, std::uint32_t columns, float extrusion_em) {
    VoxelCells out;
    if (centroids.empty()) return out;
    // Zero columns would divide by zero below.
    columns = std::max(columns, 1u);
    float x0 = centroids[0].x, x1 = x0, y0 = centroids[0].y, y1 = y0;
    for (const auto& c : centroids) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    // The floor of 0.01 keeps the cell above zero when the centroids share one x.
    const float cell = std::max(x1 - x0, 0.01f) / static_cast<float>(columns);
    // A narrow, tall glyph can ask for very many rows, so the float is converted with saturation.
    // At least one row is kept.
    const auto rows = std::max(corvanta::saturating_cast<std::uint32_t>(std::ceil(std::max(y1 - y0, 0.01f) / cell)), 1u);
    std::vector<bool> marked(static_cast<std::size_t>(rows) * columns, false);
    for (const auto& c : centroids) {
        // The rightmost centroid lands exactly on the column count, one past the end; the clamp
        // puts it in the last column. With 10 columns, 10 becomes 9.
        const auto col =
            static_cast<std::uint32_t>(std::clamp(std::floor((c.x - x0) / cell), 0.0f, static_cast<float>(columns - 1)));
        const auto row =
            static_cast<std::uint32_t>(std::clamp(std::floor((c.y - y0) / cell), 0.0f, static_cast<float>(rows - 1)));
        // Many centroids can fall in one cell. Marking it first means its cubes are added once.
        marked[static_cast<std::size_t>(row) * columns + col] = true;
    }
    out.cell = cell;
    for (std::uint32_t row = 0; row < rows; ++row)
        for (std::uint32_t col = 0; col < columns; ++col) {
            if (!marked[static_cast<std::size_t>(row) * columns + col]) continue;
            // The four layers sit at -0.375, -0.125, 0.125 and 0.375 of the extrusion, evenly
            // spaced about z = 0.
            for (int k = 0; k < 4; ++k)
                out.centres.push_back({x0 + (static_cast<float>(col) + 0.5f) * cell, y0 + (static_cast<float>(row) + 0.5f) * cell,
                                       extrusion_em * (0.25f * (static_cast<float>(k) + 0.5f) - 0.5f)});
        }
    return out;
}

// Gives each triangle a random offset, spin and distance for the shatter effect. The generator
// state is the caller's and moves on by seven draws a triangle, so the same state and centroids
// give the same flights.
std::vector<TriangleFlight> triangle_flights(const std::vector<kt::Vec3>& centroids, std::uint32_t& state) {
    std::vector<TriangleFlight> out;
    if (centroids.empty()) return out;
    float mx = 0, my = 0;
    for (const auto& c : centroids) mx += c.x, my += c.y;
    mx /= static_cast<float>(centroids.size()), my /= static_cast<float>(centroids.size());
    // Half the larger extent as measured from the mean, kept at 0.01 or more so that the divisions
    // below stay finite.
    float m = 0.01f;
    for (const auto& c : centroids) m = std::max({m, std::abs(c.x - mx), std::abs(c.y - my)});
    // Scales the 32-bit state by 1 / 2^32, which gives a number from 0 to 1.
    auto draw = [&state] {
        state = kt::TextParticleSystem::xorshift(state);
        return static_cast<float>(state) * (1.0f / 4294967296.0f);
    };
    out.reserve(centroids.size());
    for (const auto& c : centroids) {
        float r[7];
        for (float& v : r) v = draw();
        TriangleFlight f;
        f.speed = 0.5f + 0.5f * r[0];
        // The first term pushes outwards from the mean and the second scatters by up to 0.15
        // either way. The extra -0.2 on y makes the pieces sag: one at the mean with a middle draw
        // moves by (0, -0.2).
        f.offset = {(c.x - mx) / m * f.speed + 0.3f * (r[1] - 0.5f), (c.y - my) / m * f.speed + 0.3f * (r[2] - 0.5f) - 0.2f,
                    0.2f * (r[3] - 0.5f)};
        // Radians, up to 3 either way on each axis.
        f.angles = {6.0f * (r[4] - 0.5f), 6.0f * (r[5] - 0.5f), 6.0f * (r[6] - 0.5f)};
        // The divisor is the largest reach on a single axis, so a corner piece can go past 1, up
        // to about 1.41.
        f.distance = std::sqrt((c.x - mx) * (c.x - mx) + (c.y - my) * (c.y - my)) / m;
        out.push_back(f);
    }
    return out;
}

// Defined here because destroying the font pointer needs the complete Font type.
ExtrudedGlyphRenderer::~ExtrudedGlyphRenderer() = default;

// Builds everything the frames need, and the first hard failure destroys what was made so far. A
// missing asset root is survivable when the caller supplies a fallback font; without one it is an
// error.
Result<std::unique_ptr<ExtrudedGlyphRenderer>> ExtrudedGlyphRenderer::create(
    gpu::TextureFormat colour_format, std::uint32_t width, std::uint32_t height, float extrusion_em, float tilt_degrees,
    const kelvo::environment::EnvironmentMap& environment, const AreaLighting& lighting,
    std::optional<FontFallback> font_fallback) {
    (void)colour_format;  // blending and the shader do not depend on it
    std::unique_ptr<ExtrudedGlyphRenderer> r(new ExtrudedGlyphRenderer());
    auto root = kelvo::assets::resolve_asset_root();
    // Kept back instead of returned at once, since the fallback font may still save the call.
    std::string font_error;
    if (root) {
        const auto font_path = root->path / "fonts" / "Inter-Bold.ttf";
        r->font_path_ = font_path.string();
        if (auto bytes = read_file(font_path))
            r->font_bytes_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
        else
            font_error = "read " + r->font_path_ + ": " + bytes.error().message;
    } else {
        font_error = std::string("resolve Kelvo assets for font '") + DEFAULT_FONT_KEY + "': " + root.error().to_string();
    }
    if (!r->font_bytes_) {
        // The fallback is used when the asset font could not be read. A file that reads but
        // doesn't parse still ends the call with an error.
        if (!font_fallback || !font_fallback->bytes) return fail(font_error);
        r->font_bytes_ = font_fallback->bytes;
        r->font_path_ = font_fallback->name;
    }
    auto font = Font::parse(*r->font_bytes_);
    if (!font) return fail("parse " + r->font_path_ + ": " + font.error().message);
    r->font_ = std::move(*font);
    r->extrusion_em_ = extrusion_em;

    // A character whose mesh fails is left out with a warning; layout and drawing look characters
    // up and pass over those they can't find. These first meshes use no inflation and a resolution
    // of 64, not the values in settings.
    for (const char c : kGlyphCharacters) {
        auto mesh = kt::build_glyph_gpu_mesh(r->font_->face, static_cast<char32_t>(c), extrusion_em, 0.0f, 64);
        if (!mesh) {
            corvanta::log::warn(kLog, "liquid_text mesh3d: skipping '{}': {}", c, mesh.error().message);
            continue;
        }
        r->glyph_cache_.emplace(static_cast<char32_t>(c), std::move(*mesh));
    }
    if (r->glyph_cache_.empty()) return fail("no glyph meshes built");
    auto digits = kt::build_block_digit_meshes(extrusion_em);
    if (!digits) return tl::unexpected(digits.error());
    for (auto& [c, m] : *digits) r->block_digit_cache_.emplace(static_cast<char32_t>(c), std::move(m));

    // Both uniform buffers start without data and are filled by prepare, which is one reason it
    // has to run before encode.
    auto globals =
        gpu::Buffer::create(sizeof(SceneGlobals), {}, gpu::BufferUsage::Dynamic, "liquid_text::extruded_glyphs::scene_globals");
    if (!globals) return tl::unexpected(globals.error());
    auto material =
        gpu::Buffer::create(sizeof(kt::MaterialParams), {}, gpu::BufferUsage::Dynamic, "liquid_text::extruded_glyphs::material");
    if (!material) return tl::unexpected(material.error());
    r->scene_globals_buffer_ = std::move(*globals);
    r->material_buffer_ = std::move(*material);

    auto matcap_root = kelvo::assets::resolve_asset_root();
    // Only the missing root is forgiven. When there is a root, each matcap file has to load.
    if (!matcap_root && !font_fallback)
        return fail("resolve Kelvo assets for text 3D matcaps: " + matcap_root.error().to_string());
    const char* names[3] = {"chrome.png", "gold.png", "mercury.png"};
    for (int i = 0; i < 3; ++i) {
        if (!matcap_root) {
            // No asset root: a neutral grey stands in for the matcap.
            auto tex = gpu::Texture::create_2d(1, 1, gpu::TextureFormat::Rgba8Srgb, "liquid_text::extruded_glyphs::matcap");
            if (!tex) return tl::unexpected(tex.error());
            const std::uint8_t grey[4] = {160, 160, 160, 255};
            if (auto st = tex->upload(grey); !st) return tl::unexpected(st.error());
            r->matcaps_[static_cast<std::size_t>(i)] = std::move(*tex);
            continue;
        }
        auto tex = load_matcap(matcap_root->path / "matcaps" / names[i]);
        if (!tex) return tl::unexpected(tex.error());
        r->matcaps_[static_cast<std::size_t>(i)] = std::move(*tex);
    }
    auto ms = gpu::Sampler::create(gpu::Filter::Linear, gpu::Wrap::ClampToEdge);
    auto ss = gpu::Sampler::create(gpu::Filter::Linear, gpu::Wrap::ClampToEdge);
    if (!ms) return tl::unexpected(ms.error());
    if (!ss) return tl::unexpected(ss.error());
    r->matcap_sampler_ = std::move(*ms);
    r->scene_sampler_ = std::move(*ss);

    auto instances =
        gpu::Buffer::create(8 * sizeof(GlyphInstance), {}, gpu::BufferUsage::Dynamic, "liquid_text::extruded_glyphs::instances");
    if (!instances) return tl::unexpected(instances.error());
    r->instances_ = std::move(*instances);
    // Has to match the size of the buffer just made, because upload_records compares against it to
    // decide when to grow.
    r->capacity_ = 8;

    // One opaque black pixel, bound in encode when no scene texture has been set, so that texture
    // unit is never left empty.
    auto fallback = gpu::Texture::create_2d(1, 1, gpu::TextureFormat::Rgba8Srgb, "liquid_text::extruded_glyphs::scene_fallback");
    if (!fallback) return tl::unexpected(fallback.error());
    const std::uint8_t black[4] = {0, 0, 0, 255};
    if (auto s = fallback->upload(black); !s) return tl::unexpected(s.error());
    r->scene_fallback_ = std::move(*fallback);

    auto program = gpu::Program::graphics("liquid_text::extruded_glyphs::shader", glyph_vertex_shader(), glyph_fragment_shader());
    if (!program) return tl::unexpected(program.error());
    r->program_ = std::move(*program);
    // Shares the vertex shader with the main program, so shadow and outline get their positions
    // from the same code as the text they belong to.
    auto flat =
        gpu::Program::graphics("liquid_text::extruded_glyphs::flat_shader", glyph_vertex_shader(), glyph_flat_fragment_shader());
    if (!flat) return tl::unexpected(flat.error());
    r->flat_program_ = std::move(*flat);
    r->environment_ = environment;
    r->lighting_ = lighting;
    // Checked once here because encode dereferences these pointers on each frame without a test.
    if (!r->environment_.view || !r->environment_.sampler) return fail("liquid_text: the environment map has no cube view");
    if (!r->lighting_.ltc1 || !r->lighting_.ltc2 || !r->lighting_.sampler || !r->lighting_.uniform_buffer)
        return fail("liquid_text: the area lighting is incomplete");

    auto vao = gpu::VertexArray::create("liquid_text::extruded_glyphs::vao");
    if (!vao) return tl::unexpected(vao.error());
    r->vao_ = std::move(*vao);
    // Binding 0 is the mesh vertex and binding 1 the instance record. The offsets repeat the
    // layouts of GlyphVertex and GlyphInstance by hand, so a change to either struct has to be
    // made here and in the vertex shader as well.
    r->vao_.attribute(0, 0, 3, 0);
    r->vao_.attribute(1, 0, 3, 12);
    r->vao_.attribute(7, 0, 2, 24);
    r->vao_.attribute(8, 0, 4, 32);
    // A 4 x 4 matrix takes four attribute locations, one for each column of 16 bytes. This one
    // fills bytes 0 to 63, the next attribute starts at 64 and the second matrix at 80.
    for (std::uint32_t k = 0; k < 4; ++k) r->vao_.attribute(2 + k, 1, 4, 16 * k);
    r->vao_.attribute(6, 1, 4, 64);
    for (std::uint32_t k = 0; k < 4; ++k) r->vao_.attribute(9 + k, 1, 4, 80 + 16 * k);
    r->vao_.buffer(1, r->instances_, sizeof(GlyphInstance), true);

    if (auto s = r->create_depth_target(width, height); !s) return tl::unexpected(s.error());
    auto particles = TextParticles::create();
    if (!particles) return tl::unexpected(particles.error());
    r->particles_ = std::make_unique<TextParticles>(std::move(*particles));
    r->settings.tilt_degrees = tilt_degrees;
    return r;
}

// On failure the old texture and its size stay in place, so the next prepare sees the mismatch and
// tries again.
Status ExtrudedGlyphRenderer::create_depth_target(std::uint32_t width, std::uint32_t height) {
    auto depth = gpu::Texture::create_2d(std::max(width, 1u), std::max(height, 1u), gpu::TextureFormat::Depth32F,
                                         "liquid_text::extruded_glyphs::depth");
    if (!depth) return tl::unexpected(depth.error());
    depth_ = std::move(*depth);
    // Stores the size as asked for, not as raised to 1. With the raised size, a zero width would
    // look like a resize in prepare on each frame.
    depth_width_ = width, depth_height_ = height;
    return {};
}

// Limits the depth to 0.08 to 1.5 em and rebuilds both mesh caches. Returns whether the value
// changed, which is true even when a rebuild failed and older meshes stay in use.
bool ExtrudedGlyphRenderer::set_extrusion_em(float em) {
    // NaN needs its own case, because clamp would pass it through and each comparison after it
    // would be false.
    em = std::isnan(em) ? 0.08f : std::clamp(em, 0.08f, 1.5f);
    // Skips the costly rebuild for changes too small to see, such as float noise from a slider.
    if (std::abs(em - extrusion_em_) < 1e-4f) return false;
    // Set before the rebuild, which reads the depth from this member.
    extrusion_em_ = em;
    rebuild_glyph_cache();
    auto digits = kt::build_block_digit_meshes(em);
    if (!digits) {
        corvanta::log::warn(kLog, "extruded_glyphs set_extrusion_em: block digit cache rebuild failed: {}",
                            digits.error().message);
    } else {
        // Cleared only after the new digits exist, so a failed build leaves the old ones drawable.
        block_digit_cache_.clear();
        for (auto& [c, m] : *digits) block_digit_cache_.emplace(static_cast<char32_t>(c), std::move(m));
    }
    return true;
}

// Builds the glyphs again with the current extrusion, inflation and resolution. A change to those
// last two settings shows after this has run.
void ExtrudedGlyphRenderer::rebuild_glyph_cache() {
    auto font = Font::parse(*font_bytes_);
    if (!font) {
        corvanta::log::warn(kLog, "liquid_text rebuild_glyph_cache: face parse failed: {}", font.error().message);
        return;
    }
    // Built to one side, so that a parse failure or an empty result leaves the working cache
    // untouched.
    std::map<char32_t, kt::GlyphMesh> fresh;
    for (const char c : kGlyphCharacters) {
        auto mesh = kt::build_glyph_gpu_mesh((*font)->face, static_cast<char32_t>(c), extrusion_em_, settings.inflation,
                                             settings.sdf_resolution);
        if (!mesh) {
            corvanta::log::warn(kLog, "liquid_text rebuild_glyph_cache: skip '{}': {}", c, mesh.error().message);
            continue;
        }
        fresh.emplace(static_cast<char32_t>(c), std::move(*mesh));
    }
    if (fresh.empty()) return;
    glyph_cache_ = std::move(fresh);
    font_ = std::move(*font);
    // Cubes follow the glyphs they were taken from.
    voxel_counts_.clear();
    voxel_cube_.reset();
}

// Switches what is drawn and uploads the mesh of the three primitive modes. Asking for the current
// mode does nothing. If the upload fails, the new mode stays set without a primitive and draw_text
// draws nothing for it.
void ExtrudedGlyphRenderer::set_mode(ExtrudedTextMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    std::optional<kt::PrimitiveMesh> mesh;
    if (mode == ExtrudedTextMode::Box)
        mesh = kt::box_mesh(0.6f, 0.8f, 0.4f);
    else if (mode == ExtrudedTextMode::Sphere)
        mesh = kt::sphere_mesh(0.4f, 16, 32);
    else if (mode == ExtrudedTextMode::Cylinder)
        mesh = kt::cylinder_mesh(0.3f, 0.8f, 24);
    // Dropped before the early return, so the buffers of an earlier shape don't stay around in the
    // text modes.
    primitive_.reset();
    if (!mesh) return;
    auto vb = gpu::Buffer::create(mesh->vertices.size() * sizeof(kt::GlyphVertex),
                                  bytes_of(mesh->vertices.data(), mesh->vertices.size()), gpu::BufferUsage::Static,
                                  "liquid_text::extruded_glyphs::prim_vbuf");
    // Four bytes an index, which matches the GL_UNSIGNED_INT that draw_mesh passes.
    auto ib = gpu::Buffer::create(mesh->indices.size() * 4, bytes_of(mesh->indices.data(), mesh->indices.size()),
                                  gpu::BufferUsage::Static, "liquid_text::extruded_glyphs::prim_ibuf");
    if (!vb || !ib) {
        corvanta::log::warn(kLog, "extruded_glyphs set_mode: primitive upload failed: {}",
                            !vb ? vb.error().message : ib.error().message);
        return;
    }
    primitive_ = PrimitiveMesh{std::move(*vb), std::move(*ib), static_cast<std::uint32_t>(mesh->indices.size())};
    ++primitive_builds_;
}

// Half-way between ascender and descender, in em; it is used to centre the line vertically. The
// descender is normally negative: 1900 and -500 with 2000 units give 0.5 * 1400 / 2000 = 0.35.
// Without a scalable face there is no value and the callers use their own default.
std::optional<float> ExtrudedGlyphRenderer::font_middle() const {
    if (!font_ || !font_->face || font_->face->units_per_EM == 0) return std::nullopt;
    const float em = static_cast<float>(font_->face->units_per_EM);
    return 0.5f * (static_cast<float>(font_->face->ascender) + static_cast<float>(font_->face->descender)) / em;
}

// Copies the records to the instance buffer and replaces the buffer when it is too small for the
// need or below the mode's minimum. Sizes are powers of two: a need of 9 with a minimum of 8 gives
// 16, and a need of 5 with a minimum of 256 gives 256. It doesn't shrink.
void ExtrudedGlyphRenderer::upload_records(const std::vector<GlyphInstance>& records, std::size_t need, std::size_t minimum) {
    const char* label = mode_ == ExtrudedTextMode::BlockDigits ? "liquid_text::extruded_glyphs::block_digit_instances"
                        : mode_ == ExtrudedTextMode::Voxels    ? "liquid_text::extruded_glyphs::voxel_instances"
                                                               : "liquid_text::extruded_glyphs::instances";
    // The estimate from the caller may fall short, and the update below must not write past the
    // end.
    need = std::max(need, records.size());
    if (need > capacity_ || capacity_ < minimum) {
        const std::size_t cap = std::max(std::bit_ceil(std::max<std::size_t>(need, 1)), minimum);
        auto buffer = gpu::Buffer::create(cap * sizeof(GlyphInstance), {}, gpu::BufferUsage::Dynamic, label);
        if (!buffer) {
            corvanta::log::warn(kLog, "extruded_glyphs: instance buffer of {} records failed: {}", cap, buffer.error().message);
            // Without a buffer there must be no records to draw. The parameter may refer to this
            // same vector, so nothing may read it after the clear.
            records_.clear();
            return;
        }
        instances_ = std::move(*buffer);
        capacity_ = cap;
        // The vertex array still refers to the old buffer, so the new one has to be attached.
        vao_.buffer(1, instances_, sizeof(GlyphInstance), true);
    }
    if (!records.empty()) instances_.update(0, bytes_of(records.data(), records.size()));
}

// Cuts each new character into cubes, makes the shared cube mesh and lays the cubes out. Cells are
// cached by character, so a change of voxel_columns or extrusion reaches a character after
// rebuild_glyph_cache has cleared the cache.
void ExtrudedGlyphRenderer::prepare_voxels(const std::vector<char32_t>& text, const Mat3& tilt) {
    for (const char32_t c : text) {
        if (voxel_counts_.contains(c)) continue;
        const auto it = glyph_cache_.find(c);
        if (it == glyph_cache_.end()) continue;
        voxel_counts_.emplace(c, voxel_cells(it->second.split.centroids, settings.voxel_columns, extrusion_em_));
    }
    if (!voxel_cube_) {
        // One mesh serves the whole text, so its size comes from the first cached character, or is
        // 0.05 when none could be cut.
        const float size = voxel_counts_.empty() ? 0.05f : voxel_counts_.begin()->second.cell;
        const auto mesh = kt::box_mesh(size, size, size);
        auto vb = gpu::Buffer::create(mesh.vertices.size() * sizeof(kt::GlyphVertex),
                                      bytes_of(mesh.vertices.data(), mesh.vertices.size()), gpu::BufferUsage::Static,
                                      "liquid_text::extruded_glyphs::prim_vbuf");
        auto ib = gpu::Buffer::create(mesh.indices.size() * 4, bytes_of(mesh.indices.data(), mesh.indices.size()),
                                      gpu::BufferUsage::Static, "liquid_text::extruded_glyphs::prim_ibuf");
        if (vb && ib)
            voxel_cube_ = PrimitiveMesh{std::move(*vb), std::move(*ib), static_cast<std::uint32_t>(mesh.indices.size())};
    }
    // Holds pointers into voxel_counts_, which is safe to do because nothing is added to that map
    // between here and the layout call.
    std::vector<std::pair<float, const std::vector<std::array<float, 3>>*>> cubes;
    float total = 0.0f;
    for (const char32_t c : text) {
        const auto g = glyph_cache_.find(c);
        // Added before the test for cubes, so that a glyph without any still takes up its width.
        if (g != glyph_cache_.end()) total += g->second.advance;
        const auto v = voxel_counts_.find(c);
        if (v == voxel_counts_.end() || g == glyph_cache_.end()) continue;
        cubes.emplace_back(g->second.advance, &v->second.centres);
    }
    const auto middle = font_middle();
    // The fallback 0.49 is 1.4 * 0.35, the same 0.35 the other modes use when the font gives no
    // middle.
    records_ = layout_.layout_voxels(cubes, total, middle ? 1.4f * *middle : 0.49f, tilt);
    upload_records(records_, records_.size(), 256);
}

namespace {

// Rz * Ry * Rx of the three angles, column-major.
Mat3 euler(const std::array<float, 3>& a) {
    // Zero angles give the identity, so a piece at rest keeps exactly the tilt of the line.
    const float cx = std::cos(a[0]), sx = std::sin(a[0]), cy = std::cos(a[1]), sy = std::sin(a[1]);
    const float cz = std::cos(a[2]), sz = std::sin(a[2]);
    return {cz * cy,
            sz * cy,
            -sy,
            cz * sy * sx - sz * cx,
            sz * sy * sx + cz * cx,
            cy * sx,
            cz * sy * cx + sz * sx,
            sz * sy * cx - cz * sx,
            cy * cx};
}

// The product applies b first and then a. Element (row, c) is at index c * 3 + row in all three
// matrices.
Mat3 mul3(const Mat3& a, const Mat3& b) {
    Mat3 r{};
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            r[c * 3 + row] = a[row] * b[c * 3] + a[3 + row] * b[c * 3 + 1] + a[6 + row] * b[c * 3 + 2];
    return r;
}

}  // namespace

// Makes one record and one draw command for each triangle of the text, moved along its flight by
// the state of its character. It reads the scale and total advance from the layout, so layout_line
// has to run first. The animation state belongs to the position in the text, not to the character.
void ExtrudedGlyphRenderer::prepare_shatter(const std::vector<char32_t>& text, float time, const Mat3& tilt) {
    // Grows but doesn't shrink, so positions that come back after a shorter text keep their
    // flights and timing.
    if (shatter_.size() < text.size()) shatter_.resize(text.size());
    const float scale = layout_.scale();
    // Centres the line: a total advance of 2 at scale 0.3 starts at -0.3.
    const float x0 = -0.5f * layout_.total_advance() * scale;
    const float base_y = -font_middle().value_or(0.35f) * scale;
    // Last frame's records supply the previous matrices for the velocity target. They are matched
    // by index.
    const auto previous = std::move(tri_records_);
    tri_records_.clear();
    tri_slices_.clear();
    float pen = 0.0f;
    for (std::size_t l = 0; l < text.size(); ++l) {
        const auto it = glyph_cache_.find(text[l]);
        if (it == glyph_cache_.end()) continue;
        const auto& split = it->second.split;
        auto& st = shatter_[l];
        if (!st.has_flights && split.triangle_count > 0) {
            // Moves the random state in settings on, so the next position gets different flights.
            st.flights = triangle_flights(split.centroids, settings.shatter_random_state);
            st.has_flights = true;
            if (settings.shatter_trigger == 1) st.state = 1, st.start = time, st.duration = settings.shatter_duration;
        }
        // The extra fifth holds the end pose for a moment: a duration of 2 seconds ends 2.4
        // seconds after the start. After that the glyph is drawn whole.
        if (st.state != 0 && time - st.start >= 1.2f * st.duration) st.state = 0;
        const float x = x0 + pen * scale;
        // Advanced before the skip below, so a space without triangles still leaves its gap.
        pen += it->second.advance;
        if (split.triangle_count == 0) continue;
        tri_slices_.push_back({text[l], static_cast<std::uint32_t>(tri_records_.size()), split.triangle_count});
        for (std::uint32_t i = 0; i < split.triangle_count; ++i) {
            // The list may be shorter than the mesh after a position changes its character; the
            // remaining triangles take a default flight.
            const TriangleFlight f = i < st.flights.size() ? st.flights[i] : TriangleFlight{};
            float v = 0.0f;
            if (st.state != 0) {
                // State 1 plays inwards, so the far pieces go first and those near the middle
                // wait; the other states play outwards from the middle.
                const float w = st.state == 1 ? 1.0f - f.distance : f.distance;
                const float progress = st.duration > 0.0f ? std::clamp((time - st.start) / st.duration, 0.0f, 1.0f) : 1.0f;
                // Staggers the pieces by w. With w = 0 a piece moves from progress 0 to 2/3, and
                // with w = 1 from 1/3 to 1.
                const float u = std::clamp(progress * 1.5f - 0.5f * w, 0.0f, 1.0f);
                v = ease(settings.transitions.easing, u, 0);
                // v is 0 for a whole glyph and 1 for a scattered one, so state 1 has to run it
                // backwards.
                if (st.state == 1) v = 1.0f - v;
            }
            const Mat3 rot = mul3(tilt, euler({v * f.angles[0], v * f.angles[1], v * f.angles[2]}));
            // The centre turns with the tilt too, so a glyph at rest matches the one drawn whole.
            const auto& c = split.centroids[i];
            const float p[3] = {(c.x + v * f.offset[0]) * scale, (c.y + v * f.offset[1]) * scale,
                                (c.z + v * f.offset[2]) * scale};
            const float tx = tilt[0] * p[0] + tilt[3] * p[1] + tilt[6] * p[2];
            const float ty = tilt[1] * p[0] + tilt[4] * p[1] + tilt[7] * p[2];
            const float tz = tilt[2] * p[0] + tilt[5] * p[1] + tilt[8] * p[2];
            // The pen position is added after the tilt, so each glyph turns about its own origin
            // and the line itself stays level.
            const Mat4 model = place(rot, scale, tx + x, ty + base_y, tz);
            GlyphInstance g{};
            std::copy(model.begin(), model.end(), g.model);
            // Fades from 1 at rest to 0.2 when fully scattered.
            g.alpha_pad[0] = std::max(1.0f - 0.8f * v, 0.0f);
            const std::size_t index = tri_records_.size();
            // A triangle with no earlier record uses its own matrix, which gives it no motion of
            // its own in its first frame.
            const auto& prev = index < previous.size() ? previous[index].model : g.model;
            std::copy(prev, prev + 16, g.prev_model);
            tri_records_.push_back(g);
        }
    }
    if (tri_records_.size() > tri_capacity_) {
        const std::size_t cap = std::max<std::size_t>(std::bit_ceil(tri_records_.size()), 256);
        auto buffer = gpu::Buffer::create(cap * sizeof(GlyphInstance), {}, gpu::BufferUsage::Dynamic,
                                          "liquid_text::extruded_glyphs::tri_instances");
        // 16 bytes a command, four 32-bit values. It shares one capacity with the record buffer,
        // so both are replaced together or not at all.
        auto indirect = gpu::Buffer::create(cap * 16, {}, gpu::BufferUsage::Dynamic, "liquid_text::extruded_glyphs::tri_draws");
        if (!buffer || !indirect) {
            corvanta::log::warn(kLog, "extruded_glyphs: triangle instance buffer of {} records failed", cap);
            // Both lists are emptied, which makes draw_triangles skip the frame instead of reading
            // past the old buffers.
            tri_records_.clear();
            tri_slices_.clear();
            return;
        }
        tri_instances_ = std::move(*buffer);
        indirect_ = std::move(*indirect);
        tri_capacity_ = cap;
    }
    if (tri_records_.empty()) return;
    tri_instances_.update(0, bytes_of(tri_records_.data(), tri_records_.size()));
    // One draw command per triangle: three vertices of the split copy with that triangle's record.
    std::vector<std::uint32_t> commands;
    // The values are vertex count, instance count, first vertex and base instance. For triangle 2
    // of a slice that starts at record 100 they are 3, 1, 6 and 102; the first vertex restarts for
    // each slice because each glyph has its own vertex buffer.
    commands.reserve(tri_records_.size() * 4);
    for (const auto& slice : tri_slices_) {
        for (std::uint32_t i = 0; i < slice.triangles; ++i)
            commands.insert(commands.end(), {3u, 1u, 3u * i, slice.first_record + i});
    }
    indirect_.update(0, bytes_of(commands.data(), commands.size()));
}

// Draws the commands written by prepare_shatter, one multi-draw for each glyph. It borrows record
// binding 1 and has to give it back at the end.
void ExtrudedGlyphRenderer::draw_triangles() {
    if (tri_records_.empty()) return;
    vao_.buffer(1, tri_instances_, sizeof(GlyphInstance), true);
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, indirect_.id());
    for (const auto& slice : tri_slices_) {
        // A cache rebuilt since prepare may hold other meshes: draw only what the commands were made for.
        const auto it = glyph_cache_.find(slice.character);
        if (it == glyph_cache_.end() || it->second.split.triangle_count != slice.triangles) continue;
        const auto& mesh = it->second;
        vao_.buffer(0, mesh.split.vertex_buffer, sizeof(kt::GlyphVertex));
        // The shader gets the slice's first record as a uniform. The command offset below uses the
        // same number at 16 bytes each, so a slice at record 100 starts at byte 1600.
        glProgramUniform1f(active_program_, 0, static_cast<float>(slice.first_record));
        glMultiDrawArraysIndirect(GL_TRIANGLES,
                                  reinterpret_cast<const void*>(static_cast<std::uintptr_t>(slice.first_record) * 16),
                                  static_cast<GLsizei>(mesh.split.triangle_count), 0);
    }
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    // Later calls to draw_mesh read the normal records through this binding.
    vao_.buffer(1, instances_, sizeof(GlyphInstance), true);
}

// Steps the particle system, adds fire and fly-in particles and uploads the result. It needs the
// layout's scale and this frame's view_proj, so prepare calls it after both are ready.
void ExtrudedGlyphRenderer::prepare_particles(float time) {
    const bool fire = (settings.material.flags() & kt::FLAG_FIRE) != 0;
    // Read by encode, which leaves out the particle pass when neither effect is on.
    particles_drawn_ = fire || (settings.fly_in && !settings.fly_in_from.empty());
    auto& sys = particles_->system();
    const float step = std::clamp(time - std::floor(time), 0.016f, 0.033f);
    const float no_acceleration[3] = {0, 0, 0};
    // Runs before the new particles are added, so they are first shown where they were spawned.
    sys.simulate(step, no_acceleration);
    const float scale = layout_.scale();
    // 0.3 stands in for half the width until the layout has measured a line.
    const float half_width = layout_.layout_known() ? 0.5f * scale * layout_.total_advance() : 0.3f;
    if (fire) {
        const auto n40 = corvanta::saturating_cast<std::uint32_t>(std::floor(40.0 * static_cast<double>(time)));
        // Time is cut into 40 ticks a second and the even ones spawn. At 1.01 s the tick is 40 and
        // a particle is added; at 1.03 s it is 41 and none is.
        if (n40 % 2 == 0) {
            kt::TextParticleSpawn p;
            const float colour[4] = {1.0f, 0.8f, 0.3f, 0.7f}, colour2[4] = {0.8f, 0.15f, 0, 0};
            std::copy(colour, colour + 4, p.color);
            std::copy(colour2, colour2 + 4, p.color2);
            p.velocity[0] = 0, p.velocity[1] = 0.4f, p.velocity[2] = 0;
            p.spread[0] = 0.3f * half_width, p.spread[1] = 0.05f, p.spread[2] = 0;
            p.size = 0.06f, p.lifetime = 1.2f;
            // The sine of the running count spreads the flames over the width of the text without
            // a random source. They start half a text height down.
            const float origin[3] = {std::sin(0.137f * static_cast<float>(spawned_)) * half_width, -0.5f * scale, 0.0f};
            const auto before = sys.particles().size();
            sys.spawn(origin, 1, p);
            // Taken from the change in size, so a spawn that adds nothing doesn't move the count.
            spawned_ += static_cast<std::uint32_t>(sys.particles().size() - before);
        }
    }
    if (settings.fly_in && !settings.fly_in_from.empty() && !settings.fly_in_to.empty()) {
        // A zero duration would give 0 / 0 at the start time; the tiny value makes it a jump
        // instead.
        const float duration = settings.fly_in_duration > 0.0f ? settings.fly_in_duration : 1e-6f;
        // Runs to 1.3 because the points start up to 0.3 late. With 10 points the last one lags by
        // 0.27 and still reaches 1.
        const float p = std::clamp((time - settings.fly_in_start) / duration, 0.0f, 1.0f) * 1.3f;
        // Start and end points are paired by index, and unpaired ones are left out.
        const std::size_t count = std::min(settings.fly_in_from.size(), settings.fly_in_to.size());
        kt::TextParticleSpawn rec;
        const float c[4] = {0.9f, 0.9f, 1.0f, 0.8f};
        std::copy(c, c + 4, rec.color);
        std::copy(c, c + 4, rec.color2);
        // Each call spawns the whole set again at its new positions, so the short life of 0.05 s
        // removes the old ones within a few steps and leaves a short trail.
        rec.size = 0.015f, rec.lifetime = 0.05f;
        for (std::size_t i = 0; i < count; ++i) {
            const float t = std::clamp(p - 0.3f * static_cast<float>(i) / static_cast<float>(count), 0.0f, 1.0f);
            const float e = ease(settings.transitions.easing, t, 0);
            const auto& a = settings.fly_in_from[i];
            const auto& b = settings.fly_in_to[i];
            const float origin[3] = {a[0] + (b[0] - a[0]) * e, a[1] + (b[1] - a[1]) * e, a[2] + (b[2] - a[2]) * e};
            const auto before = sys.particles().size();
            sys.spawn(origin, 1, rec);
            spawned_ += static_cast<std::uint32_t>(sys.particles().size() - before);
        }
    }
    particles_->upload(globals_.view_proj);
}

// Does all the work of a frame that needs no render target: layout, records, uniforms and
// particles. The order matters, as the projection needs the layout's scale, the particles need the
// projection, and finish_frame has to come last.
void ExtrudedGlyphRenderer::prepare(std::uint32_t width, std::uint32_t height, std::string_view text_utf8, float time) {
    // A failed resize is logged and the earlier depth target stays in use.
    if (width != depth_width_ || height != depth_height_) {
        if (auto s = create_depth_target(width, height); !s)
            corvanta::log::warn(kLog, "extruded_glyphs: depth target {} x {} failed: {}", width, height, s.error().message);
    }
    // A zero width would make the projection divide by zero; it draws nothing either way.
    const float room = std::isfinite(settings.top_room) ? std::clamp(settings.top_room, 0.0f, 0.9f) : 0.0f;
    // The room at the top takes away usable height: 1600 x 1000 with a room of 0.2 gives 1600 /
    // 800 = 2. The limit of 0.9 keeps the divisor above zero.
    const float aspect = static_cast<float>(std::max(width, 1u)) / (static_cast<float>(std::max(height, 1u)) * (1.0f - room));
    const Mat3 tilt = tilt_rotation(settings.tilt_degrees);
    const auto text = decode_utf8(text_utf8);

    // Wraps a mesh cache as an advance lookup for the layout. It holds the cache by reference, so
    // it must not be kept beyond this call.
    auto advance_in = [](const std::map<char32_t, kt::GlyphMesh>& cache) {
        return [&cache](char32_t c) -> std::optional<float> {
            const auto it = cache.find(c);
            if (it == cache.end()) return std::nullopt;
            return it->second.advance;
        };
    };
    switch (mode_) {
        case ExtrudedTextMode::BlockDigits:
        case ExtrudedTextMode::Glyphs: {
            const bool block = mode_ == ExtrudedTextMode::BlockDigits;
            const auto& cache = block ? block_digit_cache_ : glyph_cache_;
            LineRules rules;
            rules.block_digits = block;
            rules.aspect = aspect;
            rules.font_middle = font_middle().value_or(0.35f);
            const std::size_t previous = layout_.previous_text().size();
            records_ = layout_.layout_line(text, time, tilt, advance_in(cache), rules, settings.transitions);
            std::size_t need = 0;
            if (block) {
                // Room for two records a character, old and new, plus four spare. A text of 5
                // after one of 8 needs 2 * 8 + 4 = 20, which upload_records rounds up to 32.
                need = 2 * std::max(text.size(), previous) + 4;
            } else {
                std::size_t with_glyph = 0;
                // Characters without a mesh draw nothing and are left out of the estimate.
                for (const char32_t c : text) with_glyph += cache.contains(c) ? 1 : 0;
                need = 2 * with_glyph + 4;
            }
            upload_records(records_, need, 8);
            // Has to follow layout_line, whose scale and total advance it reads.
            if (!block && settings.shatter) prepare_shatter(text, time, tilt);
            break;
        }
        case ExtrudedTextMode::Box:
        case ExtrudedTextMode::Sphere:
        case ExtrudedTextMode::Cylinder:
            records_ = layout_.layout_single(tilt);
            // A primitive ignores the text and takes a single record.
            upload_records(records_, 1, 8);
            break;
        case ExtrudedTextMode::Voxels: prepare_voxels(text, tilt); break;
    }

    const float scale = layout_.scale();
    // Twice the full depth of the text, with a floor of 0.04 so that very thin text still leaves
    // the projection some range. An extrusion of 0.2 at scale 0.5 gives 0.2.
    const float d = 4.0f * std::max(0.5f * extrusion_em_ * scale, 0.01f);
    Mat4 view_proj = text_projection(aspect, d);
    // Clip y of the frame below the room: the frame's top edge sits the room's height down.
    view_proj[5] *= 1.0f - room;
    // With a room of 0.2 the bottom edge stays put, -1 * 0.8 - 0.2 = -1, while the top edge moves
    // from 1 to 0.6.
    view_proj[13] = -room;
    std::copy(view_proj.begin(), view_proj.end(), globals_.view_proj);
    for (std::size_t i = 0; i < 8; ++i) std::copy(settings.lights[i].begin(), settings.lights[i].end(), globals_.lights[i]);
    const float anim[4] = {time, settings.wobble_amp, extrusion_em_ * scale, settings.outline_width};
    std::copy(anim, anim + 4, globals_.anim);
    const float absorption[4] = {0.6f, 0.3f, 0.15f, 2.0f};
    std::copy(absorption, absorption + 4, globals_.absorption);
    // The last slot is the pass flag. encode overwrites the whole vector before each pass.
    const float outline[4] = {settings.outline_color[0], settings.outline_color[1], settings.outline_color[2], 0.0f};
    std::copy(outline, outline + 4, globals_.outline);
    const float shadow[4] = {settings.shadow_offset[0], settings.shadow_offset[1], settings.shadow_opacity, 0.0f};
    std::copy(shadow, shadow + 4, globals_.shadow);
    const float ibl[4] = {settings.env_rotation, 0, 0, 0};
    std::copy(ibl, ibl + 4, globals_.ibl);
    // The first frame has no earlier matrix and uses its own, so the camera adds no motion. The
    // reference may point into the stored matrix, so it has to be copied out before the next lines
    // replace it.
    const Mat4& prev = prev_view_proj_ ? *prev_view_proj_ : view_proj;
    std::copy(prev.begin(), prev.end(), globals_.prev_view_proj);
    prev_view_proj_ = view_proj;
    scene_globals_buffer_.update(0, bytes_of(&globals_, 1));
    const auto material = material_for_upload(settings.material);
    material_buffer_.update(0, bytes_of(&material, 1));

    prepare_particles(time);
    // Hands this frame's records and text to the layout as the previous ones for the next frame.
    // Any earlier and the steps above would compare the frame with itself.
    layout_.finish_frame(records_, text);
}

// Draws a run of records with one mesh. The vertex array has to be bound and set_pass called
// beforehand, since the uniform goes to the active program.
void ExtrudedGlyphRenderer::draw_mesh(const gpu::Buffer& vertices, const gpu::Buffer& indices, std::uint32_t index_count,
                                      std::uint32_t first_record, std::uint32_t records) {
    if (index_count == 0 || records == 0) return;
    vao_.buffer(0, vertices, sizeof(kt::GlyphVertex));
    // The index buffer is part of the vertex array's state, so it is replaced for each mesh.
    glVertexArrayElementBuffer(vao_.id(), indices.id());
    glProgramUniform1f(active_program_, 0, static_cast<float>(first_record));
    // The base instance makes the record attributes start at first_record, so one buffer serves
    // the whole line.
    glDrawElementsInstancedBaseInstance(GL_TRIANGLES, static_cast<GLsizei>(index_count), GL_UNSIGNED_INT, nullptr,
                                        static_cast<GLsizei>(records), first_record);
}

// Draws the prepared geometry once with the current program. encode calls it for each pass, so it
// must not change the records.
void ExtrudedGlyphRenderer::draw_text(const std::vector<char32_t>& text) {
    switch (mode_) {
        case ExtrudedTextMode::Glyphs:
        case ExtrudedTextMode::BlockDigits: {
            // The shattered triangles take the place of the whole glyphs; drawing both would show
            // each glyph twice.
            if (mode_ == ExtrudedTextMode::Glyphs && settings.shatter) {
                draw_triangles();
                break;
            }
            const auto& cache = mode_ == ExtrudedTextMode::BlockDigits ? block_digit_cache_ : glyph_cache_;
            const auto& drawn = layout_.drawn();
            // Entry i of the drawn list belongs to record i. The second bound covers a failed
            // upload, which leaves the records empty.
            for (std::size_t i = 0; i < drawn.size() && i < records_.size(); ++i) {
                const auto it = cache.find(drawn[i]);
                if (it == cache.end()) continue;
                draw_mesh(it->second.vertex_buffer, it->second.index_buffer, it->second.index_count,
                          static_cast<std::uint32_t>(i), 1);
            }
            break;
        }
        case ExtrudedTextMode::Box:
        case ExtrudedTextMode::Sphere:
        case ExtrudedTextMode::Cylinder:
            if (primitive_) draw_mesh(primitive_->vertices, primitive_->indices, primitive_->index_count, 0, 1);
            break;
        case ExtrudedTextMode::Voxels: {
            if (!voxel_cube_ || text.empty()) break;
            std::size_t cubes = 0;
            // Counted again from the text, then limited to the records that exist, so a different
            // text can't make the draw run past them.
            for (const char32_t c : text)
                if (const auto it = voxel_counts_.find(c); it != voxel_counts_.end()) cubes += it->second.centres.size();
            cubes = std::min(cubes, records_.size());
            draw_mesh(voxel_cube_->vertices, voxel_cube_->indices, voxel_cube_->index_count, 0,
                      static_cast<std::uint32_t>(cubes));
            break;
        }
    }
}

// Draws shadow, outline, text and particles, in that order, into the caller's two targets. It
// relies on the records and uniforms from the last prepare, and on targets that fit the depth
// texture made there. GL errors are collected in the returned status.
Status ExtrudedGlyphRenderer::encode(const gpu::Texture& colour, const gpu::Texture& velocity, std::string_view text_utf8) {
    last_passes_.clear();
    // Made per frame: a cached one could outlive the caller's textures, whose names GL then reuses.
    const gpu::Texture* targets[] = {&colour, &velocity};
    auto fb = gpu::Framebuffer::create_targets(targets, &depth_, "liquid_text::extruded_glyphs::targets");
    if (!fb) return tl::unexpected(fb.error());
    framebuffer_ = std::move(*fb);
    const auto text = decode_utf8(text_utf8);
    framebuffer_.bind();
    // Clears obey the scissor box and the write masks. State left over from other drawing would
    // keep parts of the last frame.
    glDisable(GL_SCISSOR_TEST);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glColorMaski(1, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // Transparent black suits the premultiplied blend, and in the velocity target it means no
    // motion.
    const float clear[4] = {0, 0, 0, 0};
    const float far_depth = 1.0f;
    glClearNamedFramebufferfv(framebuffer_.id(), GL_COLOR, 0, clear);
    glClearNamedFramebufferfv(framebuffer_.id(), GL_COLOR, 1, clear);
    glClearNamedFramebufferfv(framebuffer_.id(), GL_DEPTH, 0, &far_depth);

    vao_.bind();
    gpu::bind_uniform_buffer(0, scene_globals_buffer_);
    gpu::bind_uniform_buffer(1, material_buffer_);
    gpu::bind_uniform_buffer(3, *lighting_.uniform_buffer);
    // Limits the index to the three loaded matcaps.
    gpu::bind_texture(0, matcaps_[std::min<std::size_t>(static_cast<std::size_t>(settings.matcap), 2)]);
    gpu::bind_sampler(0, matcap_sampler_.id());
    gpu::bind_texture(1, scene_texture_ ? *scene_texture_ : scene_fallback_);
    gpu::bind_sampler(1, scene_sampler_.id());
    gpu::bind_texture(2, *environment_.view);
    gpu::bind_sampler(2, environment_.sampler->id());
    gpu::bind_texture(3, *lighting_.ltc1);
    gpu::bind_sampler(3, lighting_.sampler->id());
    gpu::bind_texture(4, *lighting_.ltc2);
    gpu::bind_sampler(4, lighting_.sampler->id());
    // Filters across the edges of the cube faces, which would otherwise show as seams in
    // reflections.
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glFrontFace(GL_CCW);
    set_pass_blend();

    // Each pass rewrites the outline slot before it draws; GL orders the update before the draws.
    auto set_pass = [&](float flag, const std::array<float, 3>& rgb) {
        // The flag is 2 for the shadow, 1 for the outline and 0 for the text. Anything above 0.5
        // selects the flat program.
        const float outline[4] = {rgb[0], rgb[1], rgb[2], flag};
        scene_globals_buffer_.update(offsetof(SceneGlobals, outline), bytes_of(outline, 4));
        const gpu::Program& program = flag > 0.5f ? flat_program_ : program_;
        program.use();
        // draw_mesh and draw_triangles set their uniform on this program, so it has to follow each
        // switch.
        active_program_ = program.id();
    };
    const auto plan = plan_passes(settings);
    if (plan.shadow) {
        set_pass(2.0f, settings.shadow_color);
        glDisable(GL_CULL_FACE);
        draw_text(text);
        // The shadow lies at the text's own depth and would hide the text wherever the two overlap;
        // it is meant to be behind, so the later passes start from a clear depth.
        glClearNamedFramebufferfv(framebuffer_.id(), GL_DEPTH, 0, &far_depth);
        last_passes_.emplace_back("liquid_text::extruded_glyphs::shadow_pass");
    }
    if (plan.outline) {
        set_pass(1.0f, settings.outline_color);
        glEnable(GL_CULL_FACE);
        // Leaves the back faces, so the outline shell doesn't lie in front of the text that the
        // main pass draws into the same depth.
        glCullFace(GL_FRONT);
        draw_text(text);
        glDisable(GL_CULL_FACE);
        last_passes_.emplace_back("liquid_text::extruded_glyphs::outline_pass");
    }
    set_pass(0.0f, settings.outline_color);
    // Both sides are drawn, and the depth test sorts them out.
    glDisable(GL_CULL_FACE);
    draw_text(text);
    last_passes_.emplace_back("liquid_text::extruded_glyphs::main_pass");

    // Comes after the text so that the particles blend over finished colour.
    if (particles_drawn_) {
        particles_->draw();
        last_passes_.emplace_back("kelvo::text_3d::particles::pass");
    }
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    gpu::set_blend(0, nullptr);
    // A sampler object left on a unit overrides the settings of whatever texture is bound there
    // next.
    for (std::uint32_t unit = 0; unit < 5; ++unit) gpu::bind_sampler(unit, 0);
    return gpu::check_gl("liquid_text encode");
}

}  // namespace kelvo::liquid_text
