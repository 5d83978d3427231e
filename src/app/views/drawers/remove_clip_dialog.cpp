#include "app/views/drawers/drawers.h"
#include "app/views/kit/forms.h"

namespace corvanta::app::views {

ui::Element remove_clip_dialog(const AppState& state) {
    const auto& pending = *state.pending_clip_removal;
    auto card = ui::container(confirm_dialog(
        "Remove Clip", "Remove \"" + pending.filename + "\" from the timeline?", std::string("This action cannot be undone."),
        "Cancel", "Remove", Message::Timeline{TimelineMessage{TimelineMessage::CancelRemoveClip{}}},
        Message::Timeline{TimelineMessage{TimelineMessage::RemoveClip{pending.clip}}}));
    card.width(420).id("remove_clip.card");
    auto centre = ui::container(card);
    centre.width(ui::Length::fill()).height(ui::Length::fill()).center();
    // A press on the backdrop answers nothing and must not reach the editor below.
    auto catcher = ui::mouse_area(ui::space(ui::Length::fill(), ui::Length::fill()));
    catcher.on_press(Message::Noop{});
    auto layers = ui::stack({catcher, centre});
    layers.width(ui::Length::fill()).height(ui::Length::fill());
    auto dim = ui::container(layers);
    dim.width(ui::Length::fill()).height(ui::Length::fill()).background({0, 0, 0, 0.6f});
    return dim;
}

}  // namespace corvanta::app::views
