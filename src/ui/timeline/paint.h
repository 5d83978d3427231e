#pragma once
// Small drawing helpers of the timeline: rectangles, lines and texts in canvas pixels, and the
// number formats of its labels.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compositor/drawing/draw_target.h"

namespace corvanta::ui::timeline::paint {

using compositor::drawing::DrawTarget;
using compositor::drawing::HAlign;
using compositor::drawing::Rgba;
using compositor::drawing::VAlign;

void rect(DrawTarget& f, float x, float y, float w, float h, Rgba colour);
void stroke_rect(DrawTarget& f, float x, float y, float w, float h, Rgba colour, float width);
void line(DrawTarget& f, float x0, float y0, float x1, float y1, Rgba colour, float width, std::vector<float> dash = {});
void text(DrawTarget& f, std::string content, float x, float y, float size, Rgba colour, HAlign h = HAlign::Left,
          VAlign v = VAlign::Top);

// Whole seconds, truncated, negatives as 0: "m:ss" below an hour, "h:mm:ss" from an hour on.
std::string short_time(double seconds);
// The whole seconds short_time shows: one text per count.
std::int64_t short_time_seconds(double seconds);
// "+1.5s" for positive values, "-0.3s" and "0.0s" otherwise.
std::string signed_seconds(double v);
// "+0.0s", "+1.5s", "-0.3s": always a sign (ASCII).
std::string forced_sign_seconds(double v);
// Characters (code points) of a UTF-8 text.
std::size_t char_count(std::string_view text);
// The first n characters.
std::string first_chars(std::string_view text, std::size_t n);
// k = floor((w - m) / cw) characters fit: whole text, or k - 3 characters and "...", or nothing.
std::string fitted_label(std::string_view text, float w, float cw, float m);

}  // namespace corvanta::ui::timeline::paint
