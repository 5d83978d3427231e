/*
 * Turns raw power and heart-rate readings into frames for the 3-D instruments. Both builders set
 * the current value first, then have one shared helper lay it over the averaged series, and finish
 * with a label that names the window. No state is held here between calls.
 */
#include "compositor/graphs/anime_inputs.h"

#include <algorithm>

namespace corvanta::compositor::drawing {

namespace {

namespace da = telemetry::display_averaging;
using telemetry::DisplayAveragingWindow;

std::string window_prefix(DisplayAveragingWindow w) {
    switch (w) {
        case DisplayAveragingWindow::Seconds3: return "3S ";
        case DisplayAveragingWindow::Seconds10: return "10S ";
        case DisplayAveragingWindow::Seconds30: return "30S ";
        default: return "";
    }
}

// The averaged last minute; its newest entry shows the number on the instrument, unless
// averaging left it absent.
AnimeHistory history(const AveragingSamples& samples, double time, DisplayAveragingWindow window, bool scope_limited,
                     double scope_start, da::AveragingChannel channel, std::optional<float> current) {
    AnimeHistory h{};
    // Without samples the history stays empty: even the current reading is not entered.
    if (!samples) return h;
    h = da::averaged_series(*samples, time, window, scope_limited, scope_start, channel);
    auto& newest = h[da::history_length - 1];
    // Instant overwrites the entry even where the series has none, and an absent `current` clears
    // it.
    if (window == DisplayAveragingWindow::Instant || newest) newest = current;
    return h;
}

}  // namespace

AnimeInstrumentInput anime_power_input(bool present, std::uint16_t watts, std::uint16_t maximum, AveragingSamples samples,
                                       double time, DisplayAveragingWindow window, bool scope_limited, double scope_start) {
    AnimePowerFrame f;
    if (present) f.value = static_cast<float>(watts);
    // A maximum of 0 becomes 1, so the frame never carries a zero scale.
    f.maximum = static_cast<float>(std::max<std::uint16_t>(maximum, 1));
    // Unlike a heart rate of 0, 0 W counts as a reading and enters the history.
    f.history = history(samples, time, window, scope_limited, scope_start, da::AveragingChannel::Power, f.value);
    f.label = window_prefix(window) + "POWER";
    return f;
}

AnimeInstrumentInput anime_heart_rate_input(bool present, std::uint8_t bpm, bool zone_enabled, std::uint8_t max_heart_rate,
                                            AveragingSamples samples, double time, DisplayAveragingWindow window,
                                            bool scope_limited, double scope_start) {
    AnimeHeartRateFrame f;
    if (present) f.value = static_cast<float>(bpm);
    if (present && bpm != 0 && zone_enabled && max_heart_rate != 0) {
        const double pct = static_cast<double>(bpm) / max_heart_rate * 100.0;
        // A boundary belongs to the zone above: 150 bpm of 200 is 75 %, zone 3, while 180 is
        // exactly 90 %, zone 5. Rates over the maximum stay in 5.
        f.zone = pct < 60 ? 1 : pct < 70 ? 2 : pct < 80 ? 3 : pct < 90 ? 4 : 5;
    }
    // a reported 0 is no reading for the history
    const std::optional<float> newest = present && bpm != 0 ? f.value : std::nullopt;
    f.history = history(samples, time, window, scope_limited, scope_start, da::AveragingChannel::HeartRate, newest);
    f.label = window_prefix(window) + "HEART RATE";
    return f;
}

}  // namespace corvanta::compositor::drawing
