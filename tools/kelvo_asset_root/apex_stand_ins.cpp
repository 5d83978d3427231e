#include "apex_stand_ins.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <ft2build.h>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "gltf_arrays.h"
#include FT_FREETYPE_H
#include <stb/stb_image_write.h>
#include <tiny_gltf.h>

#include "kelvo/text/glyph_extrude.h"

namespace kelvo_stand_ins {

// 5 x 7 dot-matrix rows, top first, bit 4 = left column.
const std::map<std::string, std::array<std::uint8_t, 7>>& dot_matrix_rows() {
    static const std::map<std::string, std::array<std::uint8_t, 7>> rows = {
        {"0", {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},     {"1", {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
        {"2", {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},     {"3", {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
        {"4", {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},     {"5", {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
        {"6", {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},     {"7", {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
        {"8", {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},     {"9", {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
        {"A", {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},     {"B", {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
        {"C", {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},     {"D", {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
        {"E", {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},     {"F", {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
        {"G", {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},     {"H", {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
        {"I", {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},     {"J", {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
        {"K", {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},     {"L", {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
        {"M", {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},     {"N", {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
        {"O", {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},     {"P", {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
        {"Q", {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},     {"R", {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
        {"S", {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},     {"T", {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
        {"U", {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},     {"V", {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
        {"W", {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},     {"X", {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
        {"Y", {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}},     {"Z", {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
        {"dash", {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},  {"dot", {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
        {"comma", {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}}, {"plus", {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
        {"slash", {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}}, {"percent", {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}},
    };
    return rows;
}

namespace {

namespace fs = std::filesystem;
using V3 = std::array<float, 3>;

struct Mesh {
    std::vector<float> positions, normals;
    std::vector<std::uint32_t> indices;
    std::array<float, 4> color{1, 1, 1, 1};
    float metallic = 0.0f, roughness = 0.5f;
};

void add_box(Mesh& m, V3 c, V3 size) {
    const V3 h{size[0] / 2, size[1] / 2, size[2] / 2};
    // Per face: normal axis and sign; corners counter-clockwise seen from outside.
    for (int axis = 0; axis < 3; ++axis)
        for (int sign : {1, -1}) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const auto base = static_cast<std::uint32_t>(m.positions.size() / 3);
            const float du[4] = {-1, 1, 1, -1}, dv[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                V3 p = c;
                p[axis] += sign * h[axis];
                p[u] += du[k] * h[u];
                p[v] += dv[k] * h[v] * static_cast<float>(sign);
                m.positions.insert(m.positions.end(), p.begin(), p.end());
                V3 n{0, 0, 0};
                n[axis] = static_cast<float>(sign);
                m.normals.insert(m.normals.end(), n.begin(), n.end());
            }
            m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
}

// A flat ring or disc sector of quads facing +z, as thin boxes would be too many.
void add_ring(Mesh& m, float inner, float outer, float z, float from_deg, float to_deg, int steps) {
    for (int i = 0; i < steps; ++i) {
        const float a0 = (from_deg + (to_deg - from_deg) * i / steps) * 0.01745329f;
        const float a1 = (from_deg + (to_deg - from_deg) * (i + 1) / steps) * 0.01745329f;
        const auto base = static_cast<std::uint32_t>(m.positions.size() / 3);
        for (auto [r, a] : {std::pair{inner, a0}, {inner, a1}, {outer, a1}, {outer, a0}}) {
            m.positions.insert(m.positions.end(), {r * std::cos(a), r * std::sin(a), z});
            m.normals.insert(m.normals.end(), {0, 0, 1});
        }
        if (to_deg > from_deg)
            m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else
            m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
}

// One glyph 0.55 wide (5 columns of 0.11) and 0.77 high, baseline at y = 0, left edge at x = 0.
Mesh glyph_mesh(const std::array<std::uint8_t, 7>& rows) {
    constexpr float cell = 0.11f;
    Mesh m;
    m.color = {0.92f, 0.9f, 0.86f, 1.0f};
    m.roughness = 0.35f;
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 5; ++c)
            if (rows[r] & (0x10 >> c))
                add_box(m, {cell * (c + 0.5f), cell * (6.5f - r), 0.025f}, {cell * 0.92f, cell * 0.92f, 0.05f});
    return m;
}

// A convex prism: the polygon (counter-clockwise seen from +z) from z0 up to z1, top and sides.
void add_prism(Mesh& m, const std::vector<std::array<float, 2>>& poly, float z0, float z1) {
    const auto n = static_cast<std::uint32_t>(poly.size());
    const auto top = static_cast<std::uint32_t>(m.positions.size() / 3);
    for (const auto& p : poly) {
        m.positions.insert(m.positions.end(), {p[0], p[1], z1});
        m.normals.insert(m.normals.end(), {0, 0, 1});
    }
    for (std::uint32_t i = 1; i + 1 < n; ++i) m.indices.insert(m.indices.end(), {top, top + i, top + i + 1});
    for (std::uint32_t i = 0; i < n; ++i) {
        const auto& a = poly[i];
        const auto& b = poly[(i + 1) % n];
        const float dx = b[0] - a[0], dy = b[1] - a[1], len = std::hypot(dx, dy);
        if (len < 1e-4f) continue;  // a repeated corner has no side
        const auto base = static_cast<std::uint32_t>(m.positions.size() / 3);
        for (auto [p, z] : {std::pair{a, z0}, {b, z0}, {b, z1}, {a, z1}}) {
            m.positions.insert(m.positions.end(), {p[0], p[1], z});
            m.normals.insert(m.normals.end(), {dy / len, -dx / len, 0});
        }
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

// The part of a disc of radius r inside x >= x_min and y <= y_max, as a convex polygon.
std::vector<std::array<float, 2>> disc_cut(float r, float x_min, float y_max, int steps = 96) {
    std::vector<std::array<float, 2>> out;
    for (int i = 0; i < steps; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(steps);
        float x = r * std::cos(a), y = r * std::sin(a);
        x = std::max(x, x_min);
        y = std::min(y, y_max);
        if (x * x + y * y > r * r * 1.0001f) continue;
        if (!out.empty() && std::abs(out.back()[0] - x) < 1e-4f && std::abs(out.back()[1] - y) < 1e-4f) continue;
        out.push_back({x, y});
    }
    // The cut corners themselves.
    const auto inside = [&](float x, float y) { return x * x + y * y <= r * r; };
    std::vector<std::array<float, 2>> hull;
    for (const auto& p : out) hull.push_back(p);
    if (inside(x_min, y_max)) hull.push_back({x_min, y_max});
    // Sort by angle round the centroid: the shape is convex.
    float cx = 0, cy = 0;
    for (const auto& p : hull) cx += p[0], cy += p[1];
    cx /= static_cast<float>(hull.size());
    cy /= static_cast<float>(hull.size());
    std::sort(hull.begin(), hull.end(),
              [&](const auto& a, const auto& b) { return std::atan2(a[1] - cy, a[0] - cx) < std::atan2(b[1] - cy, b[0] - cx); });
    return hull;
}

// A rectangle with its corners cut by c, counter-clockwise.
std::vector<std::array<float, 2>> rounded_rect(float x0, float y0, float x1, float y1, float c) {
    return {{x0 + c, y0}, {x1 - c, y0}, {x1, y0 + c}, {x1, y1 - c}, {x1 - c, y1}, {x0 + c, y1}, {x0, y1 - c}, {x0, y0 + c}};
}

// Glyphs cut from a bold sans outline: ink from x = 0, baseline at y = 0, digits and capitals
// 0.77 high like the dot-matrix set, 0.05 deep, so the instruments keep their proportions.
class FontGlyphs {
public:
    explicit FontGlyphs(const fs::path& font) {
        if (font.empty() || FT_Init_FreeType(&library_) != 0) return;
        if (FT_New_Face(library_, font.c_str(), 0, &face_) != 0) face_ = nullptr;
    }
    ~FontGlyphs() {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    FontGlyphs(const FontGlyphs&) = delete;
    FontGlyphs& operator=(const FontGlyphs&) = delete;
    [[nodiscard]] bool usable() const { return face_ != nullptr; }

    // The glyph for a library name ("7", "A", "dash"...), or nothing when the font lacks it.
    std::optional<Mesh> glyph(const std::string& name, const std::array<float, 4>& color) const {
        static const std::map<std::string, char32_t> spelled = {{"dash", U'-'}, {"dot", U'.'},   {"comma", U','},
                                                                {"plus", U'+'}, {"slash", U'/'}, {"percent", U'%'}};
        const auto it = spelled.find(name);
        const char32_t ch = it != spelled.end() ? it->second : static_cast<char32_t>(name[0]);
        kelvo::text::ExtrudeSettings settings;
        settings.depth = 0.06f;
        settings.bevel_width = 0.008f;
        settings.bevel_segments = 1;
        auto g = kelvo::text::extrude_glyph(face_, ch, settings);
        if (!g || g->vertices.empty()) return std::nullopt;
        const float cap = cap_height();
        const float scale = 0.77f / cap;
        float x_min = 1e9f, z_min = 1e9f;
        for (const auto& v : g->vertices) {
            x_min = std::min(x_min, v.position[0]);
            z_min = std::min(z_min, v.position[2]);
        }
        Mesh m;
        m.color = color;
        m.roughness = 0.75f;
        for (const auto& v : g->vertices) {
            m.positions.insert(m.positions.end(),
                               {(v.position[0] - x_min) * scale, v.position[1] * scale, (v.position[2] - z_min) * scale * 0.8f});
            m.normals.insert(m.normals.end(), {v.normal[0], v.normal[1], v.normal[2]});
        }
        m.indices = g->indices;
        return m;
    }

private:
    float cap_height() const {
        if (cap_ > 0) return cap_;
        cap_ = 0.727f;
        if (auto h = kelvo::text::glyph_outline(face_, U'H')) {
            float top = 0;
            for (const auto& sp : h->path.subpaths) {
                top = std::max(top, sp.start.y);
                for (const auto& seg : sp.segments) top = std::max(top, seg.end.y);
            }
            if (top > 0.3f) cap_ = top;
        }
        return cap_;
    }
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    mutable float cap_ = 0;
};

struct Node {
    std::string name;
    int mesh = -1;
    V3 translation{0, 0, 0};
};

class Writer {
public:
    int add_mesh(const Mesh& m) {
        meshes_.push_back(m);
        return static_cast<int>(meshes_.size() - 1);
    }
    void add_node(Node n) { nodes_.push_back(std::move(n)); }

    std::string write_glb(const fs::path& path) const {
        tinygltf::Model model;
        model.asset.version = "2.0";
        for (const auto& m : meshes_) {
            const int a = append_triangle_list(model, m.positions, m.normals, m.indices);

            tinygltf::Material mat;
            mat.pbrMetallicRoughness.baseColorFactor = {m.color[0], m.color[1], m.color[2], m.color[3]};
            mat.pbrMetallicRoughness.metallicFactor = m.metallic;
            mat.pbrMetallicRoughness.roughnessFactor = m.roughness;
            model.materials.push_back(mat);

            tinygltf::Primitive p;
            p.attributes["POSITION"] = a;
            p.attributes["NORMAL"] = a + 1;
            p.indices = a + 2;
            p.material = static_cast<int>(model.materials.size() - 1);
            p.mode = TINYGLTF_MODE_TRIANGLES;
            tinygltf::Mesh gm;
            gm.primitives.push_back(p);
            model.meshes.push_back(gm);
        }
        tinygltf::Scene scene;
        for (const auto& n : nodes_) {
            tinygltf::Node gn;
            gn.name = n.name;
            gn.mesh = n.mesh;
            if (n.translation != V3{0, 0, 0}) gn.translation = {n.translation[0], n.translation[1], n.translation[2]};
            model.nodes.push_back(gn);
            scene.nodes.push_back(static_cast<int>(model.nodes.size() - 1));
        }
        model.scenes.push_back(scene);
        model.defaultScene = 0;
        std::ostringstream out;
        if (!tinygltf::TinyGLTF().WriteGltfSceneToStream(&model, out, false, true)) return "cannot encode " + path.string();
        std::ofstream file(path, std::ios::binary);
        file << out.str();
        return file ? std::string() : "cannot write " + path.string();
    }

private:
    std::vector<Mesh> meshes_;
    std::vector<Node> nodes_;
};

// Dark glyphs for the light dials, the colour the label ink is too; the dot matrix without a font.
constexpr std::array<float, 4> kGlyphInk{0.025f, 0.026f, 0.028f, 1.0f};

void add_glyph_library(Writer& w, const FontGlyphs* font) {
    for (const auto& [name, rows] : dot_matrix_rows()) {
        std::optional<Mesh> cut = font && font->usable() ? font->glyph(name, kGlyphInk) : std::nullopt;
        // Parked far below the dial: the renderer removes the library before drawing anyway.
        w.add_node({"Glyph_" + name, w.add_mesh(cut ? *cut : glyph_mesh(rows)), {0, -40, 0}});
    }
}

Mesh colored(std::array<float, 4> color, float metallic, float roughness) {
    Mesh m;
    m.color = color;
    m.metallic = metallic;
    m.roughness = roughness;
    return m;
}

std::string write_studio(const fs::path& hdr, const fs::path& png) {
    const int w = 64, h = 32;
    std::vector<float> px(static_cast<std::size_t>(w * h * 3));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float t = static_cast<float>(y) / (h - 1);
            const float soft = 0.5f + 0.5f * std::cos(6.2831853f * (static_cast<float>(x) / w - 0.3f));
            float* p = &px[static_cast<std::size_t>((y * w + x) * 3)];
            p[0] = (1.0f - t) * (0.8f + 1.6f * soft) + 0.05f;
            p[1] = (1.0f - t) * (0.8f + 1.5f * soft) + 0.05f;
            p[2] = (1.0f - t) * (0.9f + 1.4f * soft) + 0.06f;
        }
    if (!stbi_write_hdr(hdr.c_str(), w, h, 3, px.data())) return "cannot write " + hdr.string();
    const int n = 64;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(n * n * 4));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
            const float ao = 1.0f - 0.35f * std::min(1.0f, u * u + v * v);
            auto* p = &rgba[static_cast<std::size_t>((y * n + x) * 4)];
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(255 * ao);
            p[3] = 255;
        }
    if (!stbi_write_png(png.c_str(), n, n, 4, rgba.data(), n * 4)) return "cannot write " + png.string();
    return {};
}

}  // namespace

// The bodies are light enamel dials and plates: the glyphs and the label ink are dark, the
// progress and the needles the accent red. Every text rests on a surface just under its height
// (raised plates where the layout lifts the text), so the key light's shadow stays a thin edge
// rather than a second copy of the text.
namespace {

const std::array<float, 4> kEnamel{0.19f, 0.188f, 0.18f, 1.0f}, kPlate{0.26f, 0.255f, 0.245f, 1.0f};
const std::array<float, 4> kSteel{0.55f, 0.56f, 0.58f, 1.0f}, kAccent{0.86f, 0.092f, 0.012f, 1.0f};
const std::array<float, 4> kDark{0.03f, 0.032f, 0.035f, 1.0f};

// A pointer lying along +x from r0 to r1, tapering to its tip at r1.
void add_pointer(Mesh& m, float r0, float r1, float half_width, float z0, float z1) {
    add_prism(m, {{r0, -half_width}, {r1, -half_width * 0.35f}, {r1, half_width * 0.35f}, {r0, half_width}}, z0, z1);
}

void power_body(Writer& w) {
    constexpr float r = 2.3f;
    Mesh face = colored(kEnamel, 0.0f, 0.55f);
    add_prism(face, disc_cut(r, -r, r), -0.05f, 0.04f);
    w.add_node({"Dial", w.add_mesh(face)});
    // The value's window and the title's plate, just under their texts (0.15).
    // Each small plate is a node of its own, so that a gauge can leave out one it has no text for.
    Mesh plates = colored(kPlate, 0.0f, 0.5f);
    add_prism(plates, disc_cut(r - 0.05f, -0.92f, -0.48f), 0.04f, 0.13f);
    w.add_node({"Plates", w.add_mesh(plates)});
    Mesh nameplate = colored(kPlate, 0.0f, 0.5f);
    add_prism(nameplate, rounded_rect(1.68f, 0.2f, 2.2f, 0.44f, 0.05f), 0.04f, 0.13f);
    w.add_node({"Nameplate", w.add_mesh(nameplate)});
    Mesh bezel = colored(kSteel, 0.9f, 0.3f);
    add_ring(bezel, r, r + 0.12f, 0.06f, 0.0f, 360.0f, 120);
    w.add_node({"Bezel", w.add_mesh(bezel)});
    // The needle ends inside the ring of scale labels (1.43 out), so it never runs across one.
    Mesh needle = colored(kAccent, 0.3f, 0.3f);
    add_pointer(needle, -0.25f, 1.05f, 0.045f, 0.07f, 0.1f);
    w.add_node({"Live_needle", w.add_mesh(needle)});
    Mesh hub = colored(kDark, 0.5f, 0.3f);
    add_prism(hub, disc_cut(0.12f, -1, 1, 24), 0.07f, 0.12f);
    w.add_node({"Hub", w.add_mesh(hub)});
}

void cadence_body(Writer& w) {
    // The dial under the arc (0.105) and the value (0.12); a raised ring carries the title (0.18).
    constexpr float r = 1.9f;
    Mesh face = colored(kEnamel, 0.0f, 0.55f);
    add_prism(face, disc_cut(r, -r, r), -0.05f, 0.1f);
    w.add_node({"Dial", w.add_mesh(face)});
    Mesh ring = colored(kPlate, 0.0f, 0.5f);
    add_ring(ring, r, 2.32f, 0.165f, 0.0f, 360.0f, 120);
    w.add_node({"Title_ring", w.add_mesh(ring)});
    Mesh bezel = colored(kSteel, 0.9f, 0.3f);
    add_ring(bezel, 2.32f, 2.42f, 0.17f, 0.0f, 360.0f, 120);
    w.add_node({"Bezel", w.add_mesh(bezel)});
    Mesh marker = colored(kAccent, 0.3f, 0.3f);
    add_pointer(marker, 1.56f, 1.86f, 0.07f, 0.1f, 0.14f);
    w.add_node({"Live_marker", w.add_mesh(marker)});
}

void heart_rate_body(Writer& w) {
    // The bars' tray at z = 0; the value (0.11) on a step just under it; the unit and title
    // (0.18, 0.2) on a nameplate.
    Mesh plate = colored(kEnamel, 0.0f, 0.55f);
    add_box(plate, {0.2f, -0.2f, -0.05f}, {4.4f, 2.6f, 0.1f});
    w.add_node({"Plate", w.add_mesh(plate)});
    Mesh step = colored(kPlate, 0.0f, 0.5f);
    add_prism(step, rounded_rect(-1.9f, -1.42f, 2.3f, 0.46f, 0.08f), 0.0f, 0.1f);
    w.add_node({"Steps", w.add_mesh(step)});
    Mesh nameplate = colored(kPlate, 0.0f, 0.5f);
    add_prism(nameplate, rounded_rect(-1.5f, -1.34f, 1.2f, -0.8f, 0.05f), 0.1f, 0.17f);
    w.add_node({"Nameplate", w.add_mesh(nameplate)});
    for (int i = 0; i < 6; ++i) {
        Mesh bar = colored({0.86f, 0.092f + 0.05f * i, 0.012f, 1.0f}, 0.3f, 0.3f);
        add_box(bar, {0.25f, 0, 0.03f}, {0.5f, 0.25f, 0.04f});  // grows to the right from its offset
        w.add_node({"Live_bar_" + std::to_string(i), w.add_mesh(bar)});
    }
    Mesh marker = colored(kDark, 0.2f, 0.4f);
    add_box(marker, {0, 0, 0.08f}, {0.06f, 0.4f, 0.04f});
    w.add_node({"Live_marker", w.add_mesh(marker)});
}

void elevation_body(Writer& w) {
    // Inside the widest view the camera takes (10.6 units about x = 0).
    Mesh plate = colored(kEnamel, 0.0f, 0.55f);
    add_box(plate, {0.2f, 0.1f, -0.1f}, {10.2f, 2.9f, 0.05f});
    w.add_node({"Plate", w.add_mesh(plate)});
    // The value and unit (0.105), the title (0.215) and the distance axis (0.105) on their own plates.
    Mesh plates = colored(kPlate, 0.0f, 0.5f);
    add_prism(plates, rounded_rect(3.15f, -0.64f, 5.05f, 1.2f, 0.08f), -0.075f, 0.095f);
    w.add_node({"Plates", w.add_mesh(plates)});
    Mesh title = colored(kPlate, 0.0f, 0.5f);
    add_prism(title, rounded_rect(3.15f, -1.06f, 5.05f, -0.68f, 0.05f), -0.075f, 0.2f);
    w.add_node({"Title_plate", w.add_mesh(title)});
    Mesh axis = colored(kPlate, 0.0f, 0.5f);
    add_prism(axis, rounded_rect(-4.75f, -1.2f, 3.12f, -0.82f, 0.05f), -0.075f, 0.095f);
    w.add_node({"Axis_bar", w.add_mesh(axis)});
    Mesh marker = colored(kAccent, 0.2f, 0.4f);
    add_box(marker, {0, 0.06f, 0.14f}, {0.12f, 0.12f, 0.05f});
    w.add_node({"Live_marker", w.add_mesh(marker)});
    Mesh cursor = colored(kAccent, 0.2f, 0.4f);
    add_box(cursor, {0, 0.5f, 0.1f}, {0.02f, 1.0f, 0.02f});  // unit height, scaled to the marker
    w.add_node({"Live_cursor", w.add_mesh(cursor)});
}

}  // namespace

std::string write_apex_instrument(const fs::path& folder, const std::string& kind, const fs::path& font) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return "cannot create " + folder.string() + ": " + ec.message();
    Writer w;
    if (kind == "power")
        power_body(w);
    else if (kind == "cadence")
        cadence_body(w);
    else if (kind == "heart_rate")
        heart_rate_body(w);
    else if (kind == "elevation")
        elevation_body(w);
    else
        return "unknown Apex instrument kind " + kind;
    const FontGlyphs glyphs(font);
    add_glyph_library(w, &glyphs);
    if (auto e = w.write_glb(folder / "Instrument.glb"); !e.empty()) return e;
    return write_studio(folder / "Studio.hdr", folder / "Occlusion.png");
}

std::string write_apex_chronograph(const fs::path& folder, bool without_needle, const fs::path& font) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return "cannot create " + folder.string() + ": " + ec.message();
    Writer w;
    // The face under the scale labels (0.044); the speed (0.36) and unit (0.38) in a raised window.
    Mesh face = colored(kEnamel, 0.0f, 0.5f);
    add_prism(face, disc_cut(2.0f, -2.0f, 2.0f, 120), -0.05f, 0.03f);
    w.add_node({"Face", w.add_mesh(face)});
    Mesh window = colored(kPlate, 0.0f, 0.45f);
    add_prism(window, rounded_rect(-1.12f, -1.56f, 1.06f, -0.1f, 0.12f), 0.03f, 0.34f);
    w.add_node({"Window", w.add_mesh(window)});
    Mesh bezel = colored({0.62f, 0.6f, 0.57f, 1.0f}, 0.95f, 0.25f);
    add_ring(bezel, 2.0f, 2.2f, 0.06f, 0.0f, 360.0f, 120);
    w.add_node({"Bezel", w.add_mesh(bezel)});
    Mesh scale = colored(kAccent, 0.3f, 0.3f);
    add_ring(scale, 1.85f, 1.95f, 0.035f, 30.0f, 220.0f, 60);
    w.add_node({"Scale", w.add_mesh(scale)});
    if (!without_needle) {
        // A pointer on the outer track: it turns about the centre but never crosses the window
        // or the labels inside the track.
        Mesh needle = colored(kAccent, 0.3f, 0.3f);
        add_pointer(needle, 1.82f, 2.02f, 0.07f, 0.05f, 0.09f);
        w.add_node({"Needle", w.add_mesh(needle)});
    }
    const FontGlyphs glyphs(font);
    add_glyph_library(w, &glyphs);
    if (auto e = w.write_glb(folder / "ApexChronograph.glb"); !e.empty()) return e;
    return write_studio(folder / "ApexStudio.hdr", folder / "ApexOcclusion.png");
}

}  // namespace kelvo_stand_ins
