// Arms of the window's close requests and resizes.
#include "app/dispatch/arms.h"
#include "app/handlers/project.h"

namespace corvanta::app::dispatch {

// The window id goes along with the request, and the handler's answer becomes the result.
ArmResult arm_CloseRequested(AppState& state, Message::CloseRequested&& m) {
    return ArmResult::returns(handlers::project::handle_close_requested(state, m.window_id));
}

ArmResult arm_WindowResized(AppState& state, Message::WindowResized&& m) {
    state.window_width = m.width;
    state.window_height = m.height;
    // An anchor measured at the old window size no longer fits, so it is dropped with each resize.
    state.tour_manager.clear_anchor();
    return ArmResult::ending();
}

}  // namespace corvanta::app::dispatch
