#pragma once
// What a keyframe's target may name, by the kind of its clip's target, and the value shape each
// accepted path takes. Only appends findings.
#include <map>
#include <string>
#include <string_view>

#include "kelvo/overlay_dsl/findings.h"
#include "kelvo/overlay_dsl/layers.h"
#include "kelvo/overlay_dsl/timelines.h"
#include "kelvo/overlay_dsl/vfx.h"

namespace kelvo::overlay_dsl {

// Id to record; a later record with the same id replaces an earlier one.
struct ClipTargetTables {
    std::map<std::string, const OverlayLayer*, std::less<>> layers;
    std::map<std::string, const VfxSystem*, std::less<>> systems;
    std::map<std::string, const OverlayParameter*, std::less<>> parameters;
};

void check_keyframe_number(const std::string& keyframe_path, std::string_view target, const ParameterValue& value, Findings& out);
void check_keyframe_vector(const std::string& keyframe_path, std::string_view target, const ParameterValue& value, std::size_t n,
                           Findings& out);
void check_keyframe_parameter_value(const std::string& keyframe_path, std::string_view target, const OverlayParameter& parameter,
                                    const ParameterValue& value, Findings& out);

// The grammar of one keyframe's target on the clip's target. A target missing from the tables
// (already reported for the clip) gets no grammar check.
void check_keyframe_target(const std::string& keyframe_path, const TimelineTarget& clip_target, const Keyframe& keyframe,
                           const ClipTargetTables& tables, Findings& out);

}  // namespace kelvo::overlay_dsl
