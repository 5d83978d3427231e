// The current value of every Kelvo overlay parameter as the inspector's fields show it.
#include "app/handlers/derived_profiles.h"
#include "app/kelvo/runtime_config.h"
#include "app/state/kelvo_state.h"
#include "kelvo/overlay_dsl/value_text.h"

namespace corvanta::app::handlers {

void refresh_kelvo_parameter_values(KelvoState& kelvo, const Document& document) {
    auto& texts = kelvo.parameter_drafts;
    texts.clear();
    for (const auto& overlay : document.kelvo_overlays.items) {
        // An overlay whose configuration does not build has no values to show.
        const auto config = kelvo::build_runtime_config(overlay);
        if (!config) continue;
        for (const auto& p : config->parameters)
            texts[kelvo::draft_key(overlay.id, p.key)] = ::kelvo::overlay_dsl::parameter_value_text(p.value);
    }
}

}  // namespace corvanta::app::handlers
