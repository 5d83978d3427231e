#pragma once
// How a message reaches its handler. A row of the message tables (message_list.inc,
// style_fields.inc) names its handler and what it is given: `(handler, argument...)` is called as
// handler(state, argument...), where `m` is the row's payload. What the handler returns says how
// the message ends: nothing, the common ending; a Task, that task (the common ending is skipped);
// an ArmResult, whichever of the two it chose.
#include <optional>
#include <type_traits>
#include <utility>

#include "app/handlers/document_edit_calls.h"
#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::dispatch {

struct ArmResult {
    std::optional<Task> task;  // none: run the common ending

    static ArmResult ending() { return {}; }
    static ArmResult returns(Task t) { return {std::move(t)}; }
};

// The answer of a row's handler call, read from what it returns.
template <class Call>
ArmResult answer_of(Call&& call) {
    using R = decltype(call());
    if constexpr (std::is_void_v<R>) {
        call();
        return ArmResult::ending();
    } else if constexpr (std::is_same_v<R, Task>) {
        return ArmResult::returns(call());
    } else {
        static_assert(std::is_same_v<R, ArmResult>, "a handler returns nothing, a Task or an ArmResult");
        return call();
    }
}

// A handler is handed the part of the state it edits: an edit of the document (run through
// handlers::edit_document), the document, one slice, or (for the few that need more) the whole
// state, chosen by what its first parameter takes.
template <class Call>
decltype(auto) call_on_its_part(AppState& state, Call&& call) {
    if constexpr (requires(edits::DocumentEdit & edit) { call(edit); })
        return handlers::edit_document(state, call);
    else if constexpr (requires { call(state.document); })
        return call(state.document);
    else if constexpr (requires { call(state.editor); })
        return call(state.editor);
    else if constexpr (requires { call(state.sync_view); })
        return call(state.sync_view);
    else if constexpr (requires { call(state.camera); })
        return call(state.camera);
    else if constexpr (requires { call(state.strava); })
        return call(state.strava);
    else if constexpr (requires { call(state.tile_map); })
        return call(state.tile_map);
    else if constexpr (requires { call(state.export_session); })
        return call(state.export_session);
    else if constexpr (requires { call(state.playback); })
        return call(state.playback);
    else if constexpr (requires { call(state.kelvo); })
        return call(state.kelvo);
    else if constexpr (requires { call(state.shell); })
        return call(state.shell);
    else if constexpr (requires { call(state.lifecycle); })
        return call(state.lifecycle);
    else
        return call(state);
}

// A row's handler column, called on the part of `state` it takes and the payload `m` of the
// dispatch site.
#define CV_ROW_CALL(handler, ...)                                                                   \
    call_on_its_part(state, [&](auto& part) -> decltype(handler(part __VA_OPT__(, ) __VA_ARGS__)) { \
        return handler(part __VA_OPT__(, ) __VA_ARGS__);                                            \
    })

// What the handler named by the message's row answers.
ArmResult answer(AppState& state, Message&& message);

}  // namespace corvanta::app::dispatch
