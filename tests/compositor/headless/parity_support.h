#pragma once
// The text runs of a frame as (content, x, y), for comparing what the two targets draw.
#include <string>
#include <tuple>
#include <vector>

#include "compositor/drawing/recording_frame.h"

namespace corvanta::compositor::headless::testing {

using TextRun = std::tuple<std::string, float, float>;

inline std::vector<TextRun> text_runs(const drawing::RecordingFrame& frame) {
    std::vector<TextRun> runs;
    for (const auto& op : frame.ops_of<drawing::TextOp>())
        runs.emplace_back(op.run.content, op.run.position.x, op.run.position.y);
    return runs;
}

}  // namespace corvanta::compositor::headless::testing
