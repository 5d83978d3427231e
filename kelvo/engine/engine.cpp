/*
 * Prepares a list of effects once and then runs it each frame. prepare declares the effects'
 * resources in the pool, builds the schedule and lets the effects create their GPU objects; run
 * uploads the frame globals, encodes in schedule order and draws in slot order. A hash of the
 * effect ids and the resolution ties the two together: prepare returns early when it is unchanged,
 * and run refuses a list or size that does not match it. The free functions at the end set up the
 * target that a pass draws into.
 */
#include "kelvo/engine/engine.h"

#include <bit>
#include <cstring>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include "gpu/binding.h"

namespace kelvo {

namespace {

// b must lie within 1 to 63, since a shift by 64 is undefined.
constexpr std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct SipState {
    std::uint64_t v0 = 0x736f6d6570736575ull, v1 = 0x646f72616e646f6dull, v2 = 0x6c7967656e657261ull, v3 = 0x7465646279746573ull;
    void round() {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    }
    void absorb(std::uint64_t m) {
        v3 ^= m;
        round();
        v0 ^= m;
    }
};

// Streams bytes into SipHash-1-3 without a buffer of the whole message.
class Sip13 {
public:
    // Bytes fill tail_ from the low end and every eighth one triggers an absorb, so the split into
    // calls does not affect the hash: 8 + 4 + 4 bytes give the same two words as one call with 16.
    void write(const std::uint8_t* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            tail_ |= static_cast<std::uint64_t>(p[i]) << (8 * (len_ % 8));
            ++len_;
            if (len_ % 8 == 0) {
                s_.absorb(tail_);
                tail_ = 0;
            }
        }
    }
    // At most seven bytes remain in tail_, which leaves the top byte free for the length modulo
    // 256. The call alters the state, so nothing can be written or finished after it.
    std::uint64_t finish() {
        const std::uint64_t b = (static_cast<std::uint64_t>(len_ & 0xff) << 56) | tail_;
        s_.absorb(b);
        s_.v2 ^= 0xff;
        for (int i = 0; i < 3; ++i) s_.round();
        return s_.v0 ^ s_.v1 ^ s_.v2 ^ s_.v3;
    }

private:
    SipState s_;
    std::uint64_t tail_ = 0;
    std::size_t len_ = 0;
};

// Shifting instead of copying memory gives the same byte order on any host; bytes may be at most
// 8, the size of the array.
void write_le(Sip13& h, std::uint64_t v, int bytes) {
    std::uint8_t b[8];
    for (int i = 0; i < bytes; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
    h.write(b, static_cast<std::size_t>(bytes));
}

}  // namespace

std::uint64_t siphash13(std::span<const std::uint8_t> bytes) {
    Sip13 h;
    h.write(bytes.data(), bytes.size());
    return h.finish();
}

// Slot order counts, but the enabled flag is not hashed, so an effect can be switched on or off
// without a new prepare.
std::uint64_t effect_set_signature(std::span<const EffectSlot> slots, std::array<float, 2> resolution) {
    Sip13 h;
    for (const auto& s : slots) write_le(h, s.effect->id(), 8);
    write_le(h, std::bit_cast<std::uint32_t>(resolution[0]), 4);
    write_le(h, std::bit_cast<std::uint32_t>(resolution[1]), 4);
    return h.finish();
}

corvanta::Result<std::unique_ptr<KelvoEngine>> KelvoEngine::create(gpu::Format color_format) {
    std::unique_ptr<KelvoEngine> e(new KelvoEngine());
    auto layout = GlobalBindGroup::layout();
    if (!layout) return tl::unexpected(layout.error());
    e->globals_layout_ = *layout;
    auto globals = GlobalBindGroup::create(e->globals_layout_);
    if (!globals) return tl::unexpected(globals.error());
    e->globals_ = std::move(*globals);
    e->color_format_ = color_format;
    return e;
}

EngineStatus KelvoEngine::prepare(std::span<const EffectSlot> slots, std::array<float, 2> resolution) {
    const auto signature = effect_set_signature(slots, resolution);
    if (prepared_ && signature == signature_) return {};

    std::vector<EffectIo> ios;
    ios.reserve(slots.size());
    for (const auto& slot : slots) {
        ios.push_back(slot.effect->io());
        const auto& io = ios.back();
        EngineStatus status;
        // The first failure is kept in status and turns the slot's remaining callbacks into
        // no-ops.
        auto ensure = [&](const ResourceDecl& d) {
            if (!status) return;
            if (const auto* t = std::get_if<TextureDesc>(&d.kind)) {
                if (auto r = pool_.ensure_texture(d.name, *t); !r) status = tl::unexpected(r.error());
            } else {
                const auto& b = std::get<BufferDecl>(d.kind);
                if (auto r = pool_.ensure_buffer(d.name, b.size, b.usage); !r) status = tl::unexpected(r.error());
            }
        };
        io.reads.for_each(ensure);
        io.writes.for_each(ensure);
        io.ping_pong.for_each([&](const ResourceDecl& d) {
            if (!status) return;
            if (std::holds_alternative<BufferDecl>(d.kind)) {
                status = engine_fail(EngineError::prepare_failed(
                    fmt::format("ping-pong buffers are not supported (resource '{}'); use ping_pong_texture()", d.name)));
                return;
            }
            if (auto r = pool_.ensure_ping_pong(d.name, std::get<TextureDesc>(d.kind)); !r) status = r;
        });
        if (!status) return status;
    }
    auto schedule = schedule_effects(ios);
    if (!schedule) return tl::unexpected(schedule.error());
    schedule_ = std::move(*schedule);

    const PrepareContext ctx{pool_, globals_layout_, color_format_};
    // Runs after the resources of all slots are in the pool, so an effect can rely on one that a
    // later slot declared.
    for (const auto& slot : slots)
        if (auto s = slot.effect->prepare(ctx); !s) return s;
    // Set last, so a first prepare that fails leaves the engine unprepared and the next call does
    // the work again.
    prepared_ = true;
    signature_ = signature;
    return {};
}

corvanta::Status KelvoEngine::run(std::span<const EffectSlot> slots, const TargetView& target, const FrameTime& time,
                                  const FrameTarget& frame, void* host_data) {
    if (!prepared_) return corvanta::fail(std::string(k_run_unprepared));
    if (effect_set_signature(slots, frame.resolution) != signature_) return corvanta::fail(std::string(k_run_mismatch));

    // Swapped once before any encode, so the effects of one run agree on which texture of a pair
    // is which.
    for (const auto& name : schedule_.ping_pong_names) (void)pool_.swap_ping_pong(name);

    // Effects change GL state freely; what the caller had (an ImGui frame in the window context)
    // comes back when the run ends.
    gpu::GlStateGuard guard;
    globals_.write(make_globals(time, frame));

    const EncodeContext ectx{pool_, time, globals_, host_data};
    // Disabled effects are encoded too; the flag is checked in the draw loop alone.
    for (auto index : schedule_.order) {
        if (index >= slots.size()) return corvanta::fail(fmt::format("scheduler index {} out of bounds", index));
        slots[index].effect->encode(ectx);
    }
    if (schedule_.order.empty() && slots.empty()) return corvanta::ok();

    bool first = true;
    for (const auto& slot : slots) {
        if (!slot.enabled) continue;
        ColorLoad load;
        // For slots that are disabled, enabled, enabled, the second gets the clear and the third
        // loads what is there. If none is enabled, no clear is handed out.
        if (first && frame.clear_color) load.clear = frame.clear_color;
        first = false;
        const DrawContext dctx{frame.viewport, host_data, nullptr, target,       pool_,        time,
                               globals_,       load,      1.0f,    std::nullopt, color_format_};
        slot.effect->draw(dctx);
    }
    return corvanta::ok();
}

void KelvoEngine::invalidate(bool keep_resources) {
    if (!keep_resources) pool_.clear();
    prepared_ = false;
    signature_ = 0;
}

void begin_render_pass(const DrawContext& ctx) {
    bind_render_target(ctx);
    clear_render_target(ctx);
}

void bind_render_target(const DrawContext& ctx) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, ctx.target.framebuffer);
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // Has to be off before begin_render_pass clears, because a clear is confined to the scissor
    // box.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, static_cast<GLsizei>(ctx.target.width), static_cast<GLsizei>(ctx.target.height));
}

void clear_render_target(const DrawContext& ctx) {
    if (ctx.color_load.clear) {
        const auto& c = *ctx.color_load.clear;
        const float rgba[4] = {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
                               static_cast<float>(c[3])};
        // Clears obey the colour mask, so a mask left by an earlier draw would keep some channels
        // from being cleared.
        glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearNamedFramebufferfv(ctx.target.framebuffer, GL_COLOR, 0, rgba);
    }
}

}  // namespace kelvo
