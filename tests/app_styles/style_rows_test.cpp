// The generic style edits: each row keeps the undo label and animation key its option always had,
// a value past a row's list and a row out of range change nothing.
#include <functional>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "style_fixture.h"

namespace corvanta::app::style_testing {
namespace {

// One line of the toggle table: which switch to send, to what kind of element, and the label and
// animation it must leave behind.
struct ToggleCase {
    StyleToggle row;
    OverlayType kind;  // the selected overlay the row edits
    bool on;           // what the switch asks for, for the rows that carry it
    // An empty key marks a switch that is not checked for an animation.
    std::string_view label, key;
};

TEST(StyleRows, TogglesKeepTheirUndoLabelsAndAnimations) {
    using T = StyleToggle;
    using K = OverlayType;
    // For the rows that read the wanted state, the column holds the opposite of what the element
    // starts with, since asking for the state already in effect adds no step. Effects that start
    // off therefore ask for true, and the gauge switches, which start on, ask for false.
    const ToggleCase cases[] = {
        {T::ToggleGaugeReactiveEffects, K::SpeedGauge, false, "Toggle Gauge Reactive Effects", ""},
        {T::ToggleGaugeSparks, K::SpeedGauge, false, "Toggle Gauge Sparks", ""},
        {T::ToggleGaugeBorderFlash, K::SpeedGauge, false, "Toggle Gauge Border Flash", ""},
        {T::ToggleThreeDDigitalEnergyFlame, K::SpeedGauge, true, "Toggle 3D Digital Energy Flame", "voxel_luxe.flame"},
        {T::ToggleThreeDDigitalWindStreaks, K::SpeedGauge, true, "Toggle 3D Digital Wind Streaks", "voxel_luxe.wind"},
        {T::ToggleRetroPixelShootingStars, K::SpeedGauge, true, "Toggle Retro Pixel Shooting Stars", "voxel_luxe.stars"},
        {T::ToggleRetroPixelFire, K::SpeedGauge, true, "Toggle Retro Pixel Fire", "voxel_luxe.pixel_fire"},
        {T::ToggleSegmentPanelAnimations, K::SegmentBanner, false, "Toggle Segment Panel Animations", ""},
        {T::ChangeThreeDDigitalSplitsPanel, K::Splits, false, "Change 3D Digital Splits Panel", ""},
        {T::TogglePowerGraphWatts, K::PowerGraph, false, "Toggle Power Graph Watts", "power_graph.watts"},
        {T::TogglePowerGraphZone, K::PowerGraph, false, "Toggle Power Graph Zone", "power_graph.zone"},
        {T::ToggleLeanAngleMax, K::LeanAngle, false, "Toggle Lean Angle Max", "lean_angle.show_max"},
        {T::ToggleSectorDelta, K::SectorTimes, false, "Toggle Sector Delta", "sector.show_delta"},
        {T::ToggleLapTimesHighlight, K::LapTimes, false, "Toggle Lap Times Highlight", "lap_times.row_highlight"},
        {T::ToggleHRGraphBPM, K::HeartRateGraph, false, "Toggle HR Graph BPM", "heart_rate_graph.bpm"},
        {T::ToggleHRGraphZone, K::HeartRateGraph, false, "Toggle HR Graph Zone", "heart_rate_graph.zone"},
        {T::ToggleClockFormat, K::Clock, false, "Toggle Clock Format", ""},
        {T::ToggleDurationMilliseconds, K::RideDuration, false, "Toggle Duration Milliseconds", "timer.milliseconds"},
        {T::ToggleAvgPowerIncludeZeros, K::AveragePower, false, "Toggle Avg Power Include Zeros", "avg_power.include_coasting"},
        {T::ToggleNPIncludeZeros, K::NormalizedPower, false, "Toggle NP Include Zeros", "normalized_power.include_coasting"},
        {T::ToggleNPAverage, K::NormalizedPower, false, "Toggle NP Average", "normalized_power.show_average"},
        {T::ToggleIFBar, K::TrainingStress, false, "Toggle IF Bar", "tss.if_bar"},
        {T::ToggleAvgSpeedDelta, K::AverageSpeed, false, "Toggle Avg Speed Delta", "avg_speed.delta"},
    };
    // A switch added to the enum without a case here makes the counts differ, so a new row cannot
    // go untested unnoticed.
    ASSERT_EQ(std::size(cases), kStyleToggleRows) << "one case per row";
    for (const auto& c : cases) {
        const std::string name(style_row_name(c.row));
        AppState s = styled_state({c.kind});
        // The element is both selected and named by id in the message, so the case works for rows
        // that look at the selection as well as for those that look at the id.
        s.editor.selected_overlay = id_of(s, 0);
        // The gauge switches belong to the angular side gauge look, which starts with them on.
        if (c.kind == K::SpeedGauge && !c.on) send(s, StyleMessage::SelectAngularSideGauge{id_of(s, 0)});
        // The copies and the depth are taken after the gauge look has been selected. That
        // preparation is an edit too, and it must not count as the change or the step under test.
        const auto before = s.document.overlay.layout.elements;
        const auto styles_before = s.document.overlay.styles;
        const auto depth = undo_depth(s);
        send(s, StyleMessage::Toggle{c.row, c.on, id_of(s, 0)});
        // Exactly one step: a switch that edits in two parts would need two undos to take back,
        // and one that does nothing would give the user nothing to undo.
        EXPECT_EQ(undo_depth(s), depth + 1) << name;
        EXPECT_EQ(last_label(s), c.label) << name;
        EXPECT_TRUE(s.lifecycle.has_unsaved_changes) << name;
        // Some rows store on the element and others in the layout-wide styles, so a change in
        // either of them is enough.
        EXPECT_FALSE(s.document.overlay.layout.elements == before && s.document.overlay.styles == styles_before)
            << name << " changed nothing";
        // Only the presence of the animation is checked, not where it heads, because the target
        // depends on the row.
        if (!c.key.empty()) {
            EXPECT_TRUE(target(s, c.key).has_value()) << name << " does not animate " << c.key;
        }
    }
}

// One line of the choice table, the counterpart of ToggleCase for rows that pick from a list.
struct ChoiceCase {
    StyleChoice row;
    OverlayType kind;  // the selected overlay the row edits
    // Position in the row's own list of options, not an enum value shared between rows.
    std::uint8_t choice;
    std::string_view label, key;
};

TEST(StyleRows, ChoicesKeepTheirUndoLabelsAndAnimations) {
    using C = StyleChoice;
    using K = OverlayType;
    // Each index has to differ from what a fresh element shows, or the row would add no step. That
    // is why the pixel font uses 0 and not 2, the reflection 4 and not 3, and the line thickness 3
    // and not 1: the skipped indexes are the ones that read as the default.
    const ChoiceCase cases[] = {
        {C::ChangeClockStyle, K::Clock, 1, "Change Style", "clock.style"},
        {C::ChangeHeartRateStyle, K::HeartRate, 1, "Change Style", "heart_rate.style"},
        {C::ChangeHeartRateZoneStyle, K::HeartRateZone, 1, "Change Style", "heart_rate_zone.style"},
        {C::ChangePowerStyle, K::Power, 1, "Change Style", "power.style"},
        {C::ChangePowerZoneStyle, K::PowerZones, 1, "Change Style", "power_zone.style"},
        {C::ChangeNormalizedPowerStyle, K::NormalizedPower, 1, "Change Style", "normalized_power.style"},
        {C::ChangeAvgPowerStyle, K::AveragePower, 1, "Change Style", "avg_power.style"},
        {C::ChangeVariabilityIndexStyle, K::VariabilityIndex, 1, "Change Style", "variability_index.style"},
        {C::ChangeKilojoulesStyle, K::Kilojoules, 1, "Change Style", "kilojoules.style"},
        {C::ChangePowerToWeightStyle, K::PowerToWeight, 1, "Change Style", "power_to_weight.style"},
        {C::ChangeTssStyle, K::TrainingStress, 1, "Change Style", "tss.style"},
        {C::ChangeWbalStyle, K::WbalGauge, 1, "Change Style", "wbal.style"},
        {C::ChangeTimeInZonesStyle, K::TimeInZones, 1, "Change Style", "time_in_zones.style"},
        {C::ChangePaceStyle, K::Pace, 1, "Change Style", "pace.style"},
        {C::ChangeAvgPaceStyle, K::AveragePace, 1, "Change Style", "avg_pace.style"},
        {C::ChangeGradeAdjustedPaceStyle, K::GradeAdjustedPace, 1, "Change Style", "grade_adjusted_pace.style"},
        {C::ChangeCadenceStyle, K::Cadence, 1, "Change Style", "cadence.style"},
        {C::ChangeTemperatureStyle, K::Temperature, 1, "Change Style", "temperature.style"},
        {C::ChangeElevationStyle, K::Elevation, 1, "Change Style", "elevation.style"},
        {C::ChangeDistanceStyle, K::DistanceLeft, 1, "Change Style", "distance.style"},
        {C::ChangeTimerStyle, K::RideDuration, 1, "Change Style", "timer.style"},
        {C::ChangeFinishProjectionStyle, K::FinishProjection, 1, "Change Style", "finish_projection.style"},
        {C::ChangePaceVsTargetStyle, K::PaceVsTarget, 1, "Change Style", "pace_vs_target.style"},
        {C::ChangeElevationGainLossStyle, K::ElevationGainLoss, 1, "Change Style", "elevation_gain_loss.style"},
        {C::ChangeGradeStyle, K::Gradient, 1, "Change Style", "grade.style"},
        {C::ChangeRiderBoardUnits, K::RiderBoard, 2, "Change Rider Board Units", ""},
        {C::ChangeStatCardUnits, K::StatCard, 2, "Change Stat Card Units", ""},
        {C::ChangeDistanceUnits, K::DistanceLeft, 1, "Change Distance Units", ""},
        {C::ChangeRiderBoardDecimals, K::RiderBoard, 1, "Change Rider Board Decimals", ""},
        {C::ChangeStatCardDecimals, K::StatCard, 2, "Change Stat Card Decimals", ""},
        {C::ChangeSpeedGraphLineThickness, K::SpeedGraph, 3, "Change Speed Graph Line Thickness", "speed_graph.line_width"},
        {C::ChangeRetroPixelAnimations, K::SpeedGauge, 1, "Change Retro Pixel Animations", ""},
        {C::ChangeRetroPixelFont, K::SpeedGauge, 0, "Change Retro Pixel Font", ""},
        {C::ChangeThreeDDigitalShadow, K::SpeedGauge, 0, "Change 3D Digital Shadow", ""},
        {C::ChangeThreeDDigitalReflection, K::SpeedGauge, 4, "Change 3D Digital Reflection", ""},
        {C::ChangeGForceStyle, K::GForce, 1, "Change G-Force Style", "g_force.style"},
        {C::ChangeLeanAngleStyle, K::LeanAngle, 1, "Change Lean Angle Style", "lean_angle.style"},
        {C::ChangePanelStyle, K::LapTimes, 1, "Change Panel Style", "motorsport.panel_style"},
        {C::ChangeSectorReference, K::SectorTimes, 1, "Change Sector Reference", "sector.reference"},
        {C::ChangeElevationGraphStyle, K::ElevationGraph, 1, "Change Style", "elevation_graph.style"},
        {C::ChangePowerGraphStyle, K::PowerGraph, 1, "Change Style", "power_graph.style"},
        {C::ChangeHeartRateGraphStyle, K::HeartRateGraph, 1, "Change Style", "heart_rate_graph.style"},
        {C::ChangeRouteMapStyle, K::MiniMap, 1, "Change Style", "route_map.style"},
        {C::SetAvgPowerScope, K::AveragePower, 0, "Set Avg Power Scope", "avg_power.scope"},
        {C::SetNPScope, K::NormalizedPower, 0, "Set NP Scope", "normalized_power.scope"},
        {C::SetTSSScope, K::TrainingStress, 0, "Set TSS Scope", "tss.scope"},
        {C::SetKilojoulesScope, K::Kilojoules, 0, "Set Kilojoules Scope", "kilojoules.scope"},
        {C::SetVIScope, K::VariabilityIndex, 0, "Set VI Scope", "variability_index.scope"},
    };
    // Stops the test when a choice row has no case, or a case is left over from a removed row.
    ASSERT_EQ(std::size(cases), kStyleChoiceRows) << "one case per row";
    for (const auto& c : cases) {
        const std::string name(style_row_name(c.row));
        AppState s = styled_state({c.kind});
        s.editor.selected_overlay = id_of(s, 0);
        // Full copies of both places a choice can be stored in; comparing them afterwards shows a
        // real change, which the undo step alone would not prove.
        const auto before = s.document.overlay.layout.elements;
        const auto styles_before = s.document.overlay.styles;
        const auto depth = undo_depth(s);
        // The message names the element that is also selected, so rows that follow the selection
        // and rows that follow the id end up at the same place.
        send(s, StyleMessage::Choose{c.row, id_of(s, 0), c.choice});
        EXPECT_EQ(undo_depth(s), depth + 1) << name;
        EXPECT_EQ(last_label(s), c.label) << name;
        EXPECT_FALSE(s.document.overlay.layout.elements == before && s.document.overlay.styles == styles_before)
            << name << " changed nothing";
        // Rows with an empty key are left out; for the others an entry under the key has to exist
        // after the edit.
        if (!c.key.empty()) {
            EXPECT_TRUE(target(s, c.key).has_value()) << name << " does not animate " << c.key;
        }
    }
}

// The elevation summary and grade looks are shared by two kinds: a selected overlay of either kind
// takes the look as its own; without a selection the layout-wide look changes.
TEST(StyleRows, ALookTwoKindsShareGoesToTheSelectedOverlayOfEither) {
    using K = OverlayType;
    // Each entry has the row and the two kinds that share its look.
    const std::tuple<StyleChoice, K, K> cases[] = {
        {StyleChoice::ChangeElevationGainLossStyle, K::ElevationGain, K::ElevationGainLoss},
        {StyleChoice::ChangeGradeStyle, K::SectionAvgGrade, K::Gradient},
    };
    for (const auto& [row, one, other] : cases) {
        const std::string name(style_row_name(row));
        // Each kind is tried alone in its own layout, so the look cannot land on an element of the
        // partner kind by accident.
        for (const K kind : {one, other}) {
            AppState s = styled_state({kind});
            s.editor.selected_overlay = id_of(s, 0);
            const auto styles_before = s.document.overlay.styles;
            // This helper takes the look itself instead of its index in the list, so the case does
            // not depend on the order of the list.
            send(s, style_choice(row, MetricStyle::Editorial));
            const auto& own = element(s, 0).style_override;
            // The override is an optional and its payload is read on the next line, so a missing
            // one has to end the test here.
            ASSERT_TRUE(own) << name;
            // The payload is a variant over the look types. Holding a MetricStyle shows that the
            // row stored the type that belongs to this look and not another kind's.
            EXPECT_TRUE(std::holds_alternative<MetricStyle>(own->payload)) << name;
            EXPECT_TRUE(s.document.overlay.styles == styles_before) << name;
        }
        // The same edit without a selection. Although the layout holds an element of a matching
        // kind, the look goes to the layout-wide styles and the element gets no override. The
        // motorsport panel row differs: it looks for the first element of its kind.
        AppState s = styled_state({other});
        const auto styles_before = s.document.overlay.styles;
        send(s, style_choice(row, MetricStyle::Editorial));
        EXPECT_FALSE(element(s, 0).style_override) << name;
        EXPECT_FALSE(s.document.overlay.styles == styles_before) << name;
    }
}

// Past the end of a row's list nothing changes, except for the amounts, which fall back to the
// look's own default (stored as none).
TEST(StyleRows, AChoicePastTheListChangesNothingOrFallsBackToTheDefault) {
    AppState s = styled_state({OverlayType::SpeedGauge, OverlayType::Clock, OverlayType::RiderBoard});
    // The Clock is selected so that the clock row has a target. It must refuse the index because
    // of the list's end and not because there is nothing to edit.
    s.editor.selected_overlay = id_of(s, 1);
    const auto styles_before = s.document.overlay.styles;
    // The unit row is given the board's id and the others the gauge's. Index 200 lies past the end
    // of each of these lists.
    for (const auto row : {StyleChoice::ChangeClockStyle, StyleChoice::ChangeRetroPixelFont, StyleChoice::ChangeRiderBoardUnits,
                           StyleChoice::ChangeSpeedGraphLineThickness})
        send(s, StyleMessage::Choose{row, row == StyleChoice::ChangeRiderBoardUnits ? id_of(s, 2) : id_of(s, 0), 200});
    EXPECT_EQ(undo_depth(s), 0u);
    EXPECT_TRUE(s.document.overlay.styles == styles_before);

    // A value that is not the default is planted first, since on an element without one the
    // fallback to none could not be told from doing nothing.
    element(s, 0).style.voxel_luxe_reflection = compositor::style::VoxelLuxeAmount::Strong;
    send(s, StyleMessage::Choose{StyleChoice::ChangeThreeDDigitalReflection, id_of(s, 0), 200});
    EXPECT_FALSE(element(s, 0).style.voxel_luxe_reflection);
}

// The motorsport, graph and scope rows store an enum: a value past its list is no look of the
// overlay, so it changes nothing, whether an overlay of the kind is selected or not.
TEST(StyleRows, AnEnumPastItsListIsNotStored) {
    using C = StyleChoice;
    using K = OverlayType;
    // These rows turn the index into an enum value. Without a check, 200 would become a look that
    // no option stands for and would be saved with the document.
    const std::pair<C, K> cases[] = {
        {C::ChangeGForceStyle, K::GForce},
        {C::ChangeLeanAngleStyle, K::LeanAngle},
        {C::ChangePanelStyle, K::LapTimes},
        {C::ChangeSectorReference, K::SectorTimes},
        {C::ChangeElevationGraphStyle, K::ElevationGraph},
        {C::ChangePowerGraphStyle, K::PowerGraph},
        {C::ChangeHeartRateGraphStyle, K::HeartRateGraph},
        {C::ChangeRouteMapStyle, K::MiniMap},
        {C::SetNPScope, K::NormalizedPower},
    };
    // Both cases are needed because the selection decides where the value would go: onto the
    // selected element, or without one to the layout-wide styles or the first element of the kind.
    // Neither path may skip the list check.
    for (const auto& [row, kind] : cases)
        for (const bool selected : {true, false}) {
            const std::string name(style_row_name(row));
            AppState s = styled_state({kind});
            if (selected) s.editor.selected_overlay = id_of(s, 0);
            const auto before = s.document.overlay.layout.elements;
            const auto styles_before = s.document.overlay.styles;
            send(s, StyleMessage::Choose{row, id_of(s, 0), 200});
            EXPECT_EQ(undo_depth(s), 0u) << name;
            // Checked next to the undo depth, because a value written without a step would leave
            // the depth at 0 and still damage the document.
            EXPECT_TRUE(s.document.overlay.layout.elements == before && s.document.overlay.styles == styles_before) << name;
        }
}

TEST(StyleRows, NumbersAndLevelsKeepTheirUndoLabelsAndShowTheirValues) {
    // The gauge takes the number rows. The other three are the targets of the level rows: GForce
    // for the scale, SectorTimes for the hold and TileMap for the marker and the opacity.
    AppState s = styled_state({OverlayType::SpeedGauge, OverlayType::GForce, OverlayType::SectorTimes, OverlayType::TileMap});
    const ElementId gauge = id_of(s, 0);
    const std::pair<StyleNumber, std::string_view> numbers[] = {
        {StyleNumber::ChangeThreeDDigitalFlamePeak, "Change 3D Digital Flame Peak"},
        {StyleNumber::ChangeThreeDDigitalWindPeak, "Change 3D Digital Wind Peak"},
        {StyleNumber::ChangeRetroPixelStarsMinimum, "Change Retro Pixel Stars Minimum"},
        {StyleNumber::ChangeRetroPixelStarsPeak, "Change Retro Pixel Stars Peak"},
        {StyleNumber::ChangeRetroPixelFireMinimum, "Change Retro Pixel Fire Minimum"},
        {StyleNumber::ChangeRetroPixelFirePeak, "Change Retro Pixel Fire Peak"},
    };
    ASSERT_EQ(std::size(numbers), kStyleNumberRows);
    for (const auto& [row, label] : numbers) {
        // Every row writes a field of its own, so the same 7 is a change each time and the newest
        // label belongs to the row just sent.
        send(s, StyleMessage::Number{row, gauge, 7});
        EXPECT_EQ(last_label(s), label);
    }
    // A reference into the element list, used only until the next message. After that the element
    // is fetched again, because an edit may replace the list's contents.
    const auto& style = element(s, 0).style;
    EXPECT_EQ(style.voxel_luxe_stars_min_value, 7u);
    EXPECT_EQ(style.voxel_luxe_flame_peak_value, 7u);
    // An empty number removes the stored value, so the effect goes back to its default peak.
    send(s, StyleMessage::Number{StyleNumber::ChangeRetroPixelFirePeak, gauge, std::nullopt});
    EXPECT_FALSE(element(s, 0).style.voxel_luxe_pixel_fire_peak_value);

    // The levels are sent without an id and without a selection, so each row has to find its own
    // target. The values are ones the fresh elements do not already have, as an unchanged level
    // adds no step.
    const std::tuple<StyleLevel, float, std::string_view> levels[] = {
        {StyleLevel::ChangeGForceScale, 1.8f, "Change G-Force Scale"},
        {StyleLevel::ChangeSectorHold, 2.5f, "Change Sector Hold"},
        {StyleLevel::ChangeMarkerSize, 0.5f, "Change Marker Size"},
        {StyleLevel::ChangeMapOpacity, 0.5f, "Change Map Opacity"},
    };
    ASSERT_EQ(std::size(levels), kStyleLevelRows);
    for (const auto& [row, value, label] : levels) {
        const auto depth = undo_depth(s);
        send(s, StyleMessage::Level{row, {}, value});
        EXPECT_EQ(undo_depth(s), depth + 1) << label;
        EXPECT_EQ(last_label(s), label);
        // NaN compares unequal to everything, so a plain test for a difference would take it for a
        // new value. Most range checks let it through as well, which is why it needs a refusal of
        // its own.
        send(s, StyleMessage::Level{row, {}, std::nanf("")});  // not a number: nothing
        EXPECT_EQ(undo_depth(s), depth + 1) << label;
    }
    // The scale and the hold are stored on the first element of their kind, while the tile map's
    // opacity goes to the layout-wide styles because no map is selected.
    EXPECT_EQ(element(s, 1).style.g_force_max_g, 1.8f);
    EXPECT_EQ(element(s, 2).style.sector_lap_complete_hold_secs, 2.5f);
    EXPECT_EQ(s.document.overlay.styles.tilemap_opacity, 0.5f);
    EXPECT_TRUE(target(s, "tile_map.marker_size").has_value());
}

TEST(StyleRows, ColoursKeepTheirUndoLabels) {
    AppState s = styled_state({OverlayType::SpeedGauge});
    // The two speed graph rows are sent to the gauge as well. The row stores its colour on
    // whichever element the id names, so one element is enough for all the labels.
    const std::pair<StyleColour, std::string_view> colours[] = {
        {StyleColour::ChangeThreeDDigitalFlameColor, "Change 3D Digital Flame Color"},
        {StyleColour::ChangeThreeDDigitalWindColor, "Change 3D Digital Wind Color"},
        {StyleColour::ChangeRetroPixelStarsColor, "Change Retro Pixel Stars Color"},
        {StyleColour::ChangeRetroPixelFireColor, "Change Retro Pixel Fire Color"},
        {StyleColour::ChangeRetroPixelInnerFill, "Change Retro Pixel Inner Fill"},
        {StyleColour::ChangeSpeedGraphLineColor, "Change Speed Graph Line Color"},
        {StyleColour::ChangeSpeedGraphDotColor, "Change Speed Graph Dot Color"},
    };
    ASSERT_EQ(std::size(colours), kStyleColourRows);
    for (const auto& [row, label] : colours) {
        // The colour travels as its hex text and not as a Color, and is compared below in the same
        // form.
        send(s, StyleMessage::Colour{row, id_of(s, 0), std::string("#102030")});
        EXPECT_EQ(last_label(s), label);
    }
    EXPECT_EQ(element(s, 0).style.voxel_luxe_inner_color, "#102030");
    const auto depth = undo_depth(s);
    send(s, StyleMessage::Colour{StyleColour::ChangeRetroPixelInnerFill, id_of(s, 0), std::string("#102030")});
    EXPECT_EQ(undo_depth(s), depth);  // already stored: no step
    // An empty colour clears the stored one, so the look's own colour applies again.
    send(s, StyleMessage::Colour{StyleColour::ChangeRetroPixelInnerFill, id_of(s, 0), std::nullopt});
    EXPECT_FALSE(element(s, 0).style.voxel_luxe_inner_color);
}

TEST(StyleRows, TextsKeepWhatTheirFieldAccepts) {
    struct Case {
        StyleText row;
        std::string typed, kept;
        // Reads the text from wherever the row keeps it: most fields are an entry with an input,
        // the two gauge editors have a text, and the map rotation is a string of its own.
        std::function<std::string(const AppState&)> field;
    };
    // The filters differ by field. Whole-number fields drop the point, so "2a6.0" becomes "260";
    // decimal fields keep the first one, so "7.2.5" becomes "7.25". The goal time keeps its
    // colons, and the race distance drops only the letters, so "4.2.2" stays for the commit to
    // judge. Only the rotation keeps a leading minus.
    const Case cases[] = {
        {StyleText::FTPInputChanged, "2a6.0", "260", [](const AppState& s) { return s.editor.ftp_input.input; }},
        {StyleText::RiderWeightInputChanged, "7.2.5", "7.25",
         [](const AppState& s) { return s.editor.rider_weight_input.input; }},
        {StyleText::GaugeMaxInputChanged, "9.0x0", "900", [](const AppState& s) { return s.editor.gauge_max_input.input; }},
        {StyleText::NPGaugeMaxInputChanged, "3.10", "310", [](const AppState& s) { return s.editor.np_gauge_max_input.input; }},
        {StyleText::MaxSpeedInputChanged, "6.5.5", "6.55", [](const AppState& s) { return s.editor.max_speed_input.input; }},
        {StyleText::MaxHRInputChanged, "18:5", "185", [](const AppState& s) { return s.editor.max_hr_input.input; }},
        {StyleText::RaceGoalTimeInputChanged, "1:3.0:00", "1:30:00",
         [](const AppState& s) { return s.editor.race_goal_time_input.input; }},
        {StyleText::RaceDistanceInputChanged, "4.2.2km", "4.2.2",
         [](const AppState& s) { return s.editor.race_distance_input.input; }},
        {StyleText::GaugeNeonActivationSpeedInput, "4.5.1", "4.51",
         [](const AppState& s) { return s.editor.neon_speed_editor.text; }},
        {StyleText::GaugePowerSurgeThresholdInput, "4.5w", "45",
         [](const AppState& s) { return s.editor.power_surge_editor.text; }},
        {StyleText::MiniMapRotationInputChanged, "-1.2.5x", "-1.25",
         [](const AppState& s) { return s.editor.mini_map_rotation_text; }},
    };
    ASSERT_EQ(std::size(cases), kStyleTextRows);
    for (const auto& c : cases) {
        // No editor is opened first, so the filter has to work on a closed field too. Commits
        // differ here: they are ignored while the field is closed.
        AppState s = styled_state();
        send(s, StyleMessage::Text{c.row, c.typed});
        EXPECT_EQ(c.field(s), c.kept) << style_row_name(c.row);
        EXPECT_EQ(undo_depth(s), 0u) << style_row_name(c.row);  // typing is no edit yet
    }
}

TEST(StyleRows, ARowOutOfRangeChangesNothing) {
    AppState s = styled_state({OverlayType::Clock});
    s.editor.selected_overlay = id_of(s, 0);
    const auto before = s.document.overlay.layout.elements;
    // The row counts double as the first value past the last row, the smallest that has to be
    // refused. A handler that used it to look up its table would read one entry beyond the end.
    send(s, StyleMessage::Toggle{static_cast<StyleToggle>(kStyleToggleRows), true, id_of(s, 0)});
    send(s, StyleMessage::Choose{static_cast<StyleChoice>(kStyleChoiceRows), id_of(s, 0), 1});
    send(s, StyleMessage::Number{static_cast<StyleNumber>(kStyleNumberRows), id_of(s, 0), 1});
    send(s, StyleMessage::Level{static_cast<StyleLevel>(kStyleLevelRows), id_of(s, 0), 1});
    EXPECT_EQ(undo_depth(s), 0u);
    // The elements are compared as well as the depth, so that a stray write without an undo step
    // is also caught.
    EXPECT_TRUE(s.document.overlay.layout.elements == before);
    // A refused row must not mark the project as changed, or closing it would ask to save an edit
    // that never happened.
    EXPECT_FALSE(s.lifecycle.has_unsaved_changes);
}

}  // namespace
}  // namespace corvanta::app::style_testing
