/*
 * Draws each blit of a look into a texture of the blit's own size and later reads it back as a
 * patch. A frame goes through begin_frame, then bind or keep for its blits, then end_frame, whose
 * result is handed to read. Targets are found by look and by the blit's turn within the frame, so
 * a look's blits must come in the same order from frame to frame to match their earlier pixels. A
 * pending frame shares ownership of its slots and pixels with the targets, so it can still be read
 * after they are replaced or dropped.
 */
#include "compositor/headless/look_patch_targets.h"

#include <algorithm>
#include <epoxy/gl.h>

#include "core/log.h"

namespace corvanta::compositor::headless {

namespace {

constexpr std::string_view kLog = "corvanta::export::headless_renderer";

std::uint32_t width_of(const voxel_luxe::PixelRegion& r) { return r.x1 - r.x0; }
std::uint32_t height_of(const voxel_luxe::PixelRegion& r) { return r.y1 - r.y0; }

}  // namespace

struct LookPatchTargets::Buffers {
    // At most this many idle buffers are held; a buffer given back beyond that is freed.
    static constexpr std::size_t kKept = 8;
    std::mutex mutex;
    std::vector<std::unique_ptr<std::vector<std::uint8_t>>> free;

    // A buffer of `size` bytes; what it holds is overwritten by the read. Given back when the last
    // holder lets it go, from whichever thread that is.
    static std::shared_ptr<std::vector<std::uint8_t>> take(const std::shared_ptr<Buffers>& self, std::size_t size) {
        std::unique_ptr<std::vector<std::uint8_t>> b;
        {
            const std::lock_guard lock(self->mutex);
            // Only an exact size will do, because the read passes the buffer's size to GL and the
            // patch takes its row count from it.
            const auto it = std::find_if(self->free.begin(), self->free.end(), [&](const auto& f) { return f->size() == size; });
            if (it != self->free.end()) {
                b = std::move(*it);
                self->free.erase(it);
            }
        }
        if (!b) b = std::make_unique<std::vector<std::uint8_t>>(size);
        // The deleter holds the pool weakly, so a patch may outlive the LookPatchTargets it came
        // from: its buffer is then simply freed. `back` owns the buffer from the start, so every
        // path that doesn't return it to the pool releases it.
        return {b.release(), [weak = std::weak_ptr<Buffers>(self)](std::vector<std::uint8_t>* p) {
                    std::unique_ptr<std::vector<std::uint8_t>> back(p);
                    const auto pool = weak.lock();
                    if (!pool) return;
                    const std::lock_guard lock(pool->mutex);
                    if (pool->free.size() < kKept) pool->free.push_back(std::move(back));
                }};
    }
};

LookPatchTargets::LookPatchTargets() : buffers_(std::make_shared<Buffers>()) {}
LookPatchTargets::~LookPatchTargets() = default;

LookPatchTargets::Key LookPatchTargets::next_key(const telemetry::Uuid& look) { return {look, turns_[look]++}; }

void LookPatchTargets::begin_frame() {
    frame_.clear();
    turns_.clear();
    for (auto& [id, t] : targets_) t.used = false;
}

bool LookPatchTargets::bind(const telemetry::Uuid& look, const voxel_luxe::PixelRegion& region) {
    // An inverted region wraps these unsigned sizes, so the check below must come before they are
    // used.
    const std::uint32_t w = width_of(region), h = height_of(region);
    if (region.x1 <= region.x0 || region.y1 <= region.y0) return false;
    const Key key = next_key(look);
    auto& t = targets_[key];
    // Flips between 0 and 1, so a target's first blit goes to slot 1, the next to slot 0. The turn
    // moves on when a blit is drawn, not when it is kept.
    t.turn ^= 1u;
    auto& slot = t.slots[t.turn];
    // A changed size replaces this slot alone. A pending frame that drew into the old one still
    // holds it, so its texture lives until that frame is read.
    if (!slot || slot->texture.width() != w || slot->texture.height() != h) {
        auto made = gl::Texture::create(w, h, gl::TexFormat::Rgba8, "Look Patch Target");
        if (!made) {
            log::warn(kLog, "GPU look left out of the export overlay: {}", made.error().message);
            // Dropping the whole target also forgets its earlier pixels, so a later keep for this
            // key is refused until a bind succeeds.
            targets_.erase(key);
            return false;
        }
        slot = std::make_shared<Slot>();
        slot->texture = std::move(*made);
        gpu::GlName fb = 0;
        glCreateFramebuffers(1, &fb);
        slot->framebuffer = gpu::GlHandle(fb, [](gpu::GlName n) { glDeleteFramebuffers(1, &n); });
        glNamedFramebufferTexture(fb, GL_COLOR_ATTACHMENT0, slot->texture.id(), 0);
    }
    t.region = region;
    t.drawn = true;
    t.used = true;
    // Cleared as a drawing command, queued behind the looks already drawn: nothing waits for them.
    constexpr GLfloat kClear[4] = {0, 0, 0, 0};
    glClearNamedFramebufferfv(slot->framebuffer.get(), GL_COLOR, 0, kClear);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, slot->framebuffer.get());
    // `latest` is shared, not copied: its pixels are filled in when this frame is read, and later
    // kept blits find them through the same pointer.
    frame_.push_back({element_, slot, region, t.latest});
    ++drawn_;
    return true;
}

bool LookPatchTargets::keep(const telemetry::Uuid& look, const voxel_luxe::PixelRegion& region) {
    // The turn is looked up without being advanced, so after a refusal a bind for the same blit
    // gets the same key. It moves on below once the blit is kept.
    const auto it = targets_.find({look, turns_[look]});
    if (it == targets_.end() || !it->second.drawn || !(it->second.region == region)) return false;
    ++turns_[look];
    it->second.used = true;
    frame_.push_back({element_, nullptr, region, it->second.latest});
    ++kept_;
    return true;
}

// Targets neither drawn nor kept since begin_frame are dropped here, so a look absent for one
// frame has to be drawn anew when it returns.
LookPatchTargets::Pending LookPatchTargets::end_frame() {
    // A frame not read yet holds what it drew into.
    std::erase_if(targets_, [](const auto& kv) { return !kv.second.used; });
    turns_.clear();
    return std::exchange(frame_, {});
}

std::vector<LookPatch> LookPatchTargets::read(Pending frame) {
    std::vector<LookPatch> patches;
    reads_.clear();
    // With no pack buffer bound, GL writes straight into the memory given to it. The pack settings
    // below make the rows tightly packed, 4 x width bytes each, as LookPatch expects.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    for (const auto& p : frame) {
        const std::uint32_t w = width_of(p.region), h = height_of(p.region);
        Read read{p.slot != nullptr, {}};
        if (p.slot) {
            const auto start = std::chrono::steady_clock::now();
            // Not the last one: it may still be laid by a drawing worker.
            auto pixels = Buffers::take(buffers_, static_cast<std::size_t>(w) * h * 4);
            glGetTextureImage(p.slot->texture.id(), 0, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(pixels->size()),
                              pixels->data());
            // The pointer is replaced and the old pixels are left alone, so patches from earlier
            // frames keep theirs. A kept blit skips this and hands out what the last read stored.
            p.latest->pixels = std::move(pixels);
            read.waited = std::chrono::steady_clock::now() - start;
        }
        reads_.push_back(read);
        patches.push_back({p.element, p.region.x0, p.region.y0, w, h, p.latest->pixels});
    }
    return patches;
}

}  // namespace corvanta::compositor::headless
