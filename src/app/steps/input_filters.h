#pragma once
// Filters applied to text typed into numeric inspector fields.
#include <string>
#include <string_view>

namespace corvanta::app::handlers::ui::styles {

// Keeps digits, the first "." (when `seen_decimal_point` is false) and a "-" that is the very
// first character; drops everything else.
[[nodiscard]] std::string filter_numeric_input(std::string_view text, bool seen_decimal_point);

}  // namespace corvanta::app::handlers::ui::styles
