#include "app/handlers/project.h"

#include "core/log.h"
#include "crash/crash_marker.h"

namespace corvanta::app::handlers::project {

Task handle_close_requested(AppState& state, std::uint64_t window_id) {
    if (state.has_unsaved_changes) {
        state.pending_close_window = window_id;
        state.show_unsaved_dialog = true;
        return Task::none();
    }
    startup::remove_crash_lock();
    log::info("corvanta::app::handlers::project", "Window closing");
    return Task::close_window();
}

}  // namespace corvanta::app::handlers::project

namespace corvanta::app::startup {

void remove_crash_lock() { crash::remove_crash_lock(); }

}  // namespace corvanta::app::startup
