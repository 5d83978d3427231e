/*
 * Turns the saved project path into a display name, dropping the folder and only the last
 * extension: "alps.v2.x" shows as "alps.v2".
 */
#include "app/state/project_name.h"

#include "app/state/project_lifecycle_state.h"
#include "project/paths.h"

namespace corvanta::app::handlers::project {

std::string unsaved_project_name(const AppState& state) {
    return state.lifecycle.project_path ? corvanta::project::paths::display_text(state.lifecycle.project_path->stem())
                                        : std::string("Untitled");
}

}  // namespace corvanta::app::handlers::project
