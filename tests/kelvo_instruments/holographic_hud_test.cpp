// The holographic HUD drawn headless: the heart-rate look's pixels, the target and buffer sizes,
// and the font failures.
#include "kelvo/instruments/holographic_hud.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <epoxy/gl.h>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <tuple>
#include <variant>

#include "common/headless_gl_test.h"
#include "common/review_png.h"
#include "common/source_paths.h"

namespace kelvo::holographic {
namespace {

namespace fs = std::filesystem;

// The power or the heart-rate gauge showing `value`.
AnimeInstrumentFrame gauge_frame(std::string_view name, float value) {
    if (name == "power") {
        PowerFrame f;
        f.label = "POWER";
        f.value = value;
        return f;
    }
    HeartRateFrame f;
    f.label = "HEART RATE";
    f.value = value;
    f.zone = 5;
    return f;
}

class HudRender : public corvanta::testing::HeadlessGlTest {
protected:
    void SetUp() override {
        HeadlessGlTest::SetUp();
        root_ = fs::temp_directory_path() / ("hud_assets_" + std::to_string(::getpid()));
        fs::create_directories(root_ / "fonts");
        fs::copy_file(std::string(corvanta::testing::source_dir()) +
                          "/.cache/fonts/node_modules/@fontsource/orbitron/files/orbitron-latin-900-normal.woff2",
                      root_ / "fonts" / "FlightDisplay-Black.ttf", fs::copy_options::overwrite_existing);
    }
    void TearDown() override { fs::remove_all(root_); }

    static std::vector<float> read(const corvanta::gpu::Texture& t) {
        std::vector<float> px(std::size_t(t.width()) * t.height() * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTextureImage(t.id(), 0, GL_RGBA, GL_FLOAT, GLsizei(px.size() * 4), px.data());
        return px;
    }
    static void save(const char* name, const corvanta::gpu::Texture& t) {
        const auto px = read(t);
        std::vector<std::uint8_t> rgba(px.size());
        for (std::size_t i = 0; i < px.size(); i += 4) {
            const float a = px[i + 3];
            for (int c = 0; c < 3; ++c)
                rgba[i + c] = std::uint8_t(std::lround(std::clamp(a > 0 ? px[i + c] / a : 0.0f, 0.0f, 1.0f) * 255));
            rgba[i + 3] = std::uint8_t(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
        }
        corvanta::testing::write_review_png_over(name, rgba, int(t.width()), int(t.height()), {40, 60, 50});
    }
    // The alpha of `g` drawn alone over a widget of w x h, row after row.
    static std::vector<float> drawn_alpha(HolographicHud& hud, const HudGeometry& g, int w, int h) {
        hud.draw_geometry({float(w), float(h)}, {float(w), float(h)}, g);
        const auto px = read(hud.color());
        std::vector<float> a(std::size_t(w) * h);
        for (std::size_t p = 0; p < a.size(); ++p) a[p] = px[p * 4 + 3];
        return a;
    }
    // An instrument laid out at a least text size, its lines cased and its texts knocked out as drawn.
    template <class Frame>
    static HudGeometry laid_out_at(HolographicHud& hud, const Frame& f, float least) {
        HudGeometry g;
        g.least_text_size = least;
        anime_instrument(g, hud.font(), AnimeInstrumentFrame{f});
        g.case_lines();
        g.knock_out_texts();
        return g;
    }
    // A cyclist's or a runner's cadence laid out at a least text size, as drawn.
    static HudGeometry cadence_at(HolographicHud& hud, float value, bool running, float least) {
        CadenceFrame f;
        f.value = value;
        f.running = running;
        HudGeometry g;
        g.least_text_size = least;
        anime_instrument(g, hud.font(), AnimeInstrumentFrame{f});
        return g;
    }
    fs::path root_;
};

// No two of an instrument's text boxes ([x0, y0, x1, y1]) meet.
template <class Boxes>
void expect_no_two_boxes_meet(const Boxes& b) {
    for (std::size_t i = 0; i < b.size(); ++i)
        for (std::size_t j = i + 1; j < b.size(); ++j)
            EXPECT_FALSE(b[i][0] < b[j][2] && b[j][0] < b[i][2] && b[i][1] < b[j][3] && b[j][1] < b[i][3])
                << "text " << i << " [" << b[i][0] << "," << b[i][1] << " .. " << b[i][2] << "," << b[i][3] << "] meets text "
                << j << " [" << b[j][0] << "," << b[j][1] << " .. " << b[j][2] << "," << b[j][3] << "]";
}

TEST_F(HudRender, HeartRateLineIsOrangeAndTheSkyStaysClear) {
    auto hud = HolographicHud::create(root_, corvanta::gpu::TextureFormat::Rgba8, "0123456789.-ABCDEFGHIJKLMNOPQRSTUVWXYZ/ ");
    ASSERT_TRUE(hud) << hud.error();
    HeartRateFrame f;
    f.label = "HEART RATE";
    f.value = 120.0f;
    f.zone = 3;
    for (auto& s : f.history) s = 120.0f;
    (*hud)->draw_anime_instrument({1000, 667}, {1000, 667}, f);
    const auto& t = (*hud)->color();
    ASSERT_EQ(t.width(), 1000u);
    ASSERT_EQ(t.height(), 667u);
    save("hud_heart_rate.png", t);
    const auto px = read(t);
    auto at = [&](int x, int y) {
        return std::array<float, 4>{px[(y * 1000 + x) * 4], px[(y * 1000 + x) * 4 + 1], px[(y * 1000 + x) * 4 + 2],
                                    px[(y * 1000 + x) * 4 + 3]};
    };
    const auto line = at(500, 446);
    EXPECT_GT(line[0], 0.8f);
    EXPECT_GT(line[1] / line[0], 0.3f);
    EXPECT_LT(line[1] / line[0], 0.55f);
    EXPECT_LT(line[2], 0.1f);
    EXPECT_GT(line[3], 0.9f);
    EXPECT_EQ(at(10, 10), (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(at(500, 30), (std::array<float, 4>{0, 0, 0, 0}));

    // Same size keeps the texture; a new size replaces it; 0 x 0 draws into 1 x 1.
    const auto id = t.id();
    (*hud)->draw_anime_instrument({1000, 667}, {1000, 667}, f);
    EXPECT_EQ((*hud)->color().id(), id);
    for (std::array<float, 2> empty : {std::array<float, 2>{0, 0}, {-5, NAN}}) {
        (*hud)->draw_anime_instrument(empty, {1000, 667}, f);
        EXPECT_EQ((*hud)->color().width(), 1u);
        EXPECT_EQ((*hud)->color().height(), 1u);
    }
}

TEST_F(HudRender, InstanceBufferGrowsToPowersOfTwoAndKeepsItsSize) {
    auto hud = HolographicHud::create(root_, corvanta::gpu::TextureFormat::Rgba8, "0123456789");
    ASSERT_TRUE(hud) << hud.error();
    EXPECT_EQ((*hud)->instance_buffer_size(), 131072u);
    HudGeometry many;
    for (int i = 0; i < 3000; ++i) many.dot(float(i % 1000), float(i / 10), {2, 1, HUD_CYAN, 1, false});
    (*hud)->draw_geometry({200, 200}, {1000, 667}, many);
    EXPECT_EQ((*hud)->instance_buffer_size(), 262144u);
    (*hud)->draw_geometry({200, 200}, {1000, 667}, HudGeometry{});
    EXPECT_EQ((*hud)->instance_buffer_size(), 262144u);
    // No instances: the target is cleared to transparent.
    const auto px = read((*hud)->color());
    EXPECT_EQ(*std::max_element(px.begin(), px.end()), 0.0f);
}

TEST_F(HudRender, EveryLookDrawsForLooking) {
    auto hud = HolographicHud::create(root_, corvanta::gpu::TextureFormat::Rgba8, "0123456789.-ABCDEFGHIJKLMNOPQRSTUVWXYZ/ ");
    ASSERT_TRUE(hud) << hud.error();
    PowerFrame power;
    power.label = "POWER";
    power.value = 710.0f;
    for (int i = 0; i < 61; ++i) power.history[i] = 300.0f + 400.0f * std::sin(float(i) * 0.2f);
    ElevationProfileFrame elevation;
    for (int i = 0; i <= 40; ++i) elevation.points.push_back({float(i) / 40.0f, 0.5f + 0.4f * std::sin(float(i) * 0.3f)});
    elevation.position = 0.4f;
    elevation.position_height = 0.5f + 0.4f * std::sin(16 * 0.3f);
    elevation.value = 1234.0f;
    elevation.value_unit = "M";
    elevation.distance_labels = {"0", "5", "10", "15", "20"};
    elevation.distance_unit = "KM";
    struct Case {
        const char* png;
        AnimeInstrumentFrame frame;
    };
    const Case cases[] = {
        {"hud_power.png", power}, {"hud_cadence.png", CadenceFrame{12.25, 70.0f, false}}, {"hud_elevation.png", elevation}};
    for (const auto& c : cases) {
        (*hud)->draw_anime_instrument({1000, 667}, {1000, 667}, c.frame);
        save(c.png, (*hud)->color());
    }
    auto corridor = HolographicHud::create(root_, corvanta::gpu::TextureFormat::Rgba8, "0123456789.-MPHKS/ACN");
    ASSERT_TRUE(corridor) << corridor.error();
    (*corridor)->draw_flight_corridor({1000, 714}, {1000, 714}, {40.0f, 80.0f, "kmh", 123.4});
    save("hud_corridor.png", (*corridor)->color());
    const auto px = read((*corridor)->color());
    std::size_t lit = 0;
    for (std::size_t i = 3; i < px.size(); i += 4) lit += px[i] > 0.5f;
    EXPECT_GT(lit, 1000u);
}

// Raised to the least size of a small widget, a text near a side of the picture stays whole: the
// instrument is drawn onto a canvas 200 units wider each side, and no lit ink may land out there
// (the dark rim under small letters may).
TEST_F(HudRender, RaisedTextsStayInsideThePicture) {
    auto hud = HolographicHud::create(root_, corvanta::gpu::TextureFormat::Rgba8, "0123456789.-ABCDEFGHIJKLMNOPQRSTUVWXYZ/ ");
    ASSERT_TRUE(hud) << hud.error();
    PowerFrame power;
    power.label = "POWER";
    power.value = 1061.0f;
    power.maximum = 1400.0f;
    ElevationProfileFrame elevation;
    for (int i = 0; i <= 40; ++i) elevation.points.push_back({float(i) / 40.0f, 0.5f + 0.4f * std::sin(float(i) * 0.3f)});
    elevation.value = 1207.0f;
    elevation.value_unit = "M";
    elevation.distance_labels = {"0", "5", "10", "15", "20"};
    elevation.distance_unit = "KM";
    // Least sizes of a power widget a tenth of the frame wide and an elevation widget three tenths.
    struct Case {
        const char* shape;
        AnimeInstrumentFrame frame;
        float least;
    };
    const Case cases[] = {{"power 9:16", power, 83.4f},        {"power 1:1", power, 83.4f},
                          {"power 16:9", power, 46.9f},        {"elevation 9:16", elevation, 27.8f},
                          {"elevation 1:1", elevation, 27.8f}, {"elevation 16:9", elevation, 15.6f},
                          {"power, tiny", power, 140.0f},      {"elevation, tiny", elevation, 45.0f}};
    constexpr int kSide = 200, kWide = 1000 + 2 * kSide;
    for (const auto& c : cases) {
        HudGeometry g;
        g.least_text_size = c.least;
        anime_instrument(g, (*hud)->font(), c.frame);
        for (auto& i : g.instances) {
            i.bounds[0] += kSide;
            i.bounds[2] += kSide;
        }
        (*hud)->draw_geometry({float(kWide), 667}, {float(kWide), 667}, g);
        const auto px = read((*hud)->color());
        int outside = 0, left = kWide, right = 0;
        for (int y = 0; y < 667; ++y)
            for (int x = 0; x < kWide; ++x)
                if (const float* p = &px[(std::size_t(y) * kWide + x) * 4]; std::max({p[0], p[1], p[2]}) > 0.25f) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    outside += x < kSide || x >= kSide + 1000;
                }
        EXPECT_EQ(outside, 0) << c.shape << ": ink from x " << left - kSide << " to " << right - kSide;
    }
}

// The heart-rate and power gauges' frames hold their texts: a unit raised to the least size ran
// across the frame's right side ("BPM" at 16:9 over snow, "W" at 9:16), the line only cut away
// around it. At the least sizes of a gauge a tenth of the frame wide in each shape, with values of
// every length, the frame's sides drawn alone and the texts drawn alone: every lit pixel of a text
// keeps 4 px (at the frame's lines) of clear picture from the sides' lit pixels.
TEST_F(HudRender, TheGaugesFramesHoldTheirTexts) {
    auto hud = HolographicHud::create(root_, corvanta::gpu::TextureFormat::Rgba8, "0123456789.-ABCDEFGHIJKLMNOPQRSTUVWXYZ/ ");
    ASSERT_TRUE(hud) << hud.error();
    struct Shape {
        const char* name;
        float width;  // of the frame; its lines are 1080
    };
    const Shape shapes[] = {{"16:9", 1920}, {"9:16", 1080}, {"1:1", 1080}};
    struct Gauge {
        const char* name;
        float left, right;  // the frame's upright sides
        float values[3];
    };
    const Gauge gauges[] = {{"heart rate", 148, 852, {171, 99, 210}}, {"power", 114, 886, {1013, 85, 1999}}};
    constexpr int kW = 1000, kH = 667;
    const auto drawn = [&](const HudGeometry& g, const Gauge& gauge, bool texts) {
        HudGeometry only;
        for (const auto& i : g.instances) {
            const bool glyph = i.style[2] == float(HudPrimitiveKind::Glyph);
            // The frame's sides: the upright segments at its left and right (drawn small, they may
            // stand further out, as far as the canvas's edge), over the value's rows.
            const bool side = i.style[2] == float(HudPrimitiveKind::Segment) && i.bounds[0] == i.bounds[2] &&
                              (std::fabs(i.bounds[0] - gauge.left) <= 140.0f || std::fabs(i.bounds[0] - gauge.right) <= 140.0f) &&
                              i.bounds[1] >= 170.0f && i.bounds[3] <= 340.0f;
            if (texts ? glyph : side) only.instances.push_back(i);
        }
        (*hud)->draw_geometry({float(kW), float(kH)}, {float(kW), float(kH)}, only);
        const auto px = read((*hud)->color());
        std::vector<std::uint8_t> lit(std::size_t(kW) * kH);
        for (std::size_t p = 0; p < lit.size(); ++p) lit[p] = px[p * 4 + 3] > 0.25f;
        return lit;
    };
    for (const auto& shape : shapes)
        for (const auto& gauge : gauges)
            for (const float value : gauge.values) {
                SCOPED_TRACE(fmt::format("{} {} at {}", gauge.name, value, shape.name));
                const AnimeInstrumentFrame frame = gauge_frame(gauge.name, value);
                // A pixel of the frame in canvas units, for a gauge a tenth of the frame wide.
                const float px = 1000.0f / (0.10f * shape.width);
                HudGeometry g;
                g.least_text_size = 9.0f * px;
                anime_instrument(g, (*hud)->font(), frame);
                const auto sides = drawn(g, gauge, false), texts = drawn(g, gauge, true);
                ASSERT_GT(std::count(sides.begin(), sides.end(), 1), 50) << "no frame sides drawn";
                // The sides grown by the gap each way: no text's pixel may fall in them.
                const int clear = int(std::ceil(4.0f * px));
                std::vector<std::uint8_t> wide(sides.size()), near(sides.size());
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x)
                        for (int u = std::max(x - clear, 0); u <= std::min(x + clear, kW - 1) && !wide[std::size_t(y) * kW + x];
                             ++u)
                            wide[std::size_t(y) * kW + x] = sides[std::size_t(y) * kW + u];
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x)
                        for (int v = std::max(y - clear, 0); v <= std::min(y + clear, kH - 1) && !near[std::size_t(y) * kW + x];
                             ++v)
                            near[std::size_t(y) * kW + x] = wide[std::size_t(v) * kW + x];
                int touching = 0;
                std::array<int, 2> at{};
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x)
                        if (texts[std::size_t(y) * kW + x] && near[std::size_t(y) * kW + x] && touching++ == 0) at = {x, y};
                EXPECT_EQ(touching, 0) << "text pixels within " << clear << " canvas units of the frame's side, the first at "
                                       << at[0] << "," << at[1];
            }
}

// The accent rules either side of the power and heart-rate titles, cut back from a raised title,
// are drawn as rules or not at all: cut to no longer than their own glow, the power title's left
// rule stood as a stray cyan dot by "POWER" on a 720x720 file. Every such rule, at least sizes
// from the 16:9 widget's to past the square file's, with values of every length, is longer than
// its glow.
TEST_F(HudRender, TheRulesBesideATitleAreRulesNotDots) {
    auto hud = HolographicHud::create(root_, corvanta::gpu::TextureFormat::Rgba8, "0123456789.-ABCDEFGHIJKLMNOPQRSTUVWXYZ/ ");
    ASSERT_TRUE(hud) << hud.error();
    struct Rule {
        const char* name;
        float y;  // the rules' row, in canvas units
        AnimeInstrumentFrame frame;
    };
    std::vector<Rule> rules;
    for (const float v : {1013.0f, 85.0f, 1999.0f}) {
        PowerFrame f;
        f.label = "POWER";
        f.value = v;
        rules.push_back({"power", 138.0f, AnimeInstrumentFrame{f}});
    }
    for (const float v : {171.0f, 99.0f}) {
        HeartRateFrame f;
        f.label = "HEART RATE";
        f.value = v;
        f.zone = 5;
        rules.push_back({"heart rate", 101.0f, AnimeInstrumentFrame{f}});
    }
    int seen = 0;
    for (const auto& r : rules)
        for (float least = 30.0f; least <= 120.0f; least += 0.25f) {
            HudGeometry g;
            g.least_text_size = least;
            anime_instrument(g, (*hud)->font(), r.frame);
            for (const auto& i : g.instances) {
                const auto& b = i.bounds;
                // A straight segment along the rules' row: its two ends, then its width and glow.
                if (i.style[2] != 0.0f || b[1] != r.y || b[3] != r.y) continue;
                ++seen;
                EXPECT_GT(std::abs(b[2] - b[0]), std::max(i.style[0], i.style[1]))
                    << r.name << " at least size " << least << ": a rule from " << b[0] << " to " << b[2];
            }
        }
    EXPECT_GT(seen, 0) << "no rule found beside the titles";
}

// Raised to the least size of a small widget, every title, value, unit and scale figure of the heart
// rate, power and elevation instruments and of the flight corridor has room of its own inside
// their line work. The lines are cut away round a text where they meet it, so a title raised over
// its corner brackets sat in a gap of its own frame ("HEART RATE" at every shape, "POWER" on its
// rules, the power scale's "0" and "1400" on the bar's corners, "ELEVATION PROFILE" on its rule
// at 9:16), and the corridor's speed, taller than its panel, cut the panel's rules. Laid out as drawn but
// before that cut, with the lines' dark casing, every lit pixel of a text and its rim keeps 4 px
// (at the widget's lines) of clear picture from every lit pixel of the instrument's read lines
// (the faint ground texture left out), at the least sizes the sheet's widgets draw at in each
// shape (16:9 and 960x540, then 9:16 and 1:1), in both unit systems and with values of every
// length.
TEST_F(HudRender, EveryTextHasRoomClearOfItsInstrumentsLines) {
    auto hud = HolographicHud::create(root_, corvanta::gpu::TextureFormat::Rgba8, "0123456789.-ABCDEFGHIJKLMNOPQRSTUVWXYZ/ ");
    ASSERT_TRUE(hud) << hud.error();
    const auto power = [](float value) {
        PowerFrame f;
        f.label = "POWER";
        f.value = value;
        for (int i = 0; i < 61; ++i) f.history[i] = 0.5f * value + 0.4f * value * std::sin(float(i) * 0.2f);
        return f;
    };
    const auto heart = [](float value) {
        HeartRateFrame f;
        f.label = "HEART RATE";
        f.value = value;
        f.zone = 5;
        for (int i = 0; i < 61; ++i) f.history[i] = value - 20.0f + 10.0f * std::sin(float(i) * 0.3f);
        return f;
    };
    const auto elevation = [](float value, const char* unit, const char* distance_unit, std::vector<std::string> labels) {
        ElevationProfileFrame f;
        for (int i = 0; i <= 40; ++i) f.points.push_back({float(i) / 40.0f, 0.5f + 0.45f * std::sin(float(i) * 0.3f)});
        f.position = 0.45f;
        f.position_height = 0.5f + 0.45f * std::sin(18 * 0.3f);
        f.value = value;
        f.value_unit = unit;
        f.distance_unit = distance_unit;
        f.distance_labels = std::move(labels);
        return f;
    };
    struct Case {
        std::string name;
        std::variant<AnimeInstrumentFrame, FlightCorridorFrame> frame;
        std::vector<float> least;  // canvas units, at 16:9 and at 9:16 / 1:1
    };
    const std::vector<float> gauge{46.9f, 83.38f}, profile{17.37f, 30.94f}, corridor_least{26.0f, 46.4f}, dial{46.9f, 83.38f};
    std::vector<Case> cases;
    for (const float v : {1013.0f, 85.0f, 1999.0f})
        cases.push_back({fmt::format("power {}", v), AnimeInstrumentFrame{power(v)}, gauge});
    for (const float v : {171.0f, 99.0f, 210.0f})
        cases.push_back({fmt::format("heart rate {}", v), AnimeInstrumentFrame{heart(v)}, gauge});
    cases.push_back({"elevation imperial",
                     AnimeInstrumentFrame{elevation(11376.0f, "FT", "MI", {"0", "23.3", "46.6", "69.9", "93.2"})}, profile});
    // The cadence's title, value, unit and scale ends inside and by its ring, and, drawn 108 px wide
    // at 9:16 and 1:1, round its smaller ring; the crank's marker stands away from the scale's ends.
    for (const auto& [value, running] : {std::pair{105.0f, false}, {88.0f, false}, {180.0f, true}}) {
        CadenceFrame f;
        f.value = value;
        f.running = running;
        f.revolutions = 0.3;
        cases.push_back({fmt::format("cadence {}{}", value, running ? " running" : ""), AnimeInstrumentFrame{f}, dial});
    }
    // The flight corridor's speed between its panel's rules, the unit clear of the panel's
    // corners and the scale's ends clear of the bar's, in both unit systems and the motorsport
    // scale.
    for (const auto& [speed, maximum, unit] : {std::tuple{64.9f, 80.0f, "mph"}, {104.4f, 120.0f, "kmh"}, {180.0f, 250.0f, "kmh"}})
        cases.push_back(
            {fmt::format("corridor {} {}", speed, unit), FlightCorridorFrame{speed, maximum, unit, 1234.5}, corridor_least});
    cases.push_back({"elevation metric",
                     AnimeInstrumentFrame{elevation(3467.0f, "M", "KM", {"0", "37.5", "75", "112.5", "150.0"})}, profile});
    for (const auto& c : cases)
        for (const float least : c.least) {
            SCOPED_TRACE(fmt::format("{} at least size {}", c.name, least));
            HudGeometry g;
            g.least_text_size = least;
            const auto* corridor = std::get_if<FlightCorridorFrame>(&c.frame);
            if (corridor)
                flight_corridor(g, (*hud)->font(), *corridor);
            else
                anime_instrument(g, (*hud)->font(), std::get<AnimeInstrumentFrame>(c.frame));
            g.case_lines();
            constexpr int kW = 1000;
            const int kH = corridor ? 714 : 667;
            const auto drawn = [&](bool texts) {
                HudGeometry only;
                for (const auto& i : g.instances) {
                    const auto kind = HudPrimitiveKind(int(i.style[2]));
                    const bool line = (kind == HudPrimitiveKind::Segment || kind == HudPrimitiveKind::Arc) && i.color[3] > 0.2f;
                    if (texts ? kind == HudPrimitiveKind::Glyph : line) only.instances.push_back(i);
                }
                (*hud)->draw_geometry({float(kW), float(kH)}, {float(kW), float(kH)}, only);
                const auto px = read((*hud)->color());
                std::vector<std::uint8_t> lit(std::size_t(kW) * kH);
                for (std::size_t p = 0; p < lit.size(); ++p) lit[p] = px[p * 4 + 3] > 0.25f;
                return lit;
            };
            const auto lines = drawn(false), texts = drawn(true);
            ASSERT_GT(std::count(lines.begin(), lines.end(), 1), 500) << "no lines drawn";
            // The lines grown by the gap each way: no text's pixel may fall in them.
            const int clear = int(std::ceil(4.0f * least / 9.0f));
            std::vector<std::uint8_t> wide(lines.size()), near(lines.size());
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    for (int u = std::max(x - clear, 0); u <= std::min(x + clear, kW - 1) && !wide[std::size_t(y) * kW + x]; ++u)
                        wide[std::size_t(y) * kW + x] = lines[std::size_t(y) * kW + u];
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    for (int v = std::max(y - clear, 0); v <= std::min(y + clear, kH - 1) && !near[std::size_t(y) * kW + x]; ++v)
                        near[std::size_t(y) * kW + x] = wide[std::size_t(v) * kW + x];
            // Each text's pixels that do, named by the letters' box they lie nearest.
            std::vector<int> touching(g.text_boxes.size());
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    if (!texts[std::size_t(y) * kW + x] || !near[std::size_t(y) * kW + x]) continue;
                    std::size_t nearest = 0;
                    float best = INFINITY;
                    for (std::size_t t = 0; t < g.text_boxes.size(); ++t) {
                        const auto& b = g.text_boxes[t];
                        const float d = std::hypot(std::max({b[0] - float(x), 0.0f, float(x) - b[2]}),
                                                   std::max({b[1] - float(y), 0.0f, float(y) - b[3]}));
                        if (d < best) best = d, nearest = t;
                    }
                    if (!touching.empty()) ++touching[nearest];
                }
            for (std::size_t t = 0; t < touching.size(); ++t) {
                const auto& b = g.text_boxes[t];
                EXPECT_EQ(touching[t], 0) << "the text at " << b[0] << "," << b[1] << " .. " << b[2] << "," << b[3]
                                          << " has pixels within " << clear << " canvas units of a line";
            }
        }
}

// The heart rate's and power's values keep their letters' shape and their unit its gaps, at the
// least sizes of a gauge a tenth of the frame wide at 16:9 (and 960x540) and at 9:16 and 1:1: a
// value too wide for its frame was condensed ("171" at 9:16 read as "111"); it now gives up size
// first. On the rendered pixels of the value's letters alone, their width against their height
// stays within 5 % of the look's laid-out value; the value's and the unit's letters stand 2 px (at
// the widget's lines) apart, and the unit's letters 4 px from the frame's right side as drawn small.
TEST_F(HudRender, TheGaugesValuesKeepTheirShapeAndTheirUnitsGaps) {
    auto hud = HolographicHud::create(root_, corvanta::gpu::TextureFormat::Rgba8, "0123456789.-ABCDEFGHIJKLMNOPQRSTUVWXYZ/ ");
    ASSERT_TRUE(hud) << hud.error();
    constexpr int kW = 1000, kH = 667;
    // The lit pixels of the instances `keep` picks.
    const auto lit = [&](const HudGeometry& g, const auto& keep) {
        HudGeometry only;
        for (const auto& i : g.instances)
            if (keep(i)) only.instances.push_back(i);
        (*hud)->draw_geometry({float(kW), float(kH)}, {float(kW), float(kH)}, only);
        const auto px = read((*hud)->color());
        std::vector<std::array<int, 2>> out;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (px[(std::size_t(y) * kW + x) * 4 + 3] > 0.5f) out.push_back({x, y});
        return out;
    };
    const auto aspect = [](const std::vector<std::array<int, 2>>& p) {
        int x0 = kW, x1 = 0, y0 = kH, y1 = 0;
        for (const auto& [x, y] : p) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        return float(x1 - x0 + 1) / float(std::max(y1 - y0 + 1, 1));
    };
    // The nearest two pixels of `a` and `b`, looked for up to `reach` apart.
    const auto apart = [](const std::vector<std::array<int, 2>>& a, const std::vector<std::array<int, 2>>& b, int reach) {
        std::vector<std::uint8_t> mask(std::size_t(kW) * kH);
        for (const auto& [x, y] : b) mask[std::size_t(y) * kW + x] = 1;
        float best = INFINITY;
        for (const auto& [x, y] : a)
            for (int v = std::max(y - reach, 0); v <= std::min(y + reach, kH - 1); ++v)
                for (int u = std::max(x - reach, 0); u <= std::min(x + reach, kW - 1); ++u)
                    if (mask[std::size_t(v) * kW + u]) best = std::min(best, std::hypot(float(u - x), float(v - y)));
        return best;
    };
    const auto letters_in = [](const std::array<float, 4>& box) {
        return [box](const HudInstance& i) {
            const float cx = 0.5f * (i.bounds[0] + i.bounds[2]), cy = 0.5f * (i.bounds[1] + i.bounds[3]);
            return i.style[2] == float(HudPrimitiveKind::Glyph) && i.color[0] > 0.5f && cx > box[0] && cx < box[2] &&
                   cy > box[1] && cy < box[3];
        };
    };
    struct Gauge {
        const char* name;
        float right;  // the frame's right side
        std::vector<float> values;
    };
    for (const auto& gauge : {Gauge{"heart rate", 852, {171, 99, 210}}, Gauge{"power", 886, {1013, 85, 1999}}})
        for (const float value : gauge.values) {
            const AnimeInstrumentFrame frame = gauge_frame(gauge.name, value);
            const auto laid_out = [&](float least) {
                HudGeometry g;
                g.least_text_size = least;
                anime_instrument(g, (*hud)->font(), frame);
                return g;
            };
            const HudGeometry look = laid_out(0.0f);
            ASSERT_GE(look.text_boxes.size(), 3u);
            const float shape = aspect(lit(look, letters_in(look.text_boxes[1])));
            for (const float least : {46.9f, 83.38f}) {
                SCOPED_TRACE(fmt::format("{} {} at least size {}", gauge.name, value, least));
                HudGeometry g = laid_out(least);
                g.case_lines();
                ASSERT_GE(g.text_boxes.size(), 3u);
                const auto number = lit(g, letters_in(g.text_boxes[1])), unit = lit(g, letters_in(g.text_boxes[2]));
                ASSERT_FALSE(number.empty() || unit.empty());
                EXPECT_GE(aspect(number), 0.95f * shape)
                    << "the value's letters are " << aspect(number) << " as wide as tall, laid out " << shape;
                const float px = least / 9.0f;
                EXPECT_GE(apart(number, unit, int(2.0f * px) + 1), 2.0f * px);
                const auto side = lit(g, [&](const HudInstance& i) {
                    return i.style[2] == float(HudPrimitiveKind::Segment) && i.color[1] > 0.5f && i.bounds[0] == i.bounds[2] &&
                           std::fabs(i.bounds[0] - gauge.right) <= 140.0f && i.bounds[1] >= 170.0f && i.bounds[3] <= 340.0f;
                });
                ASSERT_FALSE(side.empty());
                EXPECT_GE(apart(unit, side, int(4.0f * px) + 1), 4.0f * px);
            }
        }
}

// Raised to the least size of a small widget, the cadence scale's end labels keep clear of the
// value they stand under: no lit letter of "0" or "140" meets a letter of "105" or "RPM", at the
// least sizes of a cadence widget a tenth of the frame wide at 16:9 and at 9:16 and 1:1.
// The power bar lights as many of its cells (48, fewer drawn small) as the value's share of the
// full scale (raised, each on a dark backing), and every cell off stays drawn, at the laid-out size and raised to the least sizes
// of 16:9 and of 9:16 and 1:1: drawn small, the scale's ends below the bar stood within the texts' room of its cells, and
// those were left out whole from the right, so 1061 W of 1400 read about three fifths.
TEST_F(HudRender, ThePowerBarLightsItsShareAtEverySize) {
    auto hud = HolographicHud::create(root_, corvanta::gpu::TextureFormat::Rgba8, "0123456789.-ABCDEFGHIJKLMNOPQRSTUVWXYZ/ ");
    ASSERT_TRUE(hud) << hud.error();
    for (const float least : {0.0f, 46.9f, 83.38f})
        for (const float value : {0.0f, 300.0f, 1061.0f, 1390.0f, 1400.0f}) {
            SCOPED_TRACE(fmt::format("{} W at least size {}", value, least));
            PowerFrame f;
            f.label = "POWER";
            f.value = value;
            for (auto& h : f.history) h = value;
            HudGeometry g;
            g.least_text_size = least;
            anime_instrument(g, (*hud)->font(), AnimeInstrumentFrame{f});
            g.case_lines();
            g.knock_out_texts();
            std::vector<std::array<float, 4>> lit_cells, dark_cells;
            for (const auto& i : g.instances)
                if (HudPrimitiveKind(int(i.style[2])) == HudPrimitiveKind::EnergyCell)
                    (i.color[0] > 0.5f ? lit_cells : dark_cells).push_back(i.bounds);
            // A lit cell's backing: a dark cell reaching past a lit one on every side.
            const auto backs = [&](const std::array<float, 4>& d) {
                return std::any_of(lit_cells.begin(), lit_cells.end(), [&](const auto& l) {
                    return d[0] < l[0] && d[1] < l[1] && d[2] > l[2] && d[3] > l[3];
                });
            };
            const int backings = int(std::count_if(dark_cells.begin(), dark_cells.end(), backs));
            const int lit = int(lit_cells.size()), dark = int(dark_cells.size()) - backings;
            std::set<float> places;
            for (const auto& c : lit_cells) places.insert(c[0]);
            for (const auto& c : dark_cells)
                if (!backs(c)) places.insert(c[0]);
            // All 48 as laid out and at 16:9; drawn small, as many as stand 3 px apart.
            const int cells = least > 50.0f ? int(places.size()) : 48;
            if (least > 0.0f) {
                EXPECT_EQ(int(places.size()), cells);
            }
            EXPECT_GE(cells, 8);
            EXPECT_EQ(lit, int(std::ceil(float(cells) * value / 1400.0f)));
            // Raised, each cell off has a dark face of its own, and each lit one a dark backing
            // across the gaps beside it: over snow the footage there was as light as the cell.
            if (least > 0.0f) {
                EXPECT_EQ(dark, cells - int(std::floor(float(cells) * value / 1400.0f)));
                EXPECT_EQ(backings, lit);
            }
        }
}

TEST_F(HudRender, CadenceScaleLabelsKeepClearOfTheValue) {
    auto hud = HolographicHud::create(root_, corvanta::gpu::TextureFormat::Rgba8, "0123456789.-ABCDEFGHIJKLMNOPQRSTUVWXYZ/ ");
    ASSERT_TRUE(hud) << hud.error();
    const HudFont font = (*hud)->font();
    // A letter's ink: its quad less the distance field's margin at the scale it is drawn.
    const auto ink = [&](const HudInstance& i) {
        for (const auto& [c, g] : *font.glyphs)
            if (g.uv_min[0] == i.atlas_uv[0] && g.uv_min[1] == i.atlas_uv[1] && g.size[1] > 0) {
                const float m = font.sdf_range_px * (i.bounds[3] - i.bounds[1]) / float(g.size[1]);
                return std::array<float, 4>{i.bounds[0] + m, i.bounds[1] + m, i.bounds[2] - m, i.bounds[3] - m};
            }
        return i.bounds;
    };
    CadenceFrame cadence;
    cadence.value = 105.0f;
    for (const float least : {46.9f, 83.4f}) {
        HudGeometry g;
        g.least_text_size = least;
        anime_instrument(g, font, cadence);
        std::vector<std::array<float, 4>> scale, value;
        for (const auto& i : g.instances) {
            if (i.style[2] != 1.0f || i.color[3] < 0.9f) continue;
            if (i.color[0] == HUD_ORANGE[0] && i.color[1] == HUD_ORANGE[1]) scale.push_back(ink(i));
            if (i.color[0] == HUD_WARM_WHITE[0] && i.color[1] == HUD_WARM_WHITE[1]) value.push_back(ink(i));
        }
        ASSERT_EQ(scale.size(), 4u) << least;
        ASSERT_EQ(value.size(), 6u) << least;
        for (const auto& a : scale)
            for (const auto& b : value)
                EXPECT_FALSE(a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3])
                    << "least " << least << ": scale letter [" << a[0] << "," << a[1] << " .. " << a[2] << "," << a[3]
                    << "] meets [" << b[0] << "," << b[1] << " .. " << b[2] << "," << b[3] << "]";
    }
}

// The cadence's scale ends keep apart: each placed alone nearest its end, both ends of a ring too
// small to hold the "0" took the one place under its gap, and the full scale stood over the "0"
// (a gauge 106 to 108 px wide at a 9 px least, 132 px wide, and the 72 px one of a 720x1280
// file shrunk to fit). Raised to those sizes, for a cyclist's and a runner's cadence, both ends are
// drawn (the 72 px one leaves both out) and no two texts' letters meet.
TEST_F(HudRender, TheCadenceScaleEndsKeepApart) {
    auto hud = HolographicHud::create(root_, corvanta::gpu::TextureFormat::Rgba8, "0123456789.-ABCDEFGHIJKLMNOPQRSTUVWXYZ/ ");
    ASSERT_TRUE(hud) << hud.error();
    for (const auto& [value, running] : {std::pair{105.0f, false}, {180.0f, true}})
        for (const float least : {68.0f, 83.6f, 85.0f, 94.42f}) {
            SCOPED_TRACE(fmt::format("cadence {}{} at least size {}", value, running ? " running" : "", least));
            const HudGeometry g = cadence_at(**hud, value, running, least);
            // Title, value, unit and the two ends; in the 72 px gauge the ends find no clear place
            // by their own ends of the ring, and both are left out.
            ASSERT_EQ(g.text_boxes.size(), least == 94.42f ? 3u : 5u);
            expect_no_two_boxes_meet(g.text_boxes);
        }
}

// The cadence's scale ends each stand by their own end of the ring: where the ring left no room
// outside it, "0" stood in the open ring where the reading goes and the full scale under the
// unit, and a user read the dial as showing 0. Raised to the least sizes of the
// sheet's shapes and of the small files, for a cyclist's and a runner's cadence: each end drawn
// stands on its own end's side of the dial, nearer its own end of the arc than the other, wholly
// outside the ring's inner circle (the major ticks' inner ends); where none finds such a place
// neither is drawn.
TEST_F(HudRender, TheCadenceScaleEndsStandByTheirOwnEnds) {
    auto hud = HolographicHud::create(root_, corvanta::gpu::TextureFormat::Rgba8, "0123456789.-ABCDEFGHIJKLMNOPQRSTUVWXYZ/ ");
    ASSERT_TRUE(hud) << hud.error();
    constexpr float kDeg = 3.14159265f / 180.0f;
    for (const auto& [value, running] : {std::pair{105.0f, false}, {180.0f, true}})
        for (const float least :
             {30.0f, 46.9f, 55.0f, 62.0f, 68.0f, 74.2f, 78.0f, 82.8f, 83.38f, 83.6f, 85.0f, 90.0f, 94.42f, 100.0f}) {
            SCOPED_TRACE(fmt::format("cadence {}{} at least size {}", value, running ? " running" : "", least));
            const HudGeometry g = cadence_at(**hud, value, running, least);
            // The dial from its track's first piece, the arc from 140 degrees at 315 by 270.
            const auto track = std::find_if(g.instances.begin(), g.instances.end(), [&](const HudInstance& i) {
                return i.style[2] == float(HudPrimitiveKind::Arc) && std::fabs(i.atlas_uv[0] - 140.0f * kDeg) < 1e-4f &&
                       i.style[0] == 1.0f;
            });
            ASSERT_NE(track, g.instances.end());
            const float m = 0.5f + 2.5f * 2.5f + 2.0f;
            const float cx = 0.5f * (track->bounds[0] + track->bounds[2]), cy = 0.5f * (track->bounds[1] + track->bounds[3]);
            const float s = (0.5f * (track->bounds[2] - track->bounds[0]) - m) / 315.0f;
            const auto at = [&](float deg) {
                return std::array<float, 2>{cx + 315.0f * s * std::cos(deg * kDeg), cy + 270.0f * s * std::sin(deg * kDeg)};
            };
            const std::array<std::array<float, 2>, 2> ends{at(140.0f), at(420.0f)};
            // The scale's ends: the texts whose letters are orange, "0" first.
            std::vector<std::array<float, 4>> scale;
            for (const auto& b : g.text_boxes)
                for (const auto& i : g.instances) {
                    const float x = 0.5f * (i.bounds[0] + i.bounds[2]), y = 0.5f * (i.bounds[1] + i.bounds[3]);
                    if (i.style[2] == float(HudPrimitiveKind::Glyph) && i.color[3] > 0.9f && i.color[0] == HUD_ORANGE[0] &&
                        i.color[1] == HUD_ORANGE[1] && x > b[0] && x < b[2] && y > b[1] && y < b[3]) {
                        scale.push_back(b);
                        break;
                    }
                }
            ASSERT_TRUE(scale.size() == 2 || scale.empty()) << scale.size() << " scale texts";
            std::sort(scale.begin(), scale.end());
            const auto distance = [](const std::array<float, 4>& b, std::array<float, 2> p) {
                return std::hypot(std::max({b[0] - p[0], 0.0f, p[0] - b[2]}), std::max({b[1] - p[1], 0.0f, p[1] - b[3]}));
            };
            for (std::size_t k = 0; k < scale.size(); ++k) {
                const auto& b = scale[k];
                const std::string where = fmt::format("{} at {:.0f},{:.0f} .. {:.0f},{:.0f}, dial at {:.0f},{:.0f} x {:.2f}",
                                                      k == 0 ? "the 0" : "the full scale", b[0], b[1], b[2], b[3], cx, cy, s);
                EXPECT_LT(distance(b, ends[k]), distance(b, ends[1 - k])) << where << " stands nearer the other end";
                EXPECT_TRUE(k == 0 ? b[2] <= cx : b[0] >= cx) << where << " stands over the other end's side";
                const float nx = (std::clamp(cx, b[0], b[2]) - cx) / (286.0f * s),
                            ny = (std::clamp(cy, b[1], b[3]) - cy) / (241.0f * s);
                EXPECT_GE(nx * nx + ny * ny, 1.0f) << where << " stands inside the ring";
            }
        }
}

// The corridor's texts keep apart wherever it is drawn: at the least size of a 540x960 file's dial
// as laid out (82.8), and of a 600x1080 one's (74.2), the full scale raised under the panel's right
// corner lay on the speed's unit ("80" on "MPH"), so there the dial grows to stand as at 720 wide.
// Raised to the least sizes of the sheet's corridor at 16:9, at 9:16 and 1:1, and of the narrow
// files' grown dial, in both unit systems and the motorsport scale, no two texts' letter boxes meet.
TEST_F(HudRender, TheCorridorsTextsKeepApart) {
    auto hud = HolographicHud::create(root_, corvanta::gpu::TextureFormat::Rgba8, "0123456789.-ABCDEFGHIJKLMNOPQRSTUVWXYZ/ ");
    ASSERT_TRUE(hud) << hud.error();
    for (const auto& [speed, maximum, unit] : {std::tuple{64.9f, 80.0f, "mph"}, {104.4f, 120.0f, "kmh"}, {180.0f, 250.0f, "kmh"}})
        for (const float least : {26.0f, 46.4f, 62.1f}) {
            SCOPED_TRACE(fmt::format("corridor {} {} at least size {}", speed, unit, least));
            HudGeometry g;
            g.least_text_size = least;
            flight_corridor(g, (*hud)->font(), FlightCorridorFrame{speed, maximum, unit, 1234.5});
            // Speed, unit and the scale's two ends.
            ASSERT_EQ(g.text_boxes.size(), 4u);
            expect_no_two_boxes_meet(g.text_boxes);
        }
}

// The heart rate's last minute swings with its values at every size: raised to the least size of
// a gauge a tenth of the frame wide at 9:16 and 1:1, the value and its title pushed the graph's
// top down to within 2 px of the line's foot and a climb of 30 bpm drew flat. A history climbing
// steadily over the graph's range is drawn over the gauge without one; between a column early in
// the minute and one late in it, the line's ink rises at least half the graph's frame
// (its left axis, drawn alone) at the laid-out size and at the least sizes of 16:9 and of 9:16
// and 1:1.
TEST_F(HudRender, TheHeartRateHistorySwingsWithItsValues) {
    auto hud = HolographicHud::create(root_, corvanta::gpu::TextureFormat::Rgba8, "0123456789.-ABCDEFGHIJKLMNOPQRSTUVWXYZ/ ");
    ASSERT_TRUE(hud) << hud.error();
    constexpr int kW = 1000, kH = 667;
    const auto alpha = [&](const HudGeometry& g) { return drawn_alpha(**hud, g, kW, kH); };
    const auto laid_out = [&](const HeartRateFrame& f, float least) { return laid_out_at(**hud, f, least); };
    for (const float least : {0.0f, 46.9f, 83.38f}) {
        SCOPED_TRACE(fmt::format("least size {}", least));
        HeartRateFrame bare = std::get<HeartRateFrame>(gauge_frame("heart rate", 180.0f));
        HeartRateFrame climbing = bare;
        for (int i = 0; i < 61; ++i) climbing.history[i] = 150.0f + 0.5f * float(i);
        const HudGeometry plain = laid_out(bare, least);
        const auto without = alpha(plain), with = alpha(laid_out(climbing, least));
        // The middle row of the history's ink in a column.
        const auto middle = [&](int x) {
            int y0 = kH, y1 = -1;
            for (int y = 0; y < kH; ++y)
                if (with[std::size_t(y) * kW + x] - without[std::size_t(y) * kW + x] > 0.25f) y0 = std::min(y0, y), y1 = y;
            return y1 < 0 ? NAN : 0.5f * float(y0 + y1);
        };
        const float early = middle(200), late = middle(770);
        ASSERT_TRUE(std::isfinite(early) && std::isfinite(late)) << "no history drawn";
        // The frame's left axis: the lit column nearest x = 159, drawn alone.
        HudGeometry axis;
        for (const auto& i : plain.instances)
            if (i.style[2] == float(HudPrimitiveKind::Segment) && i.bounds[0] == 159.0f && i.bounds[2] == 159.0f &&
                i.color[1] > 0.5f)
                axis.instances.push_back(i);
        const auto axis_alpha = alpha(axis);
        int top = kH, foot = -1;
        for (int y = 0; y < kH; ++y)
            if (axis_alpha[std::size_t(y) * kW + 159] > 0.25f) top = std::min(top, y), foot = y;
        ASSERT_GT(foot, top) << "no axis drawn";
        EXPECT_GE(early - late, float(foot - top) / 2.0f)
            << "the line rises " << early - late << " px over a frame " << foot - top << " px tall";
    }
}

// The power gauge's last minute reads as a graph or is left out: raised to the least size of a
// gauge a tenth of the frame wide at 16:9, it was squeezed under the full-size value into a flat
// rule 3 px high beside a stub of its axis. A history climbing over the minute is drawn over the
// gauge without one; where any of it is drawn, its axis (drawn alone) stands at least 8 px (at the
// widget's lines) tall and the line rises at least 4 px between a column early in the minute and
// one late in it, laid out and at the least sizes of 16:9 and of 9:16 and 1:1.
TEST_F(HudRender, ThePowerHistoryReadsAsAGraphOrIsLeftOut) {
    auto hud = HolographicHud::create(root_, corvanta::gpu::TextureFormat::Rgba8, "0123456789.-ABCDEFGHIJKLMNOPQRSTUVWXYZ/ ");
    ASSERT_TRUE(hud) << hud.error();
    constexpr int kW = 1000, kH = 667;
    const auto alpha = [&](const HudGeometry& g) { return drawn_alpha(**hud, g, kW, kH); };
    const auto laid_out = [&](const PowerFrame& f, float least) { return laid_out_at(**hud, f, least); };
    for (const float value : {1061.0f, 85.0f})
        for (const float least : {0.0f, 46.9f, 83.38f}) {
            SCOPED_TRACE(fmt::format("{} W at least size {}", value, least));
            const PowerFrame bare = std::get<PowerFrame>(gauge_frame("power", value));
            PowerFrame climbing = bare;
            for (int i = 0; i < 61; ++i) climbing.history[i] = 300.0f + 1000.0f * float(i) / 60.0f;
            const HudGeometry with_history = laid_out(climbing, least);
            const auto without = alpha(laid_out(bare, least)), with = alpha(with_history);
            const auto middle = [&](int x) {
                int y0 = kH, y1 = -1;
                for (int y = 0; y < kH; ++y)
                    if (with[std::size_t(y) * kW + x] - without[std::size_t(y) * kW + x] > 0.25f) y0 = std::min(y0, y), y1 = y;
                return y1 < 0 ? NAN : 0.5f * float(y0 + y1);
            };
            const float early = middle(200), late = middle(770);
            if (!std::isfinite(early) && !std::isfinite(late)) continue;  // left out
            ASSERT_TRUE(std::isfinite(early) && std::isfinite(late)) << "the history is drawn in part";
            HudGeometry axis;
            for (const auto& i : with_history.instances)
                if (i.style[2] == float(HudPrimitiveKind::Segment) && i.bounds[0] == 138.0f && i.bounds[2] == 138.0f &&
                    i.color[1] > 0.5f)
                    axis.instances.push_back(i);
            const auto axis_alpha = alpha(axis);
            int top = kH, foot = -1;
            for (int y = 0; y < kH; ++y)
                if (axis_alpha[std::size_t(y) * kW + 138] > 0.25f) top = std::min(top, y), foot = y;
            const float px = least > 0.0f ? least / 9.0f : 1.0f;
            EXPECT_GE(float(foot - top + 1), 8.0f * px) << "the axis stands " << (foot - top + 1) / px << " px tall";
            EXPECT_GE(early - late, 4.0f * px) << "the line rises " << (early - late) / px << " px";
        }
}

// The cadence's value takes the room its dial leaves it: drawn a tenth of the frame wide at 9:16
// and 1:1, the dial stood under its title as large as it could with the value inside its ring,
// where the ring's room held the value at the least size while the other gauges' values stood
// larger. On the rendered pixels of the value's letters alone, at the least sizes of 16:9 and of
// 9:16 and 1:1, for a cyclist's and a runner's cadence: they stand at least 1.4 times the least
// size tall, their width against their height within 5 % of the look's laid-out value.
TEST_F(HudRender, TheCadenceValueTakesTheRoomItsDialLeavesIt) {
    auto hud = HolographicHud::create(root_, corvanta::gpu::TextureFormat::Rgba8, "0123456789.-ABCDEFGHIJKLMNOPQRSTUVWXYZ/ ");
    ASSERT_TRUE(hud) << hud.error();
    constexpr int kW = 1000, kH = 667;
    // The lit box of the letters whose middles lie in `box`.
    const auto letters = [&](const HudGeometry& g, const std::array<float, 4>& box) {
        HudGeometry only;
        for (const auto& i : g.instances) {
            const float cx = 0.5f * (i.bounds[0] + i.bounds[2]), cy = 0.5f * (i.bounds[1] + i.bounds[3]);
            if (i.style[2] == float(HudPrimitiveKind::Glyph) && i.color[0] > 0.5f && cx > box[0] && cx < box[2] &&
                cy > box[1] && cy < box[3])
                only.instances.push_back(i);
        }
        (*hud)->draw_geometry({float(kW), float(kH)}, {float(kW), float(kH)}, only);
        const auto px = read((*hud)->color());
        int x0 = kW, x1 = -1, y0 = kH, y1 = -1;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (px[(std::size_t(y) * kW + x) * 4 + 3] > 0.5f) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = y;
        return std::array<int, 2>{x1 - x0 + 1, y1 - y0 + 1};
    };
    for (const auto& [value, running] : {std::pair{105.0f, false}, {88.0f, false}, {180.0f, true}}) {
        CadenceFrame f;
        f.value = value;
        f.running = running;
        f.revolutions = 0.3;
        const auto laid_out = [&](float least) {
            HudGeometry g;
            g.least_text_size = least;
            anime_instrument(g, (*hud)->font(), AnimeInstrumentFrame{f});
            return g;
        };
        const HudGeometry look = laid_out(0.0f);
        ASSERT_GE(look.text_boxes.size(), 2u);
        const auto shape = letters(look, look.text_boxes[1]);
        for (const float least : {46.9f, 83.38f}) {
            SCOPED_TRACE(fmt::format("cadence {}{} at least size {}", value, running ? " running" : "", least));
            const HudGeometry g = laid_out(least);
            ASSERT_GE(g.text_boxes.size(), 3u) << "the texts were left out";
            const auto [w, h] = letters(g, g.text_boxes[1]);
            ASSERT_GT(h, 0) << "no value drawn";
            EXPECT_GE(float(h), 1.4f * least) << "the value stands " << h << " tall";
            EXPECT_GE(float(w) / float(h), 0.95f * float(shape[0]) / float(shape[1]));
        }
    }
}

// The corridor's gates pass the viewer whole: the nearest gate, its top above the picture, left
// its posts and strut standing cut by the picture's top edge, pale and orange marks at the
// widget's top corners in any still. Over one gate's spacing of travel, at the laid-out size and
// at the least sizes of the sheet's corridor at 16:9, at 960x540 and at 9:16 and 1:1, no lit pixel
// of the drawn corridor stands in the rows over its top fade's end.
TEST_F(HudRender, TheCorridorsGatesLeaveNoPiecesAtThePicturesTop) {
    auto hud = HolographicHud::create(root_, corvanta::gpu::TextureFormat::Rgba8, "0123456789.-MPHKS/ACN");
    ASSERT_TRUE(hud) << hud.error();
    constexpr int kW = 1000, kH = 714, kTop = 36;
    for (const float least : {0.0f, 26.0f, 44.5f, 46.4f}) {
        int cut = 0;
        std::string first;
        for (int step = 0; step < 60; ++step) {
            const double distance = 1234.5 + 80.0 / 9.0 * step / 60.0;
            (*hud)->draw_flight_corridor({float(kW), float(kH)}, {float(kW), float(kH)}, {64.9f, 80.0f, "mph", distance}, least);
            const auto px = read((*hud)->color());
            int lit = 0;
            for (int y = 0; y < kTop; ++y)
                for (int x = 0; x < kW; ++x) {
                    const float* p = &px[(std::size_t(y) * kW + x) * 4];
                    lit += std::max({p[0], p[1], p[2]}) > 0.25f;
                }
            if (lit > 0 && cut++ == 0) first = fmt::format("{} lit pixels at {:.2f} m", lit, distance);
        }
        EXPECT_EQ(cut, 0) << "at least size " << least << ", " << cut << " of 60 stills cut a gate at the top, the first "
                          << first;
    }
}

TEST_F(HudRender, FontFailures) {
    auto missing = HolographicHud::create(root_ / "nowhere");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().rfind("load holographic HUD font: ", 0), 0u) << missing.error();
    std::ofstream(root_ / "fonts" / "FlightDisplay-Black.ttf", std::ios::binary | std::ios::trunc) << "not a font";
    auto broken = HolographicHud::create(root_);
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().rfind("build holographic HUD font: font parse failed: ", 0), 0u) << broken.error();
}

// Every digit the HUD's readouts use is drawn from the atlas, and each one differently: a digit
// that drew nothing, or drew another digit's glyph, fails.
TEST_F(HudRender, EveryDigitDrawsItsOwnGlyph) {
    auto hud = HolographicHud::create(root_, corvanta::gpu::TextureFormat::Rgba8, "0123456789");
    ASSERT_TRUE(hud) << hud.error();
    constexpr std::uint32_t kSide = 200;
    std::vector<std::vector<bool>> masks;
    for (char d = '0'; d <= '9'; ++d) {
        HudGeometry g;
        g.push_text((*hud)->font(), std::string(1, d), 150.0f, 150.0f, 80.0f, 200.0f, HUD_CYAN, 1.0f, false, 1);
        (*hud)->draw_geometry({float(kSide), float(kSide)}, {float(kSide), float(kSide)}, g);
        const auto px = read((*hud)->color());
        std::vector<bool> mask(kSide * kSide);
        std::size_t ink = 0;
        for (std::size_t i = 0; i < mask.size(); ++i) ink += (mask[i] = px[i * 4 + 3] > 0.6f) ? 1 : 0;
        EXPECT_GT(ink, kSide * kSide / 50) << d;
        masks.push_back(std::move(mask));
        if (d == '9') save("hud_digit_9.png", (*hud)->color());
    }
    for (std::size_t a = 0; a < masks.size(); ++a) {
        for (std::size_t b = a + 1; b < masks.size(); ++b) {
            std::size_t differ = 0, either = 0;
            for (std::size_t i = 0; i < masks[a].size(); ++i) {
                differ += masks[a][i] != masks[b][i] ? 1 : 0;
                either += masks[a][i] || masks[b][i] ? 1 : 0;
            }
            EXPECT_GT(differ, either / 20) << char('0' + a) << " and " << char('0' + b) << " look alike";
        }
    }
}

}  // namespace
}  // namespace kelvo::holographic
