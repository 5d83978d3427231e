/*
 * Tests which stored reading or telemetry sample feeds each training and motorsport readout, and
 * what replaces it when a source is absent. The table-driven tests build fresh inputs for each
 * row, call a selector and compare the result, with readings numbered so that a wrong choice shows
 * up as a wrong number. Other tests change one element or input object step by step, so the order
 * of their statements matters. The last ones check the finished text and fraction.
 */
#include "compositor/renders/training_inputs.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/renders/metric_readouts.h"
#include "compositor/renders/training_readouts.h"

namespace corvanta::compositor::renders {
namespace {

using layout::OverlayElement;
using layout::OverlayType;
using style::CumulativeScope;

// Six slots where slot n reads average power n * 100 and normalized power n * 100 + 10.
struct Slots {
    std::array<std::optional<TrainingReading>, 6> samples{};
    // The view points at this object's own array, so a copied Slots would still read the samples
    // of the one it was copied from. Build each one in place and keep it alive while its view is
    // used.
    TrainingSlots view{&samples, {}, {}};
    explicit Slots(std::initializer_list<int> present) {
        // Slot numbers are 1 to 6 and land at index n - 1; a number outside that range would write
        // past the array. Slots not listed stay empty, which lets a row exercise a fallback.
        for (const int n : present) {
            TrainingReading r;
            r.average_power = static_cast<float>(n * 100);
            r.normalized_power = static_cast<float>(n * 100 + 10);
            r.work_kj = static_cast<float>(n);
            r.np_pending = false;
            samples[static_cast<std::size_t>(n - 1)] = r;
        }
    }
};

// Turns a reading back into its slot number, for example 400 / 100 = 4. Null becomes 0, a number
// no slot has, so a missing reading fits the same table column.
int slot_number(const TrainingReading* r) { return r ? static_cast<int>(r->average_power / 100.0f) : 0; }

// The export scope tries slot 2 and then slot 1, while the whole-ride scope reads slot 1 alone:
// with just slot 2 filled it finds nothing.
TEST(TrainingSlotsTest, MainSlotPrefersTheExportSlotOnlyForTheExportScope) {
    struct Case {
        std::initializer_list<int> present;
        CumulativeScope scope;
        int want;
    };
    const Case cases[] = {
        {{1, 2}, CumulativeScope::ExportedRange, 2}, {{1}, CumulativeScope::ExportedRange, 1},
        {{1, 2}, CumulativeScope::WholeRide, 1},     {{2}, CumulativeScope::WholeRide, 0},
        {{}, CumulativeScope::ExportedRange, 0},
    };
    for (const auto& c : cases) {
        const Slots s(c.present);
        EXPECT_EQ(slot_number(main_slot_sample(s.view, c.scope)), c.want) << static_cast<int>(c.scope);
    }
    // A view without a samples array and a slot number past the sixth both give null instead of an
    // out-of-bounds read.
    EXPECT_EQ(TrainingSlots{}.slot(1), nullptr);
    EXPECT_EQ(Slots({1}).view.slot(7), nullptr);
}

// The zero setting picks a pair of slots: 3 and 4 with zeros counted, 5 and 6 without, the whole
// ride first and the export range second. The export scope tries its own slot, then the pair's
// whole-ride slot, then slots 2 and 1. The whole-ride scope tries the pair's first slot, then slot
// 1.
TEST(TrainingSlotsTest, AveragePowerFollowsItsPairThenTheMainSlots) {
    struct Case {
        std::initializer_list<int> present;
        CumulativeScope scope;
        bool zeros;
        int want;
    };
    const Case cases[] = {
        // Zeros counted, export range, only slots 1 and 3: the pair's whole-ride slot.
        {{1, 3}, CumulativeScope::ExportedRange, true, 3},
        {{1, 2, 3, 4, 5, 6}, CumulativeScope::ExportedRange, true, 4},
        {{1, 2, 3, 4, 5, 6}, CumulativeScope::ExportedRange, false, 6},
        {{1, 2, 3, 4}, CumulativeScope::ExportedRange, false, 2},
        {{1}, CumulativeScope::ExportedRange, false, 1},
        // Whole ride never takes an export slot.
        {{1, 2, 4}, CumulativeScope::WholeRide, true, 1},
        {{2, 4, 6}, CumulativeScope::WholeRide, true, 0},
        {{1, 5}, CumulativeScope::WholeRide, false, 5},
    };
    for (const auto& c : cases) {
        const Slots s(c.present);
        EXPECT_EQ(slot_number(average_power_sample(s.view, c.scope, c.zeros)), c.want)
            << static_cast<int>(c.scope) << " zeros " << c.zeros << " want " << c.want;
    }
}

// The element starts without settings of its own, so the canvas defaults give slot 4. Turning its
// zeros off gives slot 6, and as that setting stays, the whole-ride scope then gives slot 5 and
// not 3.
TEST(TrainingSlotsTest, AveragePowerReadsElementThenCanvasSettings) {
    const Slots s({1, 2, 3, 4, 5, 6});
    style::OverlayStyles st;  // canvas: export range with zeros
    OverlayElement e = OverlayElement::create(OverlayType::AveragePower);
    EXPECT_EQ(slot_number(average_power_sample(s.view, st, e)), 4);
    e.style.average_power_include_zeros = false;
    EXPECT_EQ(slot_number(average_power_sample(s.view, st, e)), 6);
    e.style.average_power_scope = CumulativeScope::WholeRide;
    EXPECT_EQ(slot_number(average_power_sample(s.view, st, e)), 5);
}

// The two halves of the pair are chosen separately. In these slots normalized power is 10 above
// the average, so an expected 610 with 200 shows that slot 6 supplied the first half and slot 2
// the second.
TEST(TrainingSlotsTest, NormalizedPowerPairAndItsFallbacks) {
    // Values such as 201 and 102 match no slot, so a result built from them can't be mistaken for
    // a reading.
    overlay::TrainingValue first{201, 101, true};
    overlay::TrainingValue second{202, 102, true};
    struct Case {
        std::initializer_list<int> present;
        CumulativeScope scope;
        bool np_zeros;
        bool avg_zeros;
        bool values;
        std::optional<PowerPair> want;
    };
    // With slots 4, 5 and 6 in the export scope, normalized power without zeros reads slot 6
    // (610). Slots 2 and 1 are empty, so the average goes to the pair that counts zeros and takes
    // slot 4 (400).
    const Case cases[] = {
        // The NP sample from the pair, the average from the main slots first.
        {{1, 2, 5, 6}, CumulativeScope::ExportedRange, false, true, true, PowerPair{610, 200}},
        {{1, 2, 5}, CumulativeScope::ExportedRange, false, true, true, PowerPair{510, 200}},
        {{1, 2, 3, 4}, CumulativeScope::WholeRide, true, true, true, PowerPair{310, 100}},
        // No main slot: the canvas-wide zero handling picks the average pair.
        {{4, 5, 6}, CumulativeScope::ExportedRange, false, true, true, PowerPair{610, 400}},
        {{3, 5}, CumulativeScope::WholeRide, false, true, true, PowerPair{510, 300}},
        // No average source at all: the training values, then the NP sample's own average.
        {{6}, CumulativeScope::ExportedRange, false, true, true, PowerPair{610, 102}},
        {{5}, CumulativeScope::WholeRide, false, true, true, PowerPair{510, 101}},
        {{6}, CumulativeScope::ExportedRange, false, true, false, PowerPair{610, 600}},
        // No NP sample: second value for the export range, first for the whole ride, else none.
        {{1, 2}, CumulativeScope::ExportedRange, false, true, true, PowerPair{202, 102}},
        {{1, 2}, CumulativeScope::WholeRide, false, true, true, PowerPair{201, 101}},
        {{6}, CumulativeScope::WholeRide, false, true, true, PowerPair{201, 101}},
        {{1, 2}, CumulativeScope::ExportedRange, false, true, false, std::nullopt},
    };
    for (const auto& c : cases) {
        Slots s(c.present);
        if (c.values) {
            s.view.first = first;
            s.view.second = second;
        }
        EXPECT_EQ(normalized_power_pair(s.view, c.scope, c.np_zeros, c.avg_zeros), c.want)
            << static_cast<int>(c.scope) << " np zeros " << c.np_zeros;
    }
}

TEST(TrainingSlotsTest, NormalizedPowerPairCarriesTheSamplesBuffering) {
    Slots s({1, 6});
    // Slot 6 alone is marked, while the average of 100 comes from slot 1, so the flag in the
    // result follows the reading that gave the normalized power.
    s.samples[5]->np_pending = true;
    EXPECT_EQ(normalized_power_pair(s.view, CumulativeScope::ExportedRange, false, true), (PowerPair{610, 100, true}));
}

// Slots 1 and 2 are empty so that the average must use a pair that depends on the zero setting.
// Normalized power follows the element to slot 4 (410) and the average follows the canvas to slot
// 6 (600); the element's own average setting would have given 400.
TEST(TrainingSlotsTest, NormalizedPowerPairTakesTheCanvasAverageZerosNotTheElements) {
    const Slots s({3, 4, 5, 6});
    style::OverlayStyles st;
    st.average_power_include_zeros = false;
    OverlayElement e = OverlayElement::create(OverlayType::NormalizedPower);
    e.style.average_power_include_zeros = true;
    e.style.normalized_power_include_zeros = true;
    EXPECT_EQ(normalized_power_pair(s.view, st, e), (PowerPair{410, 600}));
}

// The fallback works in one direction: the whole ride's work may replace a missing export figure,
// but a missing whole-ride figure stays missing even when the range has 4.
TEST(TrainingSlotsTest, KilojoulesFollowTheMainSlotRule) {
    style::OverlayStyles st;
    OverlayElement e = OverlayElement::create(OverlayType::Kilojoules);
    struct Case {
        CumulativeScope scope;
        std::optional<float> whole;
        std::optional<float> range;
        std::optional<float> want;
    };
    const Case cases[] = {
        {CumulativeScope::ExportedRange, 10.0f, 4.0f, 4.0f},
        {CumulativeScope::ExportedRange, 10.0f, std::nullopt, 10.0f},  // no export snapshot: the whole ride's
        {CumulativeScope::WholeRide, std::nullopt, 4.0f, std::nullopt},
        {CumulativeScope::WholeRide, 10.0f, 4.0f, 10.0f},
    };
    for (const auto& c : cases) {
        e.style.kilojoules_scope = c.scope;
        ReadoutInputs in;
        in.styles = &st;
        in.work_kj_whole_ride = c.whole;
        in.work_kj_exported_range = c.range;
        EXPECT_EQ(kilojoules_work(in, e), c.want) << static_cast<int>(c.scope);
    }
}

// A maximum set on the element or the canvas is held within 100 to 1000, so 50 becomes 100 and
// 5000 becomes 1000. FTP applies when both are absent, and an FTP of 0 counts as none, which
// leaves 400.
TEST(TrainingInputsTest, GaugeMaximumClampsThenFallsBackToFtpAnd400) {
    struct Case {
        std::optional<std::uint16_t> element;
        std::optional<std::uint16_t> canvas;
        std::optional<std::uint16_t> ftp;
        float want;
    };
    const Case cases[] = {
        {50, std::nullopt, 250, 100.0f},
        {5000, std::nullopt, std::nullopt, 1000.0f},
        {std::nullopt, 700, 250, 700.0f},
        {std::nullopt, 20, std::nullopt, 100.0f},
        {std::nullopt, std::nullopt, 250, 250.0f},
        {std::nullopt, std::nullopt, 0, 400.0f},
        {std::nullopt, std::nullopt, std::nullopt, 400.0f},
    };
    for (const auto& c : cases) {
        OverlayElement e = OverlayElement::create(OverlayType::NormalizedPower);
        e.style.normalized_power_gauge_max = c.element;
        style::OverlayStyles st;
        st.normalized_power_gauge_max = c.canvas;
        EXPECT_EQ(normalized_power_gauge_max(e, st, c.ftp), c.want);
    }
}

// Without a track id the element reads the canvas's current sample; with one it reads that rider's
// entry and nothing else. The current sample must be filled before the id is set, or the null
// expected afterwards would prove nothing.
TEST(TrainingInputsTest, ElementSampleFollowsTheTrackId) {
    overlay::OverlayCanvas canvas(layout::OverlayLayout::empty());
    OverlayElement e = OverlayElement::create(OverlayType::HeartRateZone);
    EXPECT_EQ(element_sample(canvas, e), nullptr);
    EXPECT_EQ(heart_rate_of(element_sample(canvas, e)), 0.0f);
    canvas.current_sample = telemetry::TelemetryPoint{};
    canvas.current_sample->heart_rate_bpm = 150;
    canvas.current_sample->power_w = 240;
    EXPECT_EQ(heart_rate_of(element_sample(canvas, e)), 150.0f);
    EXPECT_EQ(power_of(element_sample(canvas, e)), 240.0f);

    const telemetry::TelemetryTrackId id{{1, 2, 3}};
    e.style.telemetry_track_id = id;
    EXPECT_EQ(element_sample(canvas, e), nullptr);  // the rider has no sample: never the playhead's
    // The map's operator[] creates the entry, and just the heart rate is filled in. Power then
    // reads 0 and not the playhead's 240, so a missing channel isn't borrowed from the other
    // sample.
    canvas.rider_samples[id].heart_rate_bpm = 120;
    EXPECT_EQ(heart_rate_of(element_sample(canvas, e)), 120.0f);
    EXPECT_EQ(power_of(element_sample(canvas, e)), 0.0f);
}

// One good axis gives no half-filled reading. 0.5 and -0.25 are exact in both double and float, so
// the narrowed values can be compared for equality.
TEST(MotorsportInputsTest, GReadingNeedsBothFiniteAxes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::optional<double> lateral;
        std::optional<double> longitudinal;
        std::optional<GReading> want;
    };
    const Case cases[] = {
        {0.5, -0.25, GReading{0.5f, -0.25f}},
        {0.5, std::nullopt, std::nullopt},
        {std::nullopt, 0.5, std::nullopt},
        {nan, 0.5, std::nullopt},
        {0.5, std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const auto& c : cases) {
        telemetry::TelemetryPoint p;
        p.motorsport = telemetry::MotorsportTelemetry{};
        p.motorsport->g_force_lateral = c.lateral;
        p.motorsport->g_force_longitudinal = c.longitudinal;
        EXPECT_EQ(g_reading(&p), c.want);
    }
    EXPECT_EQ(g_reading(nullptr), std::nullopt);
    const telemetry::TelemetryPoint no_record;
    EXPECT_EQ(g_reading(&no_record), std::nullopt);
}

// The defaults of 1.5, 5 and 0 are checked before the loops, because each loop leaves its last
// value on the element. Set values are held to 1 to 2 g, 0 to 10 seconds and at most 20 rows.
TEST(MotorsportInputsTest, ElementSettingsAreClampedToTheirRanges) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    OverlayElement e = OverlayElement::create(OverlayType::GForce);
    EXPECT_EQ(g_force_max_g(e), 1.5f);
    EXPECT_EQ(sector_hold_seconds(e), 5.0f);
    EXPECT_EQ(lap_rows_limit(e), 0);
    // NaN has to land on the lower bound. A plain std::clamp would hand the NaN back, since both
    // of its comparisons are false for it.
    const std::pair<float, float> g_cases[] = {{3.0f, 2.0f}, {0.5f, 1.0f}, {1.25f, 1.25f}, {nan, 1.0f}};
    for (const auto& [in, want] : g_cases) {
        e.style.g_force_max_g = in;
        EXPECT_EQ(g_force_max_g(e), want) << in;
    }
    const std::pair<float, float> hold_cases[] = {{-1.0f, 0.0f}, {12.0f, 10.0f}, {2.5f, 2.5f}, {nan, 0.0f}};
    for (const auto& [in, want] : hold_cases) {
        e.style.sector_lap_complete_hold_secs = in;
        EXPECT_EQ(sector_hold_seconds(e), want) << in;
    }
    const std::pair<std::uint16_t, std::uint16_t> row_cases[] = {{50, 20}, {20, 20}, {7, 7}};
    for (const auto& [in, want] : row_cases) {
        e.style.lap_times_max_rows = in;
        EXPECT_EQ(lap_rows_limit(e), want) << in;
    }
}

// A splits override wins as it stands, a metric override is translated, and a speedometer override
// is ignored in favour of the canvas style. Editorial and VoxelLuxe become Minimal and do not fall
// through to the canvas.
TEST(MotorsportInputsTest, SplitsStyleFromOverrideThenCanvas) {
    using style::MetricStyle;
    using style::SplitsStyle;
    OverlayElement e = OverlayElement::create(OverlayType::Splits);
    EXPECT_EQ(splits_style_of(e, SplitsStyle::Cyberpunk), SplitsStyle::Cyberpunk);
    const std::pair<MetricStyle, SplitsStyle> cases[] = {
        {MetricStyle::Modern, SplitsStyle::Modern},
        {MetricStyle::GradientRing, SplitsStyle::GradientRing},
        {MetricStyle::SegmentedLed, SplitsStyle::SegmentedLed},
        {MetricStyle::Cyberpunk, SplitsStyle::Cyberpunk},
        {MetricStyle::Editorial, SplitsStyle::Minimal},
        {MetricStyle::VoxelLuxe, SplitsStyle::Minimal},
    };
    for (const auto& [metric, want] : cases) {
        e.style_override = style::StyleOverride{metric};
        EXPECT_EQ(splits_style_of(e, SplitsStyle::Cyberpunk), want) << static_cast<int>(metric);
    }
    e.style_override = style::StyleOverride{SplitsStyle::ThreeDDigital};
    EXPECT_EQ(splits_style_of(e, SplitsStyle::Modern), SplitsStyle::ThreeDDigital);
    e.style_override = style::StyleOverride{style::SpeedometerStyle{}};
    EXPECT_EQ(splits_style_of(e, SplitsStyle::Modern), SplitsStyle::Modern);
}

}  // namespace
}  // namespace corvanta::compositor::renders

namespace corvanta::compositor::renders {
namespace {

// The fraction is the average over FTP, capped at 1.2: 300 / 200 = 1.5 is cut to 1.2. A missing or
// zero FTP gives 0 but keeps the text, whereas an average that is missing, NaN, zero or negative
// turns the text into dashes.
TEST(TrainingReadoutsTest, AveragePowerTextAndFraction) {
    struct Case {
        std::optional<float> average;  // in slot 4, the export slot counting zeros
        std::optional<std::uint16_t> ftp;
        std::string value;
        float fraction;
    };
    const Case cases[] = {
        {249.5f, 250, "250", 0.998f},
        {300.0f, 200, "300", 1.2f},
        {300.0f, 250, "300", 1.2f},
        {300.0f, 300, "300", 1.0f},
        {300.0f, std::nullopt, "300", 0.0f},
        {300.0f, 0, "300", 0.0f},
        {0.0f, 250, "--", 0.0f},
        {-5.0f, 250, "--", 0.0f},
        {std::nullopt, 250, "--", 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 250, "--", 0.0f},
    };
    const style::OverlayStyles st;
    const auto e = OverlayElement::create(OverlayType::AveragePower);
    for (const auto& c : cases) {
        ReadoutInputs in;
        in.styles = &st;
        in.ftp = c.ftp;
        if (c.average) {
            TrainingReading r;
            r.average_power = *c.average;
            // Index 3 is slot 4, the first one tried under the canvas defaults. With no average in
            // the row the slot stays empty and the resolver has no reading to use.
            in.training_samples[3] = r;
        }
        const MetricText m = resolve_average_power(in, e);
        EXPECT_EQ(m.label, "AVG");
        EXPECT_EQ(m.unit, "watts");
        EXPECT_EQ(m.value, c.value);
        EXPECT_FLOAT_EQ(m.fraction, c.fraction) << c.value;
    }
}

}  // namespace
}  // namespace corvanta::compositor::renders

namespace corvanta::compositor::renders {
namespace {

// The index is normalized over average power, so 230 / 200 gives 1.15. One input object is filled
// as the test goes on: slot 1 answers until slot 2 exists, and the whole-ride scope then returns
// to slot 1.
TEST(TrainingReadoutsTest, RatiosReadTheMainSlotAndTheElementsRider) {
    const style::OverlayStyles st;
    ReadoutInputs in;
    in.styles = &st;
    auto reading = [](float np, float avg) {
        TrainingReading r;
        r.normalized_power = np;
        r.average_power = avg;
        r.np_pending = false;
        return r;
    };
    in.training_samples[0] = reading(230, 200);
    OverlayElement vi = OverlayElement::create(OverlayType::VariabilityIndex);
    EXPECT_EQ(resolve_variability_index(in, vi).value, "1.15");  // no export slot: slot 1
    in.training_samples[1] = reading(200, 200);
    EXPECT_EQ(resolve_variability_index(in, vi).value, "1.00");
    vi.style.variability_index_scope = CumulativeScope::WholeRide;
    EXPECT_EQ(resolve_variability_index(in, vi).label, "VI");
    EXPECT_EQ(resolve_variability_index(in, vi).value, "1.15");

    telemetry::TelemetryPoint playhead;
    playhead.power_w = 245;
    std::map<telemetry::TelemetryTrackId, telemetry::TelemetryPoint> riders;
    // The inputs hold pointers to the sample and the rider map, so both locals must outlive the
    // resolver calls.
    in.current_sample = &playhead;
    in.rider_samples = &riders;
    in.rider_weight_kg = 70.0f;
    OverlayElement wkg = OverlayElement::create(OverlayType::PowerToWeight);
    EXPECT_EQ(resolve_power_to_weight(in, wkg).value, "3.5");
    wkg.style.telemetry_track_id = telemetry::TelemetryTrackId{{9}};
    EXPECT_EQ(resolve_power_to_weight(in, wkg).value, "0.0");  // the rider has no sample
    // A rider without a sample counts as 0 W and still has a ratio, unlike 245 / 70 = 3.5 for the
    // playhead. Without a weight there is nothing to divide by, so dashes take its place.
    in.rider_weight_kg.reset();
    EXPECT_EQ(resolve_power_to_weight(in, wkg).value, "--");
}

}  // namespace
}  // namespace corvanta::compositor::renders
