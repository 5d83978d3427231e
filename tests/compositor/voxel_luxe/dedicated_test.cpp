// The instrument packs through the voxel-luxe pipeline on headless GL: the Apex chronograph, an
// Apex gauge, the anime HUD and the flight corridor each land in their rectangle of the frame, and
// broken assets or frames are logged and skipped without a crash.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "apex_stand_ins.h"
#include "common/log_capture.h"
#include "common/review_png.h"
#include "common/source_paths.h"
#include "compositor/voxel_luxe/gl_state.h"
#include "compositor/voxel_luxe/pipeline.h"
#include "compositor/voxel_luxe/primitive.h"
#include "gl_fixture.h"
#include "gpu/adapter.h"

namespace corvanta::compositor::voxel_luxe {
namespace {

using namespace testing;
namespace fs = std::filesystem;
namespace apex = kelvo::apex_instruments;
namespace hud = kelvo::holographic;
using K = VoxelLuxeAssetPack::Kind;

// The tests turn instrument content into a prepare request, give it to a VoxelLuxePipeline and
// judge the outcome by pixels read back from an off-screen target, by the pipeline's build and
// render counters, or by captured log records. The fixture points KELVO_ASSETS_DIR at an asset
// root before a test creates its pipeline. Requests within one test share one overlay id, so a
// later prepare acts on the same overlay as the one before it.
constexpr std::uint32_t kW = 1000, kH = 667;

// All history samples are equal, so the history curve is a flat line and the HUD check in the
// first test can sample it at a fixed row.
hud::HeartRateFrame heart_rate_120() {
    hud::HeartRateFrame f;
    f.label = "HEART RATE";
    f.value = 120.0f;
    f.zone = 3;
    for (auto& s : f.history) s = 120.0f;
    return f;
}

class DedicatedPackTest : public corvanta::testing::HeadlessGlTest {
protected:
    // The adapter query comes after the base SetUp, so it runs with the headless GL setup in
    // place. pipeline() passes host_ on.
    void SetUp() override {
        HeadlessGlTest::SetUp();
        use_root(corvanta::testing::kelvo_asset_root());
        host_ = kelvo::gl_host_capabilities(gpu::query_adapter());
    }
    // The environment belongs to the whole process, so the variable is cleared here; a later test
    // could otherwise inherit a root that has just been deleted.
    void TearDown() override {
        unsetenv("KELVO_ASSETS_DIR");
        if (!copy_.empty()) fs::remove_all(copy_);
    }
    // The last argument makes setenv overwrite, which copied_root() needs because SetUp has
    // already set the variable.
    static void use_root(const fs::path& root) { setenv("KELVO_ASSETS_DIR", root.c_str(), 1); }

    // A private copy of the generated asset root, for damaging.
    fs::path copied_root() {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        copy_ = fs::temp_directory_path() / ("voxel_luxe_dedicated_" + std::to_string(::getpid()));
        // A directory left under the same process id would make the copy throw, since fs::copy
        // without an overwrite option treats existing files as an error.
        fs::remove_all(copy_);
        fs::copy(corvanta::testing::kelvo_asset_root(), copy_, fs::copy_options::recursive);
        use_root(copy_);
        return copy_;
    }

    // Returns null on failure. ASSERT macros need a void function, so this uses EXPECT and the
    // callers assert on the pointer. The streamed error() is evaluated only when the check fails.
    std::unique_ptr<VoxelLuxePipeline> pipeline() {
        auto p = VoxelLuxePipeline::create_blit_pipeline(gpu::Format::Rgba8Unorm, host_);
        EXPECT_TRUE(p) << p.error().message;
        return p ? std::move(*p) : nullptr;
    }

    // The overlay id and the frame values are the same on every call, so two requests of a test
    // differ only in content, pack and rectangle.
    PrepareRequest request(VoxelLuxeContent content, VoxelLuxeAssetPack pack, drawing::RectF rect) {
        VoxelLuxePrimitiveData d;
        d.overlay_id = id_;
        d.content = std::move(content);
        d.asset_pack = pack;
        d.frame = {0.5, 12, 1.0f / 30.0f};
        auto r = primitive_request(d, rect, {kW, kH, 1.0f});
        EXPECT_TRUE(r);
        r->force = true;  // as the export prepares
        return *r;
    }

    kelvo::GpuCapabilities host_;
    telemetry::Uuid id_ = telemetry::Uuid::new_v4();
    // Empty unless copied_root() ran, which is how TearDown knows whether there is a directory to
    // delete.
    fs::path copy_;
};

TEST_F(DedicatedPackTest, EachPackDrawsItsInstrumentInsideItsRectangle) {
    // check is optional: rows that leave it empty get just the general pixel counts, and the loop
    // tests it before the call because calling an empty std::function throws.
    struct Case {
        const char* name;
        VoxelLuxeAssetPack pack;
        VoxelLuxeContent content;
        drawing::RectF rect;
        std::function<void(const std::vector<std::uint8_t>&)> check;
    };
    const Case cases[] = {
        {"apex_chronograph", {K::ApexChronograph, 0}, ApexFrame{47.26f, 80.0f, "KMH"}, {300, 120, 400, 400}, {}},
        {"apex_power",
         {K::ApexInstrument, 1},
         InstrumentContent{apex::ApexPowerFrame{{300.0f, 600.0f}}},
         {80, 150, 360, 360},
         {}},
        {"flight_corridor", {K::FlightCorridor, 0}, FlightCorridorFrame{40.0f, 1234.0f, "KMH", 80.0f}, {200, 100, 560, 400}, {}},
        // Over the whole frame the design canvas maps 1:1, so the HUD's own pixels can be named.
        {"anime_heart_rate",
         {K::AnimeInstrument, 0},
         AnimeInstrumentContent{heart_rate_120()},
         {0, 0, kW, kH},
         [](const std::vector<std::uint8_t>& px) {
             // Row 446 spans y 446 to 447, so its centre lies exactly on the line.
             const auto line = pixel(px, kW, 500, 446);  // the history line at y 446.5, orange
             EXPECT_GT(line[0], 200);
             EXPECT_GT(line[1], 120);
             EXPECT_LT(line[1], 215);
             EXPECT_LT(line[2], 90);
             EXPECT_GT(line[3], 230);
             // This row's rectangle is the whole frame, so the outside count can't fail for it.
             // These two clear pixels show instead that the HUD leaves its background transparent.
             EXPECT_EQ(pixel(px, kW, 10, 10)[3], 0);
             EXPECT_EQ(pixel(px, kW, 500, 30)[3], 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture logs;
        auto p = pipeline();
        ASSERT_TRUE(p);
        auto target = Rgba8Target::make(kW, kH);
        target.bind();
        // Taken after bind(), so the comparison covers what prepare changes and not the binding of
        // the target.
        const auto before = GlStateSnapshot::take();
        p->prepare(request(c.content, c.pack, c.rect));
        EXPECT_EQ(GlStateSnapshot::take(), before) << "the preview shares its context with the window's draw";
        for (const auto& e : logs.events()) EXPECT_LT(e.level, log::Level::Warn) << e.message << ": " << e.field("error");
        ASSERT_TRUE(p->render_blit(id_));
        const auto u = p->uniforms(id_);
        ASSERT_TRUE(u);
        EXPECT_EQ(u->uv_mapping[2], 1.0f) << "drawn as a dedicated picture";
        const auto px = target.pixels();
        corvanta::testing::write_review_png_over((std::string("voxel_luxe_") + c.name + ".png"), px, kW, kH, {30, 32, 36});
        std::size_t inside = 0, outside = 0;
        const auto& r = c.rect;
        for (std::uint32_t y = 0; y < kH; ++y)
            for (std::uint32_t x = 0; x < kW; ++x) {
                if (pixel(px, kW, x, y)[3] == 0) continue;
                // Allows one pixel of edge blending on each side: the chronograph at x 300, width
                // 400, may touch columns 299 to 700.
                const bool in = x + 1 >= r.x && x <= r.x + r.w && y + 1 >= r.y && y <= r.y + r.h;
                (in ? inside : outside) += 1;
            }
        // At least a twentieth of the rectangle must be lit, for the 400 x 400 chronograph more
        // than 8000 pixels, so an almost empty picture fails.
        EXPECT_GT(inside, static_cast<std::size_t>(r.w * r.h / 20));
        EXPECT_EQ(outside, 0u);
        if (c.check) c.check(px);
    }
}

// A new rectangle for the same pack keeps the built effect, while a new kind or a new gauge index
// builds again.
TEST_F(DedicatedPackTest, ResizeKeepsTheEffectAndAnotherGaugeRebuildsIt) {
    auto p = pipeline();
    ASSERT_TRUE(p);
    p->prepare(request(FlightCorridorFrame{40.0f, 10.0f, "KMH", 80.0f}, {K::FlightCorridor, 0}, {0, 0, 400, 286}));
    p->prepare(request(FlightCorridorFrame{41.0f, 12.0f, "KMH", 80.0f}, {K::FlightCorridor, 0}, {0, 0, 300, 214}));
    EXPECT_EQ(p->builds(), 1u);
    EXPECT_EQ(p->renders(), 2u) << "every frame of a dedicated pack draws";
    // The target is twice the rectangle on each side, 300 x 214 giving 600 x 428, and follows the
    // second prepare although nothing was rebuilt.
    EXPECT_EQ(p->target_size(id_), (Size2{600, 428}));

    const InstrumentContent power{apex::ApexPowerFrame{{150.0f, 600.0f}}};
    const InstrumentContent cadence{apex::ApexCadenceFrame{{90.0f, 120.0f}, "RPM"}};
    p->prepare(request(power, {K::ApexInstrument, 1}, {0, 0, 200, 200}));
    p->prepare(request(cadence, {K::ApexInstrument, 3}, {0, 0, 200, 200}));
    // One build for the corridor, one for gauge 1 and one for gauge 3. They share an overlay id,
    // so each replaces the one before and a single effect remains.
    EXPECT_EQ(p->builds(), 3u);
    EXPECT_EQ(p->effect_count(), 1u);
}

TEST_F(DedicatedPackTest, AFailingFrameKeepsTheLastGoodPicture) {
    auto p = pipeline();
    ASSERT_TRUE(p);
    const drawing::RectF rect{100, 100, 300, 300};
    // Blits into a fresh target without preparing, so the count reflects just the picture the
    // pipeline holds at that moment.
    auto lit_pixels = [&] {
        auto target = Rgba8Target::make(kW, kH);
        target.bind();
        EXPECT_TRUE(p->render_blit(id_));
        const auto px = target.pixels();
        std::size_t lit = 0;
        for (std::size_t i = 3; i < px.size(); i += 4) lit += px[i] != 0;
        return lit;
    };
    p->prepare(request(InstrumentContent{apex::ApexPowerFrame{{150.0f, 600.0f}}}, {K::ApexInstrument, 1}, rect));
    const auto good = lit_pixels();
    // More than 4500 lit pixels are required first; otherwise the equality at the end could hold
    // between two empty pictures.
    ASSERT_GT(good, 300u * 300u / 20u);
    test::LogCapture logs;
    // The pack stays at gauge 1 while the content is a cadence frame, so the effect is kept and
    // drawing the frame is what fails.
    p->prepare(request(InstrumentContent{apex::ApexCadenceFrame{{90.0f, 120.0f}, "RPM"}}, {K::ApexInstrument, 1}, rect));
    ASSERT_EQ(logs.with_message("Apex instrument rendering failed").size(), 1u);
    EXPECT_EQ(lit_pixels(), good);
}

TEST_F(DedicatedPackTest, BrokenAssetsAndFramesAreLoggedAndTheOverlaySkipped) {
    const fs::path root = copied_root();
    const InstrumentContent power{apex::ApexPowerFrame{{150.0f, 600.0f}}};
    struct Case {
        const char* what;
        std::function<void()> damage;
        VoxelLuxeAssetPack pack;
        VoxelLuxeContent content;
        const char* message;  // what a failing prepare logs
        // A prefix, because some messages go on with details after the colon.
        std::string error;    // its prefix
        std::size_t logged;   // over three prepares: a build failure once per text, a frame failure every time
    };
    // Damage accumulates: the first rows still need the gauge model.
    const Case cases[] = {
        {"a cadence frame for the power gauge",
         [] {},
         {K::ApexInstrument, 1},
         InstrumentContent{apex::ApexCadenceFrame{{90.0f, 120.0f}, "RPM"}},
         "Apex instrument rendering failed",
         "Apex frame does not match its instrument asset",
         3},
        {"no HUD font",
         [&] { fs::remove(root / "fonts" / "FlightDisplay-Black.ttf"); },
         {K::FlightCorridor, 0},
         FlightCorridorFrame{40.0f, 10.0f, "KMH", 80.0f},
         "Kelvo effect unavailable; skipping GPU overlay",
         "load holographic HUD font: ",
         1},
        {"a gauge index past cadence",
         [] {},
         {K::ApexInstrument, 9},
         power,
         "Kelvo effect unavailable; skipping GPU overlay",
         "Apex instrument 9 does not exist",
         1},
        {"no gauge model",
         [&] { fs::remove(root / "gltf/apex_instruments/power/Instrument.glb"); },
         {K::ApexInstrument, 1},
         power,
         "Kelvo effect unavailable; skipping GPU overlay",
         "load Apex instrument: ",
         1},
        {"chronograph without a needle",
         [&] { ASSERT_EQ(kelvo_stand_ins::write_apex_chronograph(root / "gltf/apex_chronograph", true), ""); },
         {K::ApexChronograph, 0},
         ApexFrame{47.26f, 80.0f, "KMH"},
         "Apex rendering failed",
         "Apex asset has no Needle node",
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Damage comes before the pipeline is created, and each row has its own pipeline, so
        // neither assets loaded nor failures already reported for an earlier row can affect this
        // one.
        c.damage();
        auto p = pipeline();
        ASSERT_TRUE(p);
        test::LogCapture logs;
        // Three identical requests tell the two kinds of failure apart: a build failure is
        // reported once, a frame failure three times.
        for (int frame = 0; frame < 3; ++frame) p->prepare(request(c.content, c.pack, {100, 100, 300, 300}));
        const auto failures = logs.with_message(c.message);
        ASSERT_EQ(failures.size(), c.logged);
        for (const auto& f : failures) {
            // substr returns the whole text when it is shorter than the prefix, so a short message
            // shows up as a mismatch and doesn't throw.
            EXPECT_EQ(f.field("error").substr(0, c.error.size()), c.error);
            // The expected count also selects the level: 1 stands for a build failure, logged as a
            // warning, and 3 for frame failures, logged as errors.
            EXPECT_EQ(f.level, c.logged == 1 ? log::Level::Warn : log::Level::Error);
        }

        // Nothing reaches the frame: no binding, or the render target's first (empty) picture.
        auto target = Rgba8Target::make(kW, kH);
        target.bind();
        (void)p->render_blit(id_);
        const auto px = target.pixels();
        std::size_t lit = 0;
        for (std::size_t i = 3; i < px.size(); i += 4) lit += px[i] != 0;
        EXPECT_EQ(lit, 0u);
    }
}

}  // namespace
}  // namespace corvanta::compositor::voxel_luxe
