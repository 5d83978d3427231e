#include "compositor/drawing/layer_cache.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/pixel_blend.h"
#include "compositor/drawing/recording_frame.h"

namespace corvanta::compositor::drawing {

namespace {

// Runs of one colour at least this long are put back without reading the kept pixels.
constexpr std::uint32_t k_min_run = 8;

// Keeping a drawing renders it once on a scratch frame of the target's size; larger targets are
// always drawn directly.
constexpr std::uint64_t k_max_frame_pixels = std::uint64_t{4096} * 4096;

void replay(DrawTarget& frame, const std::vector<DrawOp>& ops) {
    for (const auto& op : ops) {
        std::visit(
            [&](const auto& o) {
                using T = std::decay_t<decltype(o)>;
                if constexpr (std::is_same_v<T, FillOp>) frame.fill(o.path, o.colour);
                else if constexpr (std::is_same_v<T, StrokeOp>) frame.stroke(o.path, o.stroke);
                else if constexpr (std::is_same_v<T, TextOp>) frame.fill_text(o.run);
                else if constexpr (std::is_same_v<T, TextOutlineOp>) frame.stroke_text_outlines(o.run, o.stroke);
            },
            op);
    }
}

// The rectangle holding every pixel that is not fully transparent; ends exclusive.
struct InkBox {
    std::uint32_t x0, y0, x1, y1;
    [[nodiscard]] bool empty() const { return x1 <= x0 || y1 <= y0; }
};

InkBox ink_box(const PixelView& px) {
    InkBox box{px.width, px.height, 0, 0};
    for (std::uint32_t y = 0; y < px.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(px.data + static_cast<std::size_t>(y) * px.stride);
        std::uint32_t first = 0;
        while (first < px.width && row[first] == 0) ++first;
        if (first == px.width) continue;
        std::uint32_t last = px.width;
        while (row[last - 1] == 0) --last;
        box.x0 = std::min(box.x0, first);
        box.x1 = std::max(box.x1, last);
        box.y0 = std::min(box.y0, y);
        box.y1 = y + 1;
    }
    return box;
}

}  // namespace

struct LayerCache::Entry {
    std::uint64_t print = 0;   // fingerprint of the operations
    std::vector<DrawOp> ops;   // empty until the drawing is seen a second time
    std::deque<std::string> families;  // the kept operations' family names point here
    std::uint32_t frame_width = 0;
    std::uint32_t frame_height = 0;
    float scale = 1.0f;
    bool cleared = false;  // the target had nothing on it since its clear
    bool kept = false;     // pixels below are valid
    bool refused = false;  // too large to keep: drawn directly every time
    std::uint32_t x = 0, y = 0, width = 0, height = 0;  // device pixels
    // Each row of the drawing as runs in order: long runs of one colour, and the stretches between,
    // whose pixels lie one after another in `literals`. Only those few pixels are kept, so putting
    // the drawing back reads a small buffer that stays in cache, not a copy of the whole box.
    struct Run {
        std::uint32_t x = 0, length = 0;
        std::uint32_t value = 0;  // the colour of a constant run, else its first pixel in `literals`
        bool constant = false;
    };
    std::vector<Run> runs;
    std::vector<std::uint32_t> row_runs;  // first run of each row, and one past the last
    std::vector<std::uint32_t> literals;
    std::uint64_t used = 0;

    [[nodiscard]] std::size_t bytes() const {
        return literals.size() * sizeof(std::uint32_t) + runs.size() * sizeof(Run) +
               row_runs.size() * sizeof(std::uint32_t);
    }
};

LayerCache::LayerCache(std::size_t max_entries, std::size_t max_bytes)
    : max_entries_(std::max<std::size_t>(max_entries, 1)), max_bytes_(max_bytes) {}

LayerCache::~LayerCache() = default;

namespace {

// A family name is only borrowed by a font; a kept operation must not outlive it.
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

// A fingerprint of the operations. A drawing seen once is remembered by it alone, so a drawing
// that changes every frame (a card fading in) costs no copy; equal operations always give equal
// prints, and kept drawings are compared in full.
std::uint64_t fingerprint(const std::vector<DrawOp>& ops) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    const auto bytes = [&](const void* data, std::size_t size) {
        const std::uint64_t v = std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(data), size));
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    };
    const auto value = [&](const auto& v) { bytes(&v, sizeof v); };
    const auto path = [&](const Path& p) {
        bytes(p.verbs().data(), p.verbs().size_bytes());
        bytes(p.points().data(), p.points().size_bytes());
    };
    const auto stroke = [&](const Stroke& s) {
        value(s.colour);
        value(s.width);
        value(s.cap);
        value(s.join);
        bytes(s.dash.data(), s.dash.size() * sizeof(float));
        value(s.dash_offset);
    };
    const auto run = [&](const TextRun& r) {
        bytes(r.content.data(), r.content.size());
        value(r.position);
        value(r.colour);
        value(r.size);
        value(r.line_height);
        if (const auto* name = std::get_if<std::string_view>(&r.font.family)) bytes(name->data(), name->size());
        else value(std::get<GenericFamily>(r.font.family));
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
            value(f->colour);
        } else if (const auto* s = std::get_if<StrokeOp>(&op)) {
            path(s->path);
            stroke(s->stroke);
        } else if (const auto* t = std::get_if<TextOp>(&op)) {
            run(t->run);
        } else if (const auto* o = std::get_if<TextOutlineOp>(&op)) {
            run(o->run);
            stroke(o->stroke);
        }
    }
    return h;
}

}  // namespace

void LayerCache::draw(DrawTarget& frame, const std::function<void(DrawTarget&)>& draw) {
    auto* cairo = dynamic_cast<CairoFrame*>(&frame);
    if (!cairo) {
        draw(frame);
        return;
    }
    RecordingFrame recording(frame.size());
    draw(recording);
    auto ops = recording.take_ops();
    // An image operation does not keep its pixels, so it can neither be compared nor replayed.
    if (std::any_of(ops.begin(), ops.end(), [](const DrawOp& op) { return std::holds_alternative<ImageOp>(op); })) {
        draw(frame);
        return;
    }
    const PixelView target = cairo->pixels();
    const float scale = cairo->device_scale();
    const bool cleared = cairo->cleared();
    if (ops.empty()) return;
    if (std::uint64_t{target.width} * target.height > k_max_frame_pixels) {
        replay(frame, ops);
        return;
    }
    ++clock_;
    const std::uint64_t print = fingerprint(ops);
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) {
        return e->print == print && e->frame_width == target.width && e->frame_height == target.height &&
               e->scale == scale && e->cleared == cleared;
    });
    if (it == entries_.end()) {
        // First time: drawn as it is. Only a drawing seen again is worth a scratch render.
        replay(frame, ops);
        if (entries_.size() >= max_entries_) {
            const auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                                 [](const auto& a, const auto& b) { return a->used < b->used; });
            give_up_pixels(**oldest);
            entries_.erase(oldest);
        }
        auto e = std::make_unique<Entry>();
        e->print = print;
        e->frame_width = target.width;
        e->frame_height = target.height;
        e->scale = scale;
        e->cleared = cleared;
        e->used = clock_;
        entries_.push_back(std::move(e));
        return;
    }
    Entry& entry = **it;
    entry.used = clock_;
    if (entry.refused || (entry.kept && entry.ops != ops)) {
        // Too large to keep, or another drawing with the same print: drawn as it is.
        replay(frame, ops);
        return;
    }
    if (!entry.kept) {
        // Seen again: this frame's operations are kept and compared in full from now on.
        entry.ops = std::move(ops);
        entry.families.clear();
        own_family_names(entry.ops, entry.families);
        if (!keep(entry)) {
            entry.refused = true;
            replay(frame, entry.ops);
            return;
        }
    }
    ++reuses_;
    put_back(*cairo, entry);
}

// Most of a card is a few flat colours: such runs cost only the destination. On a cleared frame
// nothing lies underneath, so the destination need not even be read.
void LayerCache::put_back(CairoFrame& frame, const Entry& entry) {
    if (entry.width == 0) return;
    const PixelView target = frame.pixels();
    const bool clear = frame.cleared();
    const std::uint32_t* literals = entry.literals.data();
    for (std::uint32_t y = 0; y < entry.height; ++y) {
        auto* dst = reinterpret_cast<std::uint32_t*>(target.data + std::size_t{entry.y + y} * target.stride) + entry.x;
        for (std::uint32_t i = entry.row_runs[y]; i < entry.row_runs[y + 1]; ++i) {
            const auto& run = entry.runs[i];
            if (run.constant && clear) {
                if (run.value != 0) fill_row(dst + run.x, run.value, run.length);
            } else if (run.constant) {
                over_constant(dst + run.x, run.value, run.length);
            } else if (clear) {
                copy_row(dst + run.x, literals + run.value, run.length);
            } else {
                over_row(dst + run.x, literals + run.value, run.length);
            }
        }
    }
    frame.mark_dirty();
}

namespace {

// A transparent frame of the given size and scale, cleared by clear() when asked. One per thread,
// shared by its caches and reused, so keeping a drawing does not fault in a frame of fresh pages.
CairoFrame* scratch_frame(std::uint32_t width, std::uint32_t height, float scale, bool cleared) {
    thread_local std::unique_ptr<ExportFrame> frame;
    const PixelView old = frame ? frame->pixels() : PixelView{};
    if (old.width == width && old.height == height) {
        std::memset(old.data, 0, std::size_t{old.stride} * old.height);
        frame->mark_dirty();
    } else {
        frame.reset();
        auto made = ExportFrame::create(width, height);
        if (!made) return nullptr;
        frame = std::make_unique<ExportFrame>(std::move(*made));
    }
    frame->set_device_scale(scale);
    if (cleared) frame->clear();
    return frame.get();
}

}  // namespace

bool LayerCache::keep(Entry& entry) {
    // The same operations on a transparent frame of the same size and scale, cleared if the target
    // was: the pixels the target gets where nothing lies underneath.
    CairoFrame* scratch = scratch_frame(entry.frame_width, entry.frame_height, entry.scale, entry.cleared);
    if (!scratch) return false;
    replay(*scratch, entry.ops);
    const PixelView px = scratch->pixels();
    const InkBox box = ink_box(px);
    give_up_pixels(entry);
    entry.x = entry.y = entry.width = entry.height = 0;
    if (!box.empty()) {
        entry.x = box.x0;
        entry.y = box.y0;
        entry.width = box.x1 - box.x0;
        entry.height = box.y1 - box.y0;
        if (!split_into_runs(entry, px, max_bytes_)) {
            give_up_pixels(entry);
            return false;
        }
    }
    entry.kept = true;
    // Within the budget: the least recently used other drawings give up their pixels.
    for (;;) {
        std::size_t total = 0;
        Entry* oldest = nullptr;
        for (auto& e : entries_) {
            total += e->bytes();
            if (e.get() != &entry && e->kept && (!oldest || e->used < oldest->used)) oldest = e.get();
        }
        if (total <= max_bytes_ || !oldest) break;
        give_up_pixels(*oldest);
    }
    return true;
}

bool LayerCache::split_into_runs(Entry& entry, const PixelView& px, std::size_t max_bytes) {
    entry.runs.clear();
    entry.literals.clear();
    entry.row_runs.assign(1, 0);
    const auto literal = [&](const std::uint32_t* row, std::uint32_t from, std::uint32_t to) {
        entry.runs.push_back({from, to - from, static_cast<std::uint32_t>(entry.literals.size()), false});
        entry.literals.insert(entry.literals.end(), row + from, row + to);
    };
    for (std::uint32_t y = 0; y < entry.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(px.data + std::size_t{entry.y + y} * px.stride) + entry.x;
        std::uint32_t start = 0;  // of the stretch not yet in a run
        for (std::uint32_t x = 0; x < entry.width;) {
            std::uint32_t end = x + 1;
            while (end < entry.width && row[end] == row[x]) ++end;
            if (end - x >= k_min_run) {
                if (start < x) literal(row, start, x);
                entry.runs.push_back({x, end - x, row[x], true});
                start = end;
            }
            x = end;
        }
        if (start < entry.width) literal(row, start, entry.width);
        entry.row_runs.push_back(static_cast<std::uint32_t>(entry.runs.size()));
        if (entry.bytes() > max_bytes) return false;  // over the budget: stop before it grows further
    }
    entry.runs.shrink_to_fit();
    entry.literals.shrink_to_fit();
    return true;
}

void LayerCache::give_up_pixels(Entry& entry) {
    entry.kept = false;
    entry.literals = {};
    entry.runs = {};
    entry.row_runs = {};
}

}  // namespace corvanta::compositor::drawing
