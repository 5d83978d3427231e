// The average speed's scope, whose change the editor's canvas takes in at once; the rest of the
// readout modes are edits of the document (app/edits/readout_modes.h).
#include "app/edits/readout_modes.h"

#include "app/handlers/document_edit_calls.h"
#include "app/handlers/refresh.h"
#include "app/handlers/styles.h"

namespace corvanta::app::handlers::ui::styles {

// Whole state: the canvas's route span of the In-Out range follows the scope.
void set_avg_speed_scope(AppState& state, std::uint8_t choice) {
    if (edit_document(state, [&](edits::DocumentEdit& edit) { return edits::change_avg_speed_scope(edit, choice); }))
        refresh_export_range(state);
}

}  // namespace corvanta::app::handlers::ui::styles
