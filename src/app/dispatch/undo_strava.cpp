// The handlers of the no-op, undo, redo and Strava messages.
#include "app/dispatch/handlers.h"
#include "app/handlers/exhaustive.h"
#include "app/handlers/strava.h"
#include "app/handlers/undo.h"

namespace corvanta::app::dispatch {

void on_noop(AppState&) {}  // asks nothing: only the common ending runs

// The empty task: a waiting tour measures its anchor with the next message.
Task on_undo(AppState& state) {
    handlers::undo::undo(state);
    refresh_undo_redo_menu(state.lifecycle);
    return Task::none();
}

// The empty task: a waiting tour measures its anchor with the next message.
Task on_redo(AppState& state) {
    handlers::undo::redo(state);
    refresh_undo_redo_menu(state.lifecycle);
    return Task::none();
}

// Whole state: Strava answers reach the document, the editor and the preferences too.
ArmResult on_strava(AppState& state, Message::Strava&& s) {
    namespace strava = handlers::strava;
    using S = StravaMessage;
    Task out = Task::none();  // the parse of a ride file a Replace answered
    visit(
        [&](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, S::Connect>)
                strava::oauth::connect(state.strava);
            else if constexpr (std::is_same_v<T, S::Disconnect>)
                strava::oauth::disconnect(state);
            else if constexpr (std::is_same_v<T, S::LoadActivity>)
                strava::activities::pick_activity(state, m.activity_id);
            else if constexpr (std::is_same_v<T, S::PreviousMonth>)
                strava::activities::previous_month(state.strava);
            else if constexpr (std::is_same_v<T, S::NextMonth>)
                strava::activities::next_month(state.strava);
            else if constexpr (std::is_same_v<T, S::LoadMore>)
                strava::activities::load_more_activities(state.strava);
            else if constexpr (std::is_same_v<T, S::RetryActivities>)
                strava::activities::retry_activities(state.strava);
            else if constexpr (std::is_same_v<T, S::RetryActivity>)
                strava::activities::retry_activity(state);
            else if constexpr (std::is_same_v<T, S::SyncFtp>)
                strava::sync::sync_ftp_from_strava(state);
            else if constexpr (std::is_same_v<T, S::Tick>)
                strava::progress::poll_strava_events(state);
            else if constexpr (std::is_same_v<T, S::Cancel>)
                strava::cancel_strava_operation(state.strava);
            else if constexpr (std::is_same_v<T, S::ReplaceRide>)
                out = strava::activities::answer_replace(state, true);
            else if constexpr (std::is_same_v<T, S::KeepRide>)
                out = strava::activities::answer_replace(state, false);
            else
                static_assert(handlers::kNoArmFor<T>, "every Strava message needs its arm");
        },
        s.message);
    return out.actions().empty() ? ArmResult::ending() : ArmResult::returns(std::move(out));
}

}  // namespace corvanta::app::dispatch
