#pragma once
// A toolkit path as Cairo's current path, for views that draw with Cairo directly.
#include <cairo.h>

#include "compositor/drawing/path.h"

namespace corvanta::compositor::drawing {

// Replaces the context's current path with the path's outline.
void emit_path(cairo_t* cr, const Path& path);

}  // namespace corvanta::compositor::drawing
