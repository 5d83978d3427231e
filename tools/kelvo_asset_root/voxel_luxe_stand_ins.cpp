#include "voxel_luxe_stand_ins.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <tiny_gltf.h>
#include <vector>

#include "apex_stand_ins.h"
#include "gltf_arrays.h"
#include "kelvo/text/block_digits.h"

namespace kelvo_stand_ins {
namespace {

namespace fs = std::filesystem;
using V3 = std::array<float, 3>;
using Factors = std::array<float, 9>;  // base RGBA, metallic, roughness, emissive RGB

struct Material {
    const char* name;
    Factors factors;
};
const Material kSide{"VoxelLuxe_Side_Navy", {0.012f, 0.105f, 0.205f, 1, 0.18f, 0.28f, 0, 0.012f, 0.024f}};
const Material kFront{"VoxelLuxe_Front_GlossWhite", {0.84f, 0.94f, 0.95f, 1, 0.08f, 0.11f, 0.002f, 0.007f, 0.009f}};
const Material kBevel{"VoxelLuxe_Bevel_Ice", {0.55f, 0.86f, 0.98f, 1, 0.03f, 0.14f, 0.03f, 0.13f, 0.18f}};
const Material kRim{"VoxelLuxe_Rim_CyanEmission", {0.34f, 0.92f, 1, 1, 0, 0.1f, 0.09f, 0.42f, 0.56f}};
const Material kGold{"VoxelLuxe_MPH_Gold", {1, 0.56f, 0.16f, 1, 0, 0.26f, 0.15f, 0.072f, 0.018f}};
const Material kPanel{"Panel_Graphite_Transparent", {0.035f, 0.05f, 0.075f, 0.9f, 0, 0.58f, 0, 0, 0}};
const Material kDivider{"Divider_Cyan", {0.22f, 0.78f, 1, 1, 0, 0.2f, 0.08f, 0.42f, 0.62f}};

struct Primitive {
    Material material;
    std::vector<float> positions, normals;
    std::vector<std::uint32_t> indices;
};
using Mesh = std::vector<Primitive>;

class GlbWriter {
public:
    void add(const std::string& node, Mesh mesh) { nodes_.push_back({node, std::move(mesh)}); }

    std::string write(const fs::path& path) const {
        tinygltf::Model model;
        model.asset.version = "2.0";
        model.asset.generator = "kelvo_asset_root";
        auto material_index = [&](const Material& m) {
            for (std::size_t i = 0; i < model.materials.size(); ++i)
                if (model.materials[i].name == m.name) return static_cast<int>(i);
            tinygltf::Material mat;
            mat.name = m.name;
            const auto& f = m.factors;
            mat.pbrMetallicRoughness.baseColorFactor = {f[0], f[1], f[2], f[3]};
            mat.pbrMetallicRoughness.metallicFactor = f[4];
            mat.pbrMetallicRoughness.roughnessFactor = f[5];
            mat.emissiveFactor = {f[6], f[7], f[8]};
            if (f[3] < 1.0f) mat.alphaMode = "BLEND";
            model.materials.push_back(mat);
            return static_cast<int>(model.materials.size() - 1);
        };
        tinygltf::Scene scene;
        for (const auto& [name, mesh] : nodes_) {
            tinygltf::Mesh gm;
            gm.name = name;
            for (const auto& p : mesh) {
                const int a = append_triangle_list(model, p.positions, p.normals, p.indices);
                tinygltf::Primitive gp;
                gp.attributes["POSITION"] = a;
                gp.attributes["NORMAL"] = a + 1;
                gp.indices = a + 2;
                gp.material = material_index(p.material);
                gp.mode = TINYGLTF_MODE_TRIANGLES;
                gm.primitives.push_back(gp);
            }
            model.meshes.push_back(gm);
            tinygltf::Node gn;
            gn.name = name;
            gn.mesh = static_cast<int>(model.meshes.size() - 1);
            model.nodes.push_back(gn);
            scene.nodes.push_back(static_cast<int>(model.nodes.size() - 1));
        }
        model.scenes.push_back(scene);
        model.defaultScene = 0;
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        std::ostringstream out;
        if (!tinygltf::TinyGLTF().WriteGltfSceneToStream(&model, out, false, true)) return "cannot encode " + path.string();
        std::ofstream file(path, std::ios::binary);
        file << out.str();
        return file ? std::string() : "cannot write " + path.string();
    }

private:
    std::vector<std::pair<std::string, Mesh>> nodes_;
};

// ---- glyphs ----------------------------------------------------------------------------------

struct GlyphStyle {
    float scale;  // unit-space glyph (1 high) to model units
    float depth;  // unit-space extrusion depth
    float dot;    // dot-matrix pixel size as a share of its cell
    bool pixel;   // digits from the dot matrix too
};

// Splits an extruded glyph into one primitive per material zone: front cap, sides and back,
// front bevel, back bevel as the rim.
Mesh zoned(const kelvo::text::GlyphGeometry& g, float scale, V3 offset, const Material& front) {
    Primitive side{kSide, {}, {}, {}}, face{front, {}, {}, {}}, bevel{kBevel, {}, {}, {}}, rim{kRim, {}, {}, {}};
    // Each source vertex lands in one primitive at most once: (primitive, source) -> index.
    std::map<std::pair<const Primitive*, std::uint32_t>, std::uint32_t> placed;
    for (std::size_t t = 0; t + 2 < g.indices.size(); t += 3) {
        const auto& v0 = g.vertices[g.indices[t]];
        const int id = static_cast<int>(v0.face_id_pad[0] + 0.5f);
        const float zc =
            (v0.position[2] + g.vertices[g.indices[t + 1]].position[2] + g.vertices[g.indices[t + 2]].position[2]) / 3;
        Primitive* p = &side;
        if (id == kelvo::text::FaceCap && v0.normal[2] > 0)
            p = &face;
        else if (id == kelvo::text::FaceBevel)
            p = zc > 0 ? &bevel : &rim;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t source = g.indices[t + k];
            const auto [it, fresh] = placed.try_emplace({p, source}, static_cast<std::uint32_t>(p->positions.size() / 3));
            p->indices.push_back(it->second);
            if (!fresh) continue;
            const auto& v = g.vertices[source];
            for (std::size_t a = 0; a < 3; ++a) {
                p->positions.push_back(v.position[a] * scale + offset[a]);
                p->normals.push_back(v.normal[a]);
            }
        }
    }
    Mesh out;
    for (auto* p : {&side, &face, &bevel, &rim})
        if (!p->indices.empty()) out.push_back(std::move(*p));
    return out;
}

kelvo::text::BlockContour square(float x0, float y0, float x1, float y1) {
    using C = kelvo::text::PathCommand;
    return {{C{C::MoveTo, x0, y0}, C{C::LineTo, x1, y0}, C{C::LineTo, x1, y1}, C{C::LineTo, x0, y1}, C{C::Close}}, false};
}

// The luxe letters' V: its sides close in over its lower half to a point. The dot matrix's V stands
// upright for five of its seven rows and read as a U at the sizes the readouts draw it.
constexpr std::array<std::uint8_t, 7> kLuxeV{0x11, 0x11, 0x11, 0x0A, 0x0A, 0x0A, 0x04};

// Dot-matrix characters side by side, 1/7 per cell, centred on the origin (the full 7-row grid
// is centred, so letters share one baseline).
kelvo::text::BlockGlyph dot_glyph(const std::vector<std::string>& names, float dot, bool luxe = false) {
    const float cell = 1.0f / 7.0f;
    const float width = static_cast<float>(names.size() * 6 - 1) * cell;
    kelvo::text::BlockGlyph g;
    g.advance = width;
    const float inset = cell * (1 - dot) / 2;
    for (std::size_t n = 0; n < names.size(); ++n) {
        // The slash spans the capitals' rows: "2.0 KM / 4.0 KM" reads as one line, its slash as tall as its letters.
        static const std::array<std::uint8_t, 7> kTallSlash{0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10};
        const auto& rows = names[n] == "slash" ? kTallSlash : luxe && names[n] == "V" ? kLuxeV : dot_matrix_rows().at(names[n]);
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c)
                if (rows[static_cast<std::size_t>(r)] & (0x10 >> c)) {
                    const float x = static_cast<float>(n * 6 + static_cast<std::size_t>(c)) * cell - width / 2;
                    const float y = (6 - r) * cell - 0.5f;
                    g.contours.push_back(square(x + inset, y + inset, x + cell - inset, y + cell - inset));
                }
    }
    return g;
}

std::string add_glyph(GlbWriter& w, const std::string& node, const kelvo::text::BlockGlyph& glyph, const GlyphStyle& s,
                      V3 offset = {0, 0, 0}, const Material& front = kFront) {
    auto g = kelvo::text::build_block_glyph_geometry(glyph, s.depth, node);
    if (!g) return g.error().message;
    w.add(node, zoned(*g, s.scale, offset, front));
    return {};
}

// A block glyph ('0'..'9', '.', ':') with its box centred on x = 0; digits keep the table's
// vertical placement (centred on y = 0); the point is centred on the origin.
std::string add_block(GlbWriter& w, const std::string& node, char c, const GlyphStyle& s) {
    const auto* glyph = kelvo::text::block_glyph(c);
    if (!glyph) return "no block glyph for " + node;
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const auto& contour : glyph->contours)
        for (const auto& cmd : contour.commands) {
            if (cmd.kind == kelvo::text::PathCommand::Close) continue;
            x0 = std::min(x0, cmd.x), x1 = std::max(x1, cmd.x);
            y0 = std::min(y0, cmd.y), y1 = std::max(y1, cmd.y);
        }
    const float dy = c == '.' ? -(y0 + y1) / 2 : 0.0f;
    return add_glyph(w, node, *glyph, s, {-(x0 + x1) / 2 * s.scale, dy * s.scale, 0});
}

std::string letter_node(char c) { return std::string("VoxelLuxe_Upper_") + c; }

// Letters without `skip`, the punctuation, and in the pixel style the digits from the dot matrix.
std::string add_glyph_set(GlbWriter& w, const GlyphStyle& s, const std::string& skip, bool with_colon) {
    std::string e;
    for (char d = '0'; d <= '9' && e.empty(); ++d) {
        const std::string node = std::string("VoxelLuxe_") + d;
        e = s.pixel ? add_glyph(w, node, dot_glyph({std::string(1, d)}, s.dot), s) : add_block(w, node, d, s);
    }
    if (e.empty()) {
        // The point alone, centred: one 2 x 2 dot block in the pixel style.
        if (s.pixel) {
            kelvo::text::BlockGlyph point;
            const float c = 1.0f / 7.0f, in = c * (1 - s.dot) / 2;
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j)
                    point.contours.push_back(square((i - 1) * c + in, (j - 1) * c + in, i * c - in, j * c - in));
            e = add_glyph(w, "VoxelLuxe_Decimal", point, s);
        } else {
            e = add_block(w, "VoxelLuxe_Decimal", '.', s);
        }
    }
    if (e.empty()) {
        GlyphStyle small = s;
        small.scale = s.scale * 0.42f;
        e = add_glyph(w, "VoxelLuxe_MPH", dot_glyph({"M", "P", "H"}, s.dot), small, {0, 0, 0}, kGold);
    }
    for (char c = 'A'; c <= 'Z' && e.empty(); ++c)
        if (skip.find(c) == std::string::npos)
            e = add_glyph(w, letter_node(c), dot_glyph({std::string(1, c)}, s.dot, !s.pixel), s);
    const std::pair<const char*, const char*> punct[] = {{"VoxelLuxe_Punct_Slash", "slash"},
                                                         {"VoxelLuxe_Punct_Plus", "plus"},
                                                         {"VoxelLuxe_Punct_Hyphen", "dash"},
                                                         {"VoxelLuxe_Punct_Percent", "percent"}};
    for (const auto& [node, rows] : punct)
        if (e.empty()) e = add_glyph(w, node, dot_glyph({rows}, s.dot), s);
    if (e.empty() && with_colon) e = add_block(w, "VoxelLuxe_Punct_Colon", ':', s);
    return e;
}

// Digits 1.44 high in an advance cell of 1.4; pixel fonts on a 0.2571 grid (1.8 high).
const GlyphStyle kLuxe{1.44f, 0.3f, 0.9f, false};
GlyphStyle pixel_style(float dot, float depth) { return {1.8f, depth, dot, true}; }

// ---- panels ----------------------------------------------------------------------------------

enum Faces : unsigned { FrontFace = 1, OtherFaces = 2, AllFaces = 3 };

void add_box(Primitive& m, V3 c, V3 size, unsigned faces) {
    const V3 h{size[0] / 2, size[1] / 2, size[2] / 2};
    for (int axis = 0; axis < 3; ++axis)
        for (int sign : {1, -1}) {
            const bool front = axis == 2 && sign == 1;
            if (!(faces & (front ? FrontFace : OtherFaces))) continue;
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const auto base = static_cast<std::uint32_t>(m.positions.size() / 3);
            const float du[4] = {-1, 1, 1, -1}, dv[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                V3 p = c;
                p[static_cast<std::size_t>(axis)] += static_cast<float>(sign) * h[static_cast<std::size_t>(axis)];
                p[static_cast<std::size_t>(u)] += du[k] * h[static_cast<std::size_t>(u)];
                p[static_cast<std::size_t>(v)] += dv[k] * h[static_cast<std::size_t>(v)] * static_cast<float>(sign);
                m.positions.insert(m.positions.end(), p.begin(), p.end());
                V3 n{0, 0, 0};
                n[static_cast<std::size_t>(axis)] = static_cast<float>(sign);
                m.normals.insert(m.normals.end(), n.begin(), n.end());
            }
            m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
}

// A box split into a sides primitive and a front primitive.
Mesh slab(V3 size, const Material& front) {
    Primitive side{kSide, {}, {}, {}}, face{front, {}, {}, {}};
    add_box(side, {0, 0, 0}, size, OtherFaces);
    add_box(face, {0, 0, 0}, size, FrontFace);
    return {std::move(side), std::move(face)};
}

// A dark face with an ice-coloured border, a little proud of it: the sides primitive is the front
// face here. Only front faces: seen at the panel's tilt, side faces would be slivers under a pixel
// wide that break into stray white lines.
Mesh tray(V3 size, float border = 0.05f) {
    Primitive face{kSide, {}, {}, {}}, edges{kBevel, {}, {}, {}};
    add_box(face, {0, 0, 0}, size, FrontFace);
    const float w = size[0], h = size[1], b = std::min(border, 0.2f * std::min(w, h)), e = 0.01f;
    const float z = size[2] / 2 + e / 2;
    add_box(edges, {0, h / 2 - b / 2, z}, {w, b, e}, FrontFace);
    add_box(edges, {0, b / 2 - h / 2, z}, {w, b, e}, FrontFace);
    add_box(edges, {b / 2 - w / 2, 0, z}, {b, h - 2 * b, e}, FrontFace);
    add_box(edges, {w / 2 - b / 2, 0, z}, {b, h - 2 * b, e}, FrontFace);
    return {std::move(face), std::move(edges)};
}

// A rectangular ring of four bars: sides, bevelled front, and a rim strip along the inside.
Mesh ring(float x0, float y0, float x1, float y1, float bar, float depth) {
    Primitive side{kSide, {}, {}, {}}, bevel{kBevel, {}, {}, {}}, rim{kRim, {}, {}, {}};
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, w = x1 - x0, h = y1 - y0;
    const std::array<std::pair<V3, V3>, 4> bars = {{{{cx, y1 - bar / 2, 0}, {w, bar, depth}},
                                                    {{cx, y0 + bar / 2, 0}, {w, bar, depth}},
                                                    {{x0 + bar / 2, cy, 0}, {bar, h - 2 * bar, depth}},
                                                    {{x1 - bar / 2, cy, 0}, {bar, h - 2 * bar, depth}}}};
    for (const auto& [c, s] : bars) {
        add_box(side, c, s, OtherFaces);
        add_box(bevel, c, s, FrontFace);
    }
    const float strip = bar * 0.25f, z = depth / 2 + strip / 2;
    add_box(rim, {cx, y1 - bar - strip / 2, z}, {w - 2 * bar, strip, strip}, AllFaces);
    add_box(rim, {cx, y0 + bar + strip / 2, z}, {w - 2 * bar, strip, strip}, AllFaces);
    return {std::move(side), std::move(bevel), std::move(rim)};
}

// A marker: body (sides, lit front) and a bevel tip pointing down (-1) or up (+1).
Mesh marker(float point) {
    Mesh m = slab({0.26f, 0.26f, 0.08f}, kFront);
    Primitive tip{kBevel, {}, {}, {}};
    add_box(tip, {0, point * 0.18f, 0}, {0.12f, 0.1f, 0.06f}, AllFaces);
    m.push_back(std::move(tip));
    return m;
}

std::string write_panel(const fs::path& path) {
    GlbWriter w;
    // The frame holds the sub-panels with room to spare below and beside them.
    w.add("PixelSegment_Frame", ring(-6.15f, -3.45f, 6.15f, 2.35f, 0.16f, 0.24f));
    Primitive panel{kPanel, {}, {}, {}};
    add_box(panel, {0, -0.55f, 0}, {12.1f, 5.7f, 0.04f}, AllFaces);
    w.add("PixelSegment_Panel", {std::move(panel)});
    w.add("PixelSegment_BarTrough", tray({7.8f, 0.64f, 0.06f}));
    // A cell's face lies just behind its trough's (at 0.03), its border just in front, wide
    // enough to stay whole where the panel is drawn smallest (9:16).
    w.add("PixelSegment_BarCell", tray({0.5f, 0.5f, 0.03f}, 0.07f));
    w.add("PixelSegment_BarCellFill", slab({0.11f, 0.42f, 0.05f}, kFront));
    w.add("PixelSegment_MarkerDown", marker(-1));
    w.add("PixelSegment_MarkerUp", marker(1));
    // Tall and wide enough for its value above and its label below, each with its dark edge, inside
    // the border.
    Mesh sub = ring(-1.9f, -0.72f, 1.9f, 0.62f, 0.08f, 0.08f);
    w.add("PixelSegment_SubPanel", std::move(sub));
    return w.write(path);
}

std::string write_splits_extension(const fs::path& path) {
    GlbWriter w;
    std::string e = add_block(w, "VoxelLuxe_Punct_Colon", ':', kLuxe);
    for (char c : std::string("EILRT"))
        if (e.empty()) e = add_glyph(w, letter_node(c), dot_glyph({std::string(1, c)}, kLuxe.dot), kLuxe);
    if (!e.empty()) return e;
    Primitive back{kPanel, {}, {}, {}};
    add_box(back, {0, 6, 0}, {14, 12, 0.06f}, AllFaces);  // origin at the bottom edge
    w.add("SplitPanel_Back", {std::move(back)});
    Primitive divider{kDivider, {}, {}, {}};
    add_box(divider, {0, 0, 0}, {12.88f, 0.06f, 0.04f}, AllFaces);
    w.add("SplitRow_Divider", {std::move(divider)});
    return w.write(path);
}

}  // namespace

std::string write_voxel_luxe_models(const fs::path& root) {
    const fs::path luxe = root / "gltf" / "voxel_luxe", pixel = root / "gltf" / "pixel_glow";
    {
        GlbWriter w;
        // E, I, L, R, T and the colon come from the splits extension.
        if (auto e = add_glyph_set(w, kLuxe, "EILRT", false); !e.empty()) return e;
        if (auto e = w.write(luxe / "VoxelLuxe_FullSet.glb"); !e.empty()) return e;
    }
    if (auto e = write_splits_extension(luxe / "VoxelLuxe_SplitsExtension.glb"); !e.empty()) return e;
    const std::pair<const char*, GlyphStyle> fonts[] = {{"PixelGlow_FullSet.glb", pixel_style(0.9f, 0.3f)},
                                                        {"PixelGlow_Brixelon.glb", pixel_style(0.78f, 0.36f)},
                                                        {"PixelGlow_Upheaval.glb", pixel_style(0.96f, 0.24f)}};
    for (const auto& [file, style] : fonts) {
        GlbWriter w;
        if (auto e = add_glyph_set(w, style, "", true); !e.empty()) return e;
        if (auto e = w.write(pixel / file); !e.empty()) return e;
    }
    return write_panel(pixel / "PixelSegment_Panel.glb");
}

}  // namespace kelvo_stand_ins
