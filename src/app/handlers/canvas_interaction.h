#pragma once
// Gestures on the preview's overlays and the timeline widget's messages.
#include "app/handlers/canvas.h"
#include "app/handlers/sidebar.h"
#include "app/handlers/timeline.h"
