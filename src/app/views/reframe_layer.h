#pragma once
// The pointer layer over a 360 clip's preview: presses, drags, wheel turns, double-clicks and
// right presses become camera messages; it outlines the picture and shows where the camera looks.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "ui/canvas.h"
#include "ui/element.h"

namespace corvanta::app::views::video {

using LayerClock = std::chrono::steady_clock;

struct ReframeInputState {
    std::optional<LayerClock::time_point> last_press;  // the last press that did not complete a double-click
    ui::Point last_press_position;
    bool hovered = false;
};

// A second press within 400 ms and less than 6 px of the stored one (a clock that went back counts
// as no time elapsed).
[[nodiscard]] bool is_double_click(LayerClock::time_point now, const ReframeInputState& state, float x, float y);

class ReframeInputLayer : public ui::CanvasProgram {
public:
    std::optional<std::pair<double, double>> view;  // (yaw, field of view) of the direction indicator
    bool interactive = false;                       // reframing is on for the clip
    bool dragging = false;                          // a drag that began on the layer goes on
    bool hover_only = false;                        // a dragged Move is on: only outlines the picture under it
    std::function<LayerClock::time_point()> now = [] { return LayerClock::now(); };

    std::any create_state() const override { return ReframeInputState{}; }
    ui::CanvasResponse on_event(std::any& state, const ui::InputEvent& event, ui::Size bounds,
                                std::optional<ui::Point> cursor) const override;
    void draw(const std::any& state, ui::PixelBuffer& frame, ui::Size bounds, std::optional<ui::Point> cursor,
              const ui::Theme& theme) const override;
    bool draws_like(const ui::CanvasProgram& shown) const override;
};

// The layer of the active clip's 360 settings, filling the preview; none for an ordinary clip.
std::optional<ui::Element> reframe_layer(const AppState& state);

// A chip (padding 4 / 8, dark fill, radius 8) round a text or a row.
ui::Element hint_chip(ui::Element content);
ui::Element hint_chip_row(ui::Element row);

}  // namespace corvanta::app::views::video
