// Arms of the no-op, undo, redo, playback, export and Strava variants.
#include "app/dispatch/arms.h"
#include "app/handlers/export.h"
#include "app/handlers/playback.h"
#include "app/handlers/strava.h"
#include "app/handlers/undo.h"

namespace corvanta::app::dispatch {

ArmResult arm_Noop(AppState&, Message::Noop&&) { return ArmResult::ending(); }

ArmResult arm_Undo(AppState& state, Message::Undo&&) {
    handlers::undo::undo(state);
    refresh_undo_redo_menu(state);
    return ArmResult::returns(Task::none());
}

ArmResult arm_Redo(AppState& state, Message::Redo&&) {
    handlers::undo::redo(state);
    refresh_undo_redo_menu(state);
    return ArmResult::returns(Task::none());
}

ArmResult arm_Playback(AppState& state, Message::Playback&& p) {
    return ArmResult::returns(handlers::playback::platforms::handle_playback_message(state, std::move(p.message)));
}

ArmResult arm_Export(AppState& state, Message::Export&& e) {
    return ArmResult::returns(handlers::export_::handle_export_message(state, std::move(e.message)));
}

ArmResult arm_Strava(AppState& state, Message::Strava&& s) {
    namespace strava = handlers::strava;
    using S = StravaMessage;
    switch (s.message.index()) {
        case position_of<S, S::Connect>: strava::oauth::connect(state); break;
        case position_of<S, S::Disconnect>: strava::oauth::disconnect(state); break;
        case position_of<S, S::LoadActivity>:
            strava::activities::load_activity(state, std::get<S::LoadActivity>(s.message).activity_id);
            break;
        case position_of<S, S::PreviousMonth>: strava::activities::previous_month(state); break;
        case position_of<S, S::NextMonth>: strava::activities::next_month(state); break;
        case position_of<S, S::LoadMore>: strava::activities::load_more_activities(state); break;
        case position_of<S, S::SyncFtp>: strava::sync::sync_ftp_from_strava(state); break;
        case position_of<S, S::Tick>: strava::progress::poll_strava_events(state); break;
        case position_of<S, S::Cancel>: strava::cancel_strava_operation(state); break;
        default: break;
    }
    return ArmResult::ending();
}

}  // namespace corvanta::app::dispatch
