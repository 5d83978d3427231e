#pragma once
// The inspector when no overlay panel applies: nothing selected, an animation clip, or several
// timeline clips.
#include <cstdint>
#include <span>
#include <string_view>

#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

// An entry of the animation library: its id and the name shown for it.
struct LibraryAnimationName {
    std::string_view id;
    std::string_view name;
};

ui::Element no_selection_view();
// The clip with this clip id in any animation track; "Clip not found" when none has it.
ui::Element animation_clip_inspector(const Document& document, std::uint64_t clip_id,
                                     std::span<const LibraryAnimationName> library);
// The selected timeline clips in selection order (ids without a clip are counted, not listed).
ui::Element multi_selection_view(const AppState& state, std::span<const ClipId> ids);

}  // namespace corvanta::app::views::inspector
