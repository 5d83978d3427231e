// The style dispatch: each row of style_fields.inc calls the edit it names.
#include "app/dispatch/handlers.h"
#include "app/dispatch/style_handlers.h"
#include "app/handlers/colors.h"
#include "app/handlers/style_rows.h"
#include "app/handlers/styles.h"
#include "core/panic.h"

namespace corvanta::app::dispatch {

namespace styles = handlers::ui::styles;

ArmResult on_style(AppState& state, StyleBox&& edit) {
    StyleMessage& family = edit.edit();
#define CV_DISPATCH_FAMILY StyleMessage
#define CV_DISPATCH_TABLE "app/message/style_fields.inc"
#include "app/dispatch/family_rows.inc"
}

}  // namespace corvanta::app::dispatch
