// Speed readouts and dial frames in the element's unit.
#include "compositor/voxel_luxe/readouts.h"

#include <cmath>
#include <gtest/gtest.h>

namespace corvanta::compositor::voxel_luxe {
namespace {

// Passing nullopt leaves the unit unset, which lets a test reach the fallback choice of unit.
layout::OverlayElement speed_element(std::optional<style::SpeedUnit> unit) {
    auto e = layout::OverlayElement::create(layout::OverlayType::SpeedGauge);
    e.style.speed_unit = unit;
    return e;
}

TEST(SpeedReadout, FormatsInTheElementsUnit) {
    struct Case {
        style::SpeedUnit unit;
        double mps;
        bool decimal;
        const char* value;
        UnitLabelKind tag;
    };
    // 10 m/s is 36 km/h and about 22.37 mph, which rounds to 22. NaN reads as dashes but keeps its
    // unit tag. The m/s row asks for no decimal and still expects "10.0".
    const Case cases[] = {
        {style::SpeedUnit::Kmh, 10.0, true, "36.0", UnitLabelKind::Kmh},
        {style::SpeedUnit::Kmh, 10.0, false, "36", UnitLabelKind::Kmh},
        {style::SpeedUnit::Kmh, std::nan(""), true, "--", UnitLabelKind::Kmh},
        {style::SpeedUnit::Mph, 10.0, false, "22", UnitLabelKind::Mph},
        {style::SpeedUnit::Ms, 10.0, false, "10.0", UnitLabelKind::Ms},
    };
    for (const auto& c : cases) {
        const auto r = speed_readout(speed_element(c.unit), c.mps, std::nullopt, false, c.decimal);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.unit_label.kind, c.tag);
    }
    auto e = speed_element(style::SpeedUnit::Kmh);
    e.style.show_decimal = false;  // the element's own choice wins
    EXPECT_EQ(speed_readout(e, 10.0, std::nullopt, false, true).value, "36");
}

TEST(SectionAverageReadout, MissingAverageReadsDashes) {
    // The result has to be present even without an average: the dashes are a value, and the label
    // still names the unit.
    const auto r = section_average_readout(speed_element(style::SpeedUnit::Mph), std::nullopt, std::nullopt, false, true);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value, "--");
    EXPECT_EQ(unit_label_text(r->unit_label), "SEC AVG MPH");
}

TEST(SpeedReadoutWithUnit, MachAndMaximumRules) {
    // Without an altitude, 340.29 m/s counts as Mach 1. The next case passes an altitude of 12000,
    // where the lower 295.07 m/s is already Mach 1.
    const auto sea = speed_readout_with_unit(speed_element(style::SpeedUnit::Mach), 340.29, std::nullopt, std::nullopt, false);
    ASSERT_TRUE(sea.speed);
    EXPECT_NEAR(*sea.speed, 1.0f, 1e-3f);
    EXPECT_EQ(sea.unit, "MACH");
    const auto high =
        speed_readout_with_unit(speed_element(style::SpeedUnit::Mach), 295.06801842964956, std::nullopt, 12000.0, false);
    EXPECT_NEAR(*high.speed, 1.0f, 1e-6f);

    // A missing, zero, negative or NaN maximum falls back to 80 in knots. NaN has its own case
    // because it compares false with everything, so a plain "not above zero" test would let it
    // through.
    for (const std::optional<double> max :
         {std::optional<double>{}, std::optional<double>{0.0}, std::optional<double>{-3.0}, std::optional<double>{std::nan("")}})
        EXPECT_EQ(speed_readout_with_unit(speed_element(style::SpeedUnit::Knots), 5.0, max, std::nullopt, false).maximum, 80.0f);

    auto e = speed_element(style::SpeedUnit::Kmh);
    e.style.speed_gauge_max_mps = 50.0;
    // The element's own 50 m/s wins over the 10.0 passed in: 50 * 3.6 = 180, where the argument
    // would have given 36.
    EXPECT_FLOAT_EQ(speed_readout_with_unit(e, std::nullopt, 10.0, std::nullopt, false).maximum, 180.0f);
    // A NaN speed comes back as no speed at all, so callers need to test the optional before
    // reading it.
    EXPECT_FALSE(speed_readout_with_unit(e, std::nan(""), std::nullopt, std::nullopt, false).speed);
    // With no unit on the element, the final flag decides, and true gives MPH.
    EXPECT_EQ(speed_readout_with_unit(speed_element(std::nullopt), 1.0, std::nullopt, std::nullopt, true).unit, "MPH");
}

}  // namespace
}  // namespace corvanta::compositor::voxel_luxe
