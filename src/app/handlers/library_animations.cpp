/*
 * Fills a canvas's Lottie cache from the built-in catalogue. The pass over the document takes the
 * animation tracks, then the overlay elements, and hands each id to the single loader, which skips
 * what the cache holds, so the pass can be repeated and clips may share an animation.
 */
#include "app/handlers/library_animations.h"

#include "app/animation_library/catalogue.h"
#include "core/log.h"

namespace corvanta::app::handlers {

void ensure_library_animation(compositor::overlay::OverlayCanvas& canvas, const std::string& id) {
    if (canvas.contains_lottie_source(id)) return;
    const auto* entry = animation_library::find(animation_library::catalogue(), id);
    // Returns without a log line, unlike a failed load, which is warned of.
    if (!entry) return;
    // The size the export loads catalogue animations at, so both scale the same frames.
    if (auto loaded = canvas.load_library_lottie_animation(id, std::string(entry->data), 1024, 1024); !loaded)
        log::warn("corvanta::app::handlers::library_animations", "could not load animation {}: {}", id, loaded.error().message);
}

void ensure_document_animations(compositor::overlay::OverlayCanvas& canvas, const Document& document) {
    for (const auto& track : document.animation_tracks.tracks)
        for (const auto& clip : track.clips) ensure_library_animation(canvas, clip.animation_id);
    // An element without a Lottie configuration, or with no animation named in it, is passed over.
    for (const auto& e : document.overlay.layout.elements)
        if (e.lottie_config && !e.lottie_config->animation_id.empty())
            ensure_library_animation(canvas, e.lottie_config->animation_id);
}

}  // namespace corvanta::app::handlers
