#pragma once
// The colours of compared riders, and which tracks are riders (kept with the rider edits).
#include "app/edits/athlete_edits.h"

namespace corvanta::app::handlers::compare {

using edits::athlete_color;
using edits::is_eligible_athlete;

}  // namespace corvanta::app::handlers::compare
