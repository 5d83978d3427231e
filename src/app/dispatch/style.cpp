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
    StyleMessage& style = edit.edit();
    switch (style.index()) {
#define CV_VARIANT(N, HANDLER, ...)                                  \
    case position_of<StyleMessage, StyleMessage::N>: {               \
        [[maybe_unused]] auto& m = *get_if<StyleMessage::N>(&style); \
        return answer_of([&] { return CV_ROW_CALL HANDLER; });       \
    }
#include "app/message/style_fields.inc"
#undef CV_VARIANT
    }
    panic("a style edit without an alternative reached the dispatcher");
}

}  // namespace corvanta::app::dispatch
