// The Kelvo overlays of a freshly applied project: each configuration is built again, so what the
// inspector and the preview show comes from the project's documents and not the previous one's.
#include "app/handlers/derived_profiles.h"
#include "app/kelvo/runtime_config.h"
#include "app/project_io/handler_calls.h"
#include "app/state/kelvo_state.h"
#include "core/log.h"

namespace corvanta::app::handlers {

namespace {
constexpr std::string_view kTarget = "corvanta::app::handlers::kelvo";
}

void rebuild_kelvo_overlays(AppState& state) {
    state.kelvo.parameter_drafts.clear();
    std::size_t built = 0;
    for (const auto& overlay : state.document.kelvo_overlays.items) {
        const auto config = kelvo::build_runtime_config(overlay);
        if (config) {
            ++built;
            continue;
        }
        // The overlay stays in the project (a save writes it back); it just has nothing to run.
        const auto& findings = config.error().findings;
        log::event(log::Level::Warn, kTarget, "Kelvo overlay configuration does not build; kept in the project",
                   {{"overlay", overlay.id},
                    {"findings", findings.size()},
                    {"first", findings.empty() ? std::string() : findings.front().path + ": " + findings.front().message}});
    }
    refresh_kelvo_parameter_values(state.kelvo, state.document);
    state.overlay_canvas.invalidate();
    log::event(log::Level::Info, kTarget, "Kelvo overlays rebuilt",
               {{"overlays", state.document.kelvo_overlays.items.size()}, {"built", built}});
}

}  // namespace corvanta::app::handlers
