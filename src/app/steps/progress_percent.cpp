/*
 * Converts a progress count into a whole percentage that fits one byte.
 */
#include "app/steps/progress_percent.h"

#include <cmath>

#include "core/numeric.h"

namespace corvanta::app::handlers::export_::progress {

std::uint8_t percent_reached(std::uint64_t current, std::uint64_t total) {
    if (total == 0) return 0;
    const double p = static_cast<double>(current) / static_cast<double>(total) * 100.0;
    // 1 of 3 gives 33; 3 of 1 would be 300 and stops at 255.
    return saturating_cast<std::uint8_t>(std::fmin(255.0, std::fmax(0.0, p)));
}

}  // namespace corvanta::app::handlers::export_::progress
