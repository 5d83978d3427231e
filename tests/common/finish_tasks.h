#pragma once
// Runs a handler's background jobs (a save's write) here and now, hands their answers to the
// update as the runtime would on a later tick, and returns what else the tasks asked for.
#include <any>

#include "app/task.h"
#include "app/update.h"

namespace corvanta::testing {

inline app::Task finish_tasks(app::AppState& s, app::Task t) {
    using app::Task;
    Task rest;
    for (auto& a : t.actions()) {
        if (a.kind != ui::detail::TaskAction::Kind::Future) {
            rest.actions().push_back(std::move(a));
            continue;
        }
        auto answer = a.job();
        if (!answer) continue;
        rest = Task::batch(
            {std::move(rest), finish_tasks(s, app::update_dispatch(s, std::any_cast<app::Message>(std::move(*answer))))});
    }
    return rest;
}

}  // namespace corvanta::testing
