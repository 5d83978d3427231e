/*
 * Tests the effect engine from scheduling and signatures up to whole frames on a GL target.
 * Effects declare resources through io(); prepare() turns those declarations into an encode order
 * and pooled resources, and remembers a signature of the effect list and resolution. run() then
 * encodes each slot and draws the enabled ones, but refuses to start unless its slots and
 * resolution match that signature. SpyEffect takes the place of real effects, counting calls and
 * returning whatever declarations and status a test has put in it.
 */
#include "kelvo/engine/engine.h"

#include <cstring>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "gl_fixture.h"

namespace kelvo {
namespace {

using testing::GlTest;
using ::testing::ElementsAre;

// Records every call the engine makes; draws fill the target with its colour.
class SpyEffect : public Effect {
public:
    // The log is borrowed and may be shared by several spies, which puts their calls in one
    // sequence. With a null log only the counters and loads are kept.
    explicit SpyEffect(std::uint64_t id, std::vector<std::string>* log = nullptr) : id_(id), log_(log) {}
    std::uint64_t id() const override { return id_; }
    std::string_view name() const override { return "spy"; }
    EffectIo io() const override {
        ++io_calls;
        return io_value;
    }
    EngineStatus prepare(const PrepareContext&) override {
        ++prepare_calls;
        return prepare_result;
    }
    void encode(const EncodeContext&) override {
        ++encode_calls;
        if (log_) log_->push_back("encode " + std::to_string(id_));
    }
    void draw(const DrawContext& ctx) override {
        ++draw_calls;
        // Whether a clear colour is present shows later which slot was told to clear the target.
        loads.push_back(ctx.color_load.clear);
        if (log_) log_->push_back("draw " + std::to_string(id_));
        // No geometry is needed: beginning the pass applies the load, so a clear colour still
        // reaches the target.
        begin_render_pass(ctx);
    }

    // Tests fill in these two before prepare(): the declarations to hand out and the status to
    // return, which is success by default.
    EffectIo io_value;
    EngineStatus prepare_result;
    // Mutable because io() is const and still has to count its calls.
    mutable int io_calls = 0;
    int prepare_calls = 0, encode_calls = 0, draw_calls = 0;
    std::vector<std::optional<std::array<double, 4>>> loads;

private:
    std::uint64_t id_;
    std::vector<std::string>* log_;
};

// The default usage 23 is the set printed as COPY_SRC | COPY_DST | TEXTURE_BINDING |
// RENDER_ATTACHMENT in the conflict test below.
TextureDesc desc(std::uint32_t w, std::uint32_t h, gpu::Format f = gpu::Format::Rgba8Unorm, std::uint32_t usage = 23) {
    return {w, h, f, usage};
}

// Holds names alone, because make_io gives each the same 4 by 4 texture and the scheduling cases
// differ only in who reads and writes what. The views point at string literals, so they stay
// valid.
struct IoSpec {
    std::vector<std::string_view> reads, writes, ping_pong;
};

EffectIo make_io(const IoSpec& s) {
    EffectIo io;
    for (auto n : s.reads) io.reads.push_back(ResourceDecl::texture(n, desc(4, 4)));
    for (auto n : s.writes) io.writes.push_back(ResourceDecl::texture(n, desc(4, 4)));
    for (auto n : s.ping_pong) io.ping_pong.push_back(ResourceDecl::texture(n, desc(4, 4)));
    return io;
}

// order lists indices into effects in the sequence they should encode, and ping_pong the names
// expected back from the scheduler.
struct ScheduleCase {
    const char* what;
    std::vector<IoSpec> effects;
    std::vector<std::uint32_t> order;
    std::vector<std::string> ping_pong;
    std::string error;  // display text when scheduling fails
};

TEST(KelvoScheduler, OrdersAndRefusesByDeclarations) {
    // Effects that wait for nothing come out last index first, so three give 2, 1, 0. A writer
    // must precede its readers: with x written at 0 and read at 1, the free effect 2 leads, then
    // 0, then 1. Readers released by one writer keep list order, as 0, 1, 2 shows. A ping-pong
    // declaration by one effect covers that name for the others too, so the effect that both reads
    // and writes feedback is no longer a cycle.
    const std::vector<ScheduleCase> cases = {
        {"no effects", {}, {}, {}, ""},
        {"three unrelated effects", {{}, {}, {}}, {2, 1, 0}, {}, ""},
        {"writer, reader, unrelated", {{{}, {"x"}, {}}, {{"x"}, {}, {}}, {}}, {2, 0, 1}, {}, ""},
        {"one writer of two names", {{{}, {"a", "b"}, {}}, {{"a"}, {}, {}}, {{"b"}, {}, {}}}, {0, 1, 2}, {}, ""},
        {"declared feedback", {{{"feedback"}, {"feedback"}, {"feedback"}}}, {0}, {"feedback"}, ""},
        {"undeclared feedback",
         {{{"feedback"}, {"feedback"}, {}}},
         {},
         {},
         "cycle in effect graph: effect at index 0 both reads and writes 'feedback' without declaring it as ping-pong"},
        {"ping-pong names are shared", {{{}, {}, {"feedback"}}, {{"feedback"}, {"feedback"}, {}}}, {1, 0}, {"feedback"}, ""},
        {"two-effect cycle",
         {{{"a"}, {"b"}, {}}, {{"b"}, {"a"}, {}}},
         {},
         {},
         "cycle in effect graph: cycle among effects [0, 1]; ping-pong declarations only break self-loops, not "
         "inter-effect cycles"},
        {"ping-pong names sorted", {{{}, {}, {"b"}}, {{}, {}, {"a"}}}, {1, 0}, {"a", "b"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<EffectIo> ios;
        for (const auto& e : c.effects) ios.push_back(make_io(e));
        auto s = schedule_effects(ios);
        // An empty error text marks a case that must succeed. Failing cases stop here, since a
        // failed result has no order to read.
        if (!c.error.empty()) {
            ASSERT_FALSE(s);
            EXPECT_EQ(s.error().to_string(), c.error);
            continue;
        }
        ASSERT_TRUE(s) << s.error().to_string();
        EXPECT_EQ(s->order, c.order);
        EXPECT_EQ(s->ping_pong_names, c.ping_pong);
    }
}

TEST(KelvoEngineSignature, FollowsIdsOrderAndResolution) {
    SpyEffect a(1), b(2);
    const EffectSlot ab[] = {{true, &a}, {true, &b}};
    const EffectSlot ba[] = {{true, &b}, {true, &a}};
    const EffectSlot ab_disabled[] = {{false, &a}, {true, &b}};
    EXPECT_NE(effect_set_signature(ab, {1920, 1080}), effect_set_signature(ba, {1920, 1080}));
    EXPECT_NE(effect_set_signature(ab, {1920, 1080}), effect_set_signature(ab, {1280, 720}));
    // The enabled flag stays out of the signature, so switching a slot on or off does not call for
    // another prepare().
    EXPECT_EQ(effect_set_signature(ab, {1920, 1080}), effect_set_signature(ab_disabled, {1920, 1080}));
    // SipHash-1-3 with zero keys, as other implementations give it.
    const std::string text = "abcdefghij";
    // A known digest pins the hash itself; the comparisons above would still pass if the algorithm
    // changed.
    EXPECT_EQ(siphash13({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}), 0xf47c264806c40ff1ull);
}

class KelvoEngineTest : public GlTest {
protected:
    // The base fixture goes first because the engine needs GL. A fatal failure in SetUp() keeps
    // the test body from running, so tests can use engine_ without a null check.
    void SetUp() override {
        GlTest::SetUp();
        auto e = KelvoEngine::create(gpu::Format::Rgba8Unorm);
        ASSERT_TRUE(e) << e.error().message;
        engine_ = std::move(*e);
    }
    // The viewport covers the full resolution, and clear_color stays unset, so by default a frame
    // keeps what the target already holds.
    FrameTarget frame(float w, float h) const {
        FrameTarget f;
        f.resolution = {w, h};
        f.viewport = {0, 0, w, h};
        return f;
    }
    std::unique_ptr<KelvoEngine> engine_;
};

TEST_F(KelvoEngineTest, PreparesOncePerSignatureAndRefusesOtherRuns) {
    SpyEffect a(1), b(2);
    const EffectSlot slots[] = {{true, &a}, {true, &b}};
    auto target = testing::make_target(8, 8);

    // Nothing has been prepared yet, which has its own message, distinct from the one for a
    // signature mismatch.
    auto refused = engine_->run(slots, target.view(), {}, frame(1920, 1080));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, k_run_unprepared);

    ASSERT_TRUE(engine_->prepare(slots, {1920, 1080}));
    // The signature is unchanged, so this call succeeds without asking the effects again, and the
    // counters stay at 1.
    ASSERT_TRUE(engine_->prepare(slots, {1920, 1080}));
    EXPECT_EQ(a.io_calls, 1);
    EXPECT_EQ(a.prepare_calls, 1);
    EXPECT_EQ(b.prepare_calls, 1);

    // The frame's resolution is what gets compared, not the 8 by 8 target. The red clear would
    // leave a trace in the pixels if the refusal came after any rendering.
    FrameTarget f = frame(1280, 720);
    f.clear_color = std::array<double, 4>{1, 0, 0, 1};
    auto mismatch = engine_->run(slots, target.view(), {}, f);
    ASSERT_FALSE(mismatch);
    EXPECT_EQ(mismatch.error().message, k_run_mismatch);
    EXPECT_EQ(a.encode_calls + a.draw_calls + b.encode_calls + b.draw_calls, 0);
    for (auto byte : target.read()) ASSERT_EQ(byte, 0);  // the clear never happened

    ASSERT_TRUE(engine_->prepare(slots, {1280, 720}));
    // A new resolution makes a new signature, so the effects are prepared a second time and the
    // frame refused above can run.
    EXPECT_EQ(a.prepare_calls, 2);
    EXPECT_TRUE(engine_->run(slots, target.view(), {}, f));
}

TEST_F(KelvoEngineTest, EncodesEverySlotAndDrawsEnabledOnesWithTheirLoads) {
    std::vector<std::string> log;
    SpyEffect a(1, &log), b(2, &log), c(3, &log);
    // The disabled slot a must still encode, because other effects may read what it writes; only
    // its draw is skipped.
    const EffectSlot slots[] = {{false, &a}, {true, &b}, {true, &c}};
    auto target = testing::make_target(4, 4);
    ASSERT_TRUE(engine_->prepare(slots, {4, 4}));

    FrameTarget f = frame(4, 4);
    f.clear_color = std::array<double, 4>{0, 1, 0, 1};
    ASSERT_TRUE(engine_->run(slots, target.view(), {}, f));
    // Unrelated effects encode last-first; draws follow the list.
    EXPECT_THAT(log, ElementsAre("encode 3", "encode 2", "encode 1", "draw 2", "draw 3"));
    EXPECT_EQ(a.draw_calls, 0);
    // The clear goes to the first enabled slot, b. Were c to clear as well, it would wipe out what
    // b had drawn.
    ASSERT_EQ(b.loads.size(), 1u);
    EXPECT_TRUE(b.loads[0].has_value());
    EXPECT_FALSE(c.loads[0].has_value());
    const auto px = target.read();
    EXPECT_EQ(px[1], 255);  // cleared by the first drawn slot

    // With no clear colour even the first drawn slot loads the existing pixels.
    f.clear_color.reset();
    ASSERT_TRUE(engine_->run(slots, target.view(), {}, f));
    EXPECT_FALSE(b.loads[1].has_value());
    EXPECT_FALSE(c.loads[1].has_value());
}

TEST_F(KelvoEngineTest, WritesTheGlobalsBlock) {
    const std::vector<EffectSlot> none;
    // An empty list is a valid effect set: it still needs a prepare(), and the run still writes
    // the globals.
    ASSERT_TRUE(engine_->prepare(none, {0, 600}));
    auto target = testing::make_target(4, 4);
    // The frame index is 2^32 + 7, which does not fit the block's 32-bit field and must wrap to 7.
    FrameTime t{1.5, 0x1'0000'0007ull, 0.25f};
    FrameTarget f;
    f.resolution = {0, 600};
    f.viewport = {1, 2, 3, 4};
    ASSERT_TRUE(engine_->run(none, target.view(), t, f));

    const auto bytes = engine_->globals().uniform->read(0, 192);
    ASSERT_EQ(bytes.size(), 192u);
    FxGlobals g;
    // The copy takes sizeof g bytes, so FxGlobals must not grow past the 192 bytes read back.
    std::memcpy(&g, bytes.data(), sizeof g);
    EXPECT_EQ(g.time_seconds, 1.5f);
    EXPECT_EQ(g.dt_seconds, 0.25f);
    EXPECT_EQ(g.frame_index, 7u);  // low 32 bits
    EXPECT_EQ(g.resolution, (std::array<float, 2>{0, 600}));
    // A width of 0 gives an inverse of 0 and not infinity, which would otherwise spread through
    // shader arithmetic.
    EXPECT_EQ(g.inv_resolution, (std::array<float, 2>{0, 1.0f / 600}));
    EXPECT_EQ(g.viewport, (std::array<float, 4>{1, 2, 3, 4}));
    for (float m : g.mouse) EXPECT_EQ(m, 0.0f);
    for (float r : g._reserved) EXPECT_EQ(r, 0.0f);
}

TEST_F(KelvoEngineTest, FailedPreparesKeepTheStateTheyShould) {
    SpyEffect a(1), b(2);
    // Both effects ask for the same name and size but in different formats, and one shared texture
    // cannot satisfy both.
    a.io_value.reads.push_back(ResourceDecl::texture("scene_color", desc(16, 16)));
    b.io_value.reads.push_back(ResourceDecl::texture("scene_color", desc(16, 16, gpu::Format::Rgba16Float)));
    const EffectSlot slots[] = {{true, &a}, {true, &b}};
    auto conflict = engine_->prepare(slots, {16, 16});
    ASSERT_FALSE(conflict);
    EXPECT_EQ(conflict.error().to_string(),
              "resource conflict on 'scene_color': texture descriptor mismatch: existing=TextureDesc { width: 16, "
              "height: 16, format: Rgba8Unorm, usage: COPY_SRC | COPY_DST | TEXTURE_BINDING | RENDER_ATTACHMENT }, "
              "requested=TextureDesc { width: 16, height: 16, format: Rgba16Float, usage: COPY_SRC | COPY_DST | "
              "TEXTURE_BINDING | RENDER_ATTACHMENT }");
    EXPECT_FALSE(engine_->prepared());

    SpyEffect c(3);
    // A buffer can be declared as ping-pong, but prepare() turns it down and names the call to use
    // instead.
    c.io_value.ping_pong.push_back(ResourceDecl::buffer("history", 64, BufferStorage));
    const EffectSlot ping[] = {{true, &c}};
    EXPECT_EQ(engine_->prepare(ping, {16, 16}).error().to_string(),
              "prepare failed: ping-pong buffers are not supported (resource 'history'); use ping_pong_texture()");

    SpyEffect d(4);
    // The effect's own failure comes back through the engine's prepare(), and a run with the same
    // slots and resolution is still refused afterwards.
    d.prepare_result = engine_fail(EngineError::prepare_failed("no pipeline"));
    const EffectSlot failing[] = {{true, &d}};
    EXPECT_EQ(engine_->prepare(failing, {16, 16}).error().to_string(), "prepare failed: no pipeline");
    auto target = testing::make_target(4, 4);
    EXPECT_FALSE(engine_->run(failing, target.view(), {}, frame(16, 16)));
}

TEST_F(KelvoEngineTest, PoolSharesEqualDeclarationsAndNamesConflicts) {
    auto& pool = engine_->pool();
    auto depth = desc(32, 32, gpu::Format::Depth32Float);
    auto first = pool.ensure_texture("scene_depth", depth);
    auto second = pool.ensure_texture("scene_depth", depth);
    ASSERT_TRUE(first && second);
    // An equal declaration returns the texture that already exists, which is how effects share a
    // resource by name.
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(pool.texture_count(), 1u);

    ASSERT_TRUE(pool.ensure_buffer("params", 256, BufferUniform | BufferCopyDst));
    // Asking for fewer usages than the buffer has is fine. The reverse fails: 'other' was made
    // without COPY_DST, and usage cannot be added to an existing buffer.
    EXPECT_TRUE(pool.ensure_buffer("params", 256, BufferUniform));
    ASSERT_TRUE(pool.ensure_buffer("other", 256, BufferUniform));
    EXPECT_EQ(pool.ensure_buffer("other", 256, BufferUniform | BufferCopyDst).error().to_string(),
              "resource conflict on 'other': buffer usage mismatch: existing=UNIFORM, requested=COPY_DST | UNIFORM");
    // The usage fits here, but the size must match as well.
    EXPECT_EQ(pool.ensure_buffer("params", 512, BufferUniform).error().to_string(),
              "resource conflict on 'params': buffer size mismatch: existing=256, requested=512");

    ASSERT_TRUE(pool.ensure_ping_pong("trail", desc(8, 8)));
    auto pair = pool.ping_pong_pair("trail");
    ASSERT_TRUE(pair);
    EXPECT_EQ((*pair)->selector, 1);
    char label[64] = {};
    glGetObjectLabel(GL_TEXTURE, (*pair)->a.texture.id(), sizeof label, nullptr, label);
    EXPECT_STREQ(label, "trail::a");
    glGetObjectLabel(GL_TEXTURE, (*pair)->b.texture.id(), sizeof label, nullptr, label);
    EXPECT_STREQ(label, "trail::b");
    // The expected prefix is 61 characters long with its trailing space, so the descriptors
    // printed after it are not compared.
    EXPECT_EQ(pool.ensure_ping_pong("trail", desc(8, 4)).error().to_string().substr(0, 61),
              "resource conflict on 'trail': ping-pong descriptor mismatch: ");

    // After clear() the names are unknown again, so lookups return an error that points at the
    // missing declaration.
    pool.clear();
    EXPECT_EQ(pool.texture("scene_depth").error(),
              "kelvo::ResourcePool: texture 'scene_depth' not found. Did the effect declare it in `io()`?");
    EXPECT_EQ(pool.swap_ping_pong("trail").error(),
              "kelvo::ResourcePool: ping-pong 'trail' not allocated. Did the effect declare it with `ping_pong_texture()`?");
}

TEST_F(KelvoEngineTest, SwapsDeclaredPingPongPairsEachRun) {
    SpyEffect a(1);
    a.io_value.ping_pong.push_back(ResourceDecl::texture("trail", desc(8, 8)));
    const EffectSlot slots[] = {{true, &a}};
    ASSERT_TRUE(engine_->prepare(slots, {8, 8}));
    auto target = testing::make_target(8, 8);
    EXPECT_EQ((*engine_->pool().ping_pong_pair("trail"))->selector, 1);
    // One successful run flips the selector of each declared pair, here from 1 to 0, so the two
    // textures trade roles for the next frame.
    ASSERT_TRUE(engine_->run(slots, target.view(), {}, frame(8, 8)));
    EXPECT_EQ((*engine_->pool().ping_pong_pair("trail"))->selector, 0);

    // Invalidating drops the pooled pairs together with the prepared state, so the effects must be
    // prepared again before another run.
    engine_->invalidate();
    EXPECT_FALSE(engine_->prepared());
    EXPECT_EQ(engine_->pool().ping_pong_count(), 0u);
}

}  // namespace
}  // namespace kelvo
