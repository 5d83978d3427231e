/*
 * Holds the data table of the typed settings and builds the one editor view they share. A caller
 * fetches a row with inline_editor_spec, may copy and adjust it, and passes it to inline_editor
 * with the current value as text. The view then depends on the editing flag of the setting's entry
 * field, on whether there is a value, and on which optional parts the row fills in. Clicks and
 * typing leave as messages made by the row's function pointers, so no setting needs view code of
 * its own.
 */
#include "app/views/inspector/inline_editor.h"

#include <array>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/kit/forms.h"
#include "app/views/kit/rows.h"
#include "app/views/look/button_style.h"

namespace corvanta::app::views::inspector {

namespace bs = button_style;
using ui::Length;

namespace {

// Wraps a default-constructed message in a plain function, so that a table row can hold it as a
// pointer. V must therefore be a message that needs no data.
template <class V>
Message make() {
    return Message{V{}};
}
// The row is a template argument, which leaves the text as the only parameter and lets the
// function fit the `input` pointer.
template <StyleText Row>
Message make_text(const std::string& text) {
    return Message{StyleMessage::Text{Row, text}};
}

using S = InlineSetting;
using M = Message;

// The rows must stand in the order of the InlineSetting enumerators, because the lookup uses the
// enumerator's value as the index. RiderWeight is 2 and so finds the third row. A new setting
// needs its enumerator and its row at the same position. The views refer to string literals, so
// copies of a row stay valid.
const std::array<InlineEditorSpec, 8> kSpecs = {{
    {S::Ftp, "FTP", "250", "250", "W", "W", "Configure FTP", "Valid range: 50-500 W", &EditorViewState::ftp_input,
     make<StyleMessage::EditFTP>, make_text<StyleText::FTPInputChanged>, make<StyleMessage::CommitFTPInput>,
     make<StyleMessage::CancelFTPEdit>, make<StyleMessage::ClearFTP>},
    {S::MaxHr, "Max HR", "185", "185", "bpm", "bpm", "Configure Max HR", "Valid range: 100-230 bpm",
     &EditorViewState::max_hr_input, make<StyleMessage::EditMaxHR>, make_text<StyleText::MaxHRInputChanged>,
     make<StyleMessage::CommitMaxHRInput>, make<StyleMessage::CancelMaxHREdit>, make<StyleMessage::ClearMaxHR>},
    {S::RiderWeight, "Rider Weight", "e.g. 72.5", "e.g. 160", "kg", "lb", "", "", &EditorViewState::rider_weight_input,
     make<StyleMessage::EditRiderWeight>, make_text<StyleText::RiderWeightInputChanged>,
     make<StyleMessage::CommitRiderWeightInput>, make<StyleMessage::CancelRiderWeightEdit>, make<StyleMessage::ClearRiderWeight>},
    {S::GaugeMax, "Gauge Max", "1400", "1400", "W", "W", "", "", &EditorViewState::gauge_max_input,
     make<StyleMessage::EditGaugeMax>, make_text<StyleText::GaugeMaxInputChanged>, make<StyleMessage::SetGaugeMax>,
     make<StyleMessage::CancelGaugeMaxEdit>, nullptr},
    {S::NpGaugeMax, "Gauge Max", "400", "400", "W", "W", "", "Custom range: 100-1000 W", &EditorViewState::np_gauge_max_input,
     make<StyleMessage::EditNPGaugeMax>, make_text<StyleText::NPGaugeMaxInputChanged>, make<StyleMessage::SetNPGaugeMax>,
     make<StyleMessage::CancelNPGaugeMaxEdit>, make<StyleMessage::ResetNPGaugeMax>},
    {S::MaxSpeed, "Max Speed", "120", "120", "km/h", "mph", "", "", &EditorViewState::max_speed_input,
     make<StyleMessage::EditMaxSpeed>, make_text<StyleText::MaxSpeedInputChanged>, make<StyleMessage::SetMaxSpeed>,
     make<StyleMessage::CancelMaxSpeedEdit>, make<StyleMessage::ResetMaxSpeed>},
    {S::RaceGoalTime, "Goal time", "e.g. 3:29:47", "e.g. 3:29:47", "", "", "", "H:MM:SS, MM:SS, or MM",
     &EditorViewState::race_goal_time_input, make<StyleMessage::EditRaceGoalTime>, make_text<StyleText::RaceGoalTimeInputChanged>,
     make<StyleMessage::SetRaceGoalTime>, make<StyleMessage::CancelRaceGoalTimeEdit>, make<StyleMessage::ClearRaceGoalTime>},
    {S::RaceDistance, "Custom distance", "e.g. 10.0", "e.g. 6.2", "km", "mi", "", "", &EditorViewState::race_distance_input,
     make<StyleMessage::EditRaceDistance>, make_text<StyleText::RaceDistanceInputChanged>,
     make<StyleMessage::CommitRaceDistanceInput>, make<StyleMessage::CancelRaceDistanceInput>, nullptr},
}};

ui::Element hint(std::string_view text) { return label(text, 10, bs::TEXT_DISABLED).wrap(true); }

ui::Element not_set_row(std::string_view name, Message set) {
    auto r = ui::row({label(name, 12, bs::TEXT), ui::horizontal_space(), label("Not set", 12, bs::TEXT_DISABLED),
                      label("Set", 12, bs::ACCENT)});
    r.spacing(8).align_y(ui::Align::Center).width(Length::fill());
    auto b = padded_button(r, ui::Padding(8, 16), ui::ButtonStyleFn(bs::secondary), std::move(set));
    b.width(Length::fill());
    return b;
}

}  // namespace

// A value beyond the table falls back to the first row, FTP, so the returned reference is always
// valid.
const InlineEditorSpec& inline_editor_spec(InlineSetting setting) {
    const auto i = static_cast<std::size_t>(setting);
    return kSpecs[i < kSpecs.size() ? i : 0];
}

// The value text is shown as given, next to the unit picked here. The caller has to convert it to
// the overlay's unit system first: a rider weight must arrive in pounds when the unit reads "lb".
ui::Element inline_editor(const AppState& state, const InlineEditorSpec& spec, std::optional<std::string> value,
                          std::string_view missing_hint) {
    const bool imperial = state.document.overlay.unit_system == 1;  // the units the editor draws with
    const std::string_view unit = imperial ? spec.imperial_unit : spec.unit;
    const EntryField& field = state.editor.*spec.field;
    std::vector<ui::Element> items;
    // Editing comes first, so the form replaces the value row even while a value is set. The form
    // shows the draft in field.input, not `value`.
    if (field.editing) {
        items.push_back(inline_edit_form(spec.label, imperial ? spec.imperial_placeholder : spec.placeholder, field.input, unit,
                                         spec.input, spec.save(), spec.cancel()));
        if (!spec.editor_hint.empty()) items.push_back(hint(spec.editor_hint));
    } else if (value) {
        // A row without a clear function gets the plain value row; calling the null pointer would
        // crash. GaugeMax and RaceDistance are such rows.
        items.push_back(spec.clear ? editable_value_row_with_clear(spec.label, *value, unit, spec.edit(), spec.clear())
                                   : editable_value_row(spec.label, *value, unit, spec.edit()));
    } else if (!spec.configure.empty()) {
        // With no value, the `configure` text picks the view: FTP shows the "Configure FTP"
        // button, while RiderWeight leaves it empty and falls through to the "Not set" row. The
        // caller's hint appears only in the first case.
        items.push_back(
            padded_button(label(spec.configure, 12, bs::WHITE), ui::Padding(8, 16), ui::ButtonStyleFn(bs::primary), spec.edit()));
        if (!missing_hint.empty()) items.push_back(hint(missing_hint));
    } else {
        items.push_back(not_set_row(spec.label, spec.edit()));
    }
    return column(std::move(items), 4);
}

}  // namespace corvanta::app::views::inspector
