#pragma once
// The autosave offered back at start: the same folder and names the autosave writer and the
// clean-up after a save use.
#include <memory>
#include <optional>

#include "app/state/project_lifecycle_state.h"

namespace corvanta::app::project_io {

// The autosave to offer and this editor's claim on it, which keeps another editor started beside
// it from offering (and then removing) the same work.
struct FoundAutosave {
    AutosaveRecovery recovery;
    std::shared_ptr<corvanta::project::AutosaveClaim> claim;
};

// The autosave file to offer and its "Last saved: ..." text, or none when there is nothing this
// editor can recover (no known folder, no folder yet, no autosave file in it that it could claim).
std::optional<FoundAutosave> find_autosave();

}  // namespace corvanta::app::project_io
