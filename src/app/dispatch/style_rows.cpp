// Arms of the generic style edits: the row they carry says what changes.
#include "app/handlers/style_rows.h"

#include "app/dispatch/style_arms.h"

namespace corvanta::app::dispatch {

// The row is lent to apply_toggle, which works on the whole state, and the arm then answers the
// plain ending.
ArmResult arm_Toggle(AppState& state, StyleMessage::Toggle&& m) {
    handlers::ui::styles::apply_toggle(state, m);
    return ArmResult::ending();
}

ArmResult arm_Choose(AppState& state, StyleMessage::Choose&& m) {
    handlers::ui::styles::apply_choice(state, m);
    return ArmResult::ending();
}

ArmResult arm_Number(AppState& state, StyleMessage::Number&& m) {
    handlers::ui::styles::apply_number(state, m);
    return ArmResult::ending();
}

ArmResult arm_Level(AppState& state, StyleMessage::Level&& m) {
    handlers::ui::styles::apply_level(state, m);
    return ArmResult::ending();
}

// The message is moved into the handler, unlike in the other arms, so nothing may read m after
// this call.
ArmResult arm_Colour(AppState& state, StyleMessage::Colour&& m) {
    handlers::ui::styles::apply_colour(state, std::move(m));
    return ArmResult::ending();
}

// What pick_colour answers becomes the result of the arm. Answering ending() here, as the other
// arms do, would drop it.
ArmResult arm_PickColour(AppState& state, StyleMessage::PickColour&& m) {
    return ArmResult::returns(handlers::ui::styles::pick_colour(state, m));
}

ArmResult arm_Text(AppState& state, StyleMessage::Text&& m) {
    handlers::ui::styles::apply_text(state, m);
    return ArmResult::ending();
}

}  // namespace corvanta::app::dispatch
