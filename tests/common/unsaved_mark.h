#pragma once
// The unsaved mark as the update keeps it after every message: the document against the one
// last saved.
#include "app/project_io/document.h"
#include "app/state/app_state.h"
#include "common/app_state_access.h"

namespace corvanta::testing {

// The document as it is now becomes the saved one.
inline void take_as_saved(app::AppState& s) { app::project_io::mark_document_saved(s); }

// The mark as the update leaves it after a message.
inline bool unsaved_after(app::AppState& s) {
    app::project_io::refresh_unsaved_mark(s);
    return has_unsaved_changes(s);
}

}  // namespace corvanta::testing
