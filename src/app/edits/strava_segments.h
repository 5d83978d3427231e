#pragma once
// The segments a Strava activity brings: they replace the project's (no undo step, as the
// activity's own load takes it).
#include <vector>

#include "app/edits/document_edit.h"

namespace corvanta::app::edits {

// The list, numbered in the order the service counts its later answers, sorted by start time; a
// long list of a ride new to the project starts folded (the project's own ride fetched again keeps
// its row as the user left it).
void replace_strava_segments(Document& document, std::vector<strava_types::StravaSegment> segments, bool new_ride);

}  // namespace corvanta::app::edits
