/*
 * Turns a splits view into rows of text, with the recent splits in their given order and the
 * current one after them.
 */
#include "app/views/video/split_pace_rows.h"

namespace corvanta::app::views::video {

SplitPaceRows split_pace_rows(const std::optional<compositor::drawing::SplitsView>& splits) {
    SplitPaceRows out;
    if (!splits || (splits->recent.empty() && !splits->current)) {
        // The placeholder leaves current_row empty, so it is not marked as a split in progress.
        out.rows.emplace_back("1", "0:00");
        return out;
    }
    const auto row = [&](const corvanta::telemetry::Split& s) {
        out.rows.emplace_back(std::to_string(s.number),
                              compositor::drawing::splits::format_pace(s.speed_mps, splits->unit_label));
    };
    for (const auto& s : splits->recent) row(s);
    if (splits->current) {
        // Each recent split added one row, so their count is the next row's index: after 3 splits
        // it is 3.
        out.current_row = splits->recent.size();
        row(*splits->current);
    }
    return out;
}

}  // namespace corvanta::app::views::video
