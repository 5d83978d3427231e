#pragma once
// The name the project goes by in the questions about its unsaved work.
#include <string>

#include "app/state/app_state.h"

namespace corvanta::app::handlers::project {

// "Untitled" or the project file's stem: the name the unsaved-changes question shows.
[[nodiscard]] std::string unsaved_project_name(const ProjectLifecycleState& lifecycle);

}  // namespace corvanta::app::handlers::project
