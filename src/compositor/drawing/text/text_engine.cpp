/*
 * Turns a text run into positioned glyphs. The content is decoded to code points, divided among
 * font faces, shaped by HarfBuzz into em units and cached; each use then scales and aligns that
 * result in pixels, and cairo draws or measures it. Layout, drawing and ink measuring share the
 * same cached shaping and the same placement step, so they agree on where a run stands. The shape
 * cache is shared between threads behind a mutex, while the metric memos and the measuring context
 * are one per thread.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <hb-ot.h>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "compositor/drawing/text/font_internal.h"
#include "compositor/drawing/text/text_layout.h"

namespace corvanta::compositor::drawing::text {

namespace {

constexpr float k_max_size = 8192.0f;
// Reaching this count empties the whole cache; entries are not evicted one by one.
constexpr size_t k_cache_capacity = 2048;
// No frame shows more characters than this on one line; shaping a hostile name of a million
// characters would stall the frame that first draws it.
constexpr size_t k_max_shaped_scalars = 2048;

struct Glyph {
    std::uint32_t index = 0;
    float x = 0;     // em, from the pen start
    float y = 0;     // em, downwards from the baseline
    int letter = 0;  // letters before it on the line: where the run's tracking moves it
};

// Neighbouring characters drawn with one face. Glyph positions count from the start of the whole
// run, not of the segment, because the pen carries on from one segment to the next.
struct Segment {
    const Face* face = nullptr;
    std::vector<Glyph> glyphs;
};

// A shaped run in em units: independent of size and position, so one entry serves every draw.
struct Shaped {
    std::vector<Segment> segments;
    float advance = 0;
    int letters = 0;
    // These two defaults stand only when the chain has no face; otherwise the primary face's
    // values replace them, even for empty text.
    float ascent = 0.8f;
    float descent = 0.2f;
    int glyph_count = 0;
    int face_count = 0;
    int missing_glyphs = 0;
};

// Decoding cannot fail: bad input becomes U+FFFD and reading goes on. Each pass consumes at least
// one byte, so the byte count is enough to reserve. The bytes E2 82 AC give 0x2000 | 0x80 | 0x2C =
// U+20AC. A sequence cut off by the end of the text matches no branch, so each of its bytes
// becomes one U+FFFD.
std::u32string decode_utf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6 && i + 1 < s.size()) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            len = 2;
        } else if ((c >> 4) == 0xE && i + 2 < s.size()) {
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
            len = 3;
        } else if ((c >> 3) == 0x1E && i + 3 < s.size()) {
            cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                 ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
            len = 4;
        }
        // Continuation bytes that are not continuation bytes make the sequence invalid.
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                cp = 0xFFFD;
                // Only the bytes before the offending one are consumed, so that one is decoded
                // afresh: E2 41 42 gives U+FFFD, then "A" and "B".
                len = k;
                break;
            }
        // Surrogates and values past the Unicode range are not scalar values, so they are replaced
        // before HarfBuzz sees them.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        out.push_back(cp);
        i += len;
    }
    return out;
}

bool has_glyph(const Face* f, char32_t cp) {
    hb_codepoint_t g = 0;
    return hb_font_get_nominal_glyph(f->hb, cp, &g) != 0;
}

// Marks, joiners and variation selectors stay with the character before them.
bool sticks_to_previous(char32_t cp) {
    if (cp == 0x200D || cp == 0x200C || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF)) return true;
    const auto cat = hb_unicode_general_category(hb_unicode_funcs_get_default(), cp);
    return cat == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || cat == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           cat == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// Without a face the result has no glyphs and the default metrics; empty text has no glyphs but
// the primary face's metrics, so its line box can still be placed.
Shaped shape_run(std::string_view content, const FontChain& chain, bool tabular) {
    Shaped out;
    if (chain.faces.empty()) return out;
    const Face* primary = chain.faces.front();
    out.ascent = primary->ascent;
    out.descent = primary->descent;
    std::u32string cps = decode_utf8(content);
    if (cps.size() > k_max_shaped_scalars) cps.resize(k_max_shaped_scalars);
    if (cps.empty()) return out;

    // Each character goes to the first face of the chain that has it, else to a system face.
    std::vector<const Face*> owner(cps.size(), primary);
    for (size_t i = 0; i < cps.size(); ++i) {
        // A mark takes its base's face without a check that the face has it. A different owner
        // would split the two into separate shaping calls, and the mark could no longer be
        // positioned on its base.
        if (i > 0 && sticks_to_previous(cps[i])) {
            owner[i] = owner[i - 1];
            continue;
        }
        const Face* chosen = nullptr;
        for (const Face* f : chain.faces)
            if (has_glyph(f, cps[i])) {
                chosen = f;
                break;
            }
        // Control characters below 0x20 are not looked up among the system faces; they fall to the
        // primary face when the chain lacks them.
        if (!chosen && cps[i] >= 0x20) chosen = fallback_face_for(cps[i]);
        owner[i] = chosen ? chosen : primary;
    }

    hb_buffer_t* buf = hb_buffer_create();
    const hb_feature_t tnum{HB_TAG('t', 'n', 'u', 'm'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
    float pen = 0;
    // A glyph of another cluster than the one before starts a letter (marks share their base's).
    int letter = -1;
    unsigned last_cluster = ~0u;
    std::vector<const Face*> used;
    size_t start = 0;
    while (start < cps.size()) {
        size_t end = start + 1;
        while (end < cps.size() && owner[end] == owner[start]) ++end;
        const Face* face = owner[start];
        // Clearing also drops the direction, script and language guessed for the previous segment,
        // so the guess below starts anew for this one.
        hb_buffer_clear_contents(buf);
        // The whole text is passed with the segment's offset and length, so HarfBuzz sees the
        // neighbouring characters as context. Cluster values are then indexes into the whole text,
        // which lets last_cluster carry over from segment to segment.
        hb_buffer_add_codepoints(buf, reinterpret_cast<const hb_codepoint_t*>(cps.data()), static_cast<int>(cps.size()),
                                 static_cast<unsigned>(start), static_cast<int>(end - start));
        hb_buffer_guess_segment_properties(buf);
        hb_shape(face->hb, buf, tabular ? &tnum : nullptr, tabular ? 1 : 0);
        unsigned n = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
        Segment seg;
        seg.face = face;
        seg.glyphs.reserve(n);
        // Font units to em: an advance of 512 in a face of 1024 units per em moves the pen 0.5.
        const float k = 1.0f / face->upem;
        for (unsigned g = 0; g < n; ++g) {
            // last_cluster starts at a value no index takes, so the first glyph opens letter 0. A
            // base and its mark in one cluster count as one letter, and so does a ligature, so
            // tracking does not pull them apart.
            if (info[g].cluster != last_cluster) ++letter, last_cluster = info[g].cluster;
            // HarfBuzz's y offsets grow upwards, hence the minus sign for the downward y stored
            // here.
            seg.glyphs.push_back({info[g].codepoint, pen + static_cast<float>(pos[g].x_offset) * k,
                                  -static_cast<float>(pos[g].y_offset) * k, letter});
            pen += static_cast<float>(pos[g].x_advance) * k;
            // Glyph 0 is the font's "not defined" glyph.
            if (info[g].codepoint == 0) ++out.missing_glyphs;
        }
        out.glyph_count += static_cast<int>(n);
        // A face that comes back after another counts once: segments in faces A, B, A give a
        // face_count of 2.
        if (std::find(used.begin(), used.end(), face) == used.end()) used.push_back(face);
        out.segments.push_back(std::move(seg));
        start = end;
    }
    hb_buffer_destroy(buf);
    out.advance = pen;
    out.letters = letter + 1;
    out.face_count = static_cast<int>(used.size());
    return out;
}

// Shaped runs by (chain, content). Widgets redraw the same texts every frame.
class ShapeCache {
public:
    // Shaping runs outside the lock, so a slow text does not hold up other threads. Two threads
    // may therefore shape the same text at once; emplace keeps the first result and the second
    // caller returns its own equal copy.
    std::shared_ptr<const Shaped> get(std::string_view content, const std::shared_ptr<const FontChain>& chain, bool tabular) {
        std::string key;
        key.reserve(content.size() + sizeof(void*) + 1);
        const auto* p = chain.get();
        key.append(reinterpret_cast<const char*>(&p), sizeof(p));
        // Tabular figures can change the advances, so both variants of a text need entries of
        // their own. The pointer and this flag have a fixed width, so the content after them
        // cannot be confused with them.
        key.push_back(tabular ? 't' : 'p');
        key.append(content);
        {
            std::lock_guard lock(mutex_);
            if (auto it = map_.find(key); it != map_.end()) return it->second;
        }
        auto shaped = std::make_shared<const Shaped>(shape_run(content, *chain, tabular));
        std::lock_guard lock(mutex_);
        // Callers still holding an entry are unaffected, since the shared pointer keeps it alive
        // after the map drops it.
        if (map_.size() >= k_cache_capacity) map_.clear();
        map_.emplace(std::move(key), shaped);
        return shaped;
    }

private:
    std::mutex mutex_;  // guards map_
    std::unordered_map<std::string, std::shared_ptr<const Shaped>> map_;
};

ShapeCache& shape_cache() {
    // Never destroyed, so a call made while other static objects are torn down still finds a live
    // cache.
    static ShapeCache* cache = new ShapeCache();
    return *cache;
}

bool drawable(const TextRun& run) {
    return std::isfinite(run.position.x) && std::isfinite(run.position.y) && std::isfinite(run.size) && run.size > 0 &&
           run.size <= k_max_size && std::isfinite(run.line_height) && std::isfinite(run.tracking);
}

TextLayout place(const TextRun& run, const Shaped& s) {
    TextLayout l;
    const float size = run.size;
    // Tracking is in pixels and is not scaled by the size. It goes between letters only: three
    // letters with a tracking of 2 add 4.
    l.width = s.advance * size + (s.letters > 1 ? run.tracking * static_cast<float>(s.letters - 1) : 0.0f);
    // A negative line height counts as zero.
    l.height = std::fmax(0.0f, run.line_height) * size;
    l.ascent = s.ascent * size;
    l.descent = s.descent * size;
    switch (run.v_align) {
        case VAlign::Top: l.top = run.position.y; break;
        case VAlign::Center: l.top = run.position.y - l.height / 2.0f; break;
        case VAlign::Bottom: l.top = run.position.y - l.height; break;
    }
    // The ascent and descent are centred in the line box. With top 0, size 20, line height 1.2,
    // ascent 0.8 and descent 0.2, the box is 24 high, the text 20, and the baseline lies at 2 + 16
    // = 18.
    l.baseline = l.top + (l.height - (l.ascent + l.descent)) / 2.0f + l.ascent;
    switch (run.h_align) {
        case HAlign::Default:
        case HAlign::Left: l.left = run.position.x; break;
        case HAlign::Center: l.left = run.position.x - l.width / 2.0f; break;
        case HAlign::Right: l.left = run.position.x - l.width; break;
    }
    l.glyph_count = s.glyph_count;
    l.face_count = s.face_count;
    l.missing_glyphs = s.missing_glyphs;
    return l;
}

}  // namespace

const cairo_font_options_t* text_font_options() {
    // Grey antialiasing, no hinting, unhinted metrics: the same layout at every device scale and
    // on both frames.
    static const cairo_font_options_t* opts = [] {
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_subpixel_order(o, CAIRO_SUBPIXEL_ORDER_DEFAULT);
        return o;
    }();
    return opts;
}

// Empty content still yields a layout, with zero width and the full line height, whereas the
// drawing functions return nothing for it.
std::optional<TextLayout> layout_text(const TextRun& run) {
    if (!drawable(run)) return std::nullopt;
    const auto chain = chain_for(run.font);
    const auto shaped = shape_cache().get(run.content, chain, run.tabular);
    return place(run, *shaped);
}

namespace {

// A face's metrics never change and are asked for every run a frame: each thread keeps the last few.
class FaceMemo {
public:
    template <class Measure>
    float get(const Face& face, Measure measure) {
        for (const Known& k : known_)
            if (k.face == &face) return k.em;
        const float em = measure(face);
        known_[next_] = {&face, em};
        next_ = (next_ + 1) % known_.size();
        return em;
    }

private:
    struct Known {
        const Face* face = nullptr;
        float em = 0.0f;
    };
    std::array<Known, 8> known_{};
    std::size_t next_ = 0;
};

}  // namespace

float cap_height_em(const Font& font) {
    const auto chain = chain_for(font);
    if (!chain || chain->faces.empty() || !chain->faces.front()->hb) return 0.7f;
    thread_local FaceMemo memo;
    return memo.get(*chain->faces.front(), [](const Face& face) {
        hb_position_t cap = 0;
        hb_ot_metrics_get_position_with_fallback(face.hb, HB_OT_METRICS_TAG_CAP_HEIGHT, &cap);
        const float measured = face.upem > 0.0f ? float(cap) / face.upem : 0.0f;
        // Values outside 0.05 to 2 em are taken as unusable. A cap height of 1434 in a face of
        // 2048 units gives 0.70; a reported 0 gives the fallback.
        return measured > 0.05f && measured < 2.0f ? measured : 0.7f;
    });
}

float stem_em(const Font& font) {
    constexpr float kFallback = 0.08f;
    const auto chain = chain_for(font);
    if (!chain || chain->faces.empty() || !chain->faces.front()->hb) return kFallback;
    thread_local FaceMemo memo;
    return memo.get(*chain->faces.front(), [](const Face& face) {
        float em = 0.0f;
        for (const hb_codepoint_t c : {hb_codepoint_t{'l'}, hb_codepoint_t{'I'}}) {
            hb_codepoint_t glyph = 0;
            hb_glyph_extents_t e{};
            if (!hb_font_get_nominal_glyph(face.hb, c, &glyph) || !hb_font_get_glyph_extents(face.hb, glyph, &e)) continue;
            const float w = face.upem > 0.0f ? float(std::abs(e.width)) / face.upem : 0.0f;
            // Zero marks that no usable width has been found yet. Taking the smaller one discounts
            // serifs: widths of 0.09 for "l" and 0.15 for "I" give 0.09.
            if (w > 0.005f && w < 0.5f) em = em > 0.0f ? std::fmin(em, w) : w;
        }
        return em > 0.0f ? em : kFallback;
    });
}

namespace {

// The run's glyphs, or only its glyph number `only` (counted across faces) when it is not negative.
// The user-space box of their ink (for outlines, of the outlines before stroking).
std::optional<RectF> draw_glyphs(cairo_t* cr, const TextRun& run, const Stroke* outline, int only, bool measure_only = false) {
    if (!drawable(run) || run.content.empty()) return std::nullopt;
    const auto chain = chain_for(run.font);
    const auto shaped = shape_cache().get(run.content, chain, run.tabular);
    if (shaped->glyph_count == 0) return std::nullopt;
    const TextLayout l = place(run, *shaped);
    const float size = run.size;

    cairo_save(cr);
    cairo_set_font_options(cr, text_font_options());
    // cairo_save does not keep the path, so a path the caller had begun is lost here.
    cairo_new_path(cr);
    std::vector<cairo_glyph_t> glyphs;
    // Outlines: every segment's glyphs, stroked together once all are placed.
    std::vector<cairo_glyph_t> outline_glyphs;
    std::vector<OutlineSegment> outline_segments;
    if (outline) outline_glyphs.reserve(static_cast<size_t>(shaped->glyph_count));
    std::optional<RectF> ink;
    int first = 0;  // number of the segment's first glyph
    for (const auto& seg : shaped->segments) {
        const int count = static_cast<int>(seg.glyphs.size());
        // With segments of 3 and 2 glyphs and only = 3, the first segment gets from = 3 and is
        // skipped; the second gets from = 0 and draws its first glyph.
        const int from = only < 0 ? 0 : only - first;
        const int to = only < 0 ? count : from + 1;
        first += count;
        if (from < 0 || from >= count) continue;
        glyphs.resize(static_cast<size_t>(to - from));
        for (int i = from; i < to; ++i) {
            auto& g = glyphs[static_cast<size_t>(i - from)];
            g.index = seg.glyphs[static_cast<size_t>(i)].index;
            // Tracking moves a glyph by the letters before it, so the marks of a letter shift
            // along with it.
            g.x = static_cast<double>(l.left) + static_cast<double>(seg.glyphs[static_cast<size_t>(i)].x) * size +
                  static_cast<double>(run.tracking) * seg.glyphs[static_cast<size_t>(i)].letter;
            g.y = static_cast<double>(l.baseline) + static_cast<double>(seg.glyphs[static_cast<size_t>(i)].y) * size;
        }
        // Must come before the measuring and the drawing, as both use the context's current face
        // and size.
        set_face(cr, *seg.face, size);
        cairo_text_extents_t e;
        cairo_glyph_extents(cr, glyphs.data(), static_cast<int>(glyphs.size()), &e);
        // Spaces have no ink and must not stretch the box, yet they still go through the drawing
        // below.
        if (e.width > 0 && e.height > 0) {
            // Bearings count from the first glyph's origin.
            const RectF box{static_cast<float>(glyphs[0].x + e.x_bearing), static_cast<float>(glyphs[0].y + e.y_bearing),
                            static_cast<float>(e.width), static_cast<float>(e.height)};
            if (!ink) {
                ink = box;
            } else {
                // The far edges are taken before x and y change: spans 10 to 15 and 20 to 24 join
                // into x 10, width 14.
                const float x1 = std::fmax(ink->x + ink->w, box.x + box.w), y1 = std::fmax(ink->y + ink->h, box.y + box.h);
                ink->x = std::fmin(ink->x, box.x);
                ink->y = std::fmin(ink->y, box.y);
                ink->w = x1 - ink->x;
                ink->h = y1 - ink->y;
            }
        }
        if (measure_only) continue;
        if (outline) {
            // The glyph pointer stays null until all glyphs are collected; the loop after the
            // segments fills it in.
            outline_segments.push_back({seg.face, nullptr, static_cast<int>(glyphs.size())});
            outline_glyphs.insert(outline_glyphs.end(), glyphs.begin(), glyphs.end());
        } else {
            cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
        }
    }
    if (outline && !measure_only) {
        // The stroke colour and style are set by the frame before the call.
        const cairo_glyph_t* next = outline_glyphs.data();
        // Each segment gets the next slice of the joined array: counts 3 and 2 start at offsets 0
        // and 3.
        for (auto& s : outline_segments) s.glyphs = next, next += s.count;
        stroke_glyph_outlines(cr, outline_segments.data(), outline_segments.size(), size);
    }
    cairo_restore(cr);
    return ink;
}

}  // namespace

std::optional<RectF> draw_text_run(cairo_t* cr, const TextRun& run, const Stroke* outline) {
    return draw_glyphs(cr, run, outline, -1);
}

std::optional<RectF> ink_box(const TextRun& run) {
    // Measured on a context of its own: a pixel of a surface nothing is drawn on.
    thread_local cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    thread_local cairo_t* cr = cairo_create(surface);
    return draw_glyphs(cr, run, nullptr, -1, true);
}

std::optional<RectF> draw_text_glyph(cairo_t* cr, const TextRun& run, int index) {
    // Below zero means "all glyphs" to draw_glyphs, so a negative index must stop here. An index
    // past the last glyph matches no segment and also returns nothing.
    if (index < 0) return std::nullopt;
    return draw_glyphs(cr, run, nullptr, index);
}

}  // namespace corvanta::compositor::drawing::text
