// Every top-level message of one group (text styles, accents and visibility) acts on the editor or is a declared
// no-op (see message_effects.h).
#include <gtest/gtest.h>

#include "app_editing/message_effects.h"

namespace corvanta::app::message_effects {
namespace {

using Group = TopLevelRange<top_level::kTextAndAccents, top_level::kLibraryAndWindow>;

TEST(MessageEffectsTopLevel, TextStylesAccentsAndVisibility) {
    Rules rules;
    expect_each_acts_or_is_declared(Group::all, rules);
}

}  // namespace
}  // namespace corvanta::app::message_effects
