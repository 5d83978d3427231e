#include <cmath>

#include "app/handlers/styles.h"
#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "style_fixture.h"

namespace corvanta::app::style_testing {
namespace {

// Opens an editor, types, commits.
void type_and_commit(AppState& s, Message edit, Message input, Message commit) {
    send(s, std::move(edit));
    send(s, std::move(input));
    send(s, std::move(commit));
}

TEST(RiderSettings, FtpTextsAreFilteredAndRangeChecked) {
    struct Case {
        const char* text;
        std::optional<std::uint16_t> ftp;  // after the commit
        bool accepted;
    };
    const Case cases[] = {{"+250", 250, true}, {"2a5x0", 250, true},     {"49", 200, false},
                          {"501", 200, false}, {"", std::nullopt, true}, {"99999999", 200, false}};
    for (const auto& c : cases) {
        AppState s = styled_state();
        s.document.overlay.ftp = 200;
        send(s, StyleMessage::EditFTP{});
        EXPECT_EQ(s.editor.ftp_input.input, "200");
        // The typing filter drops "+"; the commit still reads a text that holds one.
        if (c.text[0] == '+')
            s.editor.ftp_input.input = c.text;
        else
            send(s, StyleMessage::Text{StyleText::FTPInputChanged, c.text});
        send(s, StyleMessage::CommitFTPInput{});
        EXPECT_EQ(s.document.overlay.ftp, c.ftp) << c.text;
        EXPECT_EQ(s.editor.ftp_input.editing, !c.accepted) << c.text;
        EXPECT_EQ(undo_depth(s), c.accepted ? 1u : 0u) << c.text;
        if (c.accepted) {
            EXPECT_EQ(s.preferences.ui.ftp, c.ftp) << c.text;
        }
    }
}

TEST(RiderSettings, FtpFillsCpAndWPrimeOnlyWhenMissing) {
    AppState s = styled_state({OverlayType::PowerZones});
    element(s, 0).visible = false;
    handlers::ui::styles::set_ftp(s, 300);
    EXPECT_EQ(s.document.overlay.cp, 288);
    EXPECT_EQ(s.document.overlay.w_prime, 20000u);
    EXPECT_TRUE(element(s, 0).visible);
    s.document.overlay.cp = 250;
    handlers::ui::styles::set_ftp(s, 200);
    EXPECT_EQ(s.document.overlay.cp, 250);
    EXPECT_EQ(s.preferences.ui.cp, 250);
}

TEST(RiderSettings, WeightMaxHrAndGaugeScales) {
    AppState s = styled_state();
    s.document.overlay.unit_system = 1;
    type_and_commit(s, StyleMessage::EditRiderWeight{}, StyleMessage::Text{StyleText::RiderWeightInputChanged, "165.3"},
                    StyleMessage::CommitRiderWeightInput{});
    ASSERT_TRUE(s.document.overlay.rider_weight_kg);
    EXPECT_NEAR(*s.document.overlay.rider_weight_kg, 165.3 / 2.20462, 1e-4);
    s.document.overlay.unit_system = 0;
    type_and_commit(s, StyleMessage::EditRiderWeight{}, StyleMessage::Text{StyleText::RiderWeightInputChanged, "20"},
                    StyleMessage::CommitRiderWeightInput{});
    EXPECT_TRUE(s.editor.rider_weight_input.editing);  // 20 kg is refused, the text stays
    EXPECT_EQ(s.editor.rider_weight_input.input, "20");

    s.document.overlay.max_hr = 190;
    s.document.overlay.max_hr_offset = 5;
    send(s, StyleMessage::EditMaxHR{});
    EXPECT_EQ(s.editor.max_hr_input.input, "195");
    s.document.overlay.max_hr_offset = 50;
    send(s, StyleMessage::EditMaxHR{});
    EXPECT_EQ(s.editor.max_hr_input.input, "230");
    send(s, StyleMessage::Text{StyleText::MaxHRInputChanged, "231"});
    send(s, StyleMessage::CommitMaxHRInput{});
    EXPECT_EQ(s.document.overlay.max_hr, 190);
    send(s, StyleMessage::Text{StyleText::MaxHRInputChanged, "100"});
    send(s, StyleMessage::CommitMaxHRInput{});
    EXPECT_EQ(s.document.overlay.max_hr, 100);
    EXPECT_FALSE(s.document.overlay.max_hr_offset);

    for (auto [text, stored] : {std::pair{"50", 100}, std::pair{"5000", 3000}}) {
        type_and_commit(s, StyleMessage::EditGaugeMax{}, StyleMessage::Text{StyleText::GaugeMaxInputChanged, text},
                        StyleMessage::SetGaugeMax{});
        EXPECT_EQ(s.document.overlay.styles.max_power_display, stored) << text;
    }
    type_and_commit(s, StyleMessage::EditNPGaugeMax{}, StyleMessage::Text{StyleText::NPGaugeMaxInputChanged, "2000"},
                    StyleMessage::SetNPGaugeMax{});
    EXPECT_EQ(s.document.overlay.styles.normalized_power_gauge_max, 1000);
    for (auto [text, stored] : {std::pair{"450", 125.0}, std::pair{"900", 200.0}}) {
        type_and_commit(s, StyleMessage::EditMaxSpeed{}, StyleMessage::Text{StyleText::MaxSpeedInputChanged, text},
                        StyleMessage::SetMaxSpeed{});
        ASSERT_TRUE(s.document.overlay.styles.speed_gauge_max_mps) << text;
        EXPECT_NEAR(*s.document.overlay.styles.speed_gauge_max_mps, stored, 1e-9) << text;
    }
}

TEST(RiderSettings, SelectedOverlayScalesFollowTheGlobalValue) {
    AppState s = styled_state({OverlayType::NormalizedPower});
    s.document.overlay.styles.normalized_power_gauge_max = 400;
    s.editor.selected_overlay = id_of(s, 0);
    element(s, 0).style.normalized_power_gauge_max = 600;
    type_and_commit(s, StyleMessage::EditNPGaugeMax{}, StyleMessage::Text{StyleText::NPGaugeMaxInputChanged, "400"},
                    StyleMessage::SetNPGaugeMax{});
    EXPECT_FALSE(element(s, 0).style.normalized_power_gauge_max);  // equal to the global: the override goes
    EXPECT_EQ(last_label(s), "Set NP Gauge Max");
}

TEST(RiderSettings, RaceGoalTimeTexts) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> seconds;
    };
    const Case cases[] = {{"45:00", 2700},
                          {"1:30:00", 5400},
                          {"90", 5400},
                          {"1:60:00", std::nullopt},
                          {"0:20", std::nullopt},
                          {"1:2:3:4", std::nullopt},
                          {"30:00:01", std::nullopt},
                          {":30", std::nullopt}};
    for (const auto& c : cases) {
        AppState s = styled_state();
        type_and_commit(s, StyleMessage::EditRaceGoalTime{}, StyleMessage::Text{StyleText::RaceGoalTimeInputChanged, c.text},
                        StyleMessage::SetRaceGoalTime{});
        EXPECT_EQ(s.document.overlay.target_finish_seconds, c.seconds) << c.text;
        EXPECT_EQ(s.editor.race_goal_time_input.editing, !c.seconds) << c.text;
        EXPECT_EQ(undo_depth(s), c.seconds ? 1u : 0u) << c.text;
    }
    AppState s = styled_state();
    s.document.overlay.target_finish_seconds = 3725;
    send(s, StyleMessage::EditRaceGoalTime{});
    EXPECT_EQ(s.editor.race_goal_time_input.input, "1:02:05");
}

TEST(RiderSettings, RaceDistancePositionsAndStrayCommits) {
    AppState s = styled_state();
    s.document.overlay.unit_system = 0;  // km
    type_and_commit(s, StyleMessage::EditRaceDistance{}, StyleMessage::Text{StyleText::RaceDistanceInputChanged, "21.0975"},
                    StyleMessage::CommitRaceDistanceInput{});
    EXPECT_DOUBLE_EQ(*s.document.overlay.target_distance_m, 21097.5);
    EXPECT_EQ(target(s, "race_goal.distance"), 2.0f);
    EXPECT_FALSE(s.editor.race_distance_input.editing);

    // Commits that arrive while their editor is closed must not clear anything.
    s.document.overlay.ftp = 250;
    s.document.overlay.rider_weight_kg = 70;
    s.document.overlay.max_hr = 180;
    s.document.overlay.target_finish_seconds = 3600;
    const auto depth = undo_depth(s);
    for (Message m : {Message(StyleMessage::CommitFTPInput{}), Message(StyleMessage::CommitRiderWeightInput{}),
                      Message(StyleMessage::CommitMaxHRInput{}), Message(StyleMessage::SetRaceGoalTime{}),
                      Message(StyleMessage::CommitRaceDistanceInput{}), Message(StyleMessage::SetGaugeMax{}),
                      Message(StyleMessage::SetNPGaugeMax{}), Message(StyleMessage::SetMaxSpeed{})})
        send(s, std::move(m));
    EXPECT_EQ(undo_depth(s), depth);
    EXPECT_EQ(s.document.overlay.ftp, 250);
    EXPECT_EQ(s.document.overlay.rider_weight_kg, 70.0f);
    EXPECT_EQ(s.document.overlay.max_hr, 180);
    EXPECT_EQ(s.document.overlay.target_finish_seconds, 3600u);
    EXPECT_DOUBLE_EQ(*s.document.overlay.target_distance_m, 21097.5);
}

}  // namespace
}  // namespace corvanta::app::style_testing
