// The video widget in a real window: copied pixel for pixel or drawn scaled, the picture is upright
// and its bars black.
#include <array>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "gpu/present_hook.h"
#include "ui/element.h"
#include "ui/window.h"
#include "video/mpv/display_size.h"
#include "video/mpv/primitive.h"

namespace corvanta::video::mpv {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

// A w x h BGRA frame: top-left red, top-right green, bottom-left blue, bottom-right white.
FrameBytes quadrants(int w, int h) {
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2, bottom = y >= h / 2;
            const std::array<std::uint8_t, 4> bgra =
                !bottom ? (right ? std::array<std::uint8_t, 4>{0, 255, 0, 255} : std::array<std::uint8_t, 4>{0, 0, 255, 255})
                        : (right ? std::array<std::uint8_t, 4>{255, 255, 255, 255} : std::array<std::uint8_t, 4>{255, 0, 0, 255});
            std::copy(bgra.begin(), bgra.end(), bytes->begin() + (static_cast<std::ptrdiff_t>(y) * w + x) * 4);
        }
    return bytes;
}

// A video widget of `box`, its picture placed by its fit or, given one, in `window`.
struct Widget {
    ui::Size box;
    std::optional<PictureWindow> window;
};

// Shows the frame in the widgets, side by side from the window's top-left, and reads `points`
// (top-left origin) from the last frame presented. Empty when no GL window can be made here.
std::optional<std::vector<Pixel>> shown(const std::vector<Widget>& widgets, const std::vector<std::array<int, 2>>& points) {
    struct Tick {};
    using M = std::variant<Tick>;
    struct S {
        int frames = 0;
    };
    auto pixels = std::make_shared<std::vector<Pixel>>();
    gpu::set_before_present([pixels, points](int, int height) {
        pixels->clear();
        for (const auto& p : points) {
            Pixel px{};
            glReadPixels(p[0], height - 1 - p[1], 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
            pixels->push_back(px);
        }
    });
    const FrameBytes frame = quadrants(64, 32);
    ui::Application<S, M> app;
    app.boot = [] { return std::pair{S{}, ui::Task<M>::none()}; };
    app.update = [](S& s, M) { return ++s.frames >= 3 ? ui::Task<M>::close_window() : ui::Task<M>::none(); };
    app.view = [frame, widgets](const S&) {
        std::vector<ui::Element> videos;
        for (const auto& w : widgets) {
            auto picture = std::make_shared<VideoPrimitive>(frame, 64, 32, 1.0);
            if (w.window) picture->place_in(*w.window);
            auto video = ui::primitive(std::move(picture));
            video.width(ui::Length::fixed(w.box.width)).height(ui::Length::fixed(w.box.height));
            videos.push_back(video);
        }
        return ui::column({ui::row(std::move(videos))});
    };
    app.subscription = [](const S&) { return ui::Subscription<M>::frames([](ui::Clock::time_point) { return Tick{}; }); };
    ui::AppSettings settings;
    settings.window_size = {200, 120};
    settings.vsync = false;
    settings.allow_offscreen = true;
    auto r = ui::run(std::move(app), settings);
    gpu::set_before_present({});
    note_preview_display_size(std::nullopt);  // the shown size steers every player of the process
    if (!r) return std::nullopt;
    return *pixels;
}

TEST(VideoInWindow, TheCopiedAndTheScaledPictureAreUprightWithBlackBars) {
    const Pixel red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255}, black{0, 0, 0, 255};
    struct Case {
        const char* name;
        ui::Size box;
        std::vector<std::array<int, 2>> points;
        std::vector<Pixel> expected;
    };
    const Case cases[] = {
        {"pixel for pixel (copied)",
         {64, 32},
         {{2, 2}, {61, 2}, {2, 29}, {61, 29}, {31, 15}, {32, 16}},
         {red, green, blue, white, red, white}},
        {"scaled twice (drawn)", {128, 64}, {{4, 4}, {123, 4}, {4, 59}, {123, 59}}, {red, green, blue, white}},
        {"with bars left and right", {104, 32}, {{2, 16}, {101, 16}, {22, 2}, {81, 29}}, {black, black, red, white}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = shown({{c.box, std::nullopt}}, c.points);
        if (!got) GTEST_SKIP() << "no window with a GL 4.5 context here";
        ASSERT_EQ(got->size(), c.expected.size());
        for (std::size_t i = 0; i < got->size(); ++i)
            EXPECT_EQ((*got)[i], c.expected[i]) << "at " << c.points[i][0] << "," << c.points[i][1];
    }
}

// Two video widgets in one window (the editor's preview under the export dialog's) each draw their
// own placing of the picture, whichever was made ready last.
TEST(VideoInWindow, TwoWidgetsEachDrawTheirOwnPlacing) {
    const Pixel red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255}, black{0, 0, 0, 255};
    // A 32x32 box showing the middle of the 64x32 picture (its window reaches half a box past each side).
    const Widget cropped{{32, 32}, PictureWindow{-0.5f, 0.0f, 2.0f, 1.0f}};
    const Widget scaled{{128, 64}, std::nullopt};
    const Widget barred{{104, 32}, std::nullopt};
    struct Case {
        const char* name;
        std::vector<Widget> widgets;
        std::vector<std::array<int, 2>> points;
        std::vector<Pixel> expected;
    };
    const Case cases[] = {
        {"scaled, then cropped",
         {scaled, cropped},
         {{4, 4}, {123, 4}, {4, 59}, {123, 59}, {130, 4}, {157, 4}, {130, 28}, {157, 28}},
         {red, green, blue, white, red, green, blue, white}},
        {"cropped, then scaled",
         {cropped, scaled},
         {{2, 4}, {29, 4}, {2, 28}, {29, 28}, {36, 4}, {155, 4}, {36, 59}, {155, 59}},
         {red, green, blue, white, red, green, blue, white}},
        {"barred, then cropped",
         {barred, cropped},
         {{2, 16}, {101, 16}, {22, 2}, {81, 29}, {106, 4}, {133, 28}},
         {black, black, red, white, red, white}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = shown(c.widgets, c.points);
        if (!got) GTEST_SKIP() << "no window with a GL 4.5 context here";
        ASSERT_EQ(got->size(), c.expected.size());
        for (std::size_t i = 0; i < got->size(); ++i)
            EXPECT_EQ((*got)[i], c.expected[i]) << "at " << c.points[i][0] << "," << c.points[i][1];
    }
}

}  // namespace
}  // namespace corvanta::video::mpv
