#include "apex_stand_ins.h"
#include "gltf_arrays.h"

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include <stb/stb_image_write.h>
#include <tiny_gltf.h>

namespace kelvo_stand_ins {

// 5 x 7 dot-matrix rows, top first, bit 4 = left column.
const std::map<std::string, std::array<std::uint8_t, 7>>& dot_matrix_rows() {
    static const std::map<std::string, std::array<std::uint8_t, 7>> rows = {
        {"0", {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {"1", {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
        {"2", {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {"3", {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
        {"4", {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {"5", {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
        {"6", {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {"7", {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
        {"8", {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {"9", {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
        {"A", {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {"B", {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
        {"C", {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {"D", {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
        {"E", {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {"F", {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
        {"G", {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {"H", {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
        {"I", {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {"J", {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
        {"K", {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {"L", {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
        {"M", {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {"N", {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
        {"O", {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {"P", {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
        {"Q", {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {"R", {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
        {"S", {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {"T", {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
        {"U", {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {"V", {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
        {"W", {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {"X", {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
        {"Y", {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {"Z", {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
        {"dash", {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {"dot", {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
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
        if (to_deg > from_deg) m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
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

void add_glyph_library(Writer& w) {
    for (const auto& [name, rows] : dot_matrix_rows()) {
        // Parked far below the dial: the renderer removes the library before drawing anyway.
        w.add_node({"Glyph_" + name, w.add_mesh(glyph_mesh(rows)), {0, -40, 0}});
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

std::string write_apex_instrument(const fs::path& folder, const std::string& kind) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return "cannot create " + folder.string() + ": " + ec.message();
    Writer w;
    const std::array<float, 4> graphite{0.16f, 0.17f, 0.18f, 1.0f}, steel{0.55f, 0.56f, 0.58f, 1.0f};
    const std::array<float, 4> light{0.9f, 0.88f, 0.84f, 1.0f};
    if (kind == "power" || kind == "cadence") {
        const float r = kind == "power" ? 2.1f : 1.8f;
        Mesh face = colored(graphite, 0.3f, 0.6f);
        add_ring(face, 0.0f, r, 0.0f, 0.0f, 360.0f, 96);
        w.add_node({"Dial", w.add_mesh(face)});
        Mesh bezel = colored(steel, 0.9f, 0.3f);
        add_ring(bezel, r, r + 0.12f, 0.02f, 0.0f, 360.0f, 96);
        w.add_node({"Bezel", w.add_mesh(bezel)});
        Mesh moving = colored(light, 0.2f, 0.4f);
        if (kind == "power") add_box(moving, {0.75f, 0, 0.09f}, {1.5f, 0.06f, 0.03f});
        else add_box(moving, {1.6f, 0, 0.13f}, {0.12f, 0.12f, 0.04f});
        w.add_node({kind == "power" ? "Live_needle" : "Live_marker", w.add_mesh(moving)});
    } else if (kind == "heart_rate") {
        Mesh plate = colored(graphite, 0.3f, 0.6f);
        add_box(plate, {0.2f, -0.2f, -0.05f}, {4.4f, 2.6f, 0.1f});
        w.add_node({"Plate", w.add_mesh(plate)});
        for (int i = 0; i < 6; ++i) {
            Mesh bar = colored({0.86f, 0.092f + 0.05f * i, 0.012f, 1.0f}, 0.3f, 0.3f);
            add_box(bar, {0.25f, 0, 0.03f}, {0.5f, 0.25f, 0.04f});  // grows to the right from its offset
            w.add_node({"Live_bar_" + std::to_string(i), w.add_mesh(bar)});
        }
        Mesh marker = colored(light, 0.2f, 0.4f);
        add_box(marker, {0, 0, 0.08f}, {0.06f, 0.4f, 0.04f});
        w.add_node({"Live_marker", w.add_mesh(marker)});
    } else if (kind == "elevation") {
        Mesh plate = colored(graphite, 0.3f, 0.6f);
        add_box(plate, {0.8f, 0.1f, -0.1f}, {10.8f, 2.9f, 0.05f});
        w.add_node({"Plate", w.add_mesh(plate)});
        Mesh marker = colored(light, 0.2f, 0.4f);
        add_box(marker, {0, 0.06f, 0.14f}, {0.12f, 0.12f, 0.05f});
        w.add_node({"Live_marker", w.add_mesh(marker)});
        Mesh cursor = colored(light, 0.2f, 0.4f);
        add_box(cursor, {0, 0.5f, 0.1f}, {0.02f, 1.0f, 0.02f});  // unit height, scaled to the marker
        w.add_node({"Live_cursor", w.add_mesh(cursor)});
    } else {
        return "unknown Apex instrument kind " + kind;
    }
    add_glyph_library(w);
    if (auto e = w.write_glb(folder / "Instrument.glb"); !e.empty()) return e;
    return write_studio(folder / "Studio.hdr", folder / "Occlusion.png");
}

std::string write_apex_chronograph(const fs::path& folder, bool without_needle) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return "cannot create " + folder.string() + ": " + ec.message();
    Writer w;
    Mesh face = colored({0.05f, 0.055f, 0.06f, 1.0f}, 0.2f, 0.5f);
    add_ring(face, 0.0f, 2.0f, 0.0f, 0.0f, 360.0f, 120);
    w.add_node({"Face", w.add_mesh(face)});
    Mesh bezel = colored({0.62f, 0.6f, 0.57f, 1.0f}, 0.95f, 0.25f);
    add_ring(bezel, 2.0f, 2.2f, 0.03f, 0.0f, 360.0f, 120);
    w.add_node({"Bezel", w.add_mesh(bezel)});
    Mesh scale = colored({0.86f, 0.092f, 0.012f, 1.0f}, 0.3f, 0.3f);
    add_ring(scale, 1.85f, 1.95f, 0.01f, 30.0f, 220.0f, 60);
    w.add_node({"Scale", w.add_mesh(scale)});
    if (!without_needle) {
        Mesh needle = colored({0.95f, 0.93f, 0.88f, 1.0f}, 0.4f, 0.3f);
        add_box(needle, {0.8f, 0, 0.45f}, {1.7f, 0.05f, 0.03f});
        w.add_node({"Needle", w.add_mesh(needle)});
    }
    add_glyph_library(w);
    if (auto e = w.write_glb(folder / "ApexChronograph.glb"); !e.empty()) return e;
    return write_studio(folder / "ApexStudio.hdr", folder / "ApexOcclusion.png");
}

}  // namespace kelvo_stand_ins
