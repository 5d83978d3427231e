// The style dispatch: each row of style_fields.inc calls the edit it names.
#include "app/dispatch/handlers.h"
#include "app/dispatch/style_handlers.h"
#include "app/edits/animation_picker.h"
#include "app/edits/effects_options.h"
#include "app/edits/graph_map_options.h"
#include "app/edits/minimal_text.h"
#include "app/edits/readout_modes.h"
#include "app/edits/style_boards.h"
#include "app/edits/style_colors.h"
#include "app/edits/style_themes.h"
#include "app/edits/visibility_fades.h"
#include "app/handlers/colors.h"
#include "app/handlers/style_edit.h"
#include "app/handlers/style_gauge.h"
#include "app/handlers/style_rows.h"
#include "app/handlers/styles.h"
#include "core/panic.h"

namespace corvanta::app::dispatch {

// The rows name their handlers in `styles`: the edits of the document (app/edits) and the style
// handlers that need more of the editor (app/handlers).
namespace styles {
using namespace handlers::ui::styles;
using namespace edits;
}  // namespace styles

// Whole state: each row hands its handler the part of the state that handler takes.
ArmResult on_style(AppState& state, StyleBox&& edit) {
    StyleMessage& family = edit.edit();
#define CV_DISPATCH_FAMILY StyleMessage
#define CV_DISPATCH_TABLE "app/message/style_fields.inc"
#include "app/dispatch/family_rows.inc"
}

}  // namespace corvanta::app::dispatch
