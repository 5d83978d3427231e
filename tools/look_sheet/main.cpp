// look_sheet OUT_DIR [--quick] [--look NAME] [--widgets]: every default layout in every look at
// 16:9 and 9:16 with every element shown, the GPU widgets at their default size and long segment
// names, each over a dark ground, a mid grey and a bright scene, and one contact sheet per look.
// --quick draws the first look only, --look that look only, --widgets the widgets only.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <string_view>
#include <vector>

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

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out;
    bool quick = false, widgets_only = false;
    std::string_view only_look;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--quick")
            quick = true;
        else if (a == "--widgets")
            widgets_only = true;
        else if (a == "--look" && i + 1 < argc)
            only_look = argv[++i];
        else if (out.empty() && !a.starts_with("-"))
            out = a;
        else {
            fmt::print(stderr, "look_sheet: unknown argument {}\nusage: look_sheet OUT_DIR [--quick] [--look NAME] [--widgets]\n",
                       a);
            return 2;
        }
    }
    if (out.empty()) {
        fmt::print(stderr, "usage: look_sheet OUT_DIR [--quick] [--look NAME] [--widgets]\n");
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

    int failures = 0;
    const auto keep = [&](corvanta::Result<ls::Picture> p, std::vector<ls::Picture>* sheet) {
        if (!p) {
            fmt::print(stderr, "look_sheet: {}\n", p.error().message);
            ++failures;
            return;
        }
        if (!save(out, *p)) ++failures;
        if (sheet) sheet->push_back(std::move(*p));
    };
    const std::uint8_t looks = quick ? 1 : ls::kLookCount;
    constexpr std::pair<int, int> kShapes[] = {{1920, 1080}, {1080, 1920}};
    for (std::uint8_t look = 0; look < looks && !widgets_only; ++look) {
        if (!only_look.empty() && only_look != ls::kLookNames[look]) continue;
        std::vector<ls::Picture> sheet;
        for (const auto layout : {ls::Layout::Cycling, ls::Layout::Motorsport, ls::Layout::NoTelemetry})
            for (const auto& [w, h] : kShapes) keep(ls::render_layout(layout, look, w, h), &sheet);
        keep(ls::render_long_segment_names(look, 1920, 1080), &sheet);
        for (const auto b : ls::kBackdrops) {
            const auto path = out / fmt::format("sheet_{}_{}.png", ls::kLookNames[look], ls::kBackdropNames[std::size_t(b)]);
            if (auto written = ls::write_contact_sheet(path, sheet, b, 4); !written) {
                fmt::print(stderr, "look_sheet: {}\n", written.error().message);
                ++failures;
            }
        }
        fmt::print("look_sheet: {} done\n", ls::kLookNames[look]);
    }
    if (!quick && only_look.empty()) {
        // The widgets at a 1080p export's size, the middle of each frame kept.
        auto widgets = ls::render_gpu_widgets(1920, 1080);
        if (!widgets) {
            fmt::print(stderr, "look_sheet: {}\n", widgets.error().message);
            ++failures;
        } else {
            std::vector<ls::Picture> sheet;
            for (const auto& p : *widgets) keep(ls::middle_of(p, 0.65f), &sheet);
            for (const auto b : ls::kBackdrops)
                if (auto written = ls::write_contact_sheet(
                        out / fmt::format("sheet_gpu_widgets_{}.png", ls::kBackdropNames[std::size_t(b)]), sheet, b, 4);
                    !written) {
                    fmt::print(stderr, "look_sheet: {}\n", written.error().message);
                    ++failures;
                }
        }
    }
    if (failures != 0) {
        fmt::print(stderr, "look_sheet: {} pictures failed\n", failures);
        return 1;
    }
    fmt::print("look_sheet: pictures in {}\n", out.string());
    return 0;
}
