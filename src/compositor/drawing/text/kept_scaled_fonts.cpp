// Cairo 1.16 aborts ("! scaled_font->cache_frozen") when one thread lets go of the last reference
// to a scaled font (its context moved to another size, or the font map's most recent font changed)
// while another thread takes the same font from the font map and draws with it: the drawing
// workers of an export, each drawing the same layout, met it now and then. A scaled font that is
// never let go never takes that path, so each one the text engine draws with is kept for the run.
// A layout uses a few dozen; past the bound (a text scaled smoothly for minutes), fonts are used
// as Cairo hands them out.
#include <mutex>
#include <unordered_set>

#include "compositor/drawing/text/font_internal.h"

namespace corvanta::compositor::drawing::text {

namespace {

constexpr std::size_t k_most_kept = 4096;

// Each is held by one reference until the process ends.
class KeptScaledFonts {
public:
    // Whether the font is now kept.
    bool keep(cairo_scaled_font_t* font) {
        std::lock_guard lock(mutex_);
        if (kept_.contains(font)) return true;
        if (kept_.size() >= k_most_kept) return false;
        kept_.insert(cairo_scaled_font_reference(font));
        return true;
    }

private:
    std::mutex mutex_;
    std::unordered_set<cairo_scaled_font_t*> kept_;  // guarded by mutex_
};

KeptScaledFonts& kept() {
    static auto* k = new KeptScaledFonts();  // never destroyed: drawing threads may outlive statics
    return *k;
}

}  // namespace

void set_face(cairo_t* cr, const Face& face, double size) {
    cairo_set_font_face(cr, face.cairo);
    cairo_set_font_size(cr, size);
    // Kept ones never go away, so their addresses can be remembered here without the lock.
    thread_local std::unordered_set<cairo_scaled_font_t*> known;
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
    if (known.contains(font) || cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) return;
    if (kept().keep(font)) known.insert(font);
}

}  // namespace corvanta::compositor::drawing::text
