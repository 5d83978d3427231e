#pragma once
// The transport's side of an answer's budget (core/answer_budget.h): the request reads no more
// than the budget's bytes, and what ended is measured against the budget before anyone parses it.
#include "core/answer_budget.h"
#include "http/http_client.h"

namespace corvanta::http {

// The request reads at most the budget's bytes.
void limit_body(Request& request, const AnswerBudget& budget);

// One request's end measured against its budget: the response (any status; the body of a 2xx
// answer within the budget), or why there is none: the transport's failure, or the refusal of a
// body over its budget.
struct BudgetedAnswer {
    Result<Response> response;
    bool over_budget = false;  // the error is the budget's refusal
};
[[nodiscard]] BudgetedAnswer measured(Ended ended, const AnswerBudget& budget);

}  // namespace corvanta::http
