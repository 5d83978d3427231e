// The tour card's buttons: the tour manager moves on, the editor tour shows the side panel its
// step talks about, and an ended tour is remembered in the preferences.
#include "app/handlers/tour.h"
#include "app/state/editor_view_state.h"
#include "app/tour/onboarding_tours.h"
#include "core/log.h"
#include "preferences/preferences_file.h"

namespace corvanta::app::tour {

namespace {

constexpr std::string_view kTarget = "corvanta::app::tour";

void mark_completed(preferences::AppPreferences& prefs, const std::string& tour) {
    auto& ui = prefs.ui;
    if (tour == kWelcomeTourId)
        ui.welcome_tour_completed = true;
    else if (tour == kEditorTourId)
        ui.editor_tour_completed = true;
    else if (tour == kSyncTourId)
        ui.sync_tour_completed = true;
    // A failed save keeps the flag in memory; the next successful save writes it.
    if (auto saved = preferences::save_preferences(prefs); !saved)
        log::debug(kTarget, "could not save the tour's completion: {}", saved.error().display());
}

}  // namespace

std::optional<std::uint8_t> editor_tour_panel(std::size_t step_index) {
    // The steps after the centred opening card talk about Files, Overlays, Animations and Strava.
    if (step_index >= 1 && step_index <= 4) return static_cast<std::uint8_t>(step_index - 1);
    return std::nullopt;
}

// Whole state: an ended tour is remembered in the preferences, which are no slice.
Task handle_tour_action(AppState& state, std::uint8_t action) {
    if (action > static_cast<std::uint8_t>(ui::TourAction::Skip)) return Task::none();
    for (const auto& e : state.editor.tour_manager.apply(static_cast<ui::TourAction>(action))) {
        switch (e.kind) {
            case ui::TourEvent::Kind::StepChanged:
                if (e.tour == kEditorTourId)
                    if (auto panel = editor_tour_panel(e.step)) state.editor.left_panel = *panel;
                break;
            case ui::TourEvent::Kind::Finished:
            case ui::TourEvent::Kind::Skipped: mark_completed(state.preferences, e.tour); break;
        }
    }
    // The highlighted widget of the new step is measured by the update's common ending.
    return Task::none();
}

}  // namespace corvanta::app::tour
