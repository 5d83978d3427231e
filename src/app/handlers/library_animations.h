#pragma once
// The built-in animations the document draws, held in the preview's Lottie cache.
#include <string>

#include "app/document/document_state.h"
#include "compositor/canvas/overlay_canvas.h"

namespace corvanta::app::handlers {

// Loads the catalogue animation `id` into the canvas's cache unless the cache holds it already;
// an id the catalogue has not is left alone.
void ensure_library_animation(compositor::overlay::OverlayCanvas& canvas, const std::string& id);

// Every catalogue animation the document's animation clips and Lottie overlays name: a project
// opened or recovered shows its stickers as the export draws them.
void ensure_document_animations(compositor::overlay::OverlayCanvas& canvas, const Document& document);

}  // namespace corvanta::app::handlers
