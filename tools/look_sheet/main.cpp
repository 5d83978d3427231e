// look_sheet OUT_DIR [--quick] [--look NAME] [--widgets] [--widget NAME] [--pixel-segment]: every default layout in every look at
// 16:9, 9:16, 1:1 and a 960x540 output (the cycling layout at 720x1280 and 720x720 too) with every
// element and segment card shown, at the sample moment and at a long day's peak in metric and imperial units, the cycling layout
// far into a long ride at every shape and 960x540, the segment cards with long names and in the Pixel Segment theme
// (in either unit system, also at 960x540),
// and the GPU widgets at every shape, each over a dark ground, a mid grey and a bright scene, with
// one contact sheet per look.
// --quick draws the first look and the widgets at 16:9, --look that look only, --widgets the
// widgets only, --widget that widget only, --pixel-segment the Pixel Segment theme's cards only.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <string_view>
#include <vector>

#include "compositor/renders/canvas_editing.h"
#include "scenes.h"
#include "sheet_png.h"

namespace ls = corvanta::tools::look_sheet;

namespace {

bool save(const std::filesystem::path& dir, const ls::Picture& p) {
    for (const auto b : ls::kBackdrops) {
        const auto path = dir / fmt::format("{}_{}.png", p.name, ls::kBackdropNames[std::size_t(b)]);
        if (auto written = ls::write_png(path, ls::over_backdrop(p, b), p.width, p.height); !written) {
            fmt::print(stderr, "look_sheet: {}\n", written.error().message);
            return false;
        }
    }
    return true;
}

struct Sheet {
    std::filesystem::path out;
    int failures = 0;

    void keep(corvanta::Result<ls::Picture> p, std::vector<ls::Picture>* sheet) {
        if (!p) {
            fmt::print(stderr, "look_sheet: {}\n", p.error().message);
            ++failures;
            return;
        }
        if (!save(out, *p)) ++failures;
        if (sheet) sheet->push_back(std::move(*p));
    }
    void contact(std::string_view name, const std::vector<ls::Picture>& pictures) {
        for (const auto b : ls::kBackdrops) {
            const auto path = out / fmt::format("sheet_{}_{}.png", name, ls::kBackdropNames[std::size_t(b)]);
            if (auto written = ls::write_contact_sheet(path, pictures, b, 4); !written) {
                fmt::print(stderr, "look_sheet: {}\n", written.error().message);
                ++failures;
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out;
    bool quick = false, widgets_only = false, pixel_segment_only = false;
    std::string_view only_look, only_widget;
    constexpr const char* kUsage =
        "usage: look_sheet OUT_DIR [--quick] [--look NAME] [--widgets] [--widget NAME] [--pixel-segment]\n";
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--quick")
            quick = true;
        else if (a == "--widgets")
            widgets_only = true;
        else if (a == "--pixel-segment")
            pixel_segment_only = true;
        else if (a == "--look" && i + 1 < argc)
            only_look = argv[++i];
        else if (a == "--widget" && i + 1 < argc)
            only_widget = argv[++i], widgets_only = true;
        else if (out.empty() && !a.starts_with("-"))
            out = a;
        else {
            fmt::print(stderr, "look_sheet: unknown argument {}\n{}", a, kUsage);
            return 2;
        }
    }
    if (out.empty()) {
        fmt::print(stderr, "{}", kUsage);
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        fmt::print(stderr, "look_sheet: cannot make {}: {}\n", out.string(), ec.message());
        return 1;
    }
    // The GPU looks read their models and fonts from the asset root; the build writes one.
    setenv("KELVO_ASSETS_DIR", LOOK_SHEET_ASSET_ROOT, 0);
    // As the editor starts: the canvas fits the lap list to its rows, so the sheet shows the size users get.
    corvanta::compositor::renders::register_canvas_editing_routines();

    Sheet sheet{out};
    const std::uint8_t looks = quick ? 1 : ls::kLookCount;
    constexpr ls::Shape kSmall{960, 540};
    // The upright and square files the export's 720p writes.
    constexpr ls::Shape kSmallUpright[] = {{720, 1280}, {720, 720}};
    for (std::uint8_t look = 0; look < looks && !widgets_only && !pixel_segment_only; ++look) {
        if (!only_look.empty() && only_look != ls::kLookNames[look]) continue;
        std::vector<ls::Picture> pictures;
        for (const auto values : ls::kEveryValues)
            for (const auto layout : ls::kLayouts)
                for (const auto shape : ls::kShapes) sheet.keep(ls::render_layout(layout, look, shape, values), &pictures);
        sheet.keep(ls::render_layout(ls::Layout::Cycling, look, kSmall), &pictures);
        sheet.keep(ls::render_layout(ls::Layout::Motorsport, look, kSmall), &pictures);
        for (const auto shape : kSmallUpright)
            for (const auto values : {ls::Values::Sample, ls::Values::PeakImperial})
                sheet.keep(ls::render_layout(ls::Layout::Cycling, look, shape, values), &pictures);
        for (const auto shape : ls::kShapes) sheet.keep(ls::render_long_ride(look, shape), &pictures);
        sheet.keep(ls::render_long_ride(look, kSmall), &pictures);
        sheet.keep(ls::render_segment_cards(look, ls::kLandscape, true, false), &pictures);
        sheet.keep(ls::render_segment_cards(look, ls::kPortrait, true, false), &pictures);
        sheet.contact(ls::kLookNames[look], pictures);
        fmt::print("look_sheet: {} done\n", ls::kLookNames[look]);
    }
    if (!widgets_only && only_look.empty()) {
        std::vector<ls::Picture> pictures;
        // In either unit system, and on a small output too, where the panel grows for its words.
        for (const bool imperial : {false, true}) {
            for (const auto shape : ls::kShapes) sheet.keep(ls::render_segment_cards(0, shape, false, true, imperial), &pictures);
            sheet.keep(ls::render_segment_cards(0, kSmall, false, true, imperial), &pictures);
        }
        sheet.contact("pixel_segment", pictures);
    }
    if (only_look.empty() && !pixel_segment_only) {
        // The widgets at a 1080p export's size, the middle of each frame kept.
        for (const auto shape : ls::kShapes) {
            if (quick && shape.height >= shape.width) continue;
            std::vector<ls::Picture> pictures;
            for (const auto& w : ls::gpu_widgets()) {
                if (!only_widget.empty() && only_widget != w.name) continue;
                auto p = ls::render_widget(w, shape);
                sheet.keep(p ? corvanta::Result<ls::Picture>(ls::middle_of(*p, 0.65f)) : p, &pictures);
            }
            sheet.contact(fmt::format("gpu_widgets_{}x{}", shape.width, shape.height), pictures);
        }
    }
    if (sheet.failures != 0) {
        fmt::print(stderr, "look_sheet: {} pictures failed\n", sheet.failures);
        return 1;
    }
    fmt::print("look_sheet: pictures in {}\n", out.string());
    return 0;
}
