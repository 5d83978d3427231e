#pragma once
// The targets the export's looks are drawn into when each is read back as a patch: one per blit,
// the size of what it covers, so a software GL clears, draws and reads those pixels only. A blit
// that would draw what it drew last time keeps its last pixels. A frame may be read back after
// the next one is drawn, so the software GL rasterises the one while the thread draws the other.
// Belongs to the GL thread.
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "compositor/headless/export_looks.h"
#include "compositor/headless/gl_objects.h"
#include "compositor/headless/look_patches.h"
#include "telemetry/track_id.h"

namespace corvanta::compositor::headless {

class LookPatchTargets final : public LookTargets {
public:
    LookPatchTargets();
    ~LookPatchTargets();
    LookPatchTargets(const LookPatchTargets&) = delete;
    LookPatchTargets& operator=(const LookPatchTargets&) = delete;

    // Before a frame's looks: none is drawn or kept yet.
    void begin_frame();
    // The element of the frame's render plan the next blits belong to.
    void set_element(std::uint64_t element) { element_ = element; }
    bool bind(const telemetry::Uuid& look, const voxel_luxe::PixelRegion& region) override;
    bool keep(const telemetry::Uuid& look, const voxel_luxe::PixelRegion& region) override;

    struct Slot;
    struct Latest;
    // What a frame drew, not read back yet.
    struct Placed {
        std::uint64_t element = 0;
        std::shared_ptr<Slot> slot;      // the target drawn into; none when kept
        voxel_luxe::PixelRegion region;  // of the frame
        std::shared_ptr<Latest> latest;  // the look's pixels as last read back
    };
    using Pending = std::vector<Placed>;
    // After the frame's looks, their blits as drawn; targets of looks that drew nothing go. The
    // next frame draws into other targets than this one's, so this one's may be read after it.
    [[nodiscard]] Pending end_frame();
    // The patches of an ended frame in the order they were drawn, the new ones read back (the first
    // read waits for all of them at once). Frames are read in the order they ended: a kept blit
    // gets the pixels of the frame before it.
    [[nodiscard]] std::vector<LookPatch> read(Pending frame);
    // end_frame and read at once.
    [[nodiscard]] std::vector<LookPatch> finish_frame() { return read(end_frame()); }

    // Of each patch read last gave: whether it was drawn anew and how long its read waited.
    struct Read {
        bool drawn = false;
        std::chrono::nanoseconds waited{0};
    };
    [[nodiscard]] const std::vector<Read>& last_reads() const { return reads_; }

    // Blits drawn and kept so far (figures).
    [[nodiscard]] std::uint64_t drawn() const { return drawn_; }
    [[nodiscard]] std::uint64_t kept() const { return kept_; }

    struct Slot {
        gl::Texture texture;
        gpu::GlHandle framebuffer;
    };
    struct Latest {
        std::shared_ptr<const std::vector<std::uint8_t>> pixels;
    };

private:
    struct Target {
        // Two, drawn in turn, so a frame's blit never draws into the one a frame before it may
        // still have to be read from.
        std::shared_ptr<Slot> slots[2];
        std::uint32_t turn = 0;
        voxel_luxe::PixelRegion region;  // of its last blit
        std::shared_ptr<Latest> latest = std::make_shared<Latest>();
        bool drawn = false;  // once: a blit may keep its pixels
        bool used = false;
    };

    // By look and by its blit's turn in the frame (a look may blit more than once).
    using Key = std::pair<telemetry::Uuid, std::uint32_t>;
    [[nodiscard]] Key next_key(const telemetry::Uuid& look);

    std::map<Key, Target> targets_;
    std::map<telemetry::Uuid, std::uint32_t> turns_;  // this frame's blits of each look so far
    Pending frame_;
    std::vector<Read> reads_;
    std::uint64_t element_ = 0;
    std::uint64_t drawn_ = 0;
    std::uint64_t kept_ = 0;
    // Read-back buffers the drawing workers are done with, kept for the next reads: a fresh one
    // each frame was zeroed, then faulted in page by page.
    struct Buffers;
    std::shared_ptr<Buffers> buffers_;
};

}  // namespace corvanta::compositor::headless
