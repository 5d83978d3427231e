/*
 * Repackages the recoverable autosave found by the project code for the editor, moving its claim
 * into shared ownership so that copies of the result hold one claim; none found gives none.
 */
#include "app/project_io/autosave.h"

#include "app/state/project_lifecycle_state.h"
#include "project/autosave.h"

namespace corvanta::app::project_io {

std::optional<FoundAutosave> find_autosave() {
    auto found = corvanta::project::find_recoverable_autosave();
    if (!found) return std::nullopt;
    return FoundAutosave{AutosaveRecovery{std::move(found->offer.path), std::move(found->offer.text)},
                         std::make_shared<corvanta::project::AutosaveClaim>(std::move(found->claim))};
}

}  // namespace corvanta::app::project_io
