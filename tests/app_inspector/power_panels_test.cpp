// The power family's panels: look lists, averaging, the gauge maxima, the FTP section, the
// W' balance power model and the rider weight.
#include "app/views/inspector/power_panels.h"

#include <gtest/gtest.h>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/state/strava_session_state.h"
#include "app/views/inspector/rider_sections.h"
#include "app/views/look/button_style.h"
#include "panel_test_support.h"

namespace corvanta::app::views::inspector {
namespace {

using compositor::style::AngularSideGaugeConfig;
using compositor::style::AngularSideGaugeLook;
using compositor::style::MetricStyle;
using compositor::style::StyleOverride;
using project::DisplayUnitSystem;
using telemetry::DisplayAveragingWindow;
using testing::element;
using testing::first;
using testing::first_row;
using testing::state_with;

// With no element to read from, the panel falls back on the document's settings, so it can be used
// before a power element exists.
TEST(PowerPanel, WithoutElementsOffersElevenLooksAveragingAndGaugeMax) {
    auto s = state_with({});
    auto h = testing::harness(power_panel(s));
    EXPECT_TRUE(testing::all_of(h, {"Modern", "Anime", "AVERAGING", "Instant", "30s", "GAUGE MAX", "1400 W",
                                    "Visual scale only \xE2\x80\x94 does not affect zones, NP, or TSS."})
                    .empty());
    EXPECT_FALSE(h.exists("Angular Side Gauge"));
    EXPECT_FALSE(h.exists("Full Ride"));  // Instant has no scope
    EXPECT_TRUE(first<StyleMessage::EditGaugeMax>(h.click<Message>("Edit")));
    const auto window = first<StyleMessage::ChangePowerAveraging>(h.click<Message>("10s"));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->value, DisplayAveragingWindow::Seconds10);

    // A window other than Instant brings in the scope choice. The harness above keeps the tree it
    // was built with, so the changed state needs a new one.
    s.document.overlay.styles.power_display_average_window = DisplayAveragingWindow::Seconds3;
    auto three = testing::harness(power_panel(s));
    EXPECT_TRUE(three.exists("Full Ride"));
    EXPECT_TRUE(three.exists("Export Length"));
}

// The gauge look is a type of its own beside MetricStyle, held by the same StyleOverride. While
// the element has it, no metric look may be marked as well, and the panel leaves out the display
// and font rows and shows the gauge's own controls.
TEST(PowerPanel, AngularElementMarksOnlyTheGaugeAndShowsPowerSurge) {
    auto e = element(OverlayType::Power);
    e.style_override = StyleOverride{AngularSideGaugeLook{}};
    AngularSideGaugeConfig c;
    c.power_surge_enabled = true;
    // Shown as whole watts, rounded: 249.6 reads 250 W.
    c.power_surge_threshold_watts = 249.6f;
    e.style.angular_side_gauge = c;
    auto s = state_with({e});
    auto h = testing::harness(power_panel(s));
    EXPECT_EQ(testing::picked(h.root(), {"Modern", "Gradient", "Anime", "Angular Side Gauge"}),
              std::vector<std::string>{"Angular Side Gauge"});
    EXPECT_TRUE(
        testing::all_of(h, {"Right", "Power Surge", "Discharges every 50 W above activation", "250 W", "Effect Intensity"})
            .empty());
    // The toggle sends the state it would change to: drawn as on, it sends off.
    EXPECT_FALSE(first<StyleMessage::ToggleGaugePowerSurge>(h.click<Message>("Power Surge"))->on);
    EXPECT_FALSE(h.exists("DISPLAY"));
    EXPECT_FALSE(h.exists("Loading fonts..."));

    // The enabled flag stays true here. Without a threshold the surge still counts as off, so the
    // same click now asks for on, and the panel shows Set in place of a number.
    e.style.angular_side_gauge->power_surge_threshold_watts = std::nullopt;
    auto unset = testing::harness(power_panel(state_with({e})));
    EXPECT_TRUE(unset.exists("Set"));
    EXPECT_TRUE(first<StyleMessage::ToggleGaugePowerSurge>(unset.click<Message>("Power Surge"))->on);  // no threshold: shown off
}

// Goes through the section's states in turn: no FTP yet, the edit form, then a stored value. Each
// state gets its own harness, since a tree shows the state it was built from.
TEST(FtpSection, StatesLinkHintEditorStravaAndStatus) {
    AppState s;
    {
        auto h = testing::harness(ftp_section(s, "Required to show power zones."));
        EXPECT_TRUE(h.exists("Configure FTP"));
        EXPECT_TRUE(h.exists("Required to show power zones."));
        EXPECT_FALSE(h.exists("Sync from Strava"));
    }
    // The typed text and the flag that opens the edit form with Save and Cancel. No FTP is stored
    // at this point.
    s.editor.ftp_input = {"250", true};
    s.strava.connection.kind = StravaConnectionKind::Connected;
    s.editor.ftp_sync_status = "FTP set to 250W";
    {
        auto h = testing::harness(ftp_section(s, "Required to show power zones."));
        EXPECT_TRUE(h.exists("Valid range: 50-500 W"));
        EXPECT_TRUE(first<StyleMessage::CommitFTPInput>(h.click<Message>("Save")));
        EXPECT_TRUE(first<StyleMessage::CancelFTPEdit>(h.click<Message>("Cancel")));
        const auto sync = first<Message::Strava>(h.click<Message>("Sync from Strava"));
        ASSERT_TRUE(sync);
        EXPECT_TRUE(holds<StravaMessage::SyncFtp>(sync->message));
        EXPECT_TRUE(h.exists("FTP set to 250W"));
    }
    // The colour is chosen from the status text, so its wording matters. Success is green; the
    // last text also contains the words FTP set, but it reports that none was found and must stay
    // muted.
    EXPECT_EQ(ftp_status_colour("FTP set to 250W"), button_style::GREEN);
    EXPECT_EQ(ftp_status_colour("Syncing from Strava..."), button_style::TEXT_DISABLED);
    EXPECT_EQ(ftp_status_colour("No FTP set in Strava profile"), button_style::TEXT_DISABLED);

    // Ends the edit, so the section goes back to showing the stored value with an Edit button.
    s.editor.ftp_input = {};
    s.document.overlay.ftp = 250;
    auto set = testing::harness(ftp_section(s, "x"));
    EXPECT_TRUE(set.exists("250 W"));
    EXPECT_TRUE(first<StyleMessage::EditFTP>(set.click<Message>("Edit")));

    // The time-in-zones panel carries the same section and gives it a hint of its own.
    auto zones = state_with({element(OverlayType::TimeInZones)});
    auto zones_panel = testing::harness(time_in_zones_panel(zones));
    EXPECT_TRUE(zones_panel.exists("FTP (THRESHOLD POWER)"));
    EXPECT_TRUE(zones_panel.exists("Required to show power zones"));
}

// The label rows and the background row are decided separately: SegmentedLed keeps the labels but
// has no background row, and RaceBroadcast has neither.
TEST(PowerZonePanel, DisplayRowsByLook) {
    const struct {
        MetricStyle look;
        bool labels, background;
    } cases[] = {
        {MetricStyle::Modern, true, true},
        {MetricStyle::Cyberpunk, true, true},
        {MetricStyle::SegmentedLed, true, false},
        {MetricStyle::RaceBroadcast, false, false},  // a text look: its text fonts instead
    };
    for (const auto& c : cases) {
        auto e = element(OverlayType::PowerZones);
        e.style_override = StyleOverride{c.look};
        auto h = testing::harness(power_zone_panel(state_with({e})));
        EXPECT_EQ(h.exists("Bold Labels"), c.labels) << static_cast<int>(c.look);
        EXPECT_EQ(h.exists("Icon Labels"), c.labels) << static_cast<int>(c.look);
        EXPECT_EQ(h.exists("Dark Background"), c.background) << static_cast<int>(c.look);
        EXPECT_FALSE(h.exists("3D Digital"));  // seven looks
    }
}

TEST(NormalizedPowerPanel, GaugeMaxAutoTextsAndCustom) {
    // The automatic maximum follows the FTP. A missing FTP and one of 0 are treated alike and give
    // 400 W.
    EXPECT_EQ(np_auto_text(250), "FTP 250 W");
    EXPECT_EQ(np_auto_text(0), "Auto 400 W");
    EXPECT_EQ(np_auto_text(std::nullopt), "Auto 400 W");

    auto s = state_with({element(OverlayType::NormalizedPower)});
    s.document.overlay.ftp = 250;
    auto h = testing::harness(normalized_power_panel(s));
    EXPECT_TRUE(h.exists("FTP 250 W"));
    EXPECT_EQ(testing::picked(h.root(), {"Auto", "Custom"}), std::vector<std::string>{"Auto"});
    EXPECT_TRUE(first<StyleMessage::EditNPGaugeMax>(h.click<Message>("Custom")));
    EXPECT_TRUE(h.exists("Visual scale only \xE2\x80\x94 does not affect NP, IF, TSS, or zones."));
    const auto scope = first_row<StyleChoice::SetNPScope>(h.click<Message>("Clip Range"));
    ASSERT_TRUE(scope);
    // The choice is the option's position in the row: Clip Range is 1 here, and Whole Ride is 0 in
    // the training stress test.
    EXPECT_EQ(scope->choice, 1);
    EXPECT_TRUE(first_row<StyleToggle::ToggleNPIncludeZeros>(h.click<Message>("Include Coasting (0 W)")));

    s.document.overlay.layout.elements[0].style.normalized_power_gauge_max = 600;
    auto custom = testing::harness(normalized_power_panel(s));
    EXPECT_TRUE(custom.exists("600 W"));
    // While the input is active, the panel names the range for a custom value.
    s.editor.np_gauge_max_input = {"6", true};
    auto editing = testing::harness(normalized_power_panel(s));
    EXPECT_TRUE(editing.exists("Custom range: 100-1000 W"));
}

// The IF bar is the training-stress readout's own switch; average power carries the coasting one.
TEST(PowerSummaryPanels, AveragePowerCarriesIncludeCoastingAndTheOthersDoNot) {
    auto s = state_with({element(OverlayType::AveragePower)});
    auto h = testing::harness(power_summary_panel(s, OverlayType::AveragePower));
    EXPECT_FALSE(h.exists("Show IF Bar"));
    EXPECT_TRUE(first_row<StyleToggle::ToggleAvgPowerIncludeZeros>(h.click<Message>("Include Coasting (0 W)")));
    EXPECT_TRUE(h.exists("Retro Pixel"));
    EXPECT_FALSE(h.exists("Apex"));
    // The two panels send different message types, and a type cannot be stored in a table, so the
    // number picks the check: 0 for the variability index, 1 for kilojoules.
    const std::pair<OverlayType, std::uint8_t> others[] = {{OverlayType::VariabilityIndex, 0}, {OverlayType::Kilojoules, 1}};
    for (const auto& [kind, which] : others) {
        auto o = testing::harness(power_summary_panel(state_with({element(kind)}), kind));
        EXPECT_FALSE(o.exists("Show IF Bar"));
        EXPECT_FALSE(o.exists("Include Coasting (0 W)"));
        const auto msgs = o.click<Message>("Clip Range");
        EXPECT_TRUE(which == 0 ? first_row<StyleChoice::SetVIScope>(msgs).has_value()
                               : first_row<StyleChoice::SetKilojoulesScope>(msgs).has_value());
    }
}

// The POWER MODEL presets light the nearest preset, ties going up, and the unset value's default;
// the values read what is stored. The STYLE section's rows read the same settings.
TEST(WbalPanel, PowerModelPresetsFollowTheNearestValueAndTextsTheRiderSettings) {
    // Presets are 50 W and 5 kJ apart, and several rows sit right at a midpoint. 17499 J is 2499
    // from 15 kJ and 2501 from 20 kJ, so it lights 15kJ; 17500 is a tie and lights 20kJ. The text
    // cuts to whole kilojoules, which is why 999 J reads 0 kJ. A value below the lowest preset,
    // such as 100 W, lights that lowest one.
    struct Case {
        // A stored CP and one borrowed from the FTP are told apart: with only an FTP of 280 the
        // text shows 280 W, but the lit preset is still the default 250 and not the nearer 300.
        std::optional<std::uint16_t> cp, ftp;
        std::optional<std::uint32_t> w_prime;
        const char *cp_text, *cp_preset, *w_text, *w_preset;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, "Not set", "250", "Not set", "20kJ"},
        {std::nullopt, 280, 14000, "280 W from FTP", "250", "14 kJ", "15kJ"},
        {224, std::nullopt, 17499, "224 W", "200", "17 kJ", "15kJ"},
        {225, std::nullopt, 17500, "225 W", "250", "17 kJ", "20kJ"},
        {274, std::nullopt, 22499, "274 W", "250", "22 kJ", "20kJ"},
        {275, std::nullopt, 22500, "275 W", "300", "22 kJ", "25kJ"},
        {326, std::nullopt, 27500, "326 W", "350", "27 kJ", "30kJ"},
        {100, 280, 999, "100 W", "200", "0 kJ", "15kJ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cp_text);
        auto s = state_with({element(OverlayType::WbalGauge)});
        s.document.overlay.cp = c.cp;
        s.document.overlay.ftp = c.ftp;
        s.document.overlay.w_prime = c.w_prime;
        auto h = testing::harness(wbal_panel(s));
        EXPECT_TRUE(h.exists("POWER MODEL"));
        EXPECT_TRUE(h.exists("Critical Power"));
        EXPECT_TRUE(h.exists(c.cp_text));
        EXPECT_TRUE(h.exists(c.w_text));
        // None of these values is a preset, so the STYLE section's chips light nothing.
        EXPECT_EQ(testing::picked(h.root(), {"200", "250", "300", "350"}), std::vector<std::string>{c.cp_preset});
        EXPECT_EQ(testing::picked(h.root(), {"15kJ", "20kJ", "25kJ", "30kJ"}), std::vector<std::string>{c.w_preset});
        EXPECT_EQ(h.exists("Use FTP"), c.cp.has_value());
        EXPECT_EQ(h.exists("Clear W'"), c.w_prime.has_value());
        // The button exists only while a CP is stored, so the click is made only then. It sends an
        // empty CP, which is what lets the FTP take over.
        if (c.cp) {
            const auto use_ftp = first<StyleMessage::SetCP>(h.click<Message>("Use FTP"));
            ASSERT_TRUE(use_ftp);
            EXPECT_FALSE(use_ftp->cp.has_value());
        }
        if (c.w_prime) {
            const auto clear = first<StyleMessage::SetWPrime>(h.click<Message>("Clear W'"));
            ASSERT_TRUE(clear);
            EXPECT_FALSE(clear->w_prime.has_value());
        }
    }
}

// The STYLE section shows the same two rider settings in its own wording: no space before the W,
// and a note in brackets that tells where a value that is not set comes from.
TEST(WbalPanel, StyleRowsTextTheRiderSettings) {
    auto s = state_with({element(OverlayType::WbalGauge)});
    {
        auto h = testing::harness(wbal_panel(s));
        EXPECT_TRUE(h.exists("(default)"));
        EXPECT_FALSE(h.exists("Clear"));
    }
    s.document.overlay.ftp = 280;
    s.document.overlay.w_prime = 22499;
    auto h = testing::harness(wbal_panel(s));
    EXPECT_TRUE(h.exists("280W"));
    EXPECT_TRUE(h.exists("(using FTP)"));
    // The count goes by whole texts: with W' set the panel also has a Clear W' button, and that
    // one is not counted.
    EXPECT_EQ(testing::count(h.root(), "Clear"), 1u);  // only W' is set
    const auto clear = first<StyleMessage::SetWPrime>(h.click<Message>("Clear"));
    ASSERT_TRUE(clear);
    EXPECT_FALSE(clear->w_prime.has_value());
    const auto cp = first<StyleMessage::SetCP>(h.click<Message>("300"));
    ASSERT_TRUE(cp);
    EXPECT_EQ(cp->cp, std::optional<std::uint16_t>(300));
}

TEST(PowerToWeightPanel, RiderWeightInKilogramsOrPounds) {
    auto s = state_with({element(OverlayType::PowerToWeight)});
    s.document.overlay.unit_system = 1;  // imperial: the units the editor draws with
    {
        auto h = testing::harness(power_to_weight_panel(s));
        EXPECT_TRUE(first<StyleMessage::EditRiderWeight>(h.click<Message>("Configure Weight")));
        EXPECT_TRUE(h.exists("Required to show W/kg"));
    }
    s.document.overlay.rider_weight_kg = 72.5f;
    EXPECT_TRUE(testing::harness(power_to_weight_panel(s)).exists("159.8 lbs"));
    s.document.overlay.unit_system = 0;  // metric: the units the editor draws with
    EXPECT_TRUE(testing::harness(power_to_weight_panel(s)).exists("72.5 kg"));
    s.editor.rider_weight_input = {"", true};
    // Built while the units are metric and kept for the Save click at the end, which the later
    // change of units does not affect.
    auto form = testing::harness(power_to_weight_panel(s));
    EXPECT_EQ(testing::placeholders(form.root()), std::vector<std::string>{"e.g. 72.0"});
    s.document.overlay.unit_system = 1;
    EXPECT_EQ(testing::placeholders(testing::harness(power_to_weight_panel(s)).root()), std::vector<std::string>{"e.g. 160.0"});
    EXPECT_TRUE(first<StyleMessage::CommitRiderWeightInput>(form.click<Message>("Save")));
}

// Unlike the power zones, training stress offers no background row for Modern; GradientRing brings
// it in.
TEST(TssPanel, RangeAndBackgroundFollowTheLook) {
    auto e = element(OverlayType::TrainingStress);
    e.style_override = StyleOverride{MetricStyle::Modern};
    auto h = testing::harness(tss_panel(state_with({e})));
    EXPECT_FALSE(h.exists("Dark Background"));
    const auto scope = first_row<StyleChoice::SetTSSScope>(h.click<Message>("Whole Ride"));
    ASSERT_TRUE(scope);
    EXPECT_EQ(scope->choice, 0);
    e.style_override = StyleOverride{MetricStyle::GradientRing};
    EXPECT_TRUE(testing::harness(tss_panel(state_with({e}))).exists("Dark Background"));
}

}  // namespace
}  // namespace corvanta::app::views::inspector
