#pragma once
// Runs a task's background jobs inline and returns the messages they produced.
#include <any>
#include <vector>

#include "ui/task.h"

namespace corvanta::app::tasks::test {

template <class M>
std::vector<M> run_jobs(ui::Task<M>& task) {
    std::vector<M> out;
    for (auto& a : task.actions()) {
        if (a.kind != ui::detail::TaskAction::Kind::Future) continue;
        auto any = a.job();
        if (any)
            if (const M* m = std::any_cast<M>(&*any)) out.push_back(*m);
    }
    return out;
}

}  // namespace corvanta::app::tasks::test
