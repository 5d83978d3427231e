#pragma once
// The timeline as a canvas widget of the toolkit. The view builds it over the application's
// TimelineCanvas (which outlives every view) and a function that wraps the widget's events
// into application messages:
//
//   ui::canvas(std::make_shared<ui::timeline::TimelineProgram>(state.editor.timeline_canvas,
//              [](ui::timeline::TimelineEvent e) { return std::any(to_message(std::move(e))); }))
#include <any>
#include <cstdint>
#include <functional>

#include "ui/canvas.h"
#include "ui/timeline/canvas.h"

namespace corvanta::ui::timeline {

// Fills the cached drawing when it was cleared, the size or scale changed, or the hovered
// handle changed; true when it drew. The pixels are premultiplied ARGB32, width * 4 per row.
bool ensure_drawn(const TimelineCanvas& canvas, const TimelineInteraction& interaction, int width, int height, float scale);
[[nodiscard]] const std::vector<std::uint8_t>& cached_pixels(const TimelineCanvas& canvas);

class TimelineProgram final : public CanvasProgram {
public:
    using MessageMap = std::function<std::any(TimelineEvent)>;
    using ModifierSource = std::function<Modifiers()>;
    using ClockSource = std::function<TimelineCanvas::Clock::time_point()>;

    // The modifiers and the clock default to the keyboard's state and the steady clock.
    TimelineProgram(const TimelineCanvas& canvas, MessageMap map, ModifierSource modifiers = {}, ClockSource clock = {});

    std::any create_state() const override;
    CanvasResponse on_event(std::any& state, const InputEvent& event, Size bounds, std::optional<Point> cursor) const override;
    // A fit the editor asked for applies at the first layout, not at the first pointer event. The
    // layout also records where the window placed the widget.
    std::optional<std::any> on_layout(Rect placed) const override;
    void draw(const std::any& state, PixelBuffer& frame, Size bounds, std::optional<Point> cursor,
              const Theme& theme) const override;
    CursorShape cursor(const std::any& state, Size bounds, std::optional<Point> cursor) const override;
    // Over the same timeline whose drawing is still cached (hover changes repaint through events).
    bool draws_like(const CanvasProgram& shown) const override;

private:
    const TimelineCanvas* canvas_;
    MessageMap map_;
    ModifierSource modifiers_;
    ClockSource clock_;
};

}  // namespace corvanta::ui::timeline
