/*
 * Maps timelines and their parts to and from JSON. Most types need only a record spec, a table
 * that ties member pointers to JSON keys and marks those that may be absent. Easing is the
 * exception: its codec reads the tag first, turns the tag's index into the kind, and then uses the
 * record spec of the payload which that kind carries. The pointer argument of the spec functions
 * only selects the overload and is never dereferenced, so a typed null pointer will do.
 */
#include "kelvo/overlay_dsl/timelines.h"

namespace kelvo::overlay_dsl {

using json::field;
using enum json::Missing;

namespace {

// Built on the first call and shared afterwards. The names come from the table that write also
// uses, so both directions agree on the spelling.
const json::TaggedSpec& easing_spec() {
    static const json::TaggedSpec spec{"Easing", "type", kEasingKindTexts};
    return spec;
}

}  // namespace

// Fills a local easing and assigns it to out only at the end, so a failed read leaves out as it
// was.
bool EasingCodec::read_tree(json::TreeReader& t, const json::Value& v, Easing& out) {
    std::size_t index = 0;
    json::Payload p;
    if (!json::read_tagged(t, v, easing_spec(), index, p)) return false;
    Easing e;
    // The cast relies on the name table and the enum having the same order: "cubic_bezier" has
    // index 15, which is EasingKind::CubicBezier. An entry added to just one of them shifts the
    // kinds after it.
    e.kind = static_cast<EasingKind>(index);
    switch (e.kind) {
        case EasingKind::CubicBezier:
            // Only the payload of the chosen kind is read; the other one keeps its default value.
            if (!json::read_payload(t, p, record_spec(static_cast<const CubicBezier*>(nullptr)), e.bezier)) return false;
            break;
        case EasingKind::Transition:
            if (!json::read_payload(t, p, record_spec(static_cast<const TransitionRef*>(nullptr)), e.transition)) return false;
            break;
        default:
            // A plain curve ignores further map entries and takes no list element.
            if (p.is_list && !p.elements.empty()) return t.fail_length(p.elements.size(), json::detail::in_sequence(0));
            break;
    }
    out = std::move(e);
    return true;
}

// Writes the tag and then the fields of the active payload into the same object, so a plain curve
// becomes {"type":"linear"}. A payload that the kind doesn't use is dropped.
void EasingCodec::write(json::Writer& w, const Easing& v) {
    w.begin_object();
    w.key("type");
    // The kind indexes the table directly, so it must be one of the declared enumerators.
    w.string(kEasingKindTexts[static_cast<std::size_t>(v.kind)]);
    if (v.kind == EasingKind::CubicBezier)
        json::write_record_fields(w, record_spec(&v.bezier), v.bezier);
    else if (v.kind == EasingKind::Transition)
        json::write_record_fields(w, record_spec(&v.transition), v.transition);
    w.end_object();
}

// The codec reads and writes the four numbers through this one table. No range is tested here;
// validate_easing does that later.
const json::RecordSpec<CubicBezier>& record_spec(const CubicBezier*) {
    static const json::RecordSpec<CubicBezier> spec{"variant Easing::CubicBezier",
                                                    {
                                                        field<&CubicBezier::x1>("x1"),
                                                        field<&CubicBezier::y1>("y1"),
                                                        field<&CubicBezier::x2>("x2"),
                                                        field<&CubicBezier::y2>("y2"),
                                                    },
                                                    kRecord};
    return spec;
}

const json::RecordSpec<TransitionRef>& record_spec(const TransitionRef*) {
    static const json::RecordSpec<TransitionRef> spec{
        "variant Easing::Transition", {field<&TransitionRef::transition>("transition")}, kRecord};
    return spec;
}

// Only the easing may be left out, and a default easing is linear. The target is plain text at
// this stage; its grammar and the clip it belongs to are looked at during validation.
const json::RecordSpec<Keyframe>& record_spec(const Keyframe*) {
    static const json::RecordSpec<Keyframe> spec{"Keyframe",
                                                 {
                                                     field<&Keyframe::time_seconds>("time_seconds"),
                                                     field<&Keyframe::target>("target"),
                                                     field<&Keyframe::value>("value"),
                                                     field<&Keyframe::easing>("easing", defaulted),
                                                 },
                                                 kRecord};
    return spec;
}

const json::RecordSpec<LayerTarget>& record_spec(const LayerTarget*) {
    static const json::RecordSpec<LayerTarget> spec{
        "variant TimelineTarget::Layer", {field<&LayerTarget::layer>("layer")}, kRecord};
    return spec;
}

const json::RecordSpec<SystemTarget>& record_spec(const SystemTarget*) {
    static const json::RecordSpec<SystemTarget> spec{
        "variant TimelineTarget::System", {field<&SystemTarget::system>("system")}, kRecord};
    return spec;
}

const json::RecordSpec<ParameterTarget>& record_spec(const ParameterTarget*) {
    static const json::RecordSpec<ParameterTarget> spec{
        "variant TimelineTarget::Parameter", {field<&ParameterTarget::parameter>("parameter")}, kRecord};
    return spec;
}

// The names stand in the order of the variant's alternatives, layer, system, parameter, and have
// to be kept so when one is added. They are static because the static spec may go on referring to
// them.
const json::TaggedSpec& tagged_spec(const TimelineTarget*) {
    static constexpr std::string_view names[] = {"layer", "system", "parameter"};
    static const json::TaggedSpec spec{"TimelineTarget", "target_type", names};
    return spec;
}

// The target has no object of its own. Its tag and its id sit beside the clip's keys, as in
// "target_type":"layer","layer":"title", which is why validation reports a bad target under the
// clip's path plus ".layer".
const json::RecordSpec<TimelineClip>& record_spec(const TimelineClip*) {
    static const json::RecordSpec<TimelineClip> spec{
        "TimelineClip",
        {
            field<&TimelineClip::id>("id"),
            json::merged_field<&TimelineClip::target, json::TaggedCodec<TimelineTarget>>("target_type"),
            field<&TimelineClip::start_seconds>("start_seconds"),
            field<&TimelineClip::duration_seconds>("duration_seconds"),
            field<&TimelineClip::track>("track", defaulted),
            field<&TimelineClip::keyframes>("keyframes", defaulted),
        },
        kMapRecord};
    return spec;
}

// Label and moment are both optional and independent, so a marker may carry either, both or
// neither.
const json::RecordSpec<TimelineMarker>& record_spec(const TimelineMarker*) {
    static const json::RecordSpec<TimelineMarker> spec{"TimelineMarker",
                                                       {
                                                           field<&TimelineMarker::id>("id"),
                                                           field<&TimelineMarker::time_seconds>("time_seconds"),
                                                           field<&TimelineMarker::label>("label", defaulted),
                                                           field<&TimelineMarker::moment>("moment", defaulted),
                                                       },
                                                       kRecord};
    return spec;
}

// Clips and markers may be absent, which gives empty lists; id and duration_seconds are not marked
// so.
const json::RecordSpec<OverlayTimeline>& record_spec(const OverlayTimeline*) {
    static const json::RecordSpec<OverlayTimeline> spec{"OverlayTimeline",
                                                        {
                                                            field<&OverlayTimeline::id>("id"),
                                                            field<&OverlayTimeline::name>("name", defaulted),
                                                            field<&OverlayTimeline::duration_seconds>("duration_seconds"),
                                                            field<&OverlayTimeline::fps>("fps", defaulted),
                                                            field<&OverlayTimeline::clips>("clips", defaulted),
                                                            field<&OverlayTimeline::markers>("markers", defaulted),
                                                        },
                                                        kRecord};
    return spec;
}

}  // namespace kelvo::overlay_dsl
