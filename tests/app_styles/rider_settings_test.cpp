/*
 * Drives the rider and race settings through their inline editors: an edit message opens a field
 * with the current value, each typed text passes a filter, and a commit parses the text and then
 * refuses, clamps or stores it. Most tests send these messages straight to the state, while one
 * types into the form built from that state and feeds the resulting messages back. Edit, input and
 * commit have to arrive in that order, because a commit for a closed field does nothing. Results
 * are read from the document, the field's editing flag, the undo depth and the preferences.
 */
#include <cmath>
#include <fmt/format.h>
#include <functional>

#include "app/handlers/styles.h"
#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/views/inspector/inline_editor.h"
#include "style_fixture.h"
#include "ui/testing/harness.h"

namespace corvanta::app::style_testing {
namespace {

// Opens an editor, types, commits.
void type_and_commit(AppState& s, Message edit, Message input, Message commit) {
    // Opening fills the field with the current value, so the typed text has to follow it or it
    // would be overwritten. The commit comes last because it reads the field as it stands then.
    send(s, std::move(edit));
    send(s, std::move(input));
    send(s, std::move(commit));
}

TEST(RiderSettings, FtpTextsAreFilteredAndRangeChecked) {
    struct Case {
        const char* text;
        std::optional<std::uint16_t> ftp;  // after the commit
        // Decides three checks at once: an accepted text closes the field, adds one undo step and
        // reaches the preferences, while a refused one leaves the field open and adds no step.
        bool accepted;
    };
    // A refused text leaves the starting 200 in place. "2a5x0" loses its letters and is read as
    // 250, the empty text is an accepted request to clear the value, and 99999999, too large for
    // the 16-bit value, is refused just like 501.
    const Case cases[] = {{"+250", 250, true}, {"2a5x0", 250, true},     {"49", 200, false},
                          {"501", 200, false}, {"", std::nullopt, true}, {"99999999", 200, false}};
    for (const auto& c : cases) {
        AppState s = styled_state();
        s.document.overlay.ftp = 200;
        send(s, StyleMessage::EditFTP{});
        // Opening shows the stored value, which proves that the text checked after the commit came
        // from the input and not from an empty field.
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
        // The preferences follow the document on success, and that includes the cleared value for
        // the empty text.
        if (c.accepted) {
            EXPECT_EQ(s.preferences.ui.ftp, c.ftp) << c.text;
        }
    }
}

// Every inline field typed as a user types it in the form: the field's text cleared, the text
// typed into the form's input and Enter pressed there. What the field keeps of the typing, and what
// the commit stores: inside the range the value, past a clamped range its end, below or above a
// checked range, or text that is not a number, nothing (the form stays open with the text), empty
// text the field's clearing, where it has one.
TEST(RiderSettings, EveryInlineFieldKeepsItsRangeWhateverIsTyped) {
    using views::inspector::InlineSetting;
    using Value = std::optional<double>;
    // Hides the differences between the settings from the loop below: how a start value is
    // planted, and how the result is read back as an optional double whatever its stored type.
    struct Field {
        InlineSetting setting;
        std::function<void(AppState&)> start;  // a value set before the typing
        std::function<Value(const AppState&)> stored;
    };
    // Turns an optional of any numeric type into an optional double and keeps emptiness as it is.
    // The lambdas below capture it by reference, so it has to outlive every Field that uses it.
    auto opt = [](const auto& v) { return v ? Value(double(*v)) : Value(); };
    const Field ftp{InlineSetting::Ftp, [](AppState& s) { s.document.overlay.ftp = 200; },
                    [&](const AppState& s) { return opt(s.document.overlay.ftp); }};
    const Field max_hr{InlineSetting::MaxHr, [](AppState& s) { s.document.overlay.max_hr = 190; },
                       [&](const AppState& s) { return opt(s.document.overlay.max_hr); }};
    const Field weight{InlineSetting::RiderWeight, [](AppState& s) { s.document.overlay.rider_weight_kg = 70.0f; },
                       [&](const AppState& s) { return opt(s.document.overlay.rider_weight_kg); }};
    // This maximum is a plain number and not an optional, so it cannot be cleared. An empty text
    // is therefore refused here, where FTP would accept it.
    const Field gauge{InlineSetting::GaugeMax, [](AppState& s) { s.document.overlay.styles.max_power_display = 1400; },
                      [](const AppState& s) { return Value(s.document.overlay.styles.max_power_display); }};
    const Field np_gauge{InlineSetting::NpGaugeMax,
                         [](AppState& s) { s.document.overlay.styles.normalized_power_gauge_max = 400; },
                         [&](const AppState& s) { return opt(s.document.overlay.styles.normalized_power_gauge_max); }};
    // The value is held in metres per second whatever unit is typed: 72 km/h and the starting 20
    // m/s are the same speed.
    const Field max_speed{InlineSetting::MaxSpeed, [](AppState& s) { s.document.overlay.styles.speed_gauge_max_mps = 20.0; },
                          [&](const AppState& s) { return opt(s.document.overlay.styles.speed_gauge_max_mps); }};
    const Field goal{InlineSetting::RaceGoalTime, [](AppState& s) { s.document.overlay.target_finish_seconds = 3600; },
                     [&](const AppState& s) { return opt(s.document.overlay.target_finish_seconds); }};
    const Field distance{InlineSetting::RaceDistance, [](AppState& s) { s.document.overlay.target_distance_m = 10000.0; },
                         [&](const AppState& s) { return opt(s.document.overlay.target_distance_m); }};
    struct Case {
        // Points at one of the locals above, which must stay alive and in place for as long as the
        // table is used.
        const Field* field;
        bool imperial;
        const char* typed;
        const char* shown;  // the field's text after the typing
        Value stored;       // after Enter
        bool open;          // the form still open after Enter
    };
    const Value none;
    // Limits are checked after conversion: 66 lb is 29.94 kg and 441 lb is 200.03 kg, both just
    // outside 30 to 200, and 310.7 miles is about 500,023 m, just over 500 km. A lone number in
    // the goal field means minutes, so "1h30" loses its h and becomes 130 minutes, 7800 s. A
    // number too long for an integer still has to reach the upper end of a clamped field instead
    // of being taken for unreadable text.
    const Case cases[] = {
        // FTP: whole watts 50 to 500; empty clears it.
        {&ftp, false, "50", "50", 50, false},
        {&ftp, false, "500", "500", 500, false},
        {&ftp, false, "49", "49", 200, true},
        {&ftp, false, "501", "501", 200, true},
        {&ftp, false, "99999999999", "99999999999", 200, true},
        {&ftp, false, "2x5-0", "250", 250, false},
        {&ftp, false, "abc", "", none, false},
        {&ftp, false, "", "", none, false},
        // Max HR: whole beats 100 to 230; empty clears it.
        {&max_hr, false, "100", "100", 100, false},
        {&max_hr, false, "230", "230", 230, false},
        {&max_hr, false, "99", "99", 190, true},
        {&max_hr, false, "231", "231", 190, true},
        {&max_hr, false, "1000", "1000", 190, true},
        {&max_hr, false, "-185", "185", 185, false},
        {&max_hr, false, "", "", none, false},
        // Rider weight: 30 to 200 kg, typed in pounds under imperial; one point kept.
        {&weight, false, "72.5", "72.5", 72.5, false},
        {&weight, false, "29.9", "29.9", 70, true},
        {&weight, false, "200.1", "200.1", 70, true},
        {&weight, false, "7.2.5", "7.25", 70, true},
        {&weight, true, "160", "160", 160 / 2.20462, false},
        {&weight, true, "66", "66", 70, true},
        {&weight, true, "441", "441", 70, true},
        {&weight, false, "", "", none, false},
        // Power gauge maximum: a whole number clamped to 100 to 3000; empty is not one.
        {&gauge, false, "40", "40", 100, false},
        {&gauge, false, "2500", "2500", 2500, false},
        {&gauge, false, "5000", "5000", 3000, false},
        {&gauge, false, "99999999999", "99999999999", 3000, false},
        {&gauge, false, "abc", "", 1400, true},
        {&gauge, false, "", "", 1400, true},
        // NP gauge maximum: a whole number clamped to 100 to 1000.
        {&np_gauge, false, "40", "40", 100, false},
        {&np_gauge, false, "2000", "2000", 1000, false},
        {&np_gauge, false, "99999999999", "99999999999", 1000, false},
        {&np_gauge, false, "", "", 400, true},
        // Maximum speed: a number in the gauge's unit, clamped to 1 to 200 m/s.
        {&max_speed, false, "72", "72", 20, false},
        {&max_speed, true, "45", "45", 45 / 2.236936, false},
        {&max_speed, false, "0.5", "0.5", 1, false},
        {&max_speed, false, "900", "900", 200, false},
        {&max_speed, false, "99999999999999999999", "99999999999999999999", 200, false},
        {&max_speed, false, ".", ".", 20, true},
        {&max_speed, false, "", "", 20, true},
        // Race goal: 30 s to 30 h, as h:m:s, m:s or whole minutes; empty clears it.
        {&goal, false, "1:30", "1:30", 90, false},
        {&goal, false, "90", "90", 5400, false},
        {&goal, false, "0:29", "0:29", 3600, true},
        {&goal, false, "30:00:01", "30:00:01", 3600, true},
        {&goal, false, "1h30", "130", 7800, false},
        {&goal, false, "", "", none, false},
        // Race distance: above 0, at most 500 km, typed in miles under imperial; empty clears it.
        {&distance, false, "21.0975", "21.0975", 21097.5, false},
        {&distance, false, "500", "500", 500000, false},
        {&distance, false, "500.001", "500.001", 10000, true},
        {&distance, false, "0", "0", 10000, true},
        {&distance, true, "310.6", "310.6", 310.6 * 1609.344, false},
        {&distance, true, "310.7", "310.7", 10000, true},
        {&distance, false, "", "", none, false},
    };
    for (const auto& c : cases) {
        const auto& spec = views::inspector::inline_editor_spec(c.field->setting);
        // All rows run through the same checks, so the trace is what tells a failure which
        // setting, unit system and text it belongs to.
        SCOPED_TRACE(fmt::format("{} #{} ({}): \"{}\"", spec.label, int(c.field->setting), c.imperial ? "imperial" : "metric", c.typed));
        // The layout has an element for each of the gauge settings, but none is selected, so the
        // edits go to the layout-wide values that the Field readers look at.
        AppState s = styled_state({OverlayType::Power, OverlayType::NormalizedPower, OverlayType::SpeedGauge});
        // The unit system is set before the field opens, because the commit reads the typed number
        // in that unit: 1 means pounds and miles, 0 kilograms and kilometres.
        s.document.overlay.unit_system = c.imperial ? 1 : 0;
        c.field->start(s);
        send(s, spec.edit());
        send(s, spec.input(""));  // the opened text selected and deleted
        const std::string input_id = fmt::format("inline_edit.{}", spec.label);
        {
            // The form is built from the state after the clearing, so typing starts from an empty
            // input. The messages it produces go through the normal dispatch, which applies the
            // typing filter.
            ui::testing::ViewHarness form(views::inspector::inline_editor(s, spec, std::nullopt));
            for (auto& m : form.type<Message>(input_id, c.typed)) send(s, std::move(m));
        }
        // The spec holds a pointer to the member of the editor state that belongs to this setting.
        // The parentheses are needed because the member call would otherwise bind before the
        // pointer is applied.
        EXPECT_EQ((s.editor.*spec.field).input, c.shown) << "the field keeps what it refuses";
        {
            // A new form is built because the first one was made while the field was empty. Enter
            // has to be pressed in a form that shows the text just typed.
            ui::testing::ViewHarness form(views::inspector::inline_editor(s, spec, std::nullopt));
            const auto sent = form.submit<Message>(input_id);
            // Without this stop, a form that sends nothing on Enter would pass every row that
            // expects a refusal, since those rows expect the old value and an open field.
            ASSERT_FALSE(sent.empty()) << "Enter in the field sends nothing";
            // The list is const, so each message is copied out before it is moved into the
            // dispatch.
            for (auto m : sent) send(s, std::move(m));
        }
        const Value stored = c.field->stored(s);
        // Both sides must agree on whether there is a value before either is dereferenced, so a
        // mismatch ends the test here.
        ASSERT_EQ(stored.has_value(), c.stored.has_value());
        if (stored) {
            // The tolerance covers the weight being held as a float and the rounding in the unit
            // conversions.
            EXPECT_NEAR(*stored, *c.stored, 1e-3);
        }
        EXPECT_EQ((s.editor.*spec.field).editing, c.open);
        if (c.open) {
            EXPECT_EQ((s.editor.*spec.field).input, c.shown) << "a refused commit keeps the typed text";
        }
    }
}

TEST(RiderSettings, FtpFillsCpAndWPrimeOnlyWhenMissing) {
    AppState s = styled_state({OverlayType::PowerZones});
    // The zone display is hidden first to show that setting an FTP makes it visible again.
    element(s, 0).visible = false;
    handlers::ui::styles::set_ftp(s, 300);
    // The missing CP is filled with 96 percent of the FTP: 300 gives 288. W' gets a fixed 20000
    // along with it.
    EXPECT_EQ(s.document.overlay.cp, 288);
    EXPECT_EQ(s.document.overlay.w_prime, 20000u);
    EXPECT_TRUE(element(s, 0).visible);
    s.document.overlay.cp = 250;
    // The CP set by hand survives a new FTP; a refill would have made it 192. The preferences
    // receive the kept 250 as well.
    handlers::ui::styles::set_ftp(s, 200);
    EXPECT_EQ(s.document.overlay.cp, 250);
    EXPECT_EQ(s.preferences.ui.cp, 250);
}

TEST(RiderSettings, WeightMaxHrAndGaugeScales) {
    AppState s = styled_state();
    s.document.overlay.unit_system = 1;
    // Under imperial units the text is read as pounds, so 165.3 is stored as about 74.98 kg.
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
    // The editor shows the effective maximum, stored value plus offset: 190 + 5 = 195. With an
    // offset of 50 the sum is 240, and the shown text is capped at the upper limit of 230.
    s.document.overlay.max_hr_offset = 5;
    send(s, StyleMessage::EditMaxHR{});
    EXPECT_EQ(s.editor.max_hr_input.input, "195");
    s.document.overlay.max_hr_offset = 50;
    send(s, StyleMessage::EditMaxHR{});
    EXPECT_EQ(s.editor.max_hr_input.input, "230");
    // One past the limit is refused and the stored 190 stays. The field is still open after that,
    // so the next text and commit need no new edit message.
    send(s, StyleMessage::Text{StyleText::MaxHRInputChanged, "231"});
    send(s, StyleMessage::CommitMaxHRInput{});
    EXPECT_EQ(s.document.overlay.max_hr, 190);
    send(s, StyleMessage::Text{StyleText::MaxHRInputChanged, "100"});
    send(s, StyleMessage::CommitMaxHRInput{});
    EXPECT_EQ(s.document.overlay.max_hr, 100);
    // The typed number is already the effective one, so the offset must go with the commit. Left
    // in place, it would turn the typed 100 into 150.
    EXPECT_FALSE(s.document.overlay.max_hr_offset);

    // Gauge limits clamp where the rider's own values refuse: 50 is raised to 100 and 5000 lowered
    // to 3000, and both are stored.
    for (auto [text, stored] : {std::pair{"50", 100}, std::pair{"5000", 3000}}) {
        type_and_commit(s, StyleMessage::EditGaugeMax{}, StyleMessage::Text{StyleText::GaugeMaxInputChanged, text},
                        StyleMessage::SetGaugeMax{});
        EXPECT_EQ(s.document.overlay.styles.max_power_display, stored) << text;
    }
    type_and_commit(s, StyleMessage::EditNPGaugeMax{}, StyleMessage::Text{StyleText::NPGaugeMaxInputChanged, "2000"},
                    StyleMessage::SetNPGaugeMax{});
    EXPECT_EQ(s.document.overlay.styles.normalized_power_gauge_max, 1000);
    // The unit system is metric again, so the texts are km/h: 450 / 3.6 = 125 m/s is kept, while
    // 900 / 3.6 = 250 m/s is clamped to 200.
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
    // The element's own 600 differs from the layout's 400, so typing 400 is a real change for the
    // selected element even though the layout already has that value.
    element(s, 0).style.normalized_power_gauge_max = 600;
    type_and_commit(s, StyleMessage::EditNPGaugeMax{}, StyleMessage::Text{StyleText::NPGaugeMaxInputChanged, "400"},
                    StyleMessage::SetNPGaugeMax{});
    EXPECT_FALSE(element(s, 0).style.normalized_power_gauge_max);  // equal to the global: the override goes
    // Removing the override is still an edit of its own, recorded under the same label as storing
    // one.
    EXPECT_EQ(last_label(s), "Set NP Gauge Max");
}

TEST(RiderSettings, RaceGoalTimeTexts) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> seconds;
    };
    // Two parts are minutes and seconds, three start with hours, and a lone number is minutes: 90
    // * 60 = 5400. The refused texts have a minute part above 59, a time under 30 s, four parts,
    // one second more than 30 hours, and an empty first part.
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
        // The fresh state has no goal, so an absent result alone could not tell a refusal from a
        // clearing. The field staying open and the missing undo step do.
        EXPECT_EQ(s.editor.race_goal_time_input.editing, !c.seconds) << c.text;
        EXPECT_EQ(undo_depth(s), c.seconds ? 1u : 0u) << c.text;
    }
    AppState s = styled_state();
    // 3725 s is 1 h, 2 min and 5 s. Minutes and seconds are padded to two digits when the field
    // opens, the hours are not.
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
    // Taken after the distance edit above, whose step is already counted, so only steps from the
    // commits below would show.
    const auto depth = undo_depth(s);
    // An open field with an empty text clears its setting for several of these, so a late commit
    // must check that the field is open before it reads the text. The list's elements are const,
    // which is why the loop copies each message before moving it.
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
    // The distance field was closed by its own accepted commit, so the second commit finds it
    // closed and leaves the value alone.
    EXPECT_DOUBLE_EQ(*s.document.overlay.target_distance_m, 21097.5);
}

}  // namespace
}  // namespace corvanta::app::style_testing
