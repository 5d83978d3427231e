/*
 * Checks how power and heart rate readings become the frames of the anime gauges: zone, label,
 * maximum and the history of the last minute. A steady run of samples feeds the history checks,
 * and a small wrapper builds heart rate frames with defaults, so a case names just what it varies.
 * Where samples are given the clock stands at 100 s, inside their two minutes.
 */
#include "compositor/graphs/anime_inputs.h"

#include <gtest/gtest.h>
#include <vector>

namespace corvanta::compositor::drawing {
namespace {

namespace da = telemetry::display_averaging;
using telemetry::DisplayAveragingWindow;

// Two minutes at a steady 200 W and 150 bpm, one sample a second.
std::vector<da::AveragingSample> steady() {
    // The sums and counts are running totals, so an average is a difference of sums over a
    // difference of counts. From entry 9 to entry 19 the power sum goes from 2000 to 4000 over 10
    // samples, which gives 200.
    std::vector<da::AveragingSample> s;
    for (std::uint32_t i = 0; i < 120; ++i)
        s.push_back({static_cast<std::int64_t>(i) * 1000, 200ull * (i + 1), 150ull * (i + 1), i + 1, i + 1});
    return s;
}

AnimeHeartRateFrame heart(bool present, std::uint8_t bpm, bool zones = true, std::uint8_t max = 190,
                          AveragingSamples samples = std::nullopt,
                          DisplayAveragingWindow window = DisplayAveragingWindow::Instant) {
    // std::get throws if the input holds another alternative, so a wrong frame type fails the test
    // here.
    return std::get<AnimeHeartRateFrame>(anime_heart_rate_input(present, bpm, zones, max, samples, 100.0, window, false, 0));
}

TEST(AnimeInputs, HeartRateZonesFromThePercentOfTheMaximum) {
    // With a maximum of 190 the pairs 113 and 114 bpm sit on either side of the 60 % bound, and
    // 171 bpm is exactly 90 %, which already belongs to the upper zone.
    const std::pair<std::uint8_t, std::optional<std::uint8_t>> cases[] = {
        {150, 3},  // 78.9 %
        {175, 5},  // 92.1 %
        {113, 1},  // 59.5 %
        {114, 2},  // 60.0 %
        {171, 5},  // 90.0 %
        {0, std::nullopt},
    };
    for (const auto& [bpm, zone] : cases) EXPECT_EQ(heart(true, bpm).zone, zone) << int(bpm);
    EXPECT_EQ(heart(true, 150, false).zone, std::nullopt) << "no maximum configured";
    EXPECT_EQ(heart(true, 150, true, 0).zone, std::nullopt);
    EXPECT_EQ(heart(false, 150).zone, std::nullopt);
    EXPECT_EQ(heart(false, 150).value, std::nullopt);
}

TEST(AnimeInputs, LabelsFollowTheAveragingWindow) {
    const std::tuple<DisplayAveragingWindow, const char*, const char*> cases[] = {
        {DisplayAveragingWindow::Instant, "POWER", "HEART RATE"},
        {DisplayAveragingWindow::Seconds3, "3S POWER", "3S HEART RATE"},
        {DisplayAveragingWindow::Seconds10, "10S POWER", "10S HEART RATE"},
        {DisplayAveragingWindow::Seconds30, "30S POWER", "30S HEART RATE"},
    };
    for (const auto& [window, power, hr] : cases) {
        EXPECT_EQ(std::get<AnimePowerFrame>(anime_power_input(true, 200, 400, std::nullopt, 1, window, false, 0)).label, power);
        EXPECT_EQ(heart(true, 150, true, 190, std::nullopt, window).label, hr);
    }
    const auto input = anime_power_input(true, 200, 0, std::nullopt, 1, DisplayAveragingWindow::Instant, false, 0);
    // The position in the variant is pinned as well as the type: power is alternative 1, heart
    // rate 2.
    EXPECT_EQ(input.index(), 1u);
    EXPECT_EQ(std::get<AnimePowerFrame>(input).maximum, 1.0f) << "a maximum of 0 is carried as 1";
    EXPECT_EQ(anime_heart_rate_input(true, 150, true, 190, std::nullopt, 1, DisplayAveragingWindow::Instant, false, 0).index(),
              2u);
}

TEST(AnimeInputs, HistoryEndsWithTheShownReading) {
    const auto samples = steady();
    const AveragingSamples some{std::span<const da::AveragingSample>(samples)};
    // Instant: the newest entry is the caller's reading, the rest the averaged series
    auto p = std::get<AnimePowerFrame>(anime_power_input(true, 321, 400, some, 100.0, DisplayAveragingWindow::Instant, false, 0));
    // 321 differs from the steady 200 on purpose, so it shows which source filled an entry.
    EXPECT_EQ(p.history[60], 321.0f);
    EXPECT_EQ(p.history[59], 200.0f);
    // averaged and present: replaced too
    p = std::get<AnimePowerFrame>(anime_power_input(true, 321, 400, some, 100.0, DisplayAveragingWindow::Seconds10, false, 0));
    EXPECT_EQ(p.history[60], 321.0f);
    // without samples the whole minute is absent, the newest entry too
    p = std::get<AnimePowerFrame>(
        anime_power_input(true, 321, 400, std::nullopt, 100.0, DisplayAveragingWindow::Instant, false, 0));
    for (const auto& v : p.history) EXPECT_FALSE(v);
    // a reported heart rate of 0 shows as 0 but leaves no newest point
    const auto h = heart(true, 0, true, 190, some);
    EXPECT_EQ(h.value, 0.0f);
    EXPECT_FALSE(h.history[60]);
    EXPECT_EQ(h.history[59], 150.0f);
    // scope-limited: nothing before the scope start
    p = std::get<AnimePowerFrame>(anime_power_input(true, 321, 400, some, 100.0, DisplayAveragingWindow::Instant, true, 90));
    // Entry 60 stands for 100 s and each step back is one second: entry 49 is 89 s, before the
    // scope start at 90, and entry 51 is 91 s.
    EXPECT_FALSE(p.history[49]);
    EXPECT_EQ(p.history[51], 200.0f);
}

}  // namespace
}  // namespace corvanta::compositor::drawing
