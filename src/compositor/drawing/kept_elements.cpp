#include "compositor/drawing/kept_elements.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/layer_cache.h"
#include "compositor/drawing/pixel_runs.h"
#include "compositor/drawing/recording_frame.h"
#include "core/text_probe.h"

namespace corvanta::compositor::drawing {

namespace {

constexpr std::size_t kSlots = 64;
// An element kept larger than this is drawn every time.
constexpr std::size_t kMaxBytes = std::size_t{4} << 20;
// An element whose drawing changed this many times running (a running clock, a moving needle), or
// that lies over another's ink, is drawn without recording it first for a while.
constexpr int kChangesBeforeRest = 4;
constexpr int kRestFrames = 24;

// Records what it is given as a frame that shows pixels would be given it: both passes of
// draw_legibly, casing and ink.
class Recorder final : public DrawTarget {
public:
    explicit Recorder(SizeF size) : ops_(size) {}
    [[nodiscard]] SizeF size() const override { return ops_.size(); }
    void fill(const Path& path, const Rgba& colour) override { ops_.fill(path, colour); }
    void stroke(const Path& path, const Stroke& stroke) override { ops_.stroke(path, stroke); }
    void fill_text(const TextRun& run) override { ops_.fill_text(run); }
    void stroke_text_outlines(const TextRun& run, const Stroke& stroke) override { ops_.stroke_text_outlines(run, stroke); }
    void draw_image(const ImageRef& image, const RectF& dst, const ImageOptions& options) override {
        ops_.draw_image(image, dst, options);
    }
    [[nodiscard]] bool shows_pixels() const override { return true; }
    [[nodiscard]] std::vector<DrawOp> take_ops() { return ops_.take_ops(); }

private:
    RecordingFrame ops_;
};

struct Kept {
    std::vector<DrawOp> ops;  // what the element drew last
    std::deque<std::string> families;
    std::uint32_t width = 0, height = 0;
    float scale = 1.0f;
    bool kept = false;  // `pixels` hold what `ops` draw on a transparent frame
    PixelRuns pixels;
    int changes = 0;  // times running its drawing changed
    int rest = 0;     // frames left to draw it without recording

    void forget() {
        kept = false;
        pixels.clear();
    }
};

struct Thread {
    std::array<Kept, kSlots> slots;
    ScratchFrame scratch;
};

thread_local bool keeping = false;

Thread& thread_kept() {
    thread_local Thread t;
    return t;
}

// The element drawn alone on a transparent frame, its pixels taken as runs.
bool keep(Thread& t, Kept& k, const Legibility& legibility, const std::function<void(DrawTarget&)>& draw) {
    CairoFrame* scratch = transparent_scratch(t.scratch, k.width, k.height, k.scale, k.ops);
    if (!scratch) return false;
    draw_legibly(*scratch, legibility, draw);
    const PixelView px = scratch->pixels();
    const PixelBox box = ink_box(px, scratch->ink_bounds());
    k.pixels.clear();
    if (!box.empty()) {
        const auto* first = reinterpret_cast<const std::uint32_t*>(px.data + std::size_t{box.y0} * px.stride) + box.x0;
        if (!k.pixels.split(first, px.stride / sizeof(std::uint32_t), box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0,
                            kMaxBytes)) {
            k.pixels.clear();
            return false;
        }
    }
    // Its next frames' pixels are written over the canvas: the scratch's are wiped.
    scratch->clear();
    k.kept = true;
    return true;
}

}  // namespace

KeepWholeElements::KeepWholeElements() { keeping = true; }

KeepWholeElements::~KeepWholeElements() {
    keeping = false;
    // What it kept goes with it.
    Thread& t = thread_kept();
    for (auto& k : t.slots) k = Kept{};
    t.scratch = {};
}

void draw_legibly_kept(DrawTarget& frame, const Legibility& legibility, std::size_t slot,
                       const std::function<void(DrawTarget&)>& draw) {
    auto* cairo = dynamic_cast<CairoFrame*>(&frame);
    // A probe sees every text drawn and may hide them: kept pixels would show neither.
    if (!keeping || !cairo || slot >= kSlots || text_probe::current()) return draw_legibly(frame, legibility, draw);
    Thread& t = thread_kept();
    Kept& k = t.slots[slot];
    if (k.rest > 0) {
        --k.rest;
        return draw_legibly(frame, legibility, draw);
    }
    Recorder recorder(frame.size());
    draw_legibly(recorder, legibility, draw);
    auto ops = recorder.take_ops();
    const PixelView target = cairo->pixels();
    const float scale = cairo->device_scale();
    const bool same = k.width == target.width && k.height == target.height && k.scale == scale && ops == k.ops;
    if (!same) {
        // Neither compared nor replayed: an image keeps no pixels of its own in a recording.
        const bool image =
            std::any_of(ops.begin(), ops.end(), [](const DrawOp& op) { return std::holds_alternative<ImageOp>(op); });
        k.forget();
        k.ops = image ? std::vector<DrawOp>{} : std::move(ops);
        k.families.clear();
        own_family_names(k.ops, k.families);
        k.width = target.width, k.height = target.height, k.scale = scale;
        if (image || ++k.changes >= kChangesBeforeRest) k.changes = 0, k.rest = kRestFrames;
        return draw_legibly(frame, legibility, draw);
    }
    k.changes = 0;
    if (!k.kept && !keep(t, k, legibility, draw)) {
        k.forget();
        k.rest = kRestFrames;
        return draw_legibly(frame, legibility, draw);
    }
    if (k.pixels.width == 0) return;  // it draws nothing that shows
    // Only over transparent pixels are the kept ones what drawing it gives.
    const PixelBox box = k.pixels.box();
    const PixelBox ink = cairo->ink_bounds();
    const PixelBox under{std::max(box.x0, ink.x0), std::max(box.y0, ink.y0), std::min(box.x1, ink.x1), std::min(box.y1, ink.y1)};
    if (!under.empty() && !transparent_within(target, under, cairo->ink_boxes())) {
        // Another element's ink lies under it (they overlap): drawn as it is for a while.
        k.rest = kRestFrames;
        return draw_legibly(frame, legibility, draw);
    }
    struct Source {
        const std::uint32_t* literals;
        std::uint32_t constant(std::uint32_t colour) const { return colour; }
        const std::uint32_t* stretch(std::uint32_t first, std::uint32_t) const { return literals + first; }
    } source{k.pixels.literals.data()};
    put_runs(target, ink, k.pixels, source);
    cairo->mark_dirty(box);
}

}  // namespace corvanta::compositor::drawing
