/*
 * Runs every canvas program hook inside one shared try/catch, so an exception becomes a neutral
 * return value and a log entry instead of unwinding through the toolkit. Each public function
 * wraps its virtual call in a lambda and hands it to guarded with the hook's name and a fallback;
 * guarded passes failures on to report, which filters repeats.
 */
#include "ui/canvas_calls.h"

#include <exception>
#include <set>
#include <string>
#include <typeinfo>

#include "core/log.h"

namespace corvanta::ui::canvas_calls {
namespace {
constexpr const char* kTarget = "corvanta::ui::canvas";

// Canvas hooks run on the UI thread only.
void report(const CanvasProgram& p, const char* hook, const char* what) {
    // The key is the program's dynamic type name plus the hook, so two widgets of one class share
    // a single entry for the same hook. The set has no lock and relies on the one-thread rule
    // above.
    static std::set<std::string> reported;
    const std::string key = std::string(typeid(p).name()) + "/" + hook;
    if (!reported.insert(key).second) return;
    log::error(kTarget, "canvas program {} failed in {}: {}", typeid(p).name(), hook, what);
}

template <class R, class F>
R guarded(const CanvasProgram& p, const char* hook, R fallback, F&& call) {
    try {
        return call();
    } catch (const std::exception& e) {
        report(p, hook, e.what());
    } catch (...) {
        report(p, hook, "unknown exception");
    }
    return fallback;
}
}  // namespace

std::any create_state(const CanvasProgram& p) {
    return guarded(p, "create_state", std::any{}, [&] { return p.create_state(); });
}

CanvasResponse on_event(const CanvasProgram& p, std::any& state, const InputEvent& event, Size bounds,
                        std::optional<Point> cursor) {
    return guarded(p, "on_event", CanvasResponse{}, [&] { return p.on_event(state, event, bounds, cursor); });
}

void draw(const CanvasProgram& p, const std::any& state, PixelBuffer& frame, Size bounds, std::optional<Point> cursor,
          const Theme& theme) {
    // guarded must return a value, so the lambda yields a dummy 0 that is discarded.
    guarded(p, "draw", 0, [&] {
        p.draw(state, frame, bounds, cursor, theme);
        return 0;
    });
}

std::optional<std::any> on_layout(const CanvasProgram& p, Rect placed) {
    return guarded(p, "on_layout", std::optional<std::any>{}, [&] { return p.on_layout(placed); });
}

CursorShape cursor(const CanvasProgram& p, const std::any& state, Size bounds, std::optional<Point> cursor) {
    return guarded(p, "cursor", CursorShape::Default, [&] { return p.cursor(state, bounds, cursor); });
}

}  // namespace corvanta::ui::canvas_calls
