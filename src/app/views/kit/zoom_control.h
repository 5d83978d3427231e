#pragma once
// The timeline toolbar's zoom strip: minus, a range slider showing the visible window, plus and
// the zoom percentage. The slider's program is rebuilt every pass; its drag state is per widget.
#include <functional>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "ui/canvas.h"
#include "ui/element.h"

namespace corvanta::app::views {

struct RangeSliderState {
    bool dragging = false;
    float grab_offset = 0;
    std::optional<ui::CursorShape> last_cursor;
};

// Thumb width and left edge on a track `width` wide.
[[nodiscard]] float range_thumb_width(float width, float span);
[[nodiscard]] float range_thumb_x(float width, float start, float span);

class RangeSlider final : public ui::CanvasProgram {
public:
    RangeSlider(std::function<Message(float)> on_change, float start, float span)
        : on_change_(std::move(on_change)), start_(start), span_(span) {}

    std::any create_state() const override { return RangeSliderState{}; }
    ui::CanvasResponse on_event(std::any& state, const ui::InputEvent& event, ui::Size bounds,
                                std::optional<ui::Point> cursor) const override;
    void draw(const std::any& state, ui::PixelBuffer& frame, ui::Size bounds, std::optional<ui::Point> cursor,
              const ui::Theme& theme) const override;
    ui::CursorShape cursor(const std::any& state, ui::Size bounds, std::optional<ui::Point> cursor) const override;
    // The picture is the visible window alone.
    bool draws_like(const ui::CanvasProgram& shown) const override {
        const auto* other = dynamic_cast<const RangeSlider*>(&shown);
        return other && other->start_ == start_ && other->span_ == span_;
    }

private:
    std::function<Message(float)> on_change_;
    float start_, span_;
};

// The 320 x 14 slider canvas.
ui::Element range_slider(std::function<Message(float)> on_change, float start, float span);

ui::Element timeline_zoom_control(std::string value, float start, float span, std::optional<Message> minus,
                                  std::optional<Message> plus, std::optional<Message> value_message,
                                  std::function<Message(float)> on_change);

}  // namespace corvanta::app::views
