/*
 * Builds the inspector's content for an empty selection, a single animation clip or several
 * timeline clips. The functions only read the document or state they are given and return elements
 * whose buttons carry messages for the timeline or the animation tracks. Both clip views share
 * title_row, which holds the close button that drops the selection. Ids without a clip are
 * tolerated: the animation view shows a short notice and the list view skips them.
 */
#include "app/views/inspector/selection_views.h"

#include <algorithm>
#include <fmt/format.h>

#include "app/views/inspector/section_kit.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/inspector_icons.h"
#include "app/views/look/sidebar_texts.h"
#include "timeline/timeline.h"

namespace corvanta::app::views::inspector {

namespace bs = button_style;
using ui::Length;

namespace {

ui::Element close_button(Message message) {
    auto b = padded_button(svg_icon(views::icons::close(), 14, bs::TEXT_DISABLED), ui::Padding(4, 8), ui::ButtonStyleFn(bs::icon),
                           std::move(message));
    // The id is fixed, so it suits one close button at a time; each view here builds at most one.
    b.id("inspector.close");
    return b;
}

ui::Element title_row(std::string_view icon, float icon_size, std::string title, std::optional<Message> close) {
    std::vector<ui::Element> items{svg_icon(icon, icon_size, bs::ACCENT), hgap(8), label(title, 14, bs::TEXT)};
    // Spacer and button come together, so a title without a close message ends after its text.
    if (close) {
        items.push_back(ui::horizontal_space());
        items.push_back(close_button(std::move(*close)));
    }
    auto r = centred_row(std::move(items));
    // Without the full width the spacer would have nothing to take up and the close button would
    // sit right beside the title.
    r.width(Length::fill());
    return r;
}

// One grouped clip is enough for true; an empty selection gives false.
bool any_grouped(const Document& document, std::span<const ClipId> ids) {
    return std::any_of(ids.begin(), ids.end(),
                       [&](ClipId id) { return corvanta::timeline::group_of(document.timeline.groups, id) != nullptr; });
}

ui::Element group_button(bool enabled) {
    const auto colour = enabled ? bs::TEXT : bs::TEXT_DISABLED;
    auto content = centred_row({svg_icon(icons::link(), 16, colour), hgap(8), label("Group Selected", 12, colour)});
    std::optional<Message> m;
    // The message stays empty while grouping is not allowed, which makes the button inert; colour
    // and style follow the same flag.
    if (enabled) m = Message{Message::Timeline{TimelineMessage{TimelineMessage::CreateGroup{{}}}}};
    return padded_button(content, ui::Padding(8, 16), ui::ButtonStyleFn(enabled ? bs::primary : bs::secondary), std::move(m));
}

}  // namespace

ui::Element no_selection_view() {
    auto content = ui::column(
        {svg_icon(icons::cursor(), 48, bs::TEXT_DISABLED), gap(16), label("No Selection", 16, bs::TEXT), gap(8),
         label("Select a video clip or telemetry track on the timeline to view and edit its properties.", 12, bs::TEXT_MUTED)
             .wrap(true)});
    content.align_x(ui::Align::Center);
    // The column centres its items only against each other. The container takes the full width so
    // that the block as a whole is centred in the panel.
    auto centred = ui::container(content);
    centred.width(Length::fill()).align_x(ui::Align::Center);
    return ui::column({gap(32), centred});
}

ui::Element animation_clip_inspector(const Document& document, std::uint64_t clip_id,
                                     std::span<const LibraryAnimationName> library) {
    // Points into the document's own tracks, so it is good only as long as the document is
    // unchanged.
    const project::AnimationClip* clip = nullptr;
    // The first clip with the id wins. The loops run on after a hit, and the test for null keeps a
    // later duplicate from replacing it.
    for (const auto& track : document.animation_tracks.tracks)
        for (const auto& c : track.clips)
            if (!clip && c.id == clip_id) clip = &c;
    if (!clip) return label("Clip not found", 12, bs::TEXT_DISABLED);

    std::string name = "Unknown Animation";
    // There is no early exit, so the last library entry with the id gives the name. The default
    // stays when none matches.
    for (const auto& entry : library)
        if (entry.id == clip->animation_id) name = display_text(entry.name);

    auto delete_content =
        centred_row({svg_icon(views::icons::trash(), 14, bs::DANGER), hgap(8), label("Delete Clip", 12, bs::DANGER)});
    auto remove =
        padded_button(delete_content, ui::Padding(8, 16), ui::ButtonStyleFn(bs::secondary),
                      Message{Message::AnimationTracks{AnimationTrackMessage{AnimationTrackMessage::RemoveClip{clip_id}}}});
    // Closing is selecting no animation clip; the clip itself stays on its track.
    auto close =
        Message{Message::AnimationTracks{AnimationTrackMessage{AnimationTrackMessage::SelectAnimationClip{std::nullopt}}}};
    return column({title_row(icons::play(), 16, std::move(name), std::move(close)),
                   caption("Drag to move \xE2\x80\xA2 Corner handles to resize"), gap(16), remove},
                  16);
}

ui::Element multi_selection_view(const AppState& state, std::span<const ClipId> ids) {
    // The close button drops the whole selection, as the animation clip view's drops its clip.
    auto header = ui::column({title_row(icons::selection(), 20, fmt::format("{} Clips Selected", ids.size()),
                                        Message{Message::Timeline{TimelineMessage{TimelineMessage::ClearClipSelection{}}}}),
                              gap(4), caption("Multiple Selection")});

    std::vector<ui::Element> rows;
    // Counts listed clips, not ids: of three ids with the second missing, the rows read "1." and
    // "2." under the title "3 Clips Selected".
    std::size_t number = 0;
    for (ClipId id : ids) {
        const auto* clip = state.find_clip(id);
        if (!clip) continue;
        auto slot = label(fmt::format("{}.", ++number), 12, bs::TEXT_DISABLED);
        // A fixed width lines up the icons whether the number has one digit or two.
        slot.width(24);
        rows.push_back(centred_row(
            {slot, svg_icon(icons::film(), 14, bs::TEXT_MUTED), hgap(4), label(side_panel_name(clip->filename), 12, bs::TEXT)}));
    }
    auto list = ui::column({caption("SELECTED CLIPS"), gap(4), column(std::move(rows), 4)});

    // Looks at all selected ids, also those the list skipped. The button and the caption under it
    // both follow this one answer.
    const bool grouped = any_grouped(state.document, ids);
    auto actions = ui::column({caption("ACTIONS"), gap(8), group_button(!grouped), gap(4),
                               caption(grouped ? "Some clips are already grouped. Ungroup them first."
                                               : "Grouped clips move together and share telemetry sync.")});
    return ui::column({header, gap(16), list, gap(24), actions});
}

}  // namespace corvanta::app::views::inspector
