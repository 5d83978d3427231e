/*
 * Declares the value types that the JSON layer fills and validation then inspects. A timeline owns
 * its clips and markers, and a clip owns its keyframes, while layers, systems, parameters and
 * transition presets are referred to by id only. Nothing here enforces that such an id exists or
 * that a time is in range; validate_document reports both. The spec functions and the codec at the
 * end connect the types to the generic JSON code.
 */
#pragma once
// Timelines with their clips, keyframes and markers, and the easing curves of keyframes and
// transition presets.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kelvo/overlay_dsl/parameter_value.h"
#include "kelvo/overlay_dsl/schema.h"

namespace kelvo::overlay_dsl {

// ---- easing ---------------------------------------------------------------------------------

enum class EasingKind : std::uint8_t {
    Linear,
    Ease,
    EaseIn,
    EaseOut,
    EaseInOut,
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    Smoothstep,
    Smootherstep,
    StepStart,
    StepEnd,
    CubicBezier,
    Transition
};
// One text per enumerator, in the same order, because the codec converts by index in both
// directions.
inline constexpr std::string_view kEasingKindTexts[] = {
    "linear",           "ease",          "ease_in",        "ease_out",          "ease_in_out", "ease_in_quad", "ease_out_quad",
    "ease_in_out_quad", "ease_in_cubic", "ease_out_cubic", "ease_in_out_cubic", "smoothstep",  "smootherstep", "step_start",
    "step_end",         "cubic_bezier",  "transition"};

struct CubicBezier {
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    bool operator==(const CubicBezier&) const = default;
};
struct TransitionRef {
    std::string transition;  // id of a transition preset of the document
    bool operator==(const TransitionRef&) const = default;
};

// A timing curve: a plain name, or a cubic Bézier, or a reference to a transition preset.
struct Easing {
    // Selects which payload counts. Equality still compares both payloads, so two linear easings
    // with different bezier values are unequal.
    EasingKind kind = EasingKind::Linear;
    CubicBezier bezier;        // CubicBezier only
    TransitionRef transition;  // Transition only
    // Accepts any four numbers; the x range of 0 to 1 is checked by validate_easing.
    static Easing cubic_bezier(float x1, float y1, float x2, float y2) {
        return Easing{EasingKind::CubicBezier, {x1, y1, x2, y2}, {}};
    }
    bool operator==(const Easing&) const = default;
};

struct EasingCodec {
    // Only read_tree produces an easing; this overload just reports the message as an error.
    static bool read(json::Reader& r, Easing&) { return r.fail_here("an easing is read from a value tree only"); }
    static bool read_tree(json::TreeReader& t, const json::Value& v, Easing& out);
    static void write(json::Writer& w, const Easing& v);
};

// ---- timelines ------------------------------------------------------------------------------

enum class VfxTimelineMoment : std::uint8_t {
    SegmentStart,
    SegmentFinish,
    Pr,
    PowerSpike,
    Sprint,
    Climb,
    Finish,
    Threshold,
    WbalThreshold
};
// Parallel to the enumerators: index 3 is "power_spike" for PowerSpike. Insert in both places at
// the same position.
inline constexpr std::string_view kVfxTimelineMomentTexts[] = {
    "segment_start", "segment_finish", "pr", "power_spike", "sprint", "climb", "finish", "threshold", "wbal_threshold"};
constexpr json::EnumTable<VfxTimelineMoment> enum_table(VfxTimelineMoment) {
    return {"VfxTimelineMoment", kVfxTimelineMomentTexts};
}

struct Keyframe {
    // Counted from the start of the clip, not of the timeline: in a clip that starts at 10 and
    // lasts 4, valid times run from 0 to 4.
    double time_seconds = 0.0;
    std::string target;
    ParameterValue value;
    Easing easing;
    bool operator==(const Keyframe&) const = default;
};

struct LayerTarget {
    std::string layer;
    bool operator==(const LayerTarget&) const = default;
};
struct SystemTarget {
    std::string system;
    bool operator==(const SystemTarget&) const = default;
};
struct ParameterTarget {
    std::string parameter;
    bool operator==(const ParameterTarget&) const = default;
};
// What a clip drives; merged into the clip (tag `target_type`).
using TimelineTarget = std::variant<LayerTarget, SystemTarget, ParameterTarget>;

struct TimelineClip {
    std::string id;
    // A default-constructed clip holds a LayerTarget with an empty id, the first alternative.
    TimelineTarget target;
    // Counted from the start of the timeline; start plus duration may reach the timeline's
    // duration but not pass it.
    double start_seconds = 0.0;
    double duration_seconds = 0.0;
    std::uint32_t track = 0;
    std::vector<Keyframe> keyframes;
    bool operator==(const TimelineClip&) const = default;
};

struct TimelineMarker {
    std::string id;
    double time_seconds = 0.0;
    std::optional<std::string> label;
    std::optional<VfxTimelineMoment> moment;
    bool operator==(const TimelineMarker&) const = default;
};

struct OverlayTimeline {
    std::string id;
    std::optional<std::string> name;
    double duration_seconds = 0.0;
    // This default passes validation, whereas the default duration of 0 does not, so code that
    // builds a timeline must set the duration.
    float fps = 60.0f;
    std::vector<TimelineClip> clips;
    std::vector<TimelineMarker> markers;
    bool operator==(const OverlayTimeline&) const = default;
};

// These overloads live in the namespace of their argument types, where argument-dependent lookup
// can find them from the JSON namespace. For the variant target, the namespace comes from its
// template arguments.
const json::RecordSpec<CubicBezier>& record_spec(const CubicBezier*);
const json::RecordSpec<TransitionRef>& record_spec(const TransitionRef*);
const json::RecordSpec<Keyframe>& record_spec(const Keyframe*);
const json::RecordSpec<LayerTarget>& record_spec(const LayerTarget*);
const json::RecordSpec<SystemTarget>& record_spec(const SystemTarget*);
const json::RecordSpec<ParameterTarget>& record_spec(const ParameterTarget*);
const json::TaggedSpec& tagged_spec(const TimelineTarget*);
const json::RecordSpec<TimelineClip>& record_spec(const TimelineClip*);
const json::RecordSpec<TimelineMarker>& record_spec(const TimelineMarker*);
const json::RecordSpec<OverlayTimeline>& record_spec(const OverlayTimeline*);

}  // namespace kelvo::overlay_dsl

namespace corvanta::json {
// Has to be visible before anything instantiates the codec for Easing, so it belongs in this
// header beside the type.
template <>
struct Codec<kelvo::overlay_dsl::Easing> : kelvo::overlay_dsl::EasingCodec {};
}  // namespace corvanta::json
