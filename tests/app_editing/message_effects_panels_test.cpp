// Every sidebar and animation track message acts on the editor or is a declared no-op (see
// message_effects.h).
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app/update.h"
#include "app_editing/message_effects.h"

namespace corvanta::app::message_effects {
namespace {

// Expands the two message lists into a vector of messages, each known to the tables by a name such
// as "Sidebar(SelectPanel)". prepare opens whatever a named message needs, and the test hands the
// runner the list, the declared no-ops and the hand-made payloads. The same name text links all of
// these, so renaming an alternative means changing it wherever it is quoted.
std::vector<Message> messages(const Ids& ids) {
    std::vector<Message> all;
#define CV_VARIANT(N, ...) CV_EFFECTS_ADD(N)
    CV_EFFECTS_BEGIN(all, ids, Sidebar, SidebarMessage)
#include "app/message/sidebar_message.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, AnimationTracks, AnimationTrackMessage)
#include "app/message/animation_track_message.inc"
    CV_EFFECTS_END
#undef CV_VARIANT
    return all;
}

// The arms that act on something the fixture does not have open.
void prepare(Editor& e, std::string_view name) {
    auto& s = e.s;
    if (name == "Sidebar(ClosePresetLibrary)") s.editor.preset_library_open = true;
    // Escape is in this group because it too needs something open to act on. CloseDrawers is left
    // out on purpose of the table below, which declares it a no-op with no drawer open.
    if (name == "Sidebar(CloseAddOverlayDrawer)" || name == "Sidebar(CloseAllDrawers)" || name == "Sidebar(EscapePressed)")
        s.editor.add_overlay_drawer_open = true;
    // The drag is begun by dispatching the real message, so the later drag messages meet the state
    // its handler creates rather than fields filled in by hand.
    if (name == "Sidebar(UpdateListDrag)" || name == "Sidebar(DropListDrag)" || name == "Sidebar(CancelListDrag)" ||
        name == "Sidebar(ListAutoscrollTick)")
        (void)update_dispatch(s, family_message<Message::Sidebar>(SidebarMessage::BeginListDrag{
                                     ListDragStart{e.ids.overlay, 10, 10, 0, 0, 200, 30, 0, 0, 200, 300}}));
    if (name == "Sidebar(SidebarResizeDrag)" || name == "Sidebar(SidebarResizeEnd)")
        (void)update_dispatch(s, family_message<Message::Sidebar>(SidebarMessage::BeginSidebarResize{false}));
    // This runs after the resize has begun above. It records 280 as the starting point, so the
    // test's own payload of 330 is a move of 50; without it that payload would be the first move
    // and only set the start.
    if (name == "Sidebar(SidebarResizeDrag)")  // the first move only records where tracking begins
        (void)update_dispatch(s, family_message<Message::Sidebar>(SidebarMessage::SidebarResizeDrag{280}));
}

TEST(MessageEffects, SidebarAndAnimationTracks) {
    Rules rules;
    rules.no_ops = {
        {"AnimationTracks(ChangeTrackColor)", "the value already in place: nothing changes"},
        {"AnimationTracks(RemoveClip)", "no such animation clip"},
        {"Sidebar(ListAutoscrollTick)", "the dragged row is inside the list, away from its edges: nothing scrolls"},
        {"Sidebar(CloseDrawers)", "no drawer is open on this editor"},
    };
    rules.prepare = prepare;
    // Wraps a message type with an id into a payload function. The captured message is const
    // inside the lambda, so a copy is made and given the top overlay's id. The top one has
    // elements beneath it, so sending it back changes the order, while the lowest has nowhere to
    // go.
    const auto top = [](auto m) {
        return [m](const Ids& ids) -> Message {
            auto v = m;
            v.id = ids.top_overlay;
            return family_message<Message::Sidebar>(v);
        };
    };
    rules.payloads = {
        {"Sidebar(AddOverlay)",
         [](const Ids&) -> Message {
             return family_message<Message::Sidebar>(SidebarMessage::AddOverlay{compositor::layout::OverlayType::Clock});
         }},
        {"Sidebar(SendOverlayBackward)", top(SidebarMessage::SendOverlayBackward{})},
        {"Sidebar(SendOverlayToBack)", top(SidebarMessage::SendOverlayToBack{})},
        {"Sidebar(BeginListDrag)",
         [](const Ids& ids) -> Message {
             // These are the same values prepare uses to start a drag. prepare does nothing for
             // this name, because the message itself has to begin the drag.
             return family_message<Message::Sidebar>(
                 SidebarMessage::BeginListDrag{ListDragStart{ids.overlay, 10, 10, 0, 0, 200, 30, 0, 0, 200, 300}});
         }},
        {"Sidebar(UpdateListDrag)",
         [](const Ids&) -> Message {
             // The drag began with 10, 10, so only the second number differs here, by 70.
             return family_message<Message::Sidebar>(SidebarMessage::UpdateListDrag{10, 80});
         }},
        {"Sidebar(SelectPanel)",
         [](const Ids&) -> Message { return family_message<Message::Sidebar>(SidebarMessage::SelectPanel{1}); }},
        {"Sidebar(SidebarResizeDrag)",
         [](const Ids&) -> Message { return family_message<Message::Sidebar>(SidebarMessage::SidebarResizeDrag{330}); }},
    };
    expect_each_acts_or_is_declared(messages, rules);
}

}  // namespace
}  // namespace corvanta::app::message_effects
