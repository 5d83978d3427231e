#pragma once
// Checks of one particle system: its timeline and duration, the ids inside it, its parameters,
// events, emitters, renderers and modules, and the inputs they bind.
#include <map>
#include <set>
#include <string>

#include "kelvo/overlay_dsl/findings.h"
#include "kelvo/overlay_dsl/layer_checks.h"
#include "kelvo/overlay_dsl/vfx.h"

namespace kelvo::overlay_dsl {

using IdSetsByTimeline = std::map<std::string, IdSet, std::less<>>;

// A constant has only its numbers checked; a binding its source, fallback and remap.
void validate_vfx_input(const std::string& path, const VfxInput& input, const IdSet& parameter_ids, Findings& out);
// A missing emitter of the action of event path `event_path`.
void check_emitter_reference(const std::string& event_path, const std::string& emitter, const IdSet& emitter_ids, Findings& out);

struct SystemTables {
    const AssetsById& assets_by_id;
    const IdSet& asset_ids;
    const IdSet& parameter_ids;
    const IdSet& timeline_ids;
    const IdSetsByTimeline& marker_ids_by_timeline;
};
void validate_vfx_system(std::size_t index, const VfxSystem& system, const SystemTables& tables, Findings& out);

}  // namespace kelvo::overlay_dsl
