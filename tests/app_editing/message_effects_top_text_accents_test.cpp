// Every top-level message of one group (text styles, accents and visibility) acts on the editor or is a declared
// no-op (see message_effects.h).
#include <gtest/gtest.h>

#include "app_editing/message_effects.h"

namespace corvanta::app::message_effects {
namespace {

using Group = StyleRange<style_edits::kTextAndAccents, style_edits::kRows>;

// Sets neither prepare nor payloads, so this group gets no set-up of its own, unlike the groups
// that open fields or add overlays first. The messages meet the editor as the fixture builds it.
TEST(MessageEffectsTopLevel, TextStylesAccentsAndVisibility) {
    Rules rules;
    // The reasons fall into three kinds: a reset with no override to remove, a font change with an
    // empty family, and an edit of an element that this editor lacks. They depend on the fixture:
    // if it started with a minimal font set, for example, ResetMinimalFont would have something to
    // clear and its entry would be wrong.
    rules.no_ops = {
        {"ResetMinimalFont", "nothing set on this editor to clear or reset"},
        {"ResetMinimalGlobalOverrides", "nothing set on this editor to clear or reset"},
        {"ResetMinimalElevationGraph", "nothing set on this editor to clear or reset"},
        {"ResetAllGradientAccentOverrides", "nothing set on this editor to clear or reset"},
        {"ResetMinimalOverlay", "nothing set on this editor to clear or reset"},
        {"ResetMinimalOverlayFont", "nothing set on this editor to clear or reset"},
        {"ResetOverlayCyberpunkPalette", "nothing set on this editor to clear or reset"},
        {"ResetOverlayGradientAccent", "nothing set on this editor to clear or reset"},
        {"ChangeMinimalFont", "an empty family names no font: nothing changes"},
        {"ChangeMinimalOverlayFont", "an empty family names no font: nothing changes"},
        {"SetOverlayCyberpunkPalette", "no element of the message's kind on this editor: nothing changes"},
        {"ChangeVisibility", "no element of the message's kind on this editor: nothing changes"},
        {"SetVisibilityStart", "no element of the message's kind on this editor: nothing changes"},
        {"SetVisibilityEnd", "no element of the message's kind on this editor: nothing changes"},
        {"SetFadeIn", "no element of the message's kind on this editor: nothing changes"},
        {"SetFadeOut", "no element of the message's kind on this editor: nothing changes"},
    };
    // The group ends at the constant where the style rows test begins, so moving that boundary
    // shifts messages from one test to the other.
    expect_each_acts_or_is_declared(Group::all, rules);
}

}  // namespace
}  // namespace corvanta::app::message_effects
