/*
 * Tests two small export and import views: the list of Strava activities and the card that
 * suggests another graphics backend after a failed export. Text helpers and the rule for showing
 * the card are called as plain functions over tables. The rows and the card are laid out in a
 * ViewHarness, clicked by their visible text, and the resulting message is unpacked with clicked
 * and sent.
 */
#include <cstdlib>
#include <ctime>

#include "app/views/export/gpu_export_hint.h"
#include "app/views/strava_activity_rows.h"
#include "dialog_test_support.h"

namespace corvanta::app::views {
namespace {

using namespace testing;
using ui::testing::ViewHarness;

// Metric texts change from metres to kilometres at exactly 1000. Imperial texts change at a tenth
// of a mile, 528 feet: 160 m is 524.9 ft and stays in feet, while 161 m is about 528.2 ft and
// becomes 0.1mi. Times are cut to whole minutes, so 3599 seconds give 59 and not 60.
TEST(StravaActivityRows, DistanceAndTimeTexts) {
    struct Case {
        double metres;
        bool imperial;
        const char* text;
    } cases[] = {{999, false, "999.0m"}, {1000, false, "1.0km"}, {12400, false, "12.4km"},  {0, false, "0.0m"},
                 {160, true, "524.9ft"}, {161, true, "0.1mi"},   {16093.44, true, "10.0mi"}};
    for (const auto& c : cases) EXPECT_EQ(strava_panel::activity_distance_text(c.metres, c.imperial), c.text) << c.metres;
    EXPECT_EQ(strava_panel::activity_time_text(59), "0min");
    EXPECT_EQ(strava_panel::activity_time_text(3599), "59min");
    EXPECT_EQ(strava_panel::activity_time_text(2700), "45min");
}

TEST(StravaActivityRows, UtcDateMarkerAndMessage) {
    // East of UTC, 23:30 UTC on 31 March is already 1 April locally; the row keeps the UTC day.
    const char* old_tz = std::getenv("TZ");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    const std::string saved = old_tz ? old_tz : "";
    ::setenv("TZ", "JST-9", 1);  // nine hours east of UTC
    ::tzset();
    strava::ActivityResponse late;
    late.id = 42;
    late.name = "Evening Ride";
    late.start_date = std::chrono::sys_days{std::chrono::year{2024} / 3 / 31} + std::chrono::hours(23) + std::chrono::minutes(30);
    late.distance = 999;
    late.moving_time = 3599;
    strava::ActivityResponse other = late;
    other.id = 7;
    other.name = "Morning Ride";
    const std::vector<strava::ActivityResponse> list{late, other};

    // Activity 42 is the one being loaded, so the first row gets the filled dot and the other the
    // hollow one.
    auto rows = strava_panel::activity_rows(list, std::uint64_t{42}, false);
    ASSERT_EQ(rows.size(), 2u);
    ViewHarness h(ui::column(rows), {600, 400});
    EXPECT_EQ(h.find("Mar 31") != nullptr, true);
    EXPECT_TRUE(h.exists("999.0m"));
    EXPECT_TRUE(h.exists("59min"));
    EXPECT_TRUE(h.exists("\u25CF"));  // the activity being loaded
    EXPECT_TRUE(h.exists("\u25CB"));
    auto load = sent<StravaMessage::LoadActivity, Message::Strava>(clicked(h, "Evening Ride"));
    ASSERT_TRUE(load);
    EXPECT_EQ(load->activity_id, 42u);

    ViewHarness none(ui::column(strava_panel::activity_rows(list, std::nullopt, true)), {600, 400});
    EXPECT_FALSE(none.exists("\u25CF"));
    EXPECT_TRUE(strava_panel::activity_rows({}, std::nullopt, false).empty());

    // An empty TZ and an unset one mean different things to tzset, so a variable that was not
    // there before is removed instead of being set to an empty string.
    if (old_tz)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// The hint needs Windows, an error text that points at rendering in any letter case, and a run
// that was not on DirectX 12. A fixed preference decides that last part: Dx12 hides the hint even
// when "Vulkan" was recorded. With Auto the recorded backend decides, and with nothing recorded
// the hint is shown.
TEST(GpuExportHint, Rule) {
    using B = project::ExportGraphicsBackend;
    const std::optional<std::string> none;
    struct Case {
        bool windows;
        const char* error;
        B preference;
        std::optional<std::string> recorded;
        bool shown;
    } cases[] = {
        {true, "GPU Thread PANICKED at frame 3", B::Auto, "Vulkan", true},
        {true, "gpu thread panicked", B::Auto, "Dx12", false},
        {true, "gpu thread panicked", B::Auto, none, true},
        {true, "gpu thread panicked", B::Vulkan, "vulkan", true},
        {true, "gpu thread panicked", B::Dx12, "Vulkan", false},
        {true, "the Renderer stopped", B::Auto, none, true},
        {true, "wgpu: device lost", B::Auto, none, true},
        {true, "Failed to map buffer", B::Auto, none, true},
        {true, "GPU compositing failed", B::Auto, none, true},
        {true, "decoder error: invalid NAL unit", B::Auto, none, false},
        {false, "gpu thread panicked", B::Auto, "Vulkan", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(should_show_gpu_export_hint(c.windows, c.error, c.preference, c.recorded), c.shown) << c.error;
}

// The button sends Dx12, which is the preference that makes the rule above hide the hint.
TEST(GpuExportHint, CardButtonSwitchesToDirectX12) {
    ViewHarness h(gpu_export_hint(), {900, 200});
    EXPECT_TRUE(h.exists("This looks like a Windows GPU rendering issue."));
    auto m = sent<SettingsMessage::SetExportGraphicsBackend, Message::Settings>(clicked(h, "Use DirectX 12"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->backend, project::ExportGraphicsBackend::Dx12);
}

}  // namespace
}  // namespace corvanta::app::views
