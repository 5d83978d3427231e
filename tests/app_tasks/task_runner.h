#pragma once
// Runs a task's background jobs inline and returns the messages they produced; a job that throws
// gives its failure message when it has one, as in the runtime.
#include <any>
#include <exception>
#include <optional>
#include <vector>

#include "ui/task.h"

namespace corvanta::app::tasks::test {

template <class M>
std::vector<M> run_jobs(ui::Task<M>& task) {
    std::vector<M> out;
    for (auto& a : task.actions()) {
        if (a.kind != ui::detail::TaskAction::Kind::Future) continue;
        std::optional<std::any> any;
        try {
            any = a.job();
        } catch (const std::exception& e) {
            if (a.on_failure) any = a.on_failure(e.what());
        }
        if (any)
            if (const M* m = std::any_cast<M>(&*any)) out.push_back(*m);
    }
    return out;
}

}  // namespace corvanta::app::tasks::test
