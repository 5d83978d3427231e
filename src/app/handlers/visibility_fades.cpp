// The segment overlays' theme picker; the theme and the other edits of when an overlay is shown
// are edits of the document (app/edits/visibility_fades.h).
#include "app/edits/visibility_fades.h"

#include "app/handlers/document_edit_calls.h"
#include "app/handlers/styles.h"
#include "app/state/export_session_state.h"
#include "compositor/canvas/overlay_routines.h"
#include "core/json/value.h"

namespace corvanta::app::handlers::ui::styles {

// Whole state: the pick is also counted by the export session's analytics.
void change_theme(AppState& state, ThemeType theme) {
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::set_segment_theme(edit, theme); });
    if (state.export_session.analytics) {
        auto props = json::Value::object();
        const auto index = static_cast<std::size_t>(theme);
        props.set("theme", std::string(index < std::size(compositor::segment_overlay::kThemeTypeTexts)
                                           ? compositor::segment_overlay::kThemeTypeTexts[index]
                                           : "Modern"));
        state.export_session.analytics->track("theme_changed", std::move(props));
    }
}

}  // namespace corvanta::app::handlers::ui::styles
