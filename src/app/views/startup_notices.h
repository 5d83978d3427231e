#pragma once
// Layers that tell the user what happened since the last run or what the updater is doing: the
// crash notice, the update dialog in the top-right corner and the What's New dialog.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views {

// The notice after an unclean end of the previous run (a modal row of the view root).
ui::Element crash_notice(const AppShellState& shell);

// The update dialog; none while it is hidden or the updater is idle.
std::optional<ui::Element> update_dialog(const AppShellState& shell);
// The content column in the 320 px card, placed 24 px from the top-right corner.
ui::Element update_dialog_card(ui::Element content);

// The What's New dialog; none while it is hidden.
std::optional<ui::Element> whats_new(const AppShellState& shell);

// The built-in release notes, newest first.
struct ReleaseNotes {
    std::string_view version;
    std::vector<std::string_view> notes;
};
const std::vector<ReleaseNotes>& whats_new_notes();
// The notes of exactly this version text, if the table has them.
const ReleaseNotes* find_release_notes(std::string_view version);

}  // namespace corvanta::app::views
