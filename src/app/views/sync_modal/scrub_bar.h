#pragma once
// A time bar of the sync-to-map modal: a press or drag inside it sets the video time (video bar)
// or the ride time (ride bar). The video bar draws the sync view's video strip.
#include <cstdint>
#include <string>

#include "ui/canvas.h"

namespace corvanta::app::views::sync_modal {

// x / width x duration within 0..duration; 0 when the width is not positive.
[[nodiscard]] double scrub_time_at(double duration, double x, double width);
// "m:ss", or "h:mm:ss" from one hour on.
[[nodiscard]] std::string scrub_time_text(double seconds);

struct ScrubBarState {
    bool dragging = false;
};

class ScrubBar : public ui::CanvasProgram {
public:
    enum class Kind : std::uint8_t { Video, Ride };
    std::string label;  // "Video" or "Ride"
    double time = 0;    // the current time, seconds
    double duration = 0;
    Kind kind = Kind::Video;

    std::any create_state() const override { return ScrubBarState{}; }
    ui::CanvasResponse on_event(std::any& state, const ui::InputEvent& event, ui::Size bounds,
                                std::optional<ui::Point> cursor) const override;
    void draw(const std::any& state, ui::PixelBuffer& frame, ui::Size bounds, std::optional<ui::Point> cursor,
              const ui::Theme& theme) const override;
    ui::CanvasResponse update(ScrubBarState& state, const ui::InputEvent& event, ui::Size bounds,
                              std::optional<ui::Point> cursor) const;
};

}  // namespace corvanta::app::views::sync_modal
