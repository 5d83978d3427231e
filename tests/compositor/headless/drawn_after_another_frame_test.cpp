// A frame is drawn from its own inputs alone: what a drawing thread drew before it, in another look
// or with other segment card settings, leaves no mark on it. The segment banner grown on a small
// square file kept its growth by the segment's name and units only, so a cyberpunk banner drawn
// after a segmented-LED one took the LED banner's height and its "8.1% avg" ran into the
// profile's bars; the progress card kept its growth by its look, style and segment names, so one
// drawn after the same card with its distance switched off stood as that card did.
#include <cstddef>
#include <cstring>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "export_drawing.h"
#include "legibility_check.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;

struct DrawnAfterAnotherFrame : DrawsAsExported<::testing::Test> {};

using Edit = void (*)(overlay::OverlayCanvas&);

// The cycling layout in that look at the sample moment, edited, as the export draws it.
std::vector<std::uint8_t> drawn(std::string_view look, Edit edit, ls::Shape file) {
    const auto& ride = ls::cycling_ride();
    auto canvas = ls::canvas_for(ls::shown_elements(ls::Layout::Cycling), ls::look_named(look), ride, file, false, false);
    if (edit) edit(canvas);
    auto seen = legibility::look_at(canvas, ride, file);
    if (!seen) {
        ADD_FAILURE() << look << ": " << seen.error().message;
        return {};
    }
    return std::move(seen->with);
}

TEST_F(DrawnAfterAnotherFrame, DrawsTheSamePixels) {
    struct Case {
        const char* name;
        const char* before;
        Edit before_edit;
        const char* look;
    };
    // On the 540 x 540 file, where the banner and the progress card grow for their raised texts
    // and keep their growth: the segmented-LED and cyberpunk banners grow by other heights than the
    // rest.
    const Case cases[] = {
        {"another look", "segmented_led", nullptr, "cyberpunk"},
        {"another look", "cyberpunk", nullptr, "segmented_led"},
        {"another look", "modern", nullptr, "segmented_led"},
        {"another look", "segmented_led", nullptr, "race_broadcast"},
        {"another look", "cyberpunk", nullptr, "minimal"},
        {"the banner's grade off", "cyberpunk",
         [](overlay::OverlayCanvas& c) { c.segment_state->theme.banner.show_gradient = false; }, "cyberpunk"},
        {"the progress card's distance off", "modern",
         [](overlay::OverlayCanvas& c) { c.segment_state->theme.progress.show_distance = false; }, "modern"},
        {"the progress card's name off", "cyberpunk",
         [](overlay::OverlayCanvas& c) { c.segment_state->theme.progress.show_segment_name = false; }, "cyberpunk"},
    };
    const ls::Shape file{540, 540};
    for (const auto& c : cases) {
        const auto where = fmt::format("{} after {} with {}", c.look, c.before, c.name);
        // Each drawn on a thread of its own, so nothing another test drew shapes it.
        std::vector<std::uint8_t> alone, after;
        std::thread([&] { alone = drawn(c.look, nullptr, file); }).join();
        std::thread([&] {
            (void)drawn(c.before, c.before_edit, file);
            after = drawn(c.look, nullptr, file);
        }).join();
        ASSERT_EQ(alone.size(), after.size()) << where;
        std::size_t differ = 0, first = 0;
        for (std::size_t i = 0; i < alone.size(); i += 4)
            if (std::memcmp(&alone[i], &after[i], 4) != 0) first = differ++ == 0 ? i / 4 : first;
        EXPECT_EQ(differ, 0u) << where << ": " << differ << " pixels differ, the first at " << first % std::size_t(file.width)
                              << "," << first / std::size_t(file.width);
    }
}

}  // namespace
}  // namespace corvanta::compositor::headless
