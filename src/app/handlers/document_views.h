#pragma once
// The views' caches of the document: the preview canvas (its overlay settings, animation tracks,
// whether there are segments, the project's sport and the primary ride's), the segment overlay's
// theme, the timeline's rows and range and the inspector's selections. One function derives them
// all; nothing else writes them. (The sample at the playhead is the canvas's too, written by the
// playhead's refresh alone: handlers::refresh_overlay_canvas_at.)
#include "app/state/app_state.h"

namespace corvanta::app::handlers {

// Brings the preview canvas's overlay settings, animation tracks, segment elements and sports, the
// segment overlay's theme, the timeline's clip, camera, overlay-bar and animation rows, its In/Out
// range and the selections the inspector shows in line with the document.
// Run after every message (an edit, an undo or redo, a load, a recovery), so no view keeps what
// the document no longer holds; a part that already agrees is left alone and keeps its drawing.
void show_document(AppState& state);
// The part of it a handler needs before its message ends: the preview canvas draws the document's
// overlay settings.
void show_overlay_settings(AppState& state);

}  // namespace corvanta::app::handlers
