#pragma once
// What one kind of answer from a service may cost, and the one rule every answer is read by: the
// body is measured before anything parses it, by its bytes and, for a JSON answer, by the values
// it may hold (each value but a list's or an object's first follows a comma, so the commas bound
// them without reading the text). Each endpoint names its budget beside its reader; the
// transport stops reading at the byte limit (http/answer_budget.h), so an answer over it never
// sits whole in memory.
#include <cstddef>
#include <string_view>

#include "core/result.h"

namespace corvanta {

struct AnswerBudget {
    std::string_view name;       // the answer's kind as a refusal names it ("segment streams")
    std::size_t max_bytes = 0;   // of the body
    std::size_t max_values = 0;  // commas in the body; 0 when not counted (an image)
};

// Within the budget, or the refusal: "the segment streams answer is 70000000 bytes, at most
// 67108864" / "the segment efforts answer holds more than 40000 values".
[[nodiscard]] Status check_answer(std::string_view body, const AnswerBudget& budget);

// The refusal of a body the transport stopped at the byte limit.
[[nodiscard]] Error answer_too_large(const AnswerBudget& budget);

}  // namespace corvanta
