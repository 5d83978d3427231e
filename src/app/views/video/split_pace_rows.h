#pragma once
// The table of the 3D Digital splits layer: one (split number, pace) row per recent split, the
// split in progress last.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compositor/widgets/splits.h"

namespace corvanta::app::views::video {

struct SplitPaceRows {
    std::vector<std::pair<std::string, std::string>> rows;
    std::optional<std::size_t> current_row;  // the split in progress
};

// A placeholder row "1", "0:00" when there is nothing to show.
[[nodiscard]] SplitPaceRows split_pace_rows(const std::optional<compositor::drawing::SplitsView>& splits);

}  // namespace corvanta::app::views::video
