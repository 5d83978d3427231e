// A built-in preset applied from the inspector's preset panel, then one of its hidden elements
// switched on from the Add Overlay drawer: drawn at the project's own frame, the added element's
// ink lies on no other element's texts.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "compositor/presets/builtin_presets.h"
#include "hidden_add_pictures.h"
#include "journey_steps.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace editor_testing::hidden_add;

// Runs one test for each pairing of a built-in preset with a frame size. Each test opens a grey
// clip of that size with a moving ride, then goes through the preset's hidden kinds in a single
// editor session. Every kind that gets added is pictured and checked against the other elements'
// texts before the next one is tried.
struct Frame {
    int w, h;
    const char* name;
};
constexpr Frame kFrames[] = {{1920, 1080, "landscape"}, {1080, 1920, "portrait"}, {960, 540, "small"}, {720, 720, "square_720"}};

class PresetHiddenAddJourney : public ExportJourney<std::tuple<std::size_t, std::size_t>> {};

TEST_P(PresetHiddenAddJourney, AHiddenElementSwitchedOnLiesOnNoOtherText) {
    const auto& [index, frame_index] = GetParam();
    const Frame f = kFrames[frame_index];
    const auto preset = compositor::layout::preset::builtin::builtin_layout_presets().at(index);
    const fs::path clip = grey_clip(fmt::format("hidden_add_{}x{}.mp4", f.w, f.h), kSeconds, f.w, f.h, kFps);
    ASSERT_FALSE(clip.empty());
    auto start = export_start(kSeconds, test_home() / "hidden_add");
    // Must follow export_start, which sets the opener to 640x360 itself.
    opener->width = f.w, opener->height = f.h;
    JourneyDriver d(journey_editor(opener, std::move(start)));
    open_clip_and_ride(d, zenity, clip, moving_ride("hidden_add.gpx", telemetry::SportType::Cycling));
    ASSERT_TRUE(d.click("rail_Overlays"));
    set_playhead(d, 3.0);
    // Taken from the preset's own layout, not the document, so switching elements on in the loop
    // cannot change the list.
    std::vector<compositor::layout::OverlayType> hidden;
    for (const auto& e : preset.layout.elements)
        if (!e.visible) hidden.push_back(e.overlay_type);
    for (const auto kind : hidden) {
        const std::string name(compositor::layout::display_name(kind));
        SCOPED_TRACE(fmt::format("{}, {} at {}x{}", preset.name, name, f.w, f.h));
        std::optional<std::size_t> added;
        // A fatal assertion inside the helper returns only from the helper; this wrapper ends the
        // test too.
        ASSERT_NO_FATAL_FAILURE(apply_and_switch_on(d, preset.id, kind, added));
        if (!added) continue;  // a kind the drawer does not offer this ride
        const std::size_t at = *added;
        review_picture(d.state(), fmt::format("hidden_add_preset{}_{}_{}.png", index + 1, f.name, name), f.w, f.h);
        // Non-fatal, so one run reports every covered text and still tries the remaining kinds.
        for (const auto& found : covered_texts(d.state(), at, f.w, f.h)) ADD_FAILURE() << "its ink lies " << found;
    }
}

// The frame range follows kFrames, but the 8 is fixed: a ninth preset gets no test until it is
// raised.
INSTANTIATE_TEST_SUITE_P(EveryPreset, PresetHiddenAddJourney,
                         ::testing::Combine(::testing::Range<std::size_t>(0, 8),
                                            ::testing::Range<std::size_t>(0, std::size(kFrames))),
                         [](const auto& info) {
                             // Index 0 with frame 1 gives "preset1_portrait". GoogleTest needs
                             // unique names of letters, digits and underscores, which binds the
                             // names in kFrames.
                             return fmt::format("preset{}_{}", std::get<0>(info.param) + 1,
                                                kFrames[std::get<1>(info.param)].name);
                         });

}  // namespace
}  // namespace corvanta::app
