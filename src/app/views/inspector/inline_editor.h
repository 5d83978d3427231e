#pragma once
// The typed settings of the panels (FTP, Max HR, rider weight, gauge maxima, maximum speed, race
// goal time and distance) share one editor view: the value row while a value is set, a
// "Configure …" link or a "Not set" row while none is, and the inline form while editing. Each
// setting is a row of data.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app {
struct EditorViewState;
struct EntryField;
}  // namespace corvanta::app

namespace corvanta::app::views::inspector {

enum class InlineSetting : std::uint8_t { Ftp, MaxHr, RiderWeight, GaugeMax, NpGaugeMax, MaxSpeed, RaceGoalTime, RaceDistance };

struct InlineEditorSpec {
    InlineSetting setting;
    std::string_view label;        // value row and form caption
    std::string_view placeholder;  // metric placeholder
    std::string_view imperial_placeholder;
    std::string_view unit;  // metric unit; empty for none
    std::string_view imperial_unit;
    std::string_view configure;  // "Configure FTP"; empty: a "Not set" row with "Set" instead
    std::string_view editor_hint;
    EntryField EditorViewState::*field;
    Message (*edit)();
    Message (*input)(const std::string&);
    Message (*save)();
    Message (*cancel)();
    Message (*clear)();  // none: the value row has no clear button
};

[[nodiscard]] const InlineEditorSpec& inline_editor_spec(InlineSetting setting);

// The editor of a setting: `value` is the shown value text (none while unset) and `missing_hint`
// the caller's hint under the "Configure …" link.
ui::Element inline_editor(const AppState& state, const InlineEditorSpec& spec, std::optional<std::string> value,
                          std::string_view missing_hint = {});

}  // namespace corvanta::app::views::inspector
