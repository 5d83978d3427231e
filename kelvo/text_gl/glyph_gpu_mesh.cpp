/*
 * Turns CPU geometry into GPU buffers, each mesh in two forms: an indexed one and a split copy in
 * which no triangle shares vertices. Font glyphs go through the bevelled mesher with a plainer
 * extrusion as fallback, block digits through their own builder, and both end in
 * upload_glyph_mesh. Errors travel up as results, and a mesh is handed out only when all of its
 * buffers exist.
 */
#include "kelvo/text_gl/glyph_gpu_mesh.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "core/log.h"
#include "kelvo/text/block_digits.h"

namespace kelvo::text {

using corvanta::fail;
using corvanta::Result;
namespace gpu = corvanta::gpu;

namespace {

// The span only points into `v`, so the vector must stay alive and unchanged until the upload has
// read it.
template <typename T>
std::span<const std::uint8_t> bytes_of(const std::vector<T>& v) {
    return {reinterpret_cast<const std::uint8_t*>(v.data()), v.size() * sizeof(T)};
}

// The plain extrusion behind the bevelled mesher: straight walls, no bevel, flat caps.
Result<GlyphGeometry> straight_extrusion(FT_Face face, char32_t character, float depth) {
    // Each failure names the character, since the caller passes this error on in place of the
    // mesher's first one.
    auto outline = glyph_outline(face, character);
    if (!outline) return fail("straight extrusion of '" + utf8_of(character) + "': " + outline.error().message);
    ExtrudeSettings s;
    s.depth = depth;
    s.bevel_width = 0.0f;
    s.bevel_segments = 1;
    s.inflation = 0.0f;
    auto g = extrude_outline(outline->path, outline->advance, utf8_of(character), s);
    if (!g) return fail("straight extrusion of '" + utf8_of(character) + "': " + g.error().message);
    for (auto& v : g->vertices) v.face_id_pad[0] = static_cast<float>(FaceCap);  // the library marks no faces
    return g;
}

}  // namespace

// The centroids stay in CPU memory while the vertices, stored relative to them, go to the GPU;
// both must keep the same triangle order.
Result<SplitMesh> upload_split_triangles(const std::vector<GlyphVertex>& vertices, const std::vector<std::uint32_t>& indices) {
    auto split = split_triangles(vertices, indices);
    SplitMesh out;
    // An empty buffer is not allowed, so an empty split keeps one zero vertex.
    const std::size_t size = std::max<std::size_t>(split.vertices.size(), 1) * sizeof(GlyphVertex);
    auto buffer = gpu::Buffer::create(size, split.vertices.empty() ? std::span<const std::uint8_t>{} : bytes_of(split.vertices),
                                      gpu::BufferUsage::Static, "liquid_text::extruded_glyphs::split_vbuf");
    if (!buffer) return tl::unexpected(buffer.error());
    out.centroids = std::move(split.centroids);
    out.vertex_buffer = std::move(*buffer);
    out.triangle_count = split.triangle_count;
    return out;
}

// Expects at least one vertex and one index, because the two main buffers are sized from the lists
// without the one-vertex minimum used for the split copy.
Result<GlyphMesh> upload_glyph_mesh(const GlyphGeometry& g, const char* vertex_label, const char* index_label) {
    auto vb = gpu::Buffer::create(g.vertices.size() * sizeof(GlyphVertex), bytes_of(g.vertices), gpu::BufferUsage::Static,
                                  vertex_label);
    if (!vb) return tl::unexpected(vb.error());
    auto ib =
        gpu::Buffer::create(g.indices.size() * sizeof(std::uint32_t), bytes_of(g.indices), gpu::BufferUsage::Static, index_label);
    if (!ib) return tl::unexpected(ib.error());
    // The split copy has three vertices per triangle: 300 indices make 100 triangles and 300 split
    // vertices, however many the indexed form shares.
    auto split = upload_split_triangles(g.vertices, g.indices);
    if (!split) return tl::unexpected(split.error());
    GlyphMesh m;
    m.split = std::move(*split);
    m.vertex_buffer = std::move(*vb);
    m.index_buffer = std::move(*ib);
    m.index_count = static_cast<std::uint32_t>(g.indices.size());
    m.advance = g.advance;
    return m;
}

Result<GlyphMesh> build_glyph_gpu_mesh(FT_Face face, char32_t character, float depth, float inflation,
                                       std::uint32_t sdf_resolution) {
    ExtrudeSettings s;
    s.depth = depth;
    s.bevel_width = 0.03f;
    s.bevel_segments = 3;
    s.inflation = inflation;
    s.sdf_resolution = sdf_resolution;
    // Only an error leads to the fallback; a mesher that succeeds with an empty mesh ends at the
    // check below. The fallback keeps the depth but ignores inflation and sdf_resolution.
    auto g = extrude_glyph(face, character, s);
    if (!g) {
        corvanta::log::warn("corvanta::kelvo",
                            "liquid_text bevel extrude failed for '{}': {}; using the straight extrusion instead",
                            utf8_of(character), g.error().message);
        g = straight_extrusion(face, character, depth);
        if (!g) return tl::unexpected(g.error());
    }
    // Stops glyphs without a surface here, before a zero-sized buffer would be requested.
    if (g->vertices.empty() || g->indices.empty()) return fail("empty mesh for '" + utf8_of(character) + "'");
    return upload_glyph_mesh(*g, "liquid_text::extruded_glyphs::vbuf", "liquid_text::extruded_glyphs::ibuf");
}

Result<std::map<char, GlyphMesh>> build_block_digit_meshes(float depth) {
    std::map<char, GlyphMesh> out;
    // Each character occurs once in the list, so emplace never meets an existing key and drops a
    // mesh.
    for (const char c : std::string_view("0123456789.:")) {
        auto g = build_block_digit_geometry(c, depth);
        if (!g) return tl::unexpected(g.error());
        auto mesh = upload_glyph_mesh(*g, "liquid_text::extruded_glyphs::block_digit_vbuf",
                                      "liquid_text::extruded_glyphs::block_digit_ibuf");
        if (!mesh) return tl::unexpected(mesh.error());
        out.emplace(c, std::move(*mesh));
    }
    return out;
}

}  // namespace kelvo::text
