#include "app/steps/input_filters.h"

namespace corvanta::app::handlers::ui::styles {

std::string filter_numeric_input(std::string_view text, bool seen_decimal_point) {
    std::string out;
    // Only position 0 matters for the sign, and a multi-byte character never starts with "-",
    // so counting bytes gives the same answer as counting characters.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            out.push_back(c);
        } else if (c == '.' && !seen_decimal_point) {
            out.push_back(c);
            seen_decimal_point = true;
        } else if (c == '-' && i == 0) {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace corvanta::app::handlers::ui::styles
