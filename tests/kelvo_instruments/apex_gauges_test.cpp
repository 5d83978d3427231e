// What the Apex gauges generate per frame: arcs, terrain, text keys, glyph scenes and live moves.
#include "kelvo/instruments/apex_gauges.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

#include "kelvo/instruments/apex_chronograph.h"
#include "kelvo_instruments/apex_fixture.h"

namespace kelvo::apex_instruments {
namespace {

using testing::cloned_glyphs;
using testing::glyph_model;

// Checks what the gauges produce from a frame of values: generated meshes, text keys, scenes with
// cloned glyphs, and per-frame overrides that move named nodes. glyph_model() supplies the
// letters: a test keeps one copy as the source, strips the library from another and lets
// build_scene() fill it, so the clones can be read back in order. live_scene() adds the moving
// nodes that live_overrides() looks for. Much of the checking concerns fixed vertex counts, with
// unused parts collapsed to a point, and bad numbers that must hide a part or fall back to a
// default.
constexpr float k_rad = std::numbers::pi_v<float> / 180.0f;

float angle_of(const Vec3& p) {
    // atan2 returns -180 to 180, so the lower half of the dial comes out negative: 205 degrees
    // arrives as -155 and is turned back to 205.
    float a = std::atan2(p[1], p[0]) / k_rad;
    return a < 0 ? a + 360.0f : a;
}

// The model's moving nodes, as the instrument models carry them.
scene::RenderableScene live_scene() {
    auto s = glyph_model();
    for (const char* name : {"Live_needle", "Live_marker", "Live_cursor", "Live_bar_0", "Live_bar_1", "Live_bar_2", "Live_bar_3",
                             "Live_bar_4", "Live_bar_5"}) {
        // The id differs from the name on purpose of the lookup: a mesh points to its node by id,
        // while the moving parts are found by name.
        scene::SceneNode n{.id = std::string("live::") + name, .name = name};
        s.nodes.push_back(n);
        s.meshes.emplace_back(n.id + "::mesh", n.id, n.id);
    }
    return s;
}

const MeshInstanceOverride* override_of(const std::vector<MeshInstanceOverride>& list, const scene::RenderableScene& s,
                                        const std::string& node_name) {
    // Goes from the override's mesh index to the mesh, then to its node's name. The returned
    // pointer refers into the list passed in, and is null when no override moves that node.
    for (const auto& o : list)
        if (testing::node_of(s, s.meshes[o.mesh_index]).name == node_name) return &o;
    return nullptr;
}

TEST(ApexMetric, PowerArcSweepsClockwiseAndKeepsItsSize) {
    // 150 of 600 is a quarter of the 180 degree sweep, so the arc runs from 205 down to 160
    // degrees.
    const auto arc = power::progress_geometry({150.0f, 600.0f});
    EXPECT_EQ(arc.name, "apex_power_progress");
    ASSERT_EQ(arc.mesh.vertices().size(), 180u * 4);
    ASSERT_EQ(arc.mesh.indices().size(), 180u * 6);
    const auto& v = arc.mesh.vertices();
    for (std::size_t i = 0; i < 180; ++i) {
        const float start = angle_of(v[i * 4].position), end = angle_of(v[i * 4 + 1].position);
        // There is one quad per degree. Quad 44 spans 161 to 160; from quad 45 on, start and end
        // are both 160, so the unfilled quads have no area but keep their vertices.
        const float want_start = 205.0f - std::min<float>(45.0f, float(i)),
                    want_end = 205.0f - std::min<float>(45.0f, float(i + 1));
        ASSERT_NEAR(start, want_start, 1e-3f) << i;
        ASSERT_NEAR(end, want_end, 1e-3f) << i;
        EXPECT_NEAR(std::hypot(v[i * 4].position[0], v[i * 4].position[1]), 1.755f, 1e-5f);
        EXPECT_NEAR(std::hypot(v[i * 4 + 2].position[0], v[i * 4 + 2].position[1]), 1.805f, 1e-5f);
        EXPECT_EQ(v[i * 4].position[2], 0.045f);
    }

    struct Case {
        const char* what;
        ApexMetricFrame m;
        float fraction;
        const char* text;
        const char* maximum;
    };
    // The value and the arc are limited separately: 900 of 600 fills the arc yet still reads 900,
    // and 87.6 reads 88 while the arc uses the unrounded 0.438. A maximum that is zero, negative
    // or not finite is replaced by 600, but a tiny positive one is kept.
    const Case cases[] = {
        {"above the maximum fills the arc", {900.0f, 600.0f}, 1.0f, "900", "600"},
        {"negative shows 0 and an empty arc", {-20.0f, 600.0f}, 0.0f, "0", "600"},
        {"NaN shows dashes", {NAN, 600.0f}, 0.0f, "--", "600"},
        {"absent shows dashes", {std::nullopt, 600.0f}, 0.0f, "--", "600"},
        {"maximum 0 is 600", {150.0f, 0.0f}, 0.25f, "150", "600"},
        {"negative maximum is 600", {150.0f, -5.0f}, 0.25f, "150", "600"},
        {"infinite maximum is 600", {150.0f, INFINITY}, 0.25f, "150", "600"},
        {"NaN maximum is 600", {150.0f, NAN}, 0.25f, "150", "600"},
        {"subnormal maximum counts", {0.0f, 1e-40f}, 0.0f, "0", "1e-40"},
        {"rounds to the nearest", {87.6f, 200.0f}, 0.438f, "88", "200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(metric_fraction(c.m), c.fraction, 1e-6f);
        EXPECT_EQ(metric_text_key(c.m), (std::vector<std::string>{c.text, c.maximum}));
        EXPECT_EQ(power::progress_geometry(c.m).mesh.vertices().size(), 720u);
    }
}

TEST(ApexMetric, ScenesAddTheArcTextAndLabelInk) {
    const auto model = glyph_model();
    auto s = glyph_model();
    // Only the copy loses its library. The clones are made from model, so what cloned_glyphs()
    // finds in s was put there by build_scene().
    remove_glyph_library(s);
    // The maximum of 0 counts as 600, which is why the scale labels below read 0, 200, 400 and
    // 600, and 141.2 is shown as 141.
    ASSERT_TRUE(build_scene(s, model, ApexPowerFrame{{141.2f, 0.0f}}));
    ASSERT_FALSE(s.meshes.empty());
    EXPECT_EQ(s.meshes[0].id, "apex_power_progress");
    EXPECT_EQ(std::get<scene::GltfAssetSource>(s.meshes[0].mesh).asset, "apex_power_progress");
    EXPECT_FLOAT_EQ(s.meshes[0].material->base_color[0], 0.86f);
    EXPECT_EQ(s.meshes[0].bounds->max[0], 1.81f);
    // Scale labels 0, 200, 400, 600, then the value, the unit and the label.
    EXPECT_EQ(cloned_glyphs(s), (std::vector<std::string>{"0", "2", "0", "0", "4", "0", "0", "6", "0", "0", "1", "4", "1", "W",
                                                          "P", "O", "W", "E", "R"}));
    // The label in the labels' near-black matte ink.
    for (std::size_t i = s.meshes.size() - 5; i < s.meshes.size(); ++i) {
        EXPECT_FLOAT_EQ(s.meshes[i].material->base_color[0], 0.012f);
        EXPECT_FLOAT_EQ(s.meshes[i].material->roughness, 1.0f);
        EXPECT_FLOAT_EQ(s.meshes[i].material->metallic, 0.0f);
    }
    EXPECT_FLOAT_EQ(s.meshes[s.meshes.size() - 6].material->base_color[0], 1.0f) << "the unit keeps the model's material";

    auto cad = glyph_model();
    remove_glyph_library(cad);
    ASSERT_TRUE(build_scene(cad, model, ApexCadenceFrame{{70.0f, 120.0f}, "RPM"}));
    EXPECT_EQ(cloned_glyphs(cad), (std::vector<std::string>{"7", "0", "R", "P", "M", "C", "A", "D", "E", "N", "C", "E"}));
    // The label's seven letters are the last nodes, so this is its first letter.
    const auto& c0 = cad.nodes[cad.nodes.size() - 7];
    // Letters stand on a ring and are turned 90 degrees past their own angle, which sets them
    // along the tangent. The sum isn't wrapped: 379 is expected, not 19. The last letter sits 33
    // degrees further round.
    EXPECT_FLOAT_EQ(c0.transform.rotation_degrees[2], 289.0f + 90.0f);
    EXPECT_NEAR(angle_of(c0.transform.translation), 289.0f, 1e-3f);
    EXPECT_FLOAT_EQ(cad.nodes.back().transform.rotation_degrees[2], 289.0f + 33.0f + 90.0f);
    // The key holds the maximum even though the glyphs above don't show it.
    EXPECT_EQ(text_key(ApexCadenceFrame{{70.0f, 120.0f}, "RPM"}), (std::vector<std::string>{"70", "120", "RPM"}));

    auto hr = glyph_model();
    remove_glyph_library(hr);
    auto missing = build_scene(hr, glyph_model(), ApexHeartRateFrame{{72.0f, 200.0f}});
    ASSERT_TRUE(missing) << missing.error();
    EXPECT_EQ(cloned_glyphs(hr).size(), 2u + 3u + 9u);
    // Heart rate has no mesh of its own to generate; its bars and marker are model nodes that
    // live_overrides() moves.
    EXPECT_TRUE(generate_geometry(ApexHeartRateFrame{{72.0f, 200.0f}}).empty());

    auto bare = glyph_model();
    remove_glyph_library(bare);
    // The stripped scene is also the source here, so the first glyph looked up fails. That is the
    // 0 of the scale labels, which come before the value.
    auto r = build_scene(bare, bare, ApexPowerFrame{{1.0f, 600.0f}});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Apex asset missing Glyph_0");
}

TEST(ApexMetric, LiveOverridesMoveTheModelNodes) {
    const auto s = live_scene();
    {
        const auto o = live_overrides(s, ApexPowerFrame{{150.0f, 600.0f}});
        ASSERT_EQ(o.size(), 1u);
        // The needle follows the arc's end: 205 - 0.25 x 180 = 160 degrees.
        EXPECT_NEAR(o[0].rotation_z, 160.0f * k_rad, 1e-6f);
        EXPECT_EQ(o[0].scale, (Vec3{1, 1, 1}));
        // Without a usable value the needle still gets an override, at its resting angle and with
        // scale 0. An empty list would not hide it.
        const auto hidden = live_overrides(s, ApexPowerFrame{{NAN, 600.0f}});
        EXPECT_NEAR(hidden[0].rotation_z, 205.0f * k_rad, 1e-6f);
        EXPECT_EQ(hidden[0].scale, (Vec3{0, 0, 0}));
    }
    {
        const auto o = live_overrides(s, ApexCadenceFrame{{std::nullopt, 120.0f}, "RPM"});
        ASSERT_EQ(o.size(), 1u);
        EXPECT_NEAR(o[0].rotation_z, 220.0f * k_rad, 1e-6f);
        EXPECT_EQ(o[0].scale, (Vec3{0, 0, 0}));
    }
    struct Bars {
        float fraction;
        std::array<float, 6> x_scale;
        float marker_x;
    };
    // Each bar stands for a sixth of the range. A fraction of 0.42 times 6 is 2.52: two full bars,
    // one at 0.52 and three at 0. The marker moves continuously, from -1.4 over a width of 3.24.
    for (const auto& c : {Bars{0.5f, {1, 1, 1, 0, 0, 0}, 0.22f}, Bars{0.42f, {1, 1, 0.52f, 0, 0, 0}, 3.24f * 0.42f - 1.4f}}) {
        SCOPED_TRACE(c.fraction);
        const auto o = live_overrides(s, ApexHeartRateFrame{{c.fraction * 200.0f, 200.0f}});
        ASSERT_EQ(o.size(), 7u);
        for (int i = 0; i < 6; ++i) {
            // The list is ordered by bar number with the marker last, so the checks here can use
            // plain indices.
            EXPECT_EQ(o[i].mesh_index, override_of(o, s, "Live_bar_" + std::to_string(i))->mesh_index);
            EXPECT_NEAR(o[i].scale[0], c.x_scale[i], 1e-5f) << i;
            // A bar's position depends only on its number; the value changes nothing but its x
            // scale.
            EXPECT_NEAR(o[i].translation[0], 0.54f * float(i) - 1.385f, 1e-6f);
            EXPECT_EQ(o[i].rotation_z, 0.0f);
        }
        EXPECT_NEAR(o[6].translation[0], c.marker_x, 1e-5f);
        EXPECT_EQ(o[6].translation[1], 0.61f);
    }
    auto no_live = glyph_model();
    EXPECT_TRUE(live_overrides(no_live, ApexPowerFrame{{1.0f, 2.0f}}).empty()) << "a missing node yields nothing";
}

// Inside a run the slabs stand as one solid: only the run's own ends are walls (a wall between two
// slabs shows through as a light hairline where many slabs share a pixel), a gap ending one run and
// starting the next.
TEST(ApexElevation, TerrainWallsStandOnlyAtTheEndsOfARun) {
    ApexElevationFrame f;
    // Five points make four links and so four slabs, numbered 0 to 3.
    f.points = {{0, 0.2f}, {0.25f, 0.6f}, {0.5f, 0.4f}, {0.75f, 0.9f}, {1, 0.3f}};
    const auto walls = [](const ApexElevationFrame& g) {
        const auto& v = elevation::terrain_geometry(g)[0].mesh.vertices();
        std::vector<std::string> out;
        // Each slab has 16 vertices, with the left wall starting at 8 and the right wall at 12.
        // Comparing two opposite corners of a wall tells a standing one from one collapsed to a
        // point.
        for (std::size_t slab = 0; slab * 16 < v.size(); ++slab)
            for (const auto& [end, first] : {std::pair{'L', 8}, std::pair{'R', 12}})
                if (v[slab * 16 + first].position != v[slab * 16 + first + 2].position) out.push_back(std::to_string(slab) + end);
        return out;
    };
    EXPECT_EQ(walls(f), (std::vector<std::string>{"0L", "3R"}));
    f.segment_starts = {2};
    // Slab 1 closes the gap at point 1's place: the first run's end wall; slab 2 starts the next.
    EXPECT_EQ(walls(f), (std::vector<std::string>{"0L", "1R", "2L", "3R"}));
}

TEST(ApexElevation, TerrainLinesSplitAtProgressWithFixedCounts) {
    ApexElevationFrame f;
    f.points = {{0, 0}, {0.5f, 1}, {1, 0}};
    // A quarter of the way lies in the middle of link 0, which spans 0 to 0.5, so the cut falls
    // halfway up its slope.
    f.progress = 0.25f;
    const auto meshes = elevation::terrain_geometry(f);
    ASSERT_EQ(meshes.size(), 3u);
    EXPECT_EQ(meshes[0].name, "apex_terrain");
    EXPECT_EQ(meshes[1].name, "apex_complete");
    EXPECT_EQ(meshes[2].name, "apex_upcoming");
    EXPECT_EQ(meshes[0].mesh.vertices().size(), 2u * 16);
    // The completed line of link 0 ends at its middle; link 1's completed line has zero length.
    // Line ends on the centre line: the midpoint of the top face's two corners there.
    auto end_of = [](const std::vector<instruments::InstrumentVertex>& v, std::size_t a, std::size_t b) {
        return std::array<float, 2>{(v[a].position[0] + v[b].position[0]) / 2, (v[a].position[1] + v[b].position[1]) / 2};
    };
    const auto& done = meshes[1].mesh.vertices();
    // Plot coordinates map to the model as x = 7.09 p - 4.1 and y = 1.75 h - 0.6, so the cut at
    // 0.25 and height 0.5 lands at (-2.3275, 0.275).
    EXPECT_NEAR(end_of(done, 1, 2)[0], 7.09f * 0.25f - 4.1f, 1e-5f);
    EXPECT_NEAR(end_of(done, 1, 2)[1], 1.75f * 0.5f - 0.6f, 1e-5f);
    // A line has 8 vertices per link, so 8 and 9 are the two ends of link 1, which progress hasn't
    // reached.
    EXPECT_EQ(done[8].position, done[9].position);
    const auto& ahead = meshes[2].mesh.vertices();
    EXPECT_NEAR(end_of(ahead, 0, 3)[0], 7.09f * 0.25f - 4.1f, 1e-5f);
    // The line ahead starts at the cut and ends at the right edge, 7.09 - 4.1 = 2.99.
    EXPECT_NEAR(end_of(ahead, 9, 10)[0], 2.99f, 1e-5f);

    struct Case {
        const char* what;
        float progress;
        std::vector<std::uint32_t> starts;
    };
    for (const auto& c :
         {Case{"beyond the end", 1.5f, {}}, Case{"negative", -1.0f, {}}, Case{"a gap before point 2", 0.6f, {2}}}) {
        SCOPED_TRACE(c.what);
        auto g = f;
        g.progress = c.progress;
        g.segment_starts = c.starts;
        const auto m = elevation::terrain_geometry(g);
        // Progress outside 0 to 1 or a gap may move vertices but not change how many there are:
        // links with nothing to show collapse instead of being left out.
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(m[k].mesh.vertices().size(), meshes[k].mesh.vertices().size());
            EXPECT_EQ(m[k].mesh.indices().size(), meshes[k].mesh.indices().size());
        }
        if (c.progress > 1) {
            EXPECT_EQ(m[2].mesh.vertices()[0].position, m[2].mesh.vertices()[1].position) << "nothing ahead";
        }
        if (c.progress < 0) {
            EXPECT_EQ(m[1].mesh.vertices()[8].position, m[1].mesh.vertices()[9].position) << "nothing done";
        }
        if (!c.starts.empty()) {
            // Link 1 collapses onto point 1.
            const auto& slab = m[0].mesh.vertices();
            // Vertices 2 and 3 are the two upper corners of a slab's face, here of slab 1. With
            // the gap before point 2 they coincide.
            EXPECT_EQ(slab[16 + 2].position, slab[16 + 3].position);
        }
    }

    ApexElevationFrame one;
    one.points = {{0.3f, 0.9f}};
    one.position = 0.5f;
    const auto flat = elevation::terrain_geometry(one);
    // One point can't make a link, so the terrain becomes a flat strip over the full width at
    // height 0, y = -0.6. The point's own height of 0.9 isn't used.
    EXPECT_NEAR(flat[0].mesh.vertices()[3].position[1], -0.6f, 1e-6f);
    EXPECT_NEAR(flat[0].mesh.vertices()[2].position[0], 2.99f, 1e-5f);
}

TEST(ApexElevation, SceneTextKeyAndMarker) {
    const auto model = glyph_model();
    ApexElevationFrame f;
    f.points = {{0, 0}, {1, 1}};
    f.elevation = 12345.6f;
    f.elevation_unit = "FT";
    f.distance_unit = "KM";
    f.axis_labels = {"0", "1", "2", "3", "4", "5"};
    f.position = 0.5f;
    f.marker_height = 0.4f;
    // The elevation is rounded to a whole number and grouped by thousands. The fourth entry tells
    // whether there is a line to draw, so a change of that alone gives a different key.
    EXPECT_EQ(elevation::text_key(f), (std::vector<std::string>{"12,346", "FT", "KM", "true", "0", "1", "2", "3", "4", "5"}));

    auto s = glyph_model();
    remove_glyph_library(s);
    ASSERT_TRUE(build_scene(s, model, f));
    ASSERT_EQ(s.meshes[0].id, "apex_terrain");
    EXPECT_TRUE(s.meshes[2].visible);
    const auto glyphs = cloned_glyphs(s);
    EXPECT_EQ(std::vector<std::string>(glyphs.begin(), glyphs.begin() + 8),
              (std::vector<std::string>{"1", "2", "comma", "3", "4", "6", "F", "T"}));
    // Axis labels 0 to 3 centred at X = -4.1, -2.3275, -0.555, 1.2175.
    std::vector<float> axis_x;
    // Labels are picked out by their exact row height; the distance unit shares that row and adds
    // its two letters to the count.
    for (const auto& n : s.nodes)
        if (n.transform.translation[1] == -1.035f) axis_x.push_back(n.transform.translation[0]);
    ASSERT_EQ(axis_x.size(), 4u + 2u) << "four labels and the two-letter unit";
    // One glyph of advance 0.84 at size 0.18 starts half its width left of the centre.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(axis_x[i] + 0.84f * 0.18f * 0.5f, -4.1f + 1.7725f * float(i), 1e-5f);
    EXPECT_FLOAT_EQ(s.meshes.back().material->base_color[0], 0.018f);

    auto lone = f;
    lone.points = {{0.5f, 0.5f}};
    auto t = glyph_model();
    remove_glyph_library(t);
    ASSERT_TRUE(build_scene(t, model, lone));
    // The mesh stays in the scene and is only switched off, so its index doesn't depend on the
    // number of points.
    EXPECT_FALSE(t.meshes[0].visible);
    EXPECT_EQ(elevation::text_key(lone)[3], "false");

    const auto live = live_scene();
    auto o = live_overrides(live, f);
    ASSERT_EQ(o.size(), 2u);
    // The marker's height comes from marker_height, not from the line: at position 0.5 the line
    // stands at 0.5, but 0.4 is used, giving y = 0.1.
    EXPECT_NEAR(o[0].translation[0], 7.09f * 0.5f - 4.1f, 1e-6f);
    EXPECT_NEAR(o[0].translation[1], 1.75f * 0.4f - 0.6f, 1e-6f);
    EXPECT_EQ(o[1].translation[1], -0.74f);
    // The cursor is anchored at y = -0.74 and stretched up to the marker: 0.1 + 0.74 = 0.84.
    EXPECT_NEAR(o[1].scale[1], 1.75f * 0.4f - 0.6f + 0.74f, 1e-6f);
    o = live_overrides(live, lone);
    EXPECT_EQ(o[0].scale, (Vec3{0, 0, 0}));
    EXPECT_EQ(o[1].scale, (Vec3{0, 0, 0}));
}

TEST(ApexChronographDial, TextsDigitsAndNeedle) {
    using namespace apex_chronograph;
    struct Case {
        std::optional<float> speed;
        const char* text;
    };
    // One decimal is kept, rounded from the float's real value. 47.25 is exact in binary and so a
    // true tie, which goes to the even digit, 47.2. Negative speeds read 0.0, and absent or NaN
    // ones become dashes.
    for (const auto& c : {Case{47.26f, "47.3"}, Case{47.25f, "47.2"}, Case{123.46f, "123.5"},
                          Case{123.45f, "123.4"} /* the float lies below 123.45 */, Case{5.0f, "5.0"}, Case{-3.0f, "0.0"},
                          Case{std::nullopt, "--.-"}, Case{NAN, "--.-"}})
        EXPECT_EQ(speed_text(c.speed), c.text);
    // Scale labels drop trailing zeros and keep up to the two decimals that a quarter step can
    // need.
    EXPECT_EQ(scale_label_text(15.0), "15");
    EXPECT_EQ(scale_label_text(12.5), "12.5");
    EXPECT_EQ(scale_label_text(7.25), "7.25");
    EXPECT_EQ(scale_label_text(0.0), "0");
    EXPECT_EQ(apex_chronograph::effective_maximum(0.0f), 60.0f);

    const auto model = glyph_model();
    struct Dial {
        const char* speed;
        float maximum;
        std::vector<float> digit_x;
        float squeeze;
        std::vector<std::string> glyphs;
    };
    // The dial takes finished text. Digits before the dot share a fixed width: three at steps of
    // 0.3795 and two at 0.56925 both fill 1.1385, so more digits mean a stronger squeeze. The
    // scale labels are the quarters of the maximum below the top: 50 gives 0, 12.5, 25 and 37.5.
    const Dial dials[] = {
        {"123.5",
         60.0f,
         {-1.0435f, -0.664f, -0.2845f},
         0.504f,
         {"1", "2", "3", "dot", "5", "K", "M", "slash", "H", "0", "1", "5", "3", "0", "4", "5"}},
        {"5.0",
         50.0f,
         {-0.5375f},
         0.84f,
         {"5", "dot", "0", "K", "M", "slash", "H", "0", "1", "2", "dot", "5", "2", "5", "3", "7", "dot", "5"}},
        {"--.-",
         60.0f,
         {-1.0435f, -0.47425f},
         0.756f,
         {"dash", "dash", "dot", "dash", "K", "M", "slash", "H", "0", "1", "5", "3", "0", "4", "5"}},
    };
    for (const auto& d : dials) {
        SCOPED_TRACE(d.speed);
        auto s = glyph_model();
        remove_glyph_library(s);
        ASSERT_TRUE(place_dial_text(s, model, d.speed, "KMH", d.maximum));
        EXPECT_EQ(cloned_glyphs(s), d.glyphs);
        // Only the digits before the dot are listed. They are the first nodes because the library
        // was removed before the text was placed.
        for (std::size_t i = 0; i < d.digit_x.size(); ++i) {
            EXPECT_NEAR(s.nodes[i].transform.translation[0], d.digit_x[i], 1e-4f) << i;
            EXPECT_NEAR(s.nodes[i].transform.scale[0], d.squeeze * 1.1845f, 1e-5f);
        }
    }

    auto needle = glyph_model();
    EXPECT_TRUE(needle_entries(needle).empty());
    needle.nodes.push_back({.id = "needle", .name = "Needle"});
    needle.meshes.emplace_back("n0", "needle", "n0");
    needle.meshes.emplace_back("n1", "needle", "n1");
    // One entry is returned per mesh of the needle node, so a needle made of two meshes has to
    // turn as two overrides.
    const auto at = needle_entries(needle);
    ASSERT_EQ(at.size(), 2u);
    const auto o = render::chronograph_needle_overrides(at, 47.26f, apex_chronograph::effective_maximum(0.0f));
    // The needle starts at 220 degrees and falls by 190 over the full range. With the maximum of 0
    // taken as 60, 47.26 gives 220 - 149.66 = 70.34.
    EXPECT_NEAR(o[0].rotation_z / k_rad, 220.0f - 190.0f * 47.26f / 60.0f, 1e-3f);
    EXPECT_NEAR(o[0].rotation_z / k_rad, 70.34f, 0.01f);
}

}  // namespace
}  // namespace kelvo::apex_instruments

namespace kelvo::apex_instruments {
namespace {

TEST(ApexElevation, NonFiniteInputsNeverReachVerticesOrOverrides) {
    ApexElevationFrame f;
    // The bad numbers sit in the middle of the list, one in a position and one in a height, so the
    // links on both sides of them are affected.
    f.points = {{0, 0}, {NAN, 0.5f}, {0.6f, INFINITY}, {1, 0.2f}};
    f.progress = NAN;
    f.position = NAN;
    f.marker_height = -INFINITY;
    for (const auto& m : elevation::terrain_geometry(f))
        for (const auto& v : m.mesh.vertices())
            for (float c : v.position) ASSERT_TRUE(std::isfinite(c)) << m.name;
    const auto live = live_scene();
    // The translation must be finite even though the scale of 0 already hides the part, so no NaN
    // can enter a matrix through it.
    for (const auto& o : live_overrides(live, f)) {
        for (float c : o.translation) EXPECT_TRUE(std::isfinite(c));
        for (float c : o.scale) EXPECT_EQ(c, 0.0f) << "a NaN position hides marker and cursor";
    }
}

}  // namespace
}  // namespace kelvo::apex_instruments
