/*
 * Rewraps a task's message producers in place, so mapping twice nests the wrappers and the
 * earliest one runs first.
 */
#include "ui/task.h"

namespace corvanta::ui::detail {

void TaskAction::map(const std::function<std::any(std::any)>& f) {
    if (message.has_value()) message = f(std::move(message));
    if (job) {
        job = [inner = std::move(job), f]() -> std::optional<std::any> {
            auto m = inner();
            // A job that yields nothing still yields nothing; `f` sees real messages only.
            if (!m) return std::nullopt;
            return f(std::move(*m));
        };
    }
    if (on_failure) on_failure = [inner = std::move(on_failure), f](std::string text) { return f(inner(std::move(text))); };
    if (on_measure) on_measure = [inner = std::move(on_measure), f](std::optional<Rect> r) { return f(inner(r)); };
}

}  // namespace corvanta::ui::detail
