// Arms of the no-op, undo, redo, playback, export and Strava variants.
#include "app/dispatch/arms.h"
#include "app/handlers/exhaustive.h"
#include "app/handlers/export.h"
#include "app/handlers/playback.h"
#include "app/handlers/strava.h"
#include "app/handlers/undo.h"

namespace corvanta::app::dispatch {

// Reads neither the state nor the message; the ending is all it asks for.
ArmResult arm_Noop(AppState&, Message::Noop&&) { return ArmResult::ending(); }

// The step comes first and the menu refresh second, so that the menu is brought up to date with
// the history as the undo left it. The arm then returns an empty task instead of answering
// ending().
ArmResult arm_Undo(AppState& state, Message::Undo&&) {
    handlers::undo::undo(state);
    refresh_undo_redo_menu(state);
    return ArmResult::returns(Task::none());
}

// Keeps the same order as the undo arm, for the same reason.
ArmResult arm_Redo(AppState& state, Message::Redo&&) {
    handlers::undo::redo(state);
    refresh_undo_redo_menu(state);
    return ArmResult::returns(Task::none());
}

// The inner message is moved out of its envelope, so p.message must not be read after the call.
// The handler's answer is passed on as the result.
ArmResult arm_Playback(AppState& state, Message::Playback&& p) {
    return ArmResult::returns(handlers::playback::platforms::handle_playback_message(state, std::move(p.message)));
}

ArmResult arm_Export(AppState& state, Message::Export&& e) {
    return ArmResult::returns(handlers::export_::handle_export_message(state, std::move(e.message)));
}

// Picks the handler at compile time from the type of the message held. The final else fails to
// compile for a type without a branch, so a new Strava message cannot be ignored silently.
ArmResult arm_Strava(AppState& state, Message::Strava&& s) {
    namespace strava = handlers::strava;
    using S = StravaMessage;
    visit(
        [&](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            // The decay matters: m is a const reference, and without stripping that, no is_same_v
            // test would match.
            if constexpr (std::is_same_v<T, S::Connect>)
                strava::oauth::connect(state);
            else if constexpr (std::is_same_v<T, S::Disconnect>)
                strava::oauth::disconnect(state);
            else if constexpr (std::is_same_v<T, S::LoadActivity>)
                strava::activities::load_activity(state, m.activity_id);
            else if constexpr (std::is_same_v<T, S::PreviousMonth>)
                strava::activities::previous_month(state);
            else if constexpr (std::is_same_v<T, S::NextMonth>)
                strava::activities::next_month(state);
            else if constexpr (std::is_same_v<T, S::LoadMore>)
                strava::activities::load_more_activities(state);
            else if constexpr (std::is_same_v<T, S::SyncFtp>)
                strava::sync::sync_ftp_from_strava(state);
            else if constexpr (std::is_same_v<T, S::Tick>)
                strava::progress::poll_strava_events(state);
            else if constexpr (std::is_same_v<T, S::Cancel>)
                strava::cancel_strava_operation(state);
            else
                static_assert(handlers::kNoArmFor<T>, "every Strava message needs its arm");
        },
        s.message);
    // Every branch arrives here, as none of them sets a result of its own.
    return ArmResult::ending();
}

}  // namespace corvanta::app::dispatch
