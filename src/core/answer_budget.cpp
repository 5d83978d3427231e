/*
 * Holds an answer body to its budget before parsing and words the refusals; a body of exactly the
 * limit passes.
 */
#include "core/answer_budget.h"

#include <algorithm>
#include <fmt/format.h>

namespace corvanta {

Status check_answer(std::string_view body, const AnswerBudget& budget) {
    if (body.size() > budget.max_bytes)
        return fail(fmt::format("the {} answer is {} bytes, at most {}", budget.name, body.size(), budget.max_bytes));
    // The count includes commas inside JSON strings, so text-heavy answers need headroom: with a
    // limit of 2, "a,b,c,d" is refused.
    if (budget.max_values > 0) {
        const auto commas = static_cast<std::size_t>(std::count(body.begin(), body.end(), ','));
        if (commas > budget.max_values)
            return fail(fmt::format("the {} answer holds more than {} values", budget.name, budget.max_values));
    }
    return ok();
}

Error answer_too_large(const AnswerBudget& budget) {
    return Error(fmt::format("the {} answer is larger than {} bytes", budget.name, budget.max_bytes));
}

}  // namespace corvanta
