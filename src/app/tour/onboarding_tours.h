#pragma once
// The three onboarding tours: "welcome" on the welcome screen, "editor" in the editor and "sync"
// in the sync-to-map tool. Each call builds a fresh list of steps.
#include <string_view>
#include <vector>

#include "ui/tour.h"

namespace corvanta::app::tour {

inline constexpr std::string_view kWelcomeTourId = "welcome";
inline constexpr std::string_view kEditorTourId = "editor";
inline constexpr std::string_view kSyncTourId = "sync";

std::vector<ui::TourStep> welcome_tour_steps();
std::vector<ui::TourStep> editor_tour_steps();
std::vector<ui::TourStep> sync_tour_steps();

}  // namespace corvanta::app::tour
