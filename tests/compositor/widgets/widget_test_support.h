#pragma once
// Small helpers over RecordingFrame for the widget tests.
#include <string>
#include <vector>

#include "compositor/drawing/recording_frame.h"

namespace corvanta::compositor::drawing::testing {

inline std::vector<std::string> texts(const RecordingFrame& f) {
    std::vector<std::string> out;
    for (const auto& t : f.ops_of<TextOp>()) out.push_back(t.run.content);
    return out;
}

// The first text run with this content; fails the test when there is none.
inline TextRun run_of(const RecordingFrame& f, const std::string& content) {
    for (const auto& t : f.ops_of<TextOp>())
        if (t.run.content == content) return t.run;
    ADD_FAILURE() << "no text run \"" << content << "\"";
    return {};
}

}  // namespace corvanta::compositor::drawing::testing
