// Every top-level message of one group (the animation library, the layout and animation edit
// modes, the menu, the unsaved-changes question, notices, hints and the window) acts on the
// editor or is a declared no-op (see message_effects.h).
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/update.h"
#include "app_editing/message_effects.h"
#include "menu/native_menu.h"

namespace corvanta::app::message_effects {
namespace {

using Group = TopLevelRange<top_level::kLibraryAndWindow, top_level::kEnd>;
using compositor::layout::OverlayType;

// Runs for one message name at a time and puts in place what that message closes, answers or
// changes. The branches are independent of each other, and an unlisted name changes nothing.
void prepare(Editor& e, std::string_view name) {
    auto& s = e.s;
    // The menu bar the window's first update installs (the editor fixture skips that set-up).
    if (name == "MenuEvent") (void)menu::store_menu_record(menu::install_native_menu());
    if (name == "CloseAnimationLibrary") (void)update_dispatch(s, Message::OpenAnimationLibrary{});
    // Both messages edit a Lottie overlay, so one is added and selected. The configuration is then
    // written through back(), which relies on the new overlay being the last element of the
    // layout.
    if (name == "SetLottiePlaybackMode" || name == "MoveAnimationToPlayhead") {
        e.add_selected_overlay(OverlayType::Lottie);
        auto& lottie = s.document.overlay.layout.elements.back();
        lottie.lottie_config = compositor::layout::LottieConfig{"confetti", project::LottiePlaybackMode::PlayOnce, 1.0f, 0.0};
        lottie.visibility_window = compositor::layout::VisibilityWindow{2, 4};
        // The playhead stands outside the window of 2 to 4 set above. Moving the animation to 12
        // is therefore a visible change, which a playhead already at the window's start would not
        // give.
        s.playhead_time = 12;
    }
    // The three answers share one starting point: unsaved changes, the question on screen, and a
    // new project waiting for the decision. The pending action gives the answers something to
    // carry out or drop.
    if (name == "UnsavedDontSave" || name == "UnsavedSave" || name == "UnsavedCancel") {
        s.lifecycle.has_unsaved_changes = true;
        s.lifecycle.show_unsaved_dialog = true;
        s.lifecycle.pending_unsaved_action = UnsavedChangesAction{UnsavedChangesAction::Kind::NewProject, std::nullopt};
    }
    // Closing by hand and expiry both remove a notice, so one has to be showing first.
    if (name == "DismissNotice" || name == "NoticeExpired") {
        StatusNotice notice;
        notice.text = "Saved";
        s.editor.status_notice = std::move(notice);
    }
    // The flag is raised first because both messages start from a visible hint: hiding one that is
    // already hidden would leave the flag unchanged. The failure hint below has its own flag and
    // is handled the same way.
    if (name == "DismissAutoSyncHint" || name == "NeverShowAutoSyncHint") s.editor.show_auto_sync_hint = true;
    if (name == "DismissAutoSyncFailureHint" || name == "NeverShowAutoSyncFailureHint")
        s.editor.show_auto_sync_failure_hint = true;
}

TEST(MessageEffectsTopLevel, LibraryModesMenuNoticesAndWindow) {
    Rules rules;
    // Holds because prepare starts no profile batch. With a batch under way the answer could
    // belong to it, and this entry would no longer be true.
    rules.no_ops = {
        {"ProfileBuilt", "no profile batch is out: an answer of a batch left behind is dropped"},
    };
    rules.prepare = prepare;
    // Values picked by hand for messages that need a meaningful one. The hover names the same
    // "confetti" animation that prepare gives the Lottie overlay, and the menu event names an
    // entry by its text id, which is why prepare installs the menu for it.
    rules.payloads = {
        {"SetAnimationLibraryCategory", [](const Ids&) -> Message { return Message::SetAnimationLibraryCategory{2}; }},
        {"AnimationLibraryHover", [](const Ids&) -> Message { return Message::AnimationLibraryHover{std::string("confetti")}; }},
        {"ChangeAspectRatio",
         [](const Ids&) -> Message { return Message::ChangeAspectRatio{static_cast<project::AspectPreset>(2)}; }},
        {"MenuEvent", [](const Ids&) -> Message { return Message::MenuEvent{"file.export"}; }},
    };
    expect_each_acts_or_is_declared(Group::all, rules);
}

}  // namespace
}  // namespace corvanta::app::message_effects
