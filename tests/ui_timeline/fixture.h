/*
 * Builds small timeline canvases with known numbers, turns them into pixels or feeds them input,
 * and unpacks the result for the assertions. A test makes a canvas with the builders, then either
 * renders it and probes single pixels, or wraps it in the driver and sends pointer and key events.
 * The driver keeps the interaction state between events, while the canvas stays owned by the test.
 * Messages that come back are narrowed to one kind, and a wrong kind fails the test without ending
 * it.
 */
#pragma once
// Small timelines for the widget's tests, and a few helpers to read what it drew or sent.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compositor/drawing/cairo_frame.h"
#include "timeline/clip.h"
#include "ui/timeline/canvas.h"

namespace corvanta::test::timeline_widget {

namespace tw = corvanta::ui::timeline;
using corvanta::timeline::Clip;

inline Clip clip(std::uint64_t id, double start, double duration, double gap = 0, std::string name = "clip.mp4") {
    Clip c;
    c.id = id;
    c.filename = std::move(name);
    c.timeline_start = start;
    c.duration = duration;
    c.gap_before = gap;
    return c;
}

// Three clips of 10 s back to back, 100 px/s, a 1000 px wide canvas.
inline tw::TimelineCanvas three_clips() {
    tw::TimelineCanvas c;
    c.set_clips({clip(1, 0, 10), clip(2, 10, 10), clip(3, 20, 10)});
    c.set_video_duration(30);
    c.set_export_range(0, 30);
    // With the rows starting at x 112, 10 px per second puts the clips at x 112-212, 212-312 and
    // 312-412, the positions tests press and probe.
    c.set_zoom(10);
    return c;
}

// Sets the first byte alone, so ids differ exactly when n differs.
inline tw::TrackId track_id(std::uint8_t n) {
    tw::TrackId id;
    id.bytes[0] = n;
    return id;
}

// Leaves the row without samples; a test that needs a sparkline assigns the row's track itself.
inline tw::TelemetryTrackRow track_row(std::uint8_t n, double offset, double duration, double trim_start, double trim_end) {
    tw::TelemetryTrackRow r;
    r.id = track_id(n);
    r.offset = offset;
    r.duration = duration;
    r.trim_start = trim_start;
    r.trim_end = trim_end;
    r.colour = {0.2f, 0.6f, 0.9f, 1};
    r.name = "track";
    return r;
}

struct Rgba8 {
    int r = 0, g = 0, b = 0, a = 0;
};

// Draws the canvas into an image of the given size.
inline compositor::drawing::PreviewFrame render(const tw::TimelineCanvas& c, const tw::TimelineInteraction& in = {},
                                                std::uint32_t w = 1000, std::uint32_t h = 300) {
    auto frame = compositor::drawing::PreviewFrame::create(w, h);
    c.draw(*frame, {static_cast<float>(w), static_cast<float>(h)}, in);
    return std::move(*frame);
}

// The straight colour of one pixel.
inline Rgba8 pixel(compositor::drawing::PreviewFrame& f, int x, int y) {
    const auto v = f.pixels();
    const std::uint8_t* p = v.data + static_cast<std::size_t>(y) * v.stride + static_cast<std::size_t>(x) * 4;
    const int a = p[3];
    // A fully transparent pixel has no colour to recover, and dividing by its alpha would be a
    // division by zero.
    if (a == 0) return {0, 0, 0, 0};
    // Undoes the premultiplied alpha, rounding to nearest: a stored 64 at alpha 128 gives (16320 +
    // 64) / 128 = 128. The bytes lie in the order blue, green, red, alpha.
    auto un = [a](int c) { return (c * 255 + a / 2) / a; };
    return {un(p[2]), un(p[1]), un(p[0]), a};
}

// Whether a pixel shows the colour (0..1 floats, opaque) within a small tolerance.
inline bool shows(compositor::drawing::PreviewFrame& f, int x, int y, float r, float g, float b, int tol = 3) {
    const Rgba8 p = pixel(f, x, y);
    // Rounds the expected float to a byte before comparing: 0.25 becomes 64, so 61 to 67 pass at
    // the default tolerance. Alpha is not compared.
    auto close = [tol](int v, float e) { return std::abs(v - static_cast<int>(e * 255.0f + 0.5f)) <= tol; };
    return close(p.r, r) && close(p.g, g) && close(p.b, b);
}

// The added hour keeps 0 ms apart from the clock's default time point.
inline tw::TimelineCanvas::Clock::time_point at_ms(int ms) {
    return tw::TimelineCanvas::Clock::time_point(std::chrono::milliseconds(ms) + std::chrono::hours(1));
}

// Feeds one input at a time and keeps what the widget answered.
struct Driver {
    explicit Driver(tw::TimelineCanvas& c) : canvas(c) {}
    // Held by reference, so a test can change the canvas between two inputs, as when a clip
    // vanishes during a drag; it must outlive the driver.
    tw::TimelineCanvas& canvas;
    tw::TimelineInteraction in;
    tw::Viewport bounds{0, 0, 1000, 300};
    // Does not advance by itself: a test that depends on throttling sets it before each input.
    int now_ms = 0;

    std::optional<tw::Action> feed(const tw::TimelineInput& input) { return canvas.update(in, input, bounds, at_ms(now_ms)); }
    std::optional<tw::TimelineEvent> press(float x, float y) {
        return message(feed(ui::PointerPressed{{x, y}, ui::MouseButton::Left}));
    }
    std::optional<tw::TimelineEvent> right(float x, float y) {
        return message(feed(ui::PointerPressed{{x, y}, ui::MouseButton::Right}));
    }
    std::optional<tw::TimelineEvent> move(float x, float y) { return message(feed(ui::PointerMoved{{x, y}})); }
    std::optional<tw::TimelineEvent> release(float x, float y) {
        return message(feed(ui::PointerReleased{{x, y}, ui::MouseButton::Left}));
    }
    void modifiers(bool shift, bool ctrl) { feed(tw::ModifiersChanged{{shift, ctrl, false, false}}); }

    // No action and an action without a message both come back as nullopt; a test that must tell
    // them apart looks at the result of feed instead.
    static std::optional<tw::TimelineEvent> message(const std::optional<tw::Action>& a) {
        if (!a) return std::nullopt;
        return a->message;
    }
};

// On a mismatch this records a failure and returns a shared default value, so the test runs on and
// T must be default constructible. Otherwise the reference points into the event passed in.
template <class T>
const T& as(const std::optional<tw::TimelineEvent>& e) {
    static const T none{};
    if (!e || !std::holds_alternative<T>(*e)) {
        ADD_FAILURE() << "unexpected message kind " << (e ? static_cast<int>(e->index()) : -1);
        return none;
    }
    return std::get<T>(*e);
}

// Unwraps in two steps. If the event is no camera message at all, the inner check then runs on a
// default Camera, so one mistake can report two failures.
template <class T>
const T& camera_as(const std::optional<tw::TimelineEvent>& e) {
    static const T none{};
    const auto& cam = as<tw::event::Camera>(e);
    if (!std::holds_alternative<T>(cam.action)) {
        ADD_FAILURE() << "unexpected camera message kind " << cam.action.index();
        return none;
    }
    return std::get<T>(cam.action);
}

}  // namespace corvanta::test::timeline_widget
