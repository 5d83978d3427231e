#pragma once
// The numbers of a project that place its rides in time, made ones a ride can have before the
// project is applied: a project file is outside input, and a number no ride can have would move a
// ride decades off or draw a label past the window.
#include <string>
#include <vector>

#include "project/conversions.h"
#include "project/project.h"

namespace corvanta::app::project_io {

// What was settled, named as the notice names it.
struct SettledNumbers {
    std::vector<std::string> offsets;        // rides and groups whose sync offset was cut
    std::vector<std::string> drifts;         // rides whose drift correction was cut
    std::vector<std::string> trims;          // rides whose trim was cut
    std::vector<std::string> ordered_trims;  // rides whose trim ran backwards
    bool ordered_range = false;              // the In/Out range ran backwards

    // One sentence for each kind settled, joined; empty when nothing was.
    [[nodiscard]] std::string notice() const;
};

// Every number of seconds that places a ride (the sync offsets of its rides, of the tracks of a
// merged view, of the legacy ride and of the clip groups; the drift corrections' times and end
// adjustments; the rides' trims) finite and within the longest recording either way: one beyond
// is cut to it, no number at all is 0 (a trim of no number is no trim). A trim or the In/Out range
// that runs backwards is put in order. `restored`: the tracks already rebuilt from the record, one
// per stored track of the multi-track section, given the settled numbers too.
[[nodiscard]] SettledNumbers settle_numbers(project::Project& project, std::vector<project::conversions::TrackLoad>* restored);

}  // namespace corvanta::app::project_io
