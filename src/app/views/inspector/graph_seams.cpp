// The power gauge scale, maximum heart rate and FTP rows as the graph and power-family options
// show them. They are drawn by the shared typed-setting editor; the power and heart-rate panels'
// own sections take their place once they serve these callers too.
#include <string>

#include "app/views/inspector/inline_editor.h"
#include "app/views/inspector/panel_rows.h"

namespace corvanta::app::views::inspector {

ui::Element graph_max_section(const AppState& state) {
    InlineEditorSpec spec = inline_editor_spec(InlineSetting::GaugeMax);
    spec.label = "Graph Max";
    return inline_editor(state, spec, std::to_string(state.overlay_canvas.styles.max_power_display));
}

ui::Element graph_max_hr_section(const AppState& state) {
    const auto& hr = state.overlay_canvas.max_hr;
    return inline_editor(state, inline_editor_spec(InlineSetting::MaxHr),
                         hr ? std::optional<std::string>(std::to_string(*hr)) : std::nullopt);
}

ui::Element graph_ftp_section(const AppState& state) {
    const auto& ftp = state.overlay_canvas.ftp;
    return inline_editor(state, inline_editor_spec(InlineSetting::Ftp),
                         ftp ? std::optional<std::string>(std::to_string(*ftp)) : std::nullopt, "Required to show power zones.");
}

}  // namespace corvanta::app::views::inspector
