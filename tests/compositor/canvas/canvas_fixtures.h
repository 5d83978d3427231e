#pragma once
// Small builders shared by the canvas tests.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/overlay_routines.h"
#include "core/log.h"

namespace corvanta::compositor::overlay::testing {

inline layout::OverlayElement element(layout::OverlayType kind, float x = 0.1f, float y = 0.1f, float width = 0.2f) {
    layout::OverlayElement e = layout::OverlayElement::create(kind);
    e.position = {x, y};
    e.size = {width, std::nullopt};
    return e;
}

inline OverlayCanvas canvas_with(std::initializer_list<layout::OverlayElement> elements) {
    layout::OverlayLayout l = layout::OverlayLayout::empty();
    l.elements.assign(elements.begin(), elements.end());
    return OverlayCanvas(std::move(l));
}

// Stores some geometry in the full-pass cache, so a test can see whether a call cleared it.
inline void fill_base_cache(const OverlayCanvas& c) {
    CachedGeometry g;
    g.width = 4;
    g.height = 4;
    g.logical_width = 4;
    g.logical_height = 4;
    g.pixels.assign(64, 1);
    c.caches.base_layer.store(std::move(g));
}

// Every log event, for tests that check what was reported.
struct LoggedEvent {
    log::Level level;
    std::string target;
    std::string message;
    std::vector<std::pair<std::string, std::string>> fields;
};

class CapturingSink final : public log::Sink {
public:
    bool enabled(log::Level, std::string_view) const override { return true; }
    void write(const log::Record& r) override {
        LoggedEvent e{r.level, std::string(r.target), std::string(r.message), {}};
        for (const auto& f : r.fields) e.fields.emplace_back(std::string(f.name), f.value);
        std::lock_guard lock(mutex);
        events.push_back(std::move(e));
    }
    std::size_t count(std::string_view target) {
        std::lock_guard lock(mutex);
        std::size_t n = 0;
        for (const auto& e : events) n += e.target == target;
        return n;
    }
    std::mutex mutex;
    std::vector<LoggedEvent> events;
};

// A Lottie animation that renders a 2 x 2 frame whose first byte is the frame's time in tenths.
class FakeLottie final : public LottieAnimation {
public:
    explicit FakeLottie(double duration) : duration_(duration) {}
    double duration_seconds() const override { return duration_; }
    std::optional<LottieFrame> render_frame(double t, std::uint8_t mode, float opacity) override {
        last_time = t;
        last_mode = mode;
        last_opacity = opacity;
        LottieFrame f{2, 2, std::make_shared<const std::vector<std::uint8_t>>(16, 0), 1};
        return f;
    }
    double last_time = -1;
    std::uint8_t last_mode = 255;
    float last_opacity = -1;

private:
    double duration_;
};

// Installs a loader that accepts documents starting with '{' for the life of the guard.
struct FakeLottieLoader {
    std::shared_ptr<FakeLottie> last;
    FakeLottieLoader() {
        overlay_routines_mut().load_lottie = [this](std::shared_ptr<const std::string> bytes, std::uint32_t,
                                                    std::uint32_t) -> Result<std::shared_ptr<LottieAnimation>> {
            if (bytes->empty() || bytes->front() != '{') return fail("not a Lottie document");
            last = std::make_shared<FakeLottie>(1.5);
            return std::shared_ptr<LottieAnimation>(last);
        };
    }
    ~FakeLottieLoader() { overlay_routines_mut().load_lottie = nullptr; }
};

}  // namespace corvanta::compositor::overlay::testing
