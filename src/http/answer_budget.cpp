#include "http/answer_budget.h"

#include <algorithm>

namespace corvanta::http {

void limit_body(Request& request, const AnswerBudget& budget) {
    request.max_body_bytes = std::min(request.max_body_bytes.value_or(budget.max_bytes), budget.max_bytes);
}

BudgetedAnswer measured(Ended ended, const AnswerBudget& budget) {
    if (!ended.result) {
        if (ended.body_too_large) return {tl::unexpected(answer_too_large(budget)), true};
        return {std::move(ended.result), false};
    }
    // Only an answer that is read is counted; another status is told by its status.
    const bool read = ended.result->status >= 200 && ended.result->status <= 299;
    if (auto within = read ? check_answer(ended.result->body, budget) : ok(); !within)
        return {tl::unexpected(within.error()), true};
    return {std::move(ended.result), false};
}

}  // namespace corvanta::http
