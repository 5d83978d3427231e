#pragma once
// Internal to the text engine: faces with their FreeType, HarfBuzz and Cairo handles.
#include <cairo-ft.h>
#include <cairo.h>
#include <cstddef>
#include <cstdint>
#include <hb.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::drawing::text {

// Immutable after creation and alive for the whole run. The FT_Face belongs to Cairo's font face
// (which locks it while rendering); shaping uses the HarfBuzz font only, which is thread-safe.
struct Face {
    std::string family;
    std::uint16_t weight = 400;
    bool italic = false;
    bool built_in = false;
    std::string subset;
    std::vector<std::uint8_t> sfnt;  // built-in faces: the decoded OpenType data
    cairo_font_face_t* cairo = nullptr;
    hb_font_t* hb = nullptr;  // scale = units per em
    float upem = 1000;
    float ascent = 0.8f;   // em
    float descent = 0.2f;  // em, positive
};

// The faces tried in order for each character of a run.
struct FontChain {
    std::vector<const Face*> faces;
};

// Shared, never freed.
std::shared_ptr<const FontChain> chain_for(const Font& font);
// A system face holding the code point, for characters no face of the chain has; null if none.
const Face* fallback_face_for(char32_t cp);

const cairo_font_options_t* text_font_options();

// Sets the face at `size` on the context. The scaled font Cairo makes for them stays alive for the
// rest of the run (kept_scaled_fonts.cpp): Cairo cannot let go of one drawn with on several threads.
void set_face(cairo_t* cr, const Face& face, double size);

// Draws the run (outline == nullptr) or strokes its glyph outlines. The user-space box of the
// glyphs' ink (for outlines, before the stroke's width); none when nothing was drawn.
std::optional<RectF> draw_text_run(cairo_t* cr, const TextRun& run, const Stroke* outline);
// One face's glyphs of a run, placed in user space.
struct OutlineSegment {
    const Face* face = nullptr;
    const cairo_glyph_t* glyphs = nullptr;
    int count = 0;
};
// Strokes the glyphs' outlines at the font size with the context's source and stroke settings,
// from a kept mask where one matches (outline_cache.h); leaves no current path.
void stroke_glyph_outlines(cairo_t* cr, const OutlineSegment* segments, std::size_t count, double size);

// Fills glyph number `index` of the run alone, where fill_text draws it; its ink box as above.
std::optional<RectF> draw_text_glyph(cairo_t* cr, const TextRun& run, int index);

}  // namespace corvanta::compositor::drawing::text
