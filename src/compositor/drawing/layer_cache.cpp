#include "compositor/drawing/layer_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <type_traits>
#include <utility>
#include <vector>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/draw_ops.h"
#include "compositor/drawing/ink_extent.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/pixel_runs.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/drawing/shape_coverage.h"
#include "core/text_probe.h"

namespace corvanta::compositor::drawing {

namespace {

// Keeping a drawing renders it once on a scratch frame of the target's size; larger targets are
// always drawn directly.
constexpr std::uint64_t k_max_frame_pixels = std::uint64_t{4096} * 4096;

}  // namespace

struct LayerCache::Entry {
    std::uint64_t shapes = 0;          // fingerprint of the operations' shapes
    std::uint64_t print = 0;           // and with their colours: those of `ops` once they are kept
    std::vector<DrawOp> ops;           // empty until the drawing is seen a second time
    std::deque<std::string> families;  // the kept operations' family names point here
    std::uint32_t frame_width = 0;
    std::uint32_t frame_height = 0;
    float scale = 1.0f;
    bool kept = false;                 // `pixels` hold the drawing in the colours of `ops`
    bool refused = false;              // too large to keep: drawn directly every time
    bool unmeasured = false;           // its shapes cannot be measured: other colours are drawn directly
    std::optional<PixelBox> rest_ink;  // the frame's ink bounds after the drawing alone, once known
    PixelRuns pixels;
    std::unique_ptr<ShapeCoverage> coverage;  // once the shapes come in other colours
    std::uint64_t recoloured = 0;             // print of the colours last put back from it
    std::uint64_t used = 0;

    [[nodiscard]] std::size_t bytes() const { return pixels.bytes() + (coverage ? coverage->bytes() : 0); }
};

LayerCache::LayerCache(std::size_t max_entries, std::size_t max_bytes, bool exact)
    : max_entries_(std::max<std::size_t>(max_entries, 1)), max_bytes_(max_bytes), exact_(exact) {}

LayerCache::~LayerCache() = default;

namespace {

// Fingerprints of the operations, of their shapes alone and with their colours. A drawing seen once
// is remembered by them alone, so a drawing that changes every frame (a card moving in) costs no
// copy; equal operations always give equal prints, and kept drawings are compared in full.
struct Prints {
    std::uint64_t shapes = 0;
    std::uint64_t all = 0;
};

Prints fingerprints(const std::vector<DrawOp>& ops) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    std::uint64_t colours = h;
    const auto mix = [](std::uint64_t& into, std::uint64_t v) { into ^= v + 0x9e3779b97f4a7c15ull + (into << 6) + (into >> 2); };
    const auto bytes = [&](const void* data, std::size_t size) {
        mix(h, std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(data), size)));
    };
    const auto value = [&](const auto& v) { bytes(&v, sizeof v); };
    const auto colour = [&](const Rgba& c) {
        mix(colours, std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(&c), sizeof c)));
    };
    const auto path = [&](const Path& p) {
        bytes(p.verbs().data(), p.verbs().size_bytes());
        bytes(p.points().data(), p.points().size_bytes());
    };
    const auto stroke = [&](const Stroke& s) {
        colour(s.colour);
        value(s.width);
        value(s.cap);
        value(s.join);
        bytes(s.dash.data(), s.dash.size() * sizeof(float));
        value(s.dash_offset);
    };
    const auto run = [&](const TextRun& r) {
        bytes(r.content.data(), r.content.size());
        value(r.position);
        value(r.size);
        value(r.line_height);
        if (const auto* name = std::get_if<std::string_view>(&r.font.family))
            bytes(name->data(), name->size());
        else
            value(std::get<GenericFamily>(r.font.family));
        value(r.font.weight);
        value(r.font.style);
        value(r.h_align);
        value(r.v_align);
        value(r.max_width);
    };
    for (const auto& op : ops) {
        value(op.index());
        if (const auto* f = std::get_if<FillOp>(&op)) {
            path(f->path);
            colour(f->colour);
        } else if (const auto* s = std::get_if<StrokeOp>(&op)) {
            path(s->path);
            stroke(s->stroke);
        } else if (const auto* t = std::get_if<TextOp>(&op)) {
            run(t->run);
            colour(t->run.colour);
        } else if (const auto* o = std::get_if<TextOutlineOp>(&op)) {
            run(o->run);
            stroke(o->stroke);
        }
    }
    Prints p{h, h};
    mix(p.all, colours);
    return p;
}

// How far past its paths' and texts' boxes a drawing may reach on the frame: a miter of its widest
// stroke, and a few pixels for anti-aliasing and glyphs past their layout.
float drawing_reach(const std::vector<DrawOp>& ops) {
    float widest = 0.0f;
    for (const DrawOp& op : ops) {
        if (const auto* s = std::get_if<StrokeOp>(&op)) widest = std::max(widest, s->stroke.width);
        if (const auto* t = std::get_if<TextOutlineOp>(&op)) widest = std::max(widest, t->stroke.width);
    }
    return 2.0f * (std::isfinite(widest) ? widest : 0.0f) + 4.0f;
}

// Writes through the pages of the scratch that `ops` will draw on and no drawing has written yet,
// before anything reads them. Drawing and the wipes read pixels before they write them: a page first
// read is the kernel's shared zero page, and the first write after copies it and flushes the TLB of
// every core the export's threads run on. Only the pages under the drawings are written, so a
// scratch keeps no more memory than the drawings on it reach.
void write_through(ScratchFrame& scratch, const std::vector<DrawOp>& ops) {
    CairoFrame& frame = *scratch.frame;
    InkExtent extent(frame.size());
    replay(extent, ops);
    if (!extent.box()) return;
    const PixelView px = frame.pixels();
    const PixelBox box = device_box(*extent.box(), drawing_reach(ops), frame.device_scale(), px.width, px.height);
    if (box.empty()) return;
    constexpr std::size_t kPage = 4096;
    const auto base = reinterpret_cast<std::uintptr_t>(px.data) & ~std::uintptr_t{kPage - 1};
    const auto page_of = [&](std::size_t offset) { return (reinterpret_cast<std::uintptr_t>(px.data) + offset - base) / kPage; };
    const std::size_t pages = page_of(static_cast<std::size_t>(px.stride) * px.height - 1) + 1;
    if (scratch.written.size() != pages) scratch.written.assign(pages, false);
    std::size_t run_from = 0, run_to = 0;  // pages [run_from, run_to) wanted and not yet written
    const auto write_run = [&] {
        if (run_to > run_from)
            (void)madvise(reinterpret_cast<void*>(base + run_from * kPage), (run_to - run_from) * kPage, MADV_POPULATE_WRITE);
        run_from = run_to = 0;
    };
    for (std::uint32_t y = box.y0; y < box.y1; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * px.stride;
        const std::size_t first = page_of(row + std::size_t{box.x0} * 4), last = page_of(row + std::size_t{box.x1} * 4 - 1);
        for (std::size_t p = first; p <= last; ++p) {
            if (scratch.written[p]) continue;
            scratch.written[p] = true;
            if (p != run_to) write_run();
            if (run_to == 0) run_from = p;
            run_to = p + 1;
        }
    }
    write_run();
}

// A transparent frame of the given size and scale, its pages under `ops` written. One per thread,
// shared by its caches and reused, so keeping a drawing does not fault in a frame of fresh pages.
CairoFrame* scratch_frame(std::uint32_t width, std::uint32_t height, float scale, const std::vector<DrawOp>& ops) {
    thread_local ScratchFrame scratch;
    return transparent_scratch(scratch, width, height, scale, ops);
}

void replay_moved(DrawTarget& frame, const std::vector<DrawOp>& ops, float dy) {
    if (dy == 0.0f) {
        replay(frame, ops);
        return;
    }
    auto moved = ops;
    move_down(moved, dy);
    replay(frame, moved);
}

// Ink bounds are a little larger than the ink, never smaller: off the edges they hold all of it.
// Moved up, the rows cut off at the top stay off; only ink past the bottom would come into view,
// and the other way round. Columns do not change.
bool shows_all_moved(const PixelBox& ink, std::int32_t dy, std::uint32_t height) {
    return ink.empty() || dy == 0 || (dy < 0 ? ink.y1 < height : ink.y0 > 0);
}

}  // namespace

CairoFrame* transparent_scratch(ScratchFrame& scratch, std::uint32_t width, std::uint32_t height, float scale,
                                const std::vector<DrawOp>& ops) {
    auto& frame = scratch.frame;
    const PixelView old = frame ? frame->pixels() : PixelView{};
    if (old.width == width && old.height == height) {
        // Only where the last drawing reached holds ink: a full wipe would keep every page of a
        // frame-sized scratch resident for a small layer.
        frame->clear();
    } else {
        frame.reset();
        scratch.written.clear();
        auto made = ExportFrame::create(width, height);
        if (!made) return nullptr;
        frame = std::make_unique<ExportFrame>(std::move(*made));
    }
    frame->set_device_scale(scale);
    write_through(scratch, ops);
    frame->mark_transparent();  // wiped, or made of zeros
    return frame.get();
}

void own_family_names(std::vector<DrawOp>& ops, std::deque<std::string>& names) {
    const auto own = [&](Font& font) {
        if (auto* name = std::get_if<std::string_view>(&font.family)) {
            names.emplace_back(*name);
            *name = names.back();
        }
    };
    for (auto& op : ops) {
        if (auto* t = std::get_if<TextOp>(&op)) own(t->run.font);
        if (auto* t = std::get_if<TextOutlineOp>(&op)) own(t->run.font);
    }
}

void LayerCache::draw(DrawTarget& frame, const std::function<void(DrawTarget&)>& draw) {
    draw_moved(frame, 0.0f, [&](DrawTarget& target, float) { draw(target); });
}

void LayerCache::draw_between(DrawTarget& frame, std::uint32_t from_x, std::uint32_t to_x,
                              const std::function<void(DrawTarget&)>& draw, const std::function<void()>& before_outside) {
    struct Columns {
        LayerCache& cache;
        ~Columns() { cache.from_x_ = 0, cache.to_x_ = UINT32_MAX, cache.before_outside_ = nullptr; }
    } reset{*this};
    from_x_ = from_x;
    to_x_ = to_x;
    before_outside_ = before_outside ? &before_outside : nullptr;
    draw_moved(frame, 0.0f, [&](DrawTarget& target, float) { draw(target); });
}

void LayerCache::writing_outside() {
    if (const auto* call = std::exchange(before_outside_, nullptr)) (*call)();
}

void LayerCache::draw_moved(DrawTarget& frame, float dy, const std::function<void(DrawTarget&, float)>& draw) {
    // Through a legible frame the operations are recorded as it hands them on (casing, text
    // sizes), and kept or replayed on the frame underneath.
    auto* legible = dynamic_cast<LegibleFrame*>(&frame);
    DrawTarget& base = legible ? legible->inner() : frame;
    auto* cairo = dynamic_cast<CairoFrame*>(&base);
    const float scale = cairo ? cairo->device_scale() : 1.0f;
    // Far past any frame's height the drawing is off it either way.
    const double pixels = std::isfinite(dy) ? std::clamp(std::round(double{dy} * scale), -1e6, 1e6) : 0.0;
    const Move move{static_cast<std::int32_t>(pixels), static_cast<float>(pixels / scale)};
    if (!cairo) {
        writing_outside();
        draw(frame, move.units);
        return;
    }
    // Through a legible frame the layer is kept with its casing, recorded under its ink in the ink
    // pass: kept apart, the ink put back over the casing would differ in the last bit from the
    // first drawing, so the pixels of a frame would hang on which frames this cache saw before
    // (each of an export's drawing workers keeps its own).
    if (legible && legible->pass() == LegibleFrame::Pass::Casing) return;
    const bool cased = legible && legible->legibility().casing && legible->shows_pixels();
    RecordingFrame recording(frame.size());
    if (legible) {
        if (cased) {
            LegibleFrame casing(recording, legible->legibility(), LegibleFrame::Pass::Casing);
            draw(casing, 0.0f);
        }
        LegibleFrame through(recording, legible->legibility(), legible->pass());
        draw(through, 0.0f);
    } else {
        draw(recording, 0.0f);
    }
    auto ops = recording.take_ops();
    // An image operation does not keep its pixels, so it can neither be compared nor replayed.
    if (std::any_of(ops.begin(), ops.end(), [](const DrawOp& op) { return std::holds_alternative<ImageOp>(op); })) {
        writing_outside();
        if (cased) {
            LegibleFrame casing(base, legible->legibility(), LegibleFrame::Pass::Casing);
            draw(casing, move.units);
        }
        draw(frame, move.units);
        return;
    }
    const PixelView target = cairo->pixels();
    if (ops.empty()) return;
    // A probe sees every text drawn and may hide them: kept pixels would show neither.
    if (std::uint64_t{target.width} * target.height > k_max_frame_pixels || text_probe::current()) {
        writing_outside();
        replay_moved(base, ops, move.units);
        return;
    }
    ++clock_;
    const Prints print = fingerprints(ops);
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) {
        return e->shapes == print.shapes && e->frame_width == target.width && e->frame_height == target.height &&
               e->scale == scale;
    });
    if (it == entries_.end()) {
        // First time: drawn as it is. Only a drawing seen again is worth a scratch render, unless
        // it moves: then it is kept at once, so every frame of the move shows the same pixels.
        if (move.pixels == 0) {
            writing_outside();
            replay(base, ops);
        }
        if (entries_.size() >= max_entries_) {
            const auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                                 [](const auto& a, const auto& b) { return a->used < b->used; });
            entries_.erase(oldest);
        }
        auto e = std::make_unique<Entry>();
        e->shapes = print.shapes;
        e->print = print.all;
        e->frame_width = target.width;
        e->frame_height = target.height;
        e->scale = scale;
        e->used = clock_;
        Entry& made = *e;
        entries_.push_back(std::move(e));
        if (move.pixels != 0) {
            adopt(made, std::move(ops), print.all);
            hold(*cairo, made, move);
        }
        return;
    }
    Entry& entry = **it;
    entry.used = clock_;
    if (entry.refused) {
        writing_outside();
        replay_moved(base, ops, move.units);
        return;
    }
    if (entry.ops.empty()) {
        // Seen again: this frame's operations are kept and compared in full from now on. In the
        // colours of the first time it is held on screen; in others it is on its way (a fade).
        const bool held = print.all == entry.print;
        adopt(entry, std::move(ops), print.all);
        if (held) {
            hold(*cairo, entry, move);
        } else {
            entry.recoloured = print.all;
            recolour(*cairo, entry, entry.ops, move);
        }
        return;
    }
    if (print.all == entry.print && ops == entry.ops) {
        hold(*cairo, entry, move);
        return;
    }
    if (!same_shapes(ops, entry.ops)) {
        writing_outside();
        replay_moved(base, ops, move.units);  // another drawing with the same print
        return;
    }
    if (entry.coverage && print.all == entry.recoloured) {
        // The same new colours twice running: held in these from now on.
        adopt(entry, std::move(ops), print.all);
        hold(*cairo, entry, move);
        return;
    }
    entry.recoloured = print.all;
    recolour(*cairo, entry, ops, move);
}

void LayerCache::adopt(Entry& entry, std::vector<DrawOp> ops, std::uint64_t print) {
    entry.ops = std::move(ops);
    entry.families.clear();
    own_family_names(entry.ops, entry.families);
    entry.print = print;
    entry.kept = false;
    entry.pixels.clear();
}

void LayerCache::hold(CairoFrame& frame, Entry& entry, Move move) {
    if (!entry.kept && !keep(entry)) {
        entry.refused = true;
        give_up_pixels(entry);
        writing_outside();
        replay_moved(frame, entry.ops, move.units);
        return;
    }
    if (!movable(entry, move)) {
        writing_outside();
        replay_moved(frame, entry.ops, move.units);
        return;
    }
    ++reuses_;
    struct Source {
        const std::uint32_t* literals;
        std::uint32_t constant(std::uint32_t colour) const { return colour; }
        const std::uint32_t* stretch(std::uint32_t first, std::uint32_t) const { return literals + first; }
    } source{entry.pixels.literals.data()};
    if (entry.pixels.width == 0) return;
    const PixelView target = frame.pixels();
    if (exact_) {
        // Only what lies inside the frame's ink can be under the drawing.
        PixelBox under = entry.pixels.box_moved(move.pixels, target.height);
        const PixelBox ink = frame.ink_bounds();
        under = {std::max({under.x0, ink.x0, from_x_}), std::max(under.y0, ink.y0), std::min({under.x1, ink.x1, to_x_}),
                 std::min(under.y1, ink.y1)};
        if (!under.empty() && !transparent_within(target, under, frame.ink_boxes())) {
            // Kept pixels over other ink would round otherwise: the shapes' coverage is blended
            // over it instead, as drawing them does.
            if (move.pixels == 0 && put_over_ink(frame, entry)) return;
            --reuses_;
            writing_outside();
            replay_moved(frame, entry.ops, move.units);
            return;
        }
    }
    put_runs(target, frame.ink_bounds(), entry.pixels, source, move.pixels, from_x_, to_x_);
    frame.mark_dirty(entry.pixels.box_moved(move.pixels, target.height));
}

bool LayerCache::put_over_ink(CairoFrame& frame, Entry& entry) {
    if (entry.coverage && entry.coverage->put_over(frame, entry.ops, from_x_, to_x_)) return true;
    if (entry.unmeasured) return false;
    // Measured in these colours once; a drawing whose shapes Cairo paints in ways the measure
    // cannot follow is drawn from then on.
    CairoFrame* scratch = scratch_frame(entry.frame_width, entry.frame_height, entry.scale, entry.ops);
    if (!scratch) return false;
    const std::size_t budget = max_bytes_ - std::min(max_bytes_, entry.pixels.bytes());
    entry.coverage = ShapeCoverage::measure(entry.ops, *scratch, budget);
    if (!entry.coverage) {
        entry.unmeasured = true;
        return false;
    }
    fit_budget(entry);
    return entry.coverage->put_over(frame, entry.ops, from_x_, to_x_);
}

void LayerCache::recolour(CairoFrame& frame, Entry& entry, const std::vector<DrawOp>& ops, Move move) {
    writing_outside();
    // Measured coverage in new colours may round a channel: drawn shape by shape instead.
    if (exact_) {
        replay_moved(frame, ops, move.units);
        return;
    }
    if (!entry.coverage && !entry.unmeasured) {
        CairoFrame* scratch = scratch_frame(entry.frame_width, entry.frame_height, entry.scale, ops);
        const std::size_t budget = max_bytes_ - std::min(max_bytes_, entry.pixels.bytes());
        if (scratch) entry.coverage = ShapeCoverage::measure(ops, *scratch, budget);
        if (!entry.coverage) {
            entry.unmeasured = true;
        } else {
            fit_budget(entry);
        }
    }
    if (!entry.coverage || !movable(entry, move)) {
        replay_moved(frame, ops, move.units);
        return;
    }
    ++recolours_;
    entry.coverage->put(frame, ops, move.pixels);
}

bool LayerCache::movable(Entry& entry, Move move) {
    if (move.pixels == 0) return true;
    if (!entry.rest_ink) {
        CairoFrame* scratch = scratch_frame(entry.frame_width, entry.frame_height, entry.scale, entry.ops);
        if (!scratch) return false;
        replay(*scratch, entry.ops);
        entry.rest_ink = scratch->ink_bounds();
    }
    return shows_all_moved(*entry.rest_ink, move.pixels, entry.frame_height);
}

bool LayerCache::keep(Entry& entry) {
    // The same operations on a transparent frame of the same size and scale: the pixels the
    // target gets where nothing lies underneath.
    CairoFrame* scratch = scratch_frame(entry.frame_width, entry.frame_height, entry.scale, entry.ops);
    if (!scratch) return false;
    replay(*scratch, entry.ops);
    entry.rest_ink = scratch->ink_bounds();
    const PixelView px = scratch->pixels();
    const PixelBox box = ink_box(px, scratch->ink_bounds());
    entry.pixels.clear();
    if (!box.empty()) {
        const auto* first = reinterpret_cast<const std::uint32_t*>(px.data + std::size_t{box.y0} * px.stride) + box.x0;
        const std::size_t budget = max_bytes_ - std::min(max_bytes_, entry.coverage ? entry.coverage->bytes() : 0);
        if (!entry.pixels.split(first, px.stride / sizeof(std::uint32_t), box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0,
                                budget)) {
            entry.pixels.clear();
            return false;
        }
    }
    entry.kept = true;
    fit_budget(entry);
    return true;
}

// Within the budget: the least recently used other drawings give up their pixels.
void LayerCache::fit_budget(const Entry& entry) {
    for (;;) {
        std::size_t total = 0;
        Entry* oldest = nullptr;
        for (auto& e : entries_) {
            total += e->bytes();
            if (e.get() != &entry && e->bytes() > 0 && (!oldest || e->used < oldest->used)) oldest = e.get();
        }
        if (total <= max_bytes_ || !oldest) break;
        give_up_pixels(*oldest);
    }
}

void LayerCache::give_up_pixels(Entry& entry) {
    entry.kept = false;
    entry.pixels.clear();
    entry.coverage.reset();
}

}  // namespace corvanta::compositor::drawing
