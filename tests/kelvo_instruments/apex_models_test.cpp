// The Apex models the build ships, read as geometry: every text the instruments place rests on a
// surface just under it (so the key light's shadow is an edge, not a second copy of the text),
// sits inside its body, and the moving needles keep off the value they point at.
#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <tiny_gltf.h>
#include <vector>

#include "common/source_paths.h"

namespace {

struct Triangle {
    std::array<std::array<float, 3>, 3> p;
};

// Every triangle of the model's nodes whose names pass `keep`, in model space.
template <typename Keep>
std::vector<Triangle> triangles(const std::string& file, Keep keep) {
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    std::string err, warn;
    EXPECT_TRUE(loader.LoadBinaryFromFile(&model, &err, &warn, file)) << file << ": " << err;
    std::vector<Triangle> out;
    for (const auto& node : model.nodes) {
        if (node.mesh < 0 || !keep(node.name)) continue;
        std::array<float, 3> t{0, 0, 0};
        if (node.translation.size() == 3)
            for (int k = 0; k < 3; ++k) t[k] = static_cast<float>(node.translation[k]);
        for (const auto& prim : model.meshes[node.mesh].primitives) {
            const auto& pa = model.accessors[prim.attributes.at("POSITION")];
            const auto& pv = model.bufferViews[pa.bufferView];
            const auto* pos =
                reinterpret_cast<const float*>(model.buffers[pv.buffer].data.data() + pv.byteOffset + pa.byteOffset);
            const auto& ia = model.accessors[prim.indices];
            const auto& iv = model.bufferViews[ia.bufferView];
            const auto* base = model.buffers[iv.buffer].data.data() + iv.byteOffset + ia.byteOffset;
            const auto index = [&](std::size_t i) -> std::size_t {
                if (ia.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
                    return reinterpret_cast<const std::uint32_t*>(base)[i];
                return reinterpret_cast<const std::uint16_t*>(base)[i];
            };
            for (std::size_t i = 0; i + 2 < ia.count; i += 3) {
                Triangle tri;
                for (int c = 0; c < 3; ++c)
                    for (int k = 0; k < 3; ++k) tri.p[c][k] = pos[index(i + c) * 3 + k] + t[k];
                out.push_back(tri);
            }
        }
    }
    return out;
}

bool is_body(const std::string& name) { return !name.starts_with("Glyph_") && !name.starts_with("Live_") && name != "Needle"; }

// The highest surface of the body straight under (x, y), or none outside it.
std::optional<float> surface_under(const std::vector<Triangle>& body, float x, float y) {
    std::optional<float> top;
    for (const auto& t : body) {
        const auto& a = t.p[0];
        const auto& b = t.p[1];
        const auto& c = t.p[2];
        const float d = (b[1] - c[1]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[1] - c[1]);
        if (std::abs(d) < 1e-9f) continue;  // a side wall seen edge-on
        const float u = ((b[1] - c[1]) * (x - c[0]) + (c[0] - b[0]) * (y - c[1])) / d;
        const float v = ((c[1] - a[1]) * (x - c[0]) + (a[0] - c[0]) * (y - c[1])) / d;
        if (u < -1e-5f || v < -1e-5f || u + v > 1 + 1e-5f) continue;
        const float z = u * a[2] + v * b[2] + (1 - u - v) * c[2];
        if (!top || z > *top) top = z;
    }
    return top;
}

// A text the instruments place: a point of its box and the height the Parts give it.
struct TextPoint {
    const char* what;
    float x, y, z;
};

void expect_resting(const std::string& file, const std::vector<TextPoint>& points) {
    const auto body = triangles(file, is_body);
    ASSERT_FALSE(body.empty()) << file;
    for (const auto& p : points) {
        const auto under = surface_under(body, p.x, p.y);
        ASSERT_TRUE(under) << p.what << " hangs outside the body at (" << p.x << ", " << p.y << ")";
        EXPECT_LE(*under, p.z) << p.what << " is sunk into the body";
        EXPECT_GE(*under, p.z - 0.045f) << p.what << " floats " << p.z - *under << " above its surface";
    }
}

std::string model(const char* path) { return std::string(corvanta::testing::kelvo_asset_root()) + "/gltf/" + path; }

float cosd(float deg) { return std::cos(deg * 0.01745329f); }
float sind(float deg) { return std::sin(deg * 0.01745329f); }

TEST(ApexModels, EveryTextRestsOnItsSurface) {
    // The chronograph: digits (a two-digit speed spans -1.04 to 0.9), the unit, the scale labels.
    std::vector<TextPoint> chrono = {{"speed digits", -0.95f, -1.1f, 0.36f},
                                     {"speed digits", 0.85f, -0.3f, 0.36f},
                                     {"speed digits", -0.1f, -0.7f, 0.36f},
                                     {"unit", 0.0f, -1.4f, 0.38f}};
    for (int i = 0; i < 4; ++i) {
        const float th = 220 - 47.5f * i, r = i == 0 ? 1.68f : 1.43f;
        chrono.push_back({"scale label", r * cosd(th), r * sind(th) - 0.02f, 0.044f});
    }
    expect_resting(model("apex_chronograph/ApexChronograph.glb"), chrono);

    // Power: a four-digit value's box, the unit, the title and the scale labels.
    std::vector<TextPoint> power = {{"value", -0.7f, -1.44f, 0.15f}, {"value", 1.56f, -1.44f, 0.15f},
                                    {"value", 1.56f, -0.56f, 0.15f}, {"value", -0.7f, -0.56f, 0.15f},
                                    {"title", 1.78f, 0.33f, 0.15f},  {"title", 2.16f, 0.33f, 0.15f}};
    for (int c = 0; c < 4; ++c) {
        const float th = 205 - 60.0f * c;
        power.push_back({"scale label", 1.43f * cosd(th), 1.43f * sind(th), 0.06f});
    }
    expect_resting(model("apex_instruments/power/Instrument.glb"), power);

    expect_resting(model("apex_instruments/heart_rate/Instrument.glb"), {{"value", -0.6f, -0.6f, 0.11f},
                                                                         {"value", 1.1f, 0.4f, 0.11f},
                                                                         {"unit", 0.25f, -0.9f, 0.18f},
                                                                         {"title", -0.55f, -1.16f, 0.2f},
                                                                         {"title", 0.15f, -1.16f, 0.2f}});

    std::vector<TextPoint> cadence = {
        {"value", -0.8f, -0.35f, 0.12f}, {"value", 1.05f, 0.85f, 0.12f}, {"unit", 0.11f, -0.85f, 0.12f}};
    for (int k = 0; k < 7; ++k) {
        const float th = 289 + 5.5f * k;
        cadence.push_back({"title letter", 2.12f * cosd(th), 2.12f * sind(th), 0.18f});
    }
    expect_resting(model("apex_instruments/cadence/Instrument.glb"), cadence);

    std::vector<TextPoint> elevation = {{"value", 3.3f, -0.1f, 0.105f},   {"value", 4.75f, 0.35f, 0.105f},
                                        {"unit", 4.38f, -0.45f, 0.105f},  {"title", 3.5f, -0.85f, 0.215f},
                                        {"title", 4.55f, -0.85f, 0.215f}, {"distance unit", 3.08f, -1.0f, 0.105f}};
    for (int i = 0; i < 4; ++i) elevation.push_back({"axis label", 7.09f * i / 4 - 4.1f - 0.5f, -1.0f, 0.105f});
    expect_resting(model("apex_instruments/elevation/Instrument.glb"), elevation);
}

// Every vertex of the node turned about z by each angle of the sweep stays out of the box.
void expect_needle_clear(const std::string& file, const char* node, float from_deg, float to_deg, std::array<float, 4> box) {
    const auto needle = triangles(file, [&](const std::string& n) { return n == node; });
    ASSERT_FALSE(needle.empty()) << node;
    for (float a = std::min(from_deg, to_deg); a <= std::max(from_deg, to_deg); a += 1.0f)
        for (const auto& t : needle)
            for (const auto& p : t.p) {
                const float x = p[0] * cosd(a) - p[1] * sind(a), y = p[0] * sind(a) + p[1] * cosd(a);
                ASSERT_FALSE(x > box[0] && x < box[2] && y > box[1] && y < box[3])
                    << node << " crosses the value at " << a << " degrees";
            }
}

TEST(ApexModels, NeedlesNeverCrossTheValue) {
    // The chronograph's needle turns from 220 down to 30 degrees; its digits span this box.
    expect_needle_clear(model("apex_chronograph/ApexChronograph.glb"), "Needle", 30, 220, {-1.05f, -1.5f, 0.95f, -0.2f});
    // The power needle from 205 to 25 degrees over a four-digit value.
    expect_needle_clear(model("apex_instruments/power/Instrument.glb"), "Live_needle", 25, 205, {-0.72f, -1.46f, 1.58f, -0.54f});
}

TEST(ApexModels, ThePowerNeedleNeverCrossesAScaleLabel) {
    // The labels stand 1.43 out at 205, 145, 85 and 25 degrees, 0.08 low; three digits at their
    // size span less than this box around each.
    for (const float deg : {205.0f, 145.0f, 85.0f, 25.0f}) {
        const float x = 1.43f * cosd(deg), y = 1.43f * sind(deg) - 0.08f;
        SCOPED_TRACE(deg);
        expect_needle_clear(model("apex_instruments/power/Instrument.glb"), "Live_needle", 25, 205,
                            {x - 0.25f, y - 0.12f, x + 0.25f, y + 0.12f});
    }
}

}  // namespace
