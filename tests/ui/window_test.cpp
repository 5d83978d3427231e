/*
 * Runs an application in an SDL window from start to close, then checks which video drivers are
 * refused because they show nothing. In the first test a frame subscription feeds update, which
 * closes the window at the third message, while the canvas and the primitive record their calls in
 * a shared Counts that is read after run returns. The refusal is tested twice: as a table on
 * invisible_driver_error, and through run with default settings.
 */
#include "ui/window.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <variant>

namespace corvanta::ui {
namespace {

// Shared by the test and by each canvas and primitive the view creates, so the numbers add up
// across rebuilds and outlive the application.
struct Counts {
    std::atomic<int> draws{0}, renders{0}, prepares{0};
};

struct CountingCanvas : CanvasProgram {
    std::shared_ptr<Counts> c;
    explicit CountingCanvas(std::shared_ptr<Counts> counts) : c(std::move(counts)) {}
    void draw(const std::any&, PixelBuffer& f, Size, std::optional<Point>, const Theme&) const override {
        // Counts only a usable buffer, with at least four bytes for each pixel of a row: 60 pixels
        // need a stride of 240 or more. The method is const, but that covers the pointer and not
        // the Counts behind it.
        if (f.pixels && f.width > 0 && f.stride >= f.width * 4) ++c->draws;
    }
};

struct CountingPrimitive : GpuPrimitive {
    std::shared_ptr<Counts> c;
    explicit CountingPrimitive(std::shared_ptr<Counts> counts) : c(std::move(counts)) {}
    void prepare(const GpuViewport&) override { ++c->prepares; }
    void render(const GpuViewport& vp) override {
        // Counts only a viewport of the 50 by 40 size that the view gives the primitive. Since
        // prepare counts unconditionally, the equality at the end of the test also fails for a
        // prepare without such a render.
        if (vp.width == 50 && vp.height == 40 && vp.target_width >= vp.width) ++c->renders;
    }
};

// The whole window path: SDL window, GL, fonts, drawing of every kind, the frame clock and a
// close task. Skipped where no window with a GL 4.5 context can be made.
TEST(Window, RunsFramesDrawsCanvasAndPrimitiveThenClosesOnTask) {
    struct Frame {};
    using M = std::variant<Frame>;
    struct S {
        int frames = 0;
    };
    auto counts = std::make_shared<Counts>();
    // Kept outside the state, because the application is moved into run and its state cannot be
    // read afterwards.
    auto frames_seen = std::make_shared<int>(0);
    Application<S, M> app;
    app.boot = [] { return std::pair{S{}, Task<M>::none()}; };
    app.update = [frames_seen](S& s, M) {
        *frames_seen = ++s.frames;
        // Messages 1 and 2 return no task and the third closes the window. The exact 3 expected
        // below also means that no further message reaches update after that.
        return s.frames >= 3 ? Task<M>::close_window() : Task<M>::none();
    };
    app.view = [counts](const S& s) {
        return column(
            {menu_bar({Menu{"File", {MenuItem::item("q", "Quit", "Ctrl+Q")}}}), text("frame " + std::to_string(s.frames)),
             button(text("Button")).on_press(Frame{}),
             text_input("type", "abc").on_input([](const std::string&) { return Frame{}; }),
             slider(0, 1, 0.5).on_change([](double) { return Frame{}; }), pick_list({"a", "b"}, 0), checkbox("c", true),
             toggler("t", false), progress_bar(0, 1, 0.3), tooltip(text("tip me"), text("tip"), TooltipSide::Right),
             svg(SvgHandle::from_text(
                 R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><circle cx="4" cy="4" r="4"/></svg>)")),
             image(ImageHandle::from_rgba(2, 2, std::vector<std::uint8_t>(16, 255))),
             canvas(std::make_shared<CountingCanvas>(counts)).width(60).height(30),
             primitive(std::make_shared<CountingPrimitive>(counts)).width(50).height(40),
             scrollable(column({text("a"), text("b")})).height(30)});
    };
    app.subscription = [](const S&) { return Subscription<M>::frames([](Clock::time_point) { return Frame{}; }); };
    AppSettings settings;
    settings.window_size = {400, 700};
    settings.vsync = false;
    // Without this, run refuses SDL's offscreen driver, as the last test shows.
    settings.allow_offscreen = true;
    auto r = run(std::move(app), settings);
    // Depends on the wording of run's errors: one that contains "cannot" skips the test, any other
    // fails at the assertion below.
    if (!r && r.error().message.find("cannot") != std::string::npos) GTEST_SKIP() << r.error().message;
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ(*frames_seen, 3);
    EXPECT_GE(counts->draws.load(), 1);
    EXPECT_GE(counts->renders.load(), 1);
    EXPECT_EQ(counts->prepares.load(), counts->renders.load());
}

TEST(Window, InvisibleDriversNameTheMissingDisplay) {
    struct Case {
        const char* driver;
        // Null is an unset variable and "" one that is set but empty; the two offscreen rows
        // without a display expect the same error for both.
        const char* display;
        const char* wayland;
        const char* error;  // null: accepted
    };
    const Case cases[] = {
        {"x11", ":0", nullptr, nullptr},
        {"wayland", nullptr, "wayland-0", nullptr},
        {"offscreen", nullptr, nullptr, "no display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"offscreen", "", "", "no display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"dummy", ":42", nullptr, "cannot open the display (DISPLAY=:42)"},
        {"offscreen", ":42", "wl", "cannot open the display (DISPLAY=:42, WAYLAND_DISPLAY=wl)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        auto e = invisible_driver_error(c.driver, c.display, c.wayland);
        if (c.error) {
            ASSERT_TRUE(e);
            EXPECT_EQ(*e, c.error);
        } else {
            // The streamed part is evaluated only if the check fails, so *e is read only when
            // there is an error in it.
            EXPECT_FALSE(e) << *e;
        }
    }
}

TEST(Window, OffscreenDriverIsRefusedUnlessAllowed) {
    // SDL's offscreen driver is selected here, not left to the environment: run by hand with a
    // display, the program would otherwise open a real window and wait forever. A program that did
    // not ask for the offscreen driver stops with an error instead of running unseen.
    struct DriverOverride {
        std::optional<std::string> saved;
        DriverOverride() {
            // Copied into a string before setenv, which may invalidate the pointer from getenv.
            // The optional stays empty if the variable was unset, so the destructor can tell that
            // from an empty value.
            if (const char* v = std::getenv("SDL_VIDEODRIVER")) saved = v;
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        }
        // Runs on every way out of the test, including the early return of a failed ASSERT, so
        // later tests see the environment as it was.
        ~DriverOverride() {
            if (saved)
                setenv("SDL_VIDEODRIVER", saved->c_str(), 1);
            else
                unsetenv("SDL_VIDEODRIVER");
        }
    } driver;
    struct S {};
    struct M {};
    Application<S, M> app;
    app.boot = [] { return std::pair{S{}, Task<M>::none()}; };
    app.update = [](S&, M) { return Task<M>::none(); };
    app.view = [](const S&) { return text("never shown"); };
    auto r = run(std::move(app), AppSettings{});
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().message.find("display"), std::string::npos) << r.error().message;
}

}  // namespace
}  // namespace corvanta::ui
