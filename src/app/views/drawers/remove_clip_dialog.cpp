/*
 * Asks for confirmation before a clip leaves the timeline: the pending removal in the state
 * supplies the name and the clip, and both answers go back as timeline messages.
 */
#include "app/state/editor_view_state.h"
#include "app/views/drawers/drawers.h"
#include "app/views/editor_views.h"
#include "app/views/kit/forms.h"

namespace corvanta::app::views {

ui::Element remove_clip_dialog(const EditorViewState& editor) {
    // Call this only while a removal is pending; the value is dereferenced without a test.
    const auto& pending = *editor.pending_clip_removal;
    auto card = ui::container(confirm_dialog("Remove Clip", "Remove \"" + pending.filename + "\" from the timeline?",
                                             std::string("Edit > Undo brings it back."), "Cancel", "Remove",
                                             Message::Timeline{TimelineMessage{TimelineMessage::CancelRemoveClip{}}},
                                             Message::Timeline{TimelineMessage{TimelineMessage::RemoveClip{pending.clip}}}));
    card.width(420).id("remove_clip.card");
    return dimmed_modal(card);
}

}  // namespace corvanta::app::views
