/*
 * Connects the timeline canvas to the toolkit's widget interface and keeps its drawing in a pixel
 * cache. Layout stores the widget's size and place on the canvas, and input events go through the
 * canvas's update, whose message the map turns into an application message. Painting first calls
 * ensure_drawn, which redraws only when the cache no longer matches, and then copies the cached
 * pixels into the target. The gesture state lives in the std::any the toolkit passes back, while
 * the cache lives on the canvas and so outlasts any single program object.
 */
#include "ui/timeline/program.h"

#include <SDL.h>
#include <cstring>

#include "compositor/drawing/cairo_frame.h"
#include "core/log.h"
#include "ui/timeline/drawing.h"

namespace corvanta::ui::timeline {
namespace {

Modifiers keyboard_modifiers() {
    const SDL_Keymod m = SDL_GetModState();
    return Modifiers{(m & KMOD_SHIFT) != 0, (m & KMOD_CTRL) != 0, (m & KMOD_ALT) != 0, (m & KMOD_GUI) != 0};
}

// What of the hover state shows in the drawing.
std::uint64_t hover_key(const TimelineInteraction& in) {
    // Each part mixes in 0 for "nothing hovered" and at least 1 otherwise, so hovering item 0
    // differs from hovering none. The multiplication makes the position of each part count. A new
    // hover field that changes the picture must be mixed in here, or the old drawing stays on
    // screen.
    std::uint64_t k = 0;
    auto mix = [&k](std::uint64_t v) { k = k * 1000003u + v + 1; };
    mix(in.hovered_range_handle ? 1 + static_cast<std::uint64_t>(*in.hovered_range_handle) : 0);
    mix(in.hovered_trim
            ? 1 + static_cast<std::uint64_t>(in.hovered_trim->kind) * 2 + static_cast<std::uint64_t>(in.hovered_trim->side)
            : 0);
    mix(in.hovered_track_trim ? 1 + in.hovered_track_trim->row * 2 + static_cast<std::uint64_t>(in.hovered_track_trim->side) : 0);
    mix(in.hovered_group ? 1 + *in.hovered_group : 0);
    return k;
}

}  // namespace

bool ensure_drawn(const TimelineCanvas& canvas, const TimelineInteraction& in, int width, int height, float scale) {
    GeometryCache& cache = canvas.cache;
    const std::uint64_t hover = hover_key(in);
    // Size, scale and hover are the only changes noticed here. Anything else that alters the
    // picture, such as a moved clip or a drag preview, shows only after the cache has been marked
    // invalid.
    if (cache.valid_ && cache.width_ == width && cache.height_ == height && cache.scale_ == scale && cache.hover_key_ == hover)
        return false;
    // Must come before the casts below, which would turn a negative size into a huge one.
    if (width <= 0 || height <= 0) return false;
    // Zeroing gives a transparent start, since a reused buffer still holds the previous drawing.
    // An 800 by 100 surface takes 320000 bytes.
    cache.pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    // The frame draws directly into the cache's memory, so the vector must not be resized while
    // the frame is in use.
    auto frame =
        compositor::drawing::PreviewFrame::wrap(cache.pixels_.data(), static_cast<std::uint32_t>(width),
                                                static_cast<std::uint32_t>(height), static_cast<std::uint32_t>(width) * 4);
    if (!frame) {
        log::warn("timeline_debug", "timeline drawing surface failed: {}", frame.error().message);
        return false;
    }
    const float s = scale > 0 ? scale : 1.0f;
    frame->set_device_scale(s);
    // The size is passed in logical units: 1600 pixels at scale 2 make a canvas 800 wide.
    draw_timeline(canvas, *frame, {static_cast<float>(width) / s, static_cast<float>(height) / s}, in, &canvas.sparkline_layers,
                  s);
    (void)frame->pixels();  // flushes the drawing into the memory
    cache.width_ = width;
    cache.height_ = height;
    // Stores the scale as passed in, not the corrected s, so that the comparison at the top
    // matches on the next call.
    cache.scale_ = scale;
    cache.hover_key_ = hover;
    cache.playhead_count_ = canvas.playhead_count(canvas.position);
    cache.valid_ = true;
    ++cache.fills_;
    return true;
}

const std::vector<std::uint8_t>& cached_pixels(const TimelineCanvas& canvas) { return canvas.cache.pixels_; }

TimelineProgram::TimelineProgram(const TimelineCanvas& canvas, MessageMap map, ModifierSource modifiers, ClockSource clock)
    : canvas_(&canvas), map_(std::move(map)), modifiers_(std::move(modifiers)), clock_(std::move(clock)) {
    // Calling an empty std::function throws, so missing sources are replaced here and on_event can
    // call them unchecked.
    if (!modifiers_) modifiers_ = keyboard_modifiers;
    if (!clock_) clock_ = [] { return TimelineCanvas::Clock::now(); };
}

// The type stored here must stay the one that on_event, draw and cursor cast to.
std::any TimelineProgram::create_state() const { return TimelineInteraction{}; }

std::optional<std::any> TimelineProgram::on_layout(Rect placed) const {
    // The zoom strip needs the width before the pointer first reaches the timeline.
    canvas_->viewport = Viewport{0, 0, placed.width, placed.height};
    // The viewport starts at 0, 0 in the widget's own coordinates, whereas this keeps its position
    // as placed by the layout.
    canvas_->window_place = Viewport{placed.x, placed.y, placed.width, placed.height};
    auto fit = canvas_->take_fit_request(placed.width);
    if (!fit) return std::nullopt;
    return map_(std::move(*fit));
}

CanvasResponse TimelineProgram::on_event(std::any& state, const InputEvent& event, Size bounds, std::optional<Point>) const {
    auto* in = std::any_cast<TimelineInteraction>(&state);
    if (!in) return {};
    // pointer events carry no modifiers: read them as the gesture sees them
    in->modifiers = modifiers_();
    const Viewport vp{0, 0, bounds.width, bounds.height};
    std::optional<TimelineInput> input;
    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            // Decided at compile time for each event type. Events that cannot become a
            // TimelineInput leave the optional empty and are reported as unhandled below.
            if constexpr (std::is_constructible_v<TimelineInput, E>) input = e;
        },
        event);
    if (!input) return {};
    const std::optional<Action> action = canvas_->update(*in, *input, vp, clock_());
    if (!action) return {};
    CanvasResponse r;
    r.captured = action->captured;
    r.redraw = action->redraw;
    // Without a map the message is dropped, but capture and redraw still take effect.
    if (action->message && map_) r.message = map_(std::move(*action->message));
    return r;
}

void TimelineProgram::draw(const std::any& state, PixelBuffer& frame, Size, std::optional<Point>, const Theme&) const {
    static const TimelineInteraction idle{};
    const auto* in = std::any_cast<TimelineInteraction>(&state);
    ensure_drawn(*canvas_, in ? *in : idle, frame.width, frame.height, frame.scale);
    const auto& px = canvas_->cache.pixels_;
    // The sizes differ when ensure_drawn could not fill the cache for this frame; copying then
    // would read past the buffer.
    if (px.size() != static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 4) return;
    // Copied row by row because the target's stride may be larger than the width * 4 bytes of a
    // cached row.
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.stride,
                    px.data() + static_cast<std::size_t>(y) * frame.width * 4, static_cast<std::size_t>(frame.width) * 4);
}

bool TimelineProgram::draws_like(const CanvasProgram& shown) const {
    const auto* other = dynamic_cast<const TimelineProgram*>(&shown);
    // Comparing the canvas pointers is enough, as the drawing belongs to the canvas and not to the
    // program.
    return other && other->canvas_ == canvas_ && canvas_->cache.valid();
}

CursorShape TimelineProgram::cursor(const std::any& state, Size bounds, std::optional<Point> cursor) const {
    const auto* in = std::any_cast<TimelineInteraction>(&state);
    if (!in) return CursorShape::Default;
    std::optional<compositor::drawing::PointF> c;
    if (cursor) c = compositor::drawing::PointF{cursor->x, cursor->y};
    return canvas_->mouse_interaction(*in, {0, 0, bounds.width, bounds.height}, c);
}

}  // namespace corvanta::ui::timeline
