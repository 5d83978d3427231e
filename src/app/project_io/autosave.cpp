#include "app/project_io/autosave.h"

#include "app/state/project_lifecycle_state.h"
#include "project/autosave.h"

namespace corvanta::app::project_io {

std::optional<AutosaveRecovery> find_autosave() {
    auto offer = corvanta::project::find_recoverable_autosave();
    if (!offer) return std::nullopt;
    return AutosaveRecovery{std::move(offer->path), std::move(offer->text)};
}

}  // namespace corvanta::app::project_io
