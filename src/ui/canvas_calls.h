#pragma once
// The toolkit's calls into canvas programs. A program that throws loses that one call (no
// message, the default cursor, a blank picture), logged once per program and hook: a query of
// one widget never ends the program.
#include <any>
#include <optional>

#include "ui/canvas.h"

namespace corvanta::ui::canvas_calls {

std::any create_state(const CanvasProgram& p);
CanvasResponse on_event(const CanvasProgram& p, std::any& state, const InputEvent& event, Size bounds,
                        std::optional<Point> cursor);
void draw(const CanvasProgram& p, const std::any& state, PixelBuffer& frame, Size bounds, std::optional<Point> cursor,
          const Theme& theme);
std::optional<std::any> on_layout(const CanvasProgram& p, Rect placed);
CursorShape cursor(const CanvasProgram& p, const std::any& state, Size bounds, std::optional<Point> cursor);

}  // namespace corvanta::ui::canvas_calls
