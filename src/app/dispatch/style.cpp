// The arm of a style edit: the edit's own arm, by its row.
#include "app/dispatch/style_arms.h"
#include "core/panic.h"

namespace corvanta::app::dispatch {

ArmResult arm_Style(AppState& state, Message::Style&& payload) {
    StyleMessage& edit = payload.message.edit();
    switch (edit.index()) {
#define CV_VARIANT(N, ...)                           \
    case position_of<StyleMessage, StyleMessage::N>: \
        return arm_##N(state, std::move(*get_if<StyleMessage::N>(&edit)));
#include "app/message/style_fields.inc"
#undef CV_VARIANT
        default: panic("a style edit without an alternative reached the dispatcher");
    }
}

}  // namespace corvanta::app::dispatch
