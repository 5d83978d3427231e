#pragma once
// A telemetry file picked in the import dialog replaces every track and feeds the preview; the
// offset nudge moves the telemetry against the video.
#include "app/handlers/telemetry.h"
