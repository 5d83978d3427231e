// The window's ellipsised texts frame by frame, measured with the window's own fonts: the Overlays
// list's names (size 12, a box narrower than most of them) cut afresh every frame, against the
// same names through the cuts kept from frame to frame. One iteration is one frame of the list.
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <string>
#include <vector>

#include "../machine_load.h"
#include "ui/settings.h"
#include "ui/text_cuts.h"
#include "ui/window/font_library.h"

namespace {

using namespace corvanta;

ui::window::FontLibrary& fonts() {
    static ui::window::FontLibrary* library = [] {
        ImGui::CreateContext();
        auto* l = new ui::window::FontLibrary(ui::default_font_faces(), "Inter", 1.0f);
        (void)l->width("x", {}, 12);  // asks for the size the list draws at
        l->rebuild_if_needed();
        return l;
    }();
    return *library;
}

const std::vector<std::string>& names() {
    static const std::vector<std::string> list = [] {
        const char* base[] = {"Elevation Profile", "Speed Gauge",     "Heart Rate Zones",  "Power Graph",
                              "Route Map",         "Cadence",         "Segment Result",    "Time in Zones",
                              "Gradient",          "Average Speed",   "Distance",          "Flight Altitude"};
        std::vector<std::string> out;
        for (int i = 0; i < 40; ++i) out.push_back(std::string(base[i % 12]) + " " + std::to_string(i + 1));
        return out;
    }();
    return list;
}

constexpr float kSize = 12.0f, kWidth = 70.0f;

void BM_ListNamesCutEveryFrame(benchmark::State& state) {
    const auto& f = fonts();
    for (auto _ : state)
        for (const auto& n : names()) benchmark::DoNotOptimize(ui::ellipsised(f, n, {}, kSize, kWidth));
    state.SetLabel("load " + bench::load_average());
}
BENCHMARK(BM_ListNamesCutEveryFrame)->Unit(benchmark::kMicrosecond);

void BM_ListNamesCutsKept(benchmark::State& state) {
    const auto& f = fonts();
    ui::TextCuts cuts;
    for (auto _ : state) {
        for (const auto& n : names()) benchmark::DoNotOptimize(cuts.cut(f, n, {}, kSize, kWidth).data());
        cuts.end_frame();
    }
    state.SetLabel("load " + bench::load_average());
}
BENCHMARK(BM_ListNamesCutsKept)->Unit(benchmark::kMicrosecond);

}  // namespace
