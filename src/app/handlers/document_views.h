#pragma once
// What the timeline's rows and the inspector show, derived from the document.
#include "app/state/app_state.h"

namespace corvanta::app::handlers {

// Brings the preview canvas's overlay settings, the timeline's clip, camera, overlay-bar and
// animation rows, its In/Out range, the preview's animation tracks and the selections the
// inspector shows in line with the document.
// Run after every message (an edit, an undo or redo, a load, a recovery), so no view keeps what
// the document no longer holds; a part that already agrees is left alone and keeps its drawing.
void show_document(AppState& state);
// The part of it a handler needs before its message ends: the preview canvas draws the document's
// overlay settings.
void show_overlay_settings(AppState& state);

}  // namespace corvanta::app::handlers
