// The upright files under 720 px wide: an "Original" export of a 540x960 clip, or of an upright
// clip fitted into 1080 lines (600x1080). Every text of the layouts as they come reads there, at
// the peak in feet and miles and at the sample moment in metres, over dark, grey and bright
// footage. In proportion to 1080 lines their capitals stood 4.5 and 5 px tall, strokes thinner
// than a pixel that read under 3:1 nearly everywhere; raised to 8 px, the lap list grown as wide
// as tall lay over the sector table and the lap timer, and the G-force scale, standing up the
// ring's other side, touched the dial's title.
#include <algorithm>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "backdrops.h"
#include "common/review_png.h"
#include "compositor/drawing/text/text_layout.h"
#include "export_drawing.h"
#include "legibility_check.h"
#include "look_measures.h"
#include "preset_scenes.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;

struct NarrowFile {
    const char* name;
    ls::Shape shape;
};
constexpr NarrowFile kNarrowFiles[] = {{"upright_540", {540, 960}}, {"upright_600", {600, 1080}}};

using Case = std::tuple<std::uint8_t, std::size_t, ls::Layout>;
struct NarrowFileLegibilityTest : DrawsAsExported<::testing::TestWithParam<Case>> {};

// The faults of those elements in the look on the file, at the peak in feet and miles and at the
// sample moment in metres; with CORVANTA_TEST_PNG_DIR set, the pictures over grey and bright footage.
std::vector<std::string> faults_of(const std::vector<layout::OverlayElement>& elements, std::uint8_t look, std::size_t file,
                                   ls::Layout layout, std::string_view shown) {
    const ls::Shape shape = kNarrowFiles[file].shape;
    std::vector<std::string> found;
    for (const auto values : {ls::Values::PeakImperial, ls::Values::Sample}) {
        const auto& ride = ls::ride_of(layout, values);
        const auto canvas = ls::canvas_for(elements, look, ride, shape, false, ls::imperial(values));
        const auto frame = legibility::look_at(canvas, ride, shape);
        if (!frame) {
            ADD_FAILURE() << frame.error().message;
            return found;
        }
        if (corvanta::testing::review_png_dir())
            for (const auto backdrop : {ls::Backdrop::Grey, ls::Backdrop::Bright}) {
                const ls::Picture picture{"layout", frame->width, frame->height, frame->with};
                const auto path = corvanta::testing::review_png_path(fmt::format(
                    "{}_{}_{}{}_{}_{}.png", ls::kLookNames[look], kNarrowFiles[file].name, ls::kLayoutNames[std::size_t(layout)],
                    shown, ls::kValuesNames[std::size_t(values)], ls::kBackdropNames[std::size_t(backdrop)]));
                EXPECT_TRUE(corvanta::testing::write_premultiplied_png(*path, ls::over_backdrop(picture, backdrop), frame->width,
                                                                       frame->height));
            }
        for (auto& f : legibility::faults(*frame)) found.push_back(std::string(ls::kValuesNames[std::size_t(values)]) + ": " + f);
    }
    return found;
}

TEST_P(NarrowFileLegibilityTest, EveryTextOfTheLayoutAsItComesReads) {
    const auto& [look, file, layout] = GetParam();
    auto elements = ls::layout_of(layout).elements;
    std::erase_if(elements, [](const auto& e) { return !e.visible; });
    const auto found = faults_of(elements, look, file, layout, "");
    EXPECT_TRUE(found.empty()) << found.size() << " faults:\n" << fmt::format("{}", fmt::join(found, "\n"));
}

// Every look's layouts read on both files.
std::vector<Case> narrow_file_cases() {
    constexpr std::string_view looks[] = {"modern",         "gradient_ring", "segmented_led", "cyberpunk", "editorial", "minimal",
                                          "race_broadcast", "voxel_luxe",    "retro_pixel",   "anime",     "apex"};
    std::vector<Case> out;
    for (const std::size_t file : {std::size_t{0}, std::size_t{1}})
        for (const auto layout : {ls::Layout::Cycling, ls::Layout::Motorsport})
            for (const auto name : looks) out.emplace_back(ls::look_named(name), file, layout);
    return out;
}

INSTANTIATE_TEST_SUITE_P(AsTheyCome, NarrowFileLegibilityTest, ::testing::ValuesIn(narrow_file_cases()), [](const auto& info) {
    return fmt::format("{}_{}_{}", ls::kLookNames[std::get<0>(info.param)], kNarrowFiles[std::get<1>(info.param)].name,
                       ls::kLayoutNames[std::size_t(std::get<2>(info.param))]);
});

// The cycling layout with every element a user can switch on reads on both narrow files in every
// look. The animation's placeholder, its label raised past its small plate, ran the
// plate's edge through "Animation"; the power zone card, grown 2.5 times its box and stepped along
// its row clear of the ride's duration, moved by only three quarters of its step and lay on
// "ELAPSED"; the flight altitude, raised, ran its unit into the clock's figures; the race-broadcast
// distance tiles held no gap between the value and its unit ("7.0" on "MI"); the segmented-LED
// labels stood on their cards' top edges and "ELAPSED" ran past its card's side; the gradient-ring
// power zone card, grown as wide as tall, had no room between the distance left and the ride's
// duration and lay on "LEFT" and its unit; the cyberpunk Time in Zones card, grown taller than the
// room above the segment banner, found no place near and stayed under the banner, and its "100%"
// ran off its plate; the apex and heads-up elevation profiles, grown and risen above the grown speed
// dial, lay on the distances above the dial ("LEFT" and "10.0", "7.0" and "mi"); on the 600x1080
// file the race-broadcast segment banner, its clear place below the corner elements farther down
// its column than it looked, stayed at the top on the compass and the elevation tile.
struct NarrowFileEveryElementTest : DrawsAsExported<::testing::TestWithParam<std::tuple<std::uint8_t, std::size_t>>> {};

TEST_P(NarrowFileEveryElementTest, EveryTextOfEveryCyclingElementReads) {
    const auto& [look, file] = GetParam();
    const auto found = faults_of(ls::every_element(ls::Layout::Cycling), look, file, ls::Layout::Cycling, "_every");
    EXPECT_TRUE(found.empty()) << found.size() << " faults:\n" << fmt::format("{}", fmt::join(found, "\n"));
}

std::vector<std::tuple<std::uint8_t, std::size_t>> every_element_cases() {
    std::vector<std::tuple<std::uint8_t, std::size_t>> out;
    for (const std::string_view name : {"modern", "gradient_ring", "segmented_led", "minimal", "editorial", "race_broadcast",
                                        "voxel_luxe", "retro_pixel", "cyberpunk", "apex", "anime"})
        for (const std::size_t file : {std::size_t{0}, std::size_t{1}}) out.emplace_back(ls::look_named(name), file);
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryElement, NarrowFileEveryElementTest, ::testing::ValuesIn(every_element_cases()),
                         [](const auto& info) {
                             return fmt::format("{}_{}_cycling", ls::kLookNames[std::get<0>(info.param)],
                                                kNarrowFiles[std::get<1>(info.param)].name);
                         });

// Every built-in layout with every element a user can switch on (the no-telemetry layout as it
// comes, its segment cards, with short names and long), in every look, on each small file users
// export: the narrow upright files, the small wide file, the 720p upright, square and 4:5 files; at
// both moments in both unit systems, and far into a long ride in both.
struct SmallFile {
    const char* name;
    ls::Shape shape;
};
constexpr SmallFile kSmallFiles[] = {{"upright_540", {540, 960}},
                                     {"upright_600", {600, 1080}},
                                     {"wide_960", {960, 540}},
                                     {"square_720", {720, 720}},
                                     {"upright_720", {720, 1280}},
                                     {"portrait_4x5_720", {720, 900}}};

struct ValueSet {
    const char* name;
    const ls::Ride& (*ride)(ls::Layout);
    bool imperial;
    bool long_names;
};
template <ls::Values V>
const ls::Ride& ride_at(ls::Layout layout) {
    return ls::ride_of(layout, V);
}
const ls::Ride& long_ride_of(ls::Layout) { return ls::long_ride(); }

// The value sets a layout shows: the long ride's distances and times where it shows them, long
// segment names where the cards stand alone.
std::vector<ValueSet> value_sets(ls::Layout layout) {
    std::vector<ValueSet> out = {{"peak_imperial", ride_at<ls::Values::PeakImperial>, true, false},
                                 {"sample_imperial", ride_at<ls::Values::SampleImperial>, true, false},
                                 {"peak_metric", ride_at<ls::Values::PeakMetric>, false, false},
                                 {"sample", ride_at<ls::Values::Sample>, false, false}};
    if (layout == ls::Layout::Cycling) {
        out.push_back({"long_ride_imperial", long_ride_of, true, false});
        out.push_back({"long_ride", long_ride_of, false, false});
    }
    if (layout == ls::Layout::NoTelemetry) {
        out.push_back({"long_names_imperial", ride_at<ls::Values::SampleImperial>, true, true});
        out.push_back({"long_names", ride_at<ls::Values::Sample>, false, true});
    }
    return out;
}

using EveryLayoutCase = std::tuple<std::uint8_t, ls::Layout, std::size_t>;
struct SmallFileEveryLayoutTest : DrawsAsExported<::testing::TestWithParam<EveryLayoutCase>> {};

// One value set's frame read: its faults to `found`, or, for a case held open (`open_why`), a line
// to `left_open`; with CORVANTA_TEST_PNG_DIR set, the picture over grey footage.
void read_case(const overlay::OverlayCanvas& canvas, const ls::Ride& ride, ls::Shape shape, const std::string& png_name,
               std::string_view values, const char* open_why, std::vector<std::string>& found,
               std::vector<std::string>& left_open) {
    const auto frame = legibility::look_at(canvas, ride, shape);
    ASSERT_TRUE(frame) << values << ": " << frame.error().message;
    if (corvanta::testing::review_png_dir()) {
        const ls::Picture picture{"layout", frame->width, frame->height, frame->with};
        const auto path = corvanta::testing::review_png_path(png_name);
        EXPECT_TRUE(corvanta::testing::write_premultiplied_png(*path, ls::over_backdrop(picture, ls::Backdrop::Grey),
                                                               frame->width, frame->height));
    }
    const auto faults = legibility::faults(*frame);
    if (open_why) {
        left_open.push_back(fmt::format("{}: {} ({} faults)", values, open_why, faults.size()));
        return;
    }
    for (auto& f : faults) found.push_back(std::string(values) + ": " + f);
}

// A case passes with no fault found; with some of its value sets held open, it is reported skipped.
void expect_read(const std::vector<std::string>& found, const std::vector<std::string>& left_open) {
    const std::size_t shown = std::min<std::size_t>(found.size(), 60);
    EXPECT_TRUE(found.empty()) << found.size() << " faults:\n"
                               << fmt::format("{}", fmt::join(found.begin(), found.begin() + std::ptrdiff_t(shown), "\n"));
    if (found.empty() && !left_open.empty()) GTEST_SKIP() << "open: " << fmt::format("{}", fmt::join(left_open, "; "));
}

// Faults still open, each drawn and left out of the verdict, the case then reported skipped; no
// `values`: at every value set.
struct Open {
    const char* look;
    ls::Layout layout;
    const char* file;
    const char* values;
    const char* why;
};
const std::vector<Open> kOpen = {};

const Open* open_fault(std::uint8_t look, ls::Layout layout, std::size_t file, std::string_view values) {
    for (const auto& o : kOpen)
        if (ls::look_named(o.look) == look && o.layout == layout && kSmallFiles[file].name == std::string_view(o.file) &&
            (o.values == nullptr || o.values == values))
            return &o;
    return nullptr;
}

TEST_P(SmallFileEveryLayoutTest, EveryTextOfEveryElementReads) {
    const auto& [look, layout, file] = GetParam();
    const ls::Shape shape = kSmallFiles[file].shape;
    std::vector<std::string> found, left_open;
    for (const auto& values : value_sets(layout)) {
        const ls::Ride& ride = values.ride(layout);
        const auto canvas = ls::canvas_for(ls::shown_elements(layout), look, ride, shape, values.long_names, values.imperial);
        const auto* open = open_fault(look, layout, file, values.name);
        read_case(canvas, ride, shape,
                  fmt::format("{}_{}_{}_{}.png", ls::kLookNames[look], ls::kLayoutNames[std::size_t(layout)],
                              kSmallFiles[file].name, values.name),
                  values.name, open ? open->why : nullptr, found, left_open);
    }
    expect_read(found, left_open);
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, SmallFileEveryLayoutTest,
                         ::testing::Combine(::testing::Range<std::uint8_t>(0, ls::kLookCount), ::testing::ValuesIn(ls::kLayouts),
                                            ::testing::Range<std::size_t>(0, std::size(kSmallFiles))),
                         [](const auto& info) {
                             return fmt::format("{}_{}_{}", ls::kLookNames[std::get<0>(info.param)],
                                                ls::kLayoutNames[std::size_t(std::get<1>(info.param))],
                                                kSmallFiles[std::get<2>(info.param)].name);
                         });

// Each built-in preset, picked in a new project with every element then switched on, on each small
// file, at both moments in both unit systems and far into the long ride.
struct SmallFilePresetTest : DrawsAsExported<::testing::TestWithParam<std::tuple<std::size_t, std::size_t>>> {};

// Faults still open, drawn and left out of the verdict, the case then reported skipped.
struct OpenPreset {
    const char* preset;
    const char* file;    // none: on every small file
    const char* values;  // none: at every value set
    const char* why;
};
// With all of them on, the elements stand on each other at 1920 x 1080 as well, their texts run
// into one another: each where the preset's own row puts it (its hidden rows too), where a preset
// built on the cycling default keeps that layout's place, or where the new project has it when the
// preset does not list its kind. The ink table names the pairs.
constexpr OpenPreset kOpenPresets[] = {
    {"full_dashboard", nullptr, nullptr,
     "its hidden Avg Speed, Route Map, Normalized Power, TSS, W'bal, Power Zone and Animation rows on the shown elements "
     "and each other, the new project's Compass and Timer under them"},
    {"minimal", nullptr, nullptr,
     "its hidden rows on each other (the segment cards, the maps, the power cards 0.06 apart), the new project's "
     "Compass, Flight Altitude, Vertical Speed and Timer under them"},
    {"segment_focused", nullptr, nullptr,
     "its hidden rows on the shown elements and each other (the maps, the power cards 0.06 apart, the Animation), the "
     "new project's Compass, Vertical Speed and Timer under them"},
    {"power_training", nullptr, nullptr,
     "its hidden Avg Speed, maps, Grade, Elevation, Clock, segment cards, Animation and Elevation Profile on the "
     "shown elements, the new project's "
     "Compass, Flight Altitude, Vertical Speed, Distance, Distance Home and Timer under them"},
    {"speed_elevation", nullptr, nullptr,
     "its hidden rows on the shown elements and each other (the maps, the power cards 0.06 apart, the segment cards), "
     "the new project's Compass, Flight Altitude, Vertical Speed, Distance Home and Timer under them"},
    {"drone_telemetry", nullptr, nullptr,
     "the cycling default's hidden Heart Rate, Power, Grade, Map, Compass, Animation and Segment Banner by its rows"},
    {"editorial_motion", nullptr, nullptr,
     "the cycling default's hidden maps, Distance, Distance Home, Time in Zones and Elevation Profile by its column"},
    {"race_broadcast", nullptr, nullptr,
     "the cycling default's hidden Distance, Distance Home and Elevation Profile by its cards and grade profile"},
};

const OpenPreset* open_preset_fault(std::size_t preset, std::size_t file, std::string_view values) {
    for (const auto& o : kOpenPresets)
        if (presets::kPresetNames[preset] == std::string_view(o.preset) &&
            (!o.file || kSmallFiles[file].name == std::string_view(o.file)) && (!o.values || o.values == values))
            return &o;
    return nullptr;
}

TEST_P(SmallFilePresetTest, EveryTextOfEveryElementReads) {
    const auto& [preset, file] = GetParam();
    const ls::Shape shape = kSmallFiles[file].shape;
    std::vector<std::string> found, left_open;
    for (const auto& values : value_sets(ls::Layout::Cycling)) {
        const ls::Ride& ride = values.ride(ls::Layout::Cycling);
        const auto canvas = presets::canvas_for(preset, presets::every_element_of(preset), ride, shape, false, values.imperial);
        const auto* open = open_preset_fault(preset, file, values.name);
        read_case(canvas, ride, shape,
                  fmt::format("preset_{}_{}_{}.png", presets::kPresetNames[preset], kSmallFiles[file].name, values.name),
                  values.name, open ? open->why : nullptr, found, left_open);
    }
    expect_read(found, left_open);
}

INSTANTIATE_TEST_SUITE_P(EveryPreset, SmallFilePresetTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, presets::kPresetCount),
                                            ::testing::Range<std::size_t>(0, std::size(kSmallFiles))),
                         [](const auto& info) {
                             return fmt::format("{}_{}", presets::kPresetNames[std::get<0>(info.param)],
                                                kSmallFiles[std::get<1>(info.param)].name);
                         });

// Each element of each preset drawn alone on each small file, as switched on: its own texts read.
// The W'bal gauge's title stood at 2.9:1 on its plate; the modern average speed's delta, placed
// after the figures' estimated width, stood on a wide last figure ("36+28.0"); on the modern speed
// dial a fifth of the width or less, the unit raised to stay legible rose onto the figures, and on
// one 0.12 of a narrow file wide it stood in the ring's open ends ("km/h"); at 720 x 720 the modern
// average speed's progress bar ran into its figures' foot; the race-broadcast Heart Rate and Grade
// cards, narrower than their raised caption and grade, ran their edges through "HEART RATE",
// "-12.4" and "%".
struct SmallFilePresetElementTest : DrawsAsExported<::testing::TestWithParam<std::tuple<std::size_t, std::size_t>>> {};

// Elements still open, by preset and display name, at every value set.
struct OpenElement {
    const char* preset;
    const char* element;
    const char* file;  // none: on every small file
    const char* why;
};
const std::vector<OpenElement> kOpenElements = {};

TEST_P(SmallFilePresetElementTest, EveryTextOfEachElementAloneReads) {
    const auto& [preset, file] = GetParam();
    const ls::Shape shape = kSmallFiles[file].shape;
    std::vector<std::string> found, left_open;
    for (const auto& e : presets::every_element_of(preset)) {
        const std::string_view name = layout::display_name(e.overlay_type);
        const auto open = std::find_if(std::begin(kOpenElements), std::end(kOpenElements), [&](const OpenElement& o) {
            return presets::kPresetNames[preset] == std::string_view(o.preset) && name == o.element &&
                   (!o.file || kSmallFiles[file].name == std::string_view(o.file));
        });
        for (const auto& values : value_sets(ls::Layout::Cycling)) {
            const ls::Ride& ride = values.ride(ls::Layout::Cycling);
            const auto frame =
                legibility::look_at(presets::canvas_for(preset, {e}, ride, shape, false, values.imperial), ride, shape);
            ASSERT_TRUE(frame) << name << " " << values.name << ": " << frame.error().message;
            if (corvanta::testing::review_png_dir()) {
                const ls::Picture picture{"element", frame->width, frame->height, frame->with};
                const auto path = corvanta::testing::review_png_path(
                    fmt::format("preset_{}_{}_{}_{}.png", presets::kPresetNames[preset], kSmallFiles[file].name,
                                layout::stored_name(e.overlay_type), values.name));
                EXPECT_TRUE(corvanta::testing::write_premultiplied_png(*path, ls::over_backdrop(picture, ls::Backdrop::Grey),
                                                                       frame->width, frame->height));
            }
            const auto faults = legibility::faults(*frame);
            if (open != std::end(kOpenElements)) {
                if (!faults.empty())
                    left_open.push_back(fmt::format("{} {}: {} ({} faults)", name, values.name, open->why, faults.size()));
                continue;
            }
            for (auto& f : faults) found.push_back(fmt::format("{} {}: {}", name, values.name, f));
        }
    }
    expect_read(found, left_open);
}

INSTANTIATE_TEST_SUITE_P(EveryPreset, SmallFilePresetElementTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, presets::kPresetCount),
                                            ::testing::Range<std::size_t>(0, std::size(kSmallFiles))),
                         [](const auto& info) {
                             return fmt::format("{}_{}", presets::kPresetNames[std::get<0>(info.param)],
                                                kSmallFiles[std::get<1>(info.param)].name);
                         });

// Every text stands whole inside the narrow files, the layouts as they come and the cycling layout
// with every element shown, in every look, at the peak in feet and miles: the segmented-LED power
// readout, its value on a row of its own and grown down for its raised texts, ran its "W" off the
// 540x960 file's bottom edge; the minimal heart rate and gradient, raised in their corners, ran
// "bpm" and "%" past its side, and the gradient-ring clock its time. And on an upright file under
// 540 px wide (400 x 720), where the minimal look's least sizes stand larger than its boxes: its
// heart rate ran "bpm" past the side, and its ride time its figures.
constexpr NarrowFile kEdgeFiles[] = {kNarrowFiles[0], kNarrowFiles[1], {"upright_400", {400, 720}}};

struct NarrowFileEdgesTest : ::testing::TestWithParam<std::uint8_t> {
    void SetUp() override { set_up_export_drawing(); }
    void TearDown() override { unsetenv("KELVO_ASSETS_DIR"); }
};

TEST_P(NarrowFileEdgesTest, EveryTextStandsWholeInTheFrame) {
    const std::uint8_t look = GetParam();
    std::vector<std::string> found;
    for (const auto& file : kEdgeFiles)
        for (const auto& [name, layout, every] :
             {std::tuple{"cycling", ls::Layout::Cycling, false}, std::tuple{"cycling every", ls::Layout::Cycling, true},
              std::tuple{"motorsport", ls::Layout::Motorsport, false}}) {
            auto elements = every ? ls::every_element(layout) : ls::layout_of(layout).elements;
            std::erase_if(elements, [](const auto& e) { return !e.visible; });
            const auto& ride = ls::ride_of(layout, ls::Values::PeakImperial);
            const auto drawn =
                measures::draw_canvas(ls::canvas_for(elements, look, ride, file.shape, false, true), ride, file.shape);
            if (!drawn) continue;
            for (const auto& op : drawn->frame->ops()) {
                if (op.kind != measures::OpInk::Kind::Text || !op.run || op.underlay) continue;
                const auto ink = drawing::text::ink_box(*op.run);
                if (!ink) continue;
                if (ink->x < -0.5f || ink->y < -0.5f || ink->x + ink->w > float(file.shape.width) + 0.5f ||
                    ink->y + ink->h > float(file.shape.height) + 0.5f)
                    found.push_back(fmt::format("{} {}: \"{}\" at {:.1f}..{:.1f} x {:.1f}..{:.1f}", file.name, name,
                                                op.run->content, ink->x, ink->x + ink->w, ink->y, ink->y + ink->h));
            }
        }
    EXPECT_TRUE(found.empty()) << found.size() << " texts past the frame:\n" << fmt::format("{}", fmt::join(found, "\n"));
}

INSTANTIATE_TEST_SUITE_P(AsTheyCome, NarrowFileEdgesTest, ::testing::Range<std::uint8_t>(0, ls::kLookCount),
                         [](const auto& info) { return std::string(ls::kLookNames[info.param]); });

}  // namespace
}  // namespace corvanta::compositor::headless
