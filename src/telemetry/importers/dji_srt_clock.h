#pragma once
// The time of each DJI subtitle cue: the cue is the frame's own clock, and the dates written in
// the cues only anchor that clock to UTC.
#include <optional>
#include <string>
#include <vector>

#include "telemetry/point.h"

namespace corvanta::telemetry::dji_srt {

using telemetry::UtcTime;

struct CueClock {
    std::optional<UtcTime> cue;   // 1970 plus the cue's start
    std::optional<UtcTime> date;  // the block's own date line
    bool date_has_fraction = false;
    bool date_unreadable = false;  // a line shaped like a date that reads as none
};

struct CueTimes {
    std::vector<std::optional<UtcTime>> times;  // one per block
    // False when no date anchors the cues: the times then count from the first cue's 1970.
    bool start_known = false;
    std::vector<std::string> warnings;  // for the user: dates that were overlooked
    // The blocks, in order, at which the dates jump: a gap that no derived value crosses.
    std::vector<std::size_t> jumps;
};

// Blocks with a cue take cue + one offset: a video has no gaps, so its frames stay on the cue
// clock, anchored once to the stretch of steady dates most frames agree with (a tie: the longest,
// then the earliest) and pinned by every date that agrees with it (a whole-second date bounds the
// offset to the second it names, so the seconds' tick-overs bound it to a frame); where no two
// dates agree, the first date anchors it. The warning tells how many dates disagree and by how
// much, and that no speed, distance or grade is derived across a jump. A date half read is none. Blocks without a cue keep their date; a second apart by their
// dates, they follow the second their neighbours' dates agree on.
[[nodiscard]] CueTimes cue_times(const std::vector<CueClock>& blocks);

}  // namespace corvanta::telemetry::dji_srt
