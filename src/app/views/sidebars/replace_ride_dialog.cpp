// The question before a picked Strava activity, or a ride file picked in Import Telemetry,
// replaces the project's ride.
#include "app/state/strava_session_state.h"
#include "app/views/editor_views.h"
#include "app/views/kit/forms.h"
#include "app/views/sidebars/strava_panel.h"
#include "core/shown_name.h"
#include "project/paths.h"

namespace corvanta::app::views::strava_panel {

namespace {
Message strava(StravaMessage m) { return Message{Message::Strava{std::move(m)}}; }

// The project's ride by its name: a ride brought back from a project keeps it on its entry only.
std::string current_ride_name(const Document& document) {
    if (document.primary_telemetry_name && !document.primary_telemetry_name->empty()) return *document.primary_telemetry_name;
    const auto& tracks = document.track_manager;
    const auto* entry = tracks.primary_track_id ? tracks.find(*tracks.primary_track_id) : nullptr;
    if (!entry && !tracks.entries.empty()) entry = &tracks.entries.front();
    return entry ? entry->name : std::string();
}
}  // namespace

ui::Element replace_ride_dialog(const AppState& state) {
    const auto& question = *state.strava.replace_question;
    // Names from files and from Strava, as every question shows them.
    const auto quoted = [](std::string_view name) { return "\"" + shown_name(name) + "\""; };
    const std::string picked = question.file ? quoted(corvanta::project::paths::display_text(question.file->filename()))
                               : question.activity_name.empty() ? std::string("this activity")
                                                                : quoted(question.activity_name);
    const std::string ride = current_ride_name(state.document);
    const std::string current = !ride.empty() ? quoted(ride) : std::string("the project's ride");
    auto card = ui::container(
        confirm_dialog("Replace Ride", "Load " + picked + " in place of " + current + "?",
                       std::string("The new ride starts with no sync offset. Edit > Undo brings this one back."), "Cancel",
                       "Replace", strava(StravaMessage::KeepRide{}), strava(StravaMessage::ReplaceRide{})));
    card.width(420).id("replace_ride.card");
    return dimmed_modal(card);
}

}  // namespace corvanta::app::views::strava_panel
