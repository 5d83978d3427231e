// The notice shown after the diagnostic text went to the clipboard.
#include "app/handlers/project.h"

namespace corvanta::app::handlers {

void show_diagnostics_copied_notice(AppState& state) {
    state.show_crash_notice = false;
    state.status_notice = StatusNotice{"Diagnostic info copied to clipboard", std::nullopt};
}

}  // namespace corvanta::app::handlers
