/*
 * Describes how the particle system structs map to JSON, one table per struct or variant. The
 * record_spec and tagged_spec overloads are told apart by an unnamed pointer parameter that is
 * never read, so a null pointer of the right type is enough to select one. Each table is a
 * function-local static, built on the first call and returned by reference, so it stays valid for
 * later callers. The tables nest through the member types: a system holds events and emitters, an
 * emitter holds its spawn settings, renderer and modules. Renaming a key string changes the
 * document format, while renaming a struct member does not.
 */
#include "kelvo/overlay_dsl/vfx.h"

namespace kelvo::overlay_dsl {

using json::field;
using json::TaggedCodec;
using enum json::Missing;

namespace {

// Shared by ribbons and trails, whose members and keys are the same, so a key added here reaches
// both. Only the record name differs between the two. Both decay_seconds and its older name have a
// field of their own and fill separate members; neither is folded into the other here, which lets
// validation notice a document that sets both.
template <typename S>
json::RecordSpec<S> strip_spec(std::string_view name) {
    return json::RecordSpec<S>{name,
                               {
                                   field<&S::material>("material", defaulted),
                                   field<&S::width>("width", defaulted),
                                   field<&S::color>("color", defaulted),
                                   field<&S::opacity>("opacity", defaulted),
                                   field<&S::decay_seconds>("decay_seconds", defaulted),
                                   field<&S::lifetime_seconds>("lifetime_seconds", defaulted),
                               },
                               kRecord};
}

}  // namespace

// Every key is defaulted, matching the struct, where each member is an optional. A sprite with no
// settings at all is therefore a complete record.
const json::RecordSpec<SpriteRenderer>& record_spec(const SpriteRenderer*) {
    static const json::RecordSpec<SpriteRenderer> spec{"variant VfxRenderer::Sprite",
                                                       {
                                                           field<&SpriteRenderer::material>("material", defaulted),
                                                           field<&SpriteRenderer::size>("size", defaulted),
                                                           field<&SpriteRenderer::color>("color", defaulted),
                                                       },
                                                       kRecord};
    return spec;
}

// Instantiates the shared strip table for the ribbon type. The static lives in this function, so
// ribbon and trail keep separate tables with their own names.
const json::RecordSpec<RibbonRenderer>& record_spec(const RibbonRenderer*) {
    static const auto spec = strip_spec<RibbonRenderer>("variant VfxRenderer::Ribbon");
    return spec;
}

// Differs from the ribbon overload in type and record name only; a change to the keys belongs in
// strip_spec.
const json::RecordSpec<TrailRenderer>& record_spec(const TrailRenderer*) {
    static const auto spec = strip_spec<TrailRenderer>("variant VfxRenderer::Trail");
    return spec;
}

// The asset is the one renderer key without the defaulted marker: it is a plain string in the
// struct, with no value that could stand in for a model. The other keys are optionals.
const json::RecordSpec<MeshRenderer>& record_spec(const MeshRenderer*) {
    static const json::RecordSpec<MeshRenderer> spec{"variant VfxRenderer::Mesh",
                                                     {
                                                         field<&MeshRenderer::asset>("asset"),
                                                         field<&MeshRenderer::material>("material", defaulted),
                                                         field<&MeshRenderer::scale>("scale", defaulted),
                                                         field<&MeshRenderer::color>("color", defaulted),
                                                     },
                                                     kRecord};
    return spec;
}

const json::TaggedSpec& tagged_spec(const VfxRenderer*) {
    // The names stand in the same order as the alternatives of the VfxRenderer variant: index 0 is
    // "sprite" and index 3 is "mesh". Keep both lists in step when a renderer is added. The array
    // is static like the spec, so it outlives any view the spec keeps of it.
    static constexpr std::string_view names[] = {"sprite", "ribbon", "trail", "mesh"};
    // The second argument is the key that carries the alternative's name, so a mesh renderer is
    // marked with "type" set to "mesh".
    static const json::TaggedSpec spec{"VfxRenderer", "type", names};
    return spec;
}

// All three keys are defaulted, so an empty spawn record stands for continuous mode with neither
// rate nor burst count set.
const json::RecordSpec<VfxSpawn>& record_spec(const VfxSpawn*) {
    static const json::RecordSpec<VfxSpawn> spec{"VfxSpawn",
                                                 {
                                                     field<&VfxSpawn::mode>("mode", defaulted),
                                                     field<&VfxSpawn::rate>("rate", defaulted),
                                                     field<&VfxSpawn::burst_count>("burst_count", defaulted),
                                                 },
                                                 kRecord};
    return spec;
}

// The id, phase and kind identify a module and carry no defaulted marker. The struct does give
// phase an initial value, but that only keeps a fresh object well defined and does not make the
// key optional.
const json::RecordSpec<VfxModule>& record_spec(const VfxModule*) {
    static const json::RecordSpec<VfxModule> spec{"VfxModule",
                                                  {
                                                      field<&VfxModule::id>("id"),
                                                      field<&VfxModule::phase>("phase"),
                                                      field<&VfxModule::kind>("kind"),
                                                      field<&VfxModule::enabled>("enabled", defaulted),
                                                      field<&VfxModule::inputs>("inputs", defaulted),
                                                  },
                                                  kRecord};
    return spec;
}

// Only the id lacks the defaulted marker. Most members find their codec from their type, but the
// renderer names one explicitly: its member is an optional around a variant, so a tagged codec for
// the variant is wrapped in an optional codec. Dropping the wrapper would no longer match the
// member's type.
const json::RecordSpec<VfxEmitter>& record_spec(const VfxEmitter*) {
    static const json::RecordSpec<VfxEmitter> spec{
        "VfxEmitter",
        {
            field<&VfxEmitter::id>("id"),
            field<&VfxEmitter::name>("name", defaulted),
            field<&VfxEmitter::enabled>("enabled", defaulted),
            field<&VfxEmitter::seed>("seed", defaulted),
            field<&VfxEmitter::simulation_space>("simulation_space", defaulted),
            field<&VfxEmitter::spawn>("spawn", defaulted),
            field<&VfxEmitter::max_particles>("max_particles", defaulted),
            field<&VfxEmitter::renderer, json::OptionalCodec<TaggedCodec<VfxRenderer>, VfxRenderer>>("renderer", defaulted),
            field<&VfxEmitter::modules>("modules", defaulted),
        },
        kRecord};
    return spec;
}

// The event sources from here on each have a small table of their own, and the type name that
// tells them apart is not among their keys; it comes from the tagged spec of VfxEventSource.
const json::RecordSpec<ManualSource>& record_spec(const ManualSource*) {
    static const json::RecordSpec<ManualSource> spec{
        "variant VfxEventSource::Manual", {field<&ManualSource::event>("event")}, kRecord};
    return spec;
}

// The marker is stored as a bare id. Which timeline it belongs to is not part of this record but
// follows from the timeline of the enclosing system.
const json::RecordSpec<TimelineMarkerSource>& record_spec(const TimelineMarkerSource*) {
    static const json::RecordSpec<TimelineMarkerSource> spec{
        "variant VfxEventSource::TimelineMarker", {field<&TimelineMarkerSource::marker>("marker")}, kRecord};
    return spec;
}

// The moment is an enum and is written as text through its enum table, unlike the marker above,
// which is free text.
const json::RecordSpec<TimelineMomentSource>& record_spec(const TimelineMomentSource*) {
    static const json::RecordSpec<TimelineMomentSource> spec{
        "variant VfxEventSource::TimelineMoment", {field<&TimelineMomentSource::moment>("moment")}, kRecord};
    return spec;
}

const json::RecordSpec<TelemetryThresholdSource>& record_spec(const TelemetryThresholdSource*) {
    static const json::RecordSpec<TelemetryThresholdSource> spec{
        "variant VfxEventSource::TelemetryThreshold",
        {
            field<&TelemetryThresholdSource::input>("input"),
            field<&TelemetryThresholdSource::threshold>("threshold"),
            field<&TelemetryThresholdSource::direction>("direction", defaulted),
        },
        kRecord};
    return spec;
}

const json::TaggedSpec& tagged_spec(const VfxEventSource*) {
    // Same order as the alternatives of VfxEventSource, so index 1, "timeline_marker", belongs to
    // TimelineMarkerSource.
    static constexpr std::string_view names[] = {"manual", "timeline_marker", "timeline_moment", "telemetry_threshold"};
    static const json::TaggedSpec spec{"VfxEventSource", "type", names};
    return spec;
}

// The count is an optional input, so a document can tell a burst without a count from one whose
// count is zero.
const json::RecordSpec<SpawnBurstAction>& record_spec(const SpawnBurstAction*) {
    static const json::RecordSpec<SpawnBurstAction> spec{"variant VfxEventAction::SpawnBurst",
                                                         {
                                                             field<&SpawnBurstAction::emitter>("emitter"),
                                                             field<&SpawnBurstAction::count>("count", defaulted),
                                                         },
                                                         kRecord};
    return spec;
}

// Here enabled has no defaulted marker, unlike the key of the same name on emitters and modules:
// the action exists to set this flag, so the document has to say which way.
const json::RecordSpec<EnableEmitterAction>& record_spec(const EnableEmitterAction*) {
    static const json::RecordSpec<EnableEmitterAction> spec{"variant VfxEventAction::EnableEmitter",
                                                            {
                                                                field<&EnableEmitterAction::emitter>("emitter"),
                                                                field<&EnableEmitterAction::enabled>("enabled"),
                                                            },
                                                            kRecord};
    return spec;
}

// The value is a full input, so it can be a literal or a binding, just like a renderer's or
// module's inputs.
const json::RecordSpec<SetParameterAction>& record_spec(const SetParameterAction*) {
    static const json::RecordSpec<SetParameterAction> spec{"variant VfxEventAction::SetParameter",
                                                           {
                                                               field<&SetParameterAction::parameter>("parameter"),
                                                               field<&SetParameterAction::value>("value"),
                                                           },
                                                           kRecord};
    return spec;
}

const json::TaggedSpec& tagged_spec(const VfxEventAction*) {
    // Same order as the alternatives of VfxEventAction; a new action needs an entry here, an
    // alternative in the variant and a table of its own.
    static constexpr std::string_view names[] = {"spawn_burst", "enable_emitter", "set_parameter"};
    static const json::TaggedSpec spec{"VfxEventAction", "type", names};
    return spec;
}

// Source and action are variants, so both name the tagged codec explicitly. Neither is defaulted,
// although a default-constructed event would hold the first alternative of each.
const json::RecordSpec<VfxEvent>& record_spec(const VfxEvent*) {
    static const json::RecordSpec<VfxEvent> spec{"VfxEvent",
                                                 {
                                                     field<&VfxEvent::id>("id"),
                                                     field<&VfxEvent::source, TaggedCodec<VfxEventSource>>("source"),
                                                     field<&VfxEvent::action, TaggedCodec<VfxEventAction>>("action"),
                                                 },
                                                 kRecord};
    return spec;
}

// The outermost table of this set. Only the id is not defaulted, so a system may have empty lists
// of parameters, events and emitters. Duration and seed are optionals in the struct, which keeps
// "not given" distinct from zero.
const json::RecordSpec<VfxSystem>& record_spec(const VfxSystem*) {
    static const json::RecordSpec<VfxSystem> spec{"VfxSystem",
                                                  {
                                                      field<&VfxSystem::id>("id"),
                                                      field<&VfxSystem::name>("name", defaulted),
                                                      field<&VfxSystem::timeline>("timeline", defaulted),
                                                      field<&VfxSystem::duration_seconds>("duration_seconds", defaulted),
                                                      field<&VfxSystem::looping>("looping", defaulted),
                                                      field<&VfxSystem::seed>("seed", defaulted),
                                                      field<&VfxSystem::parameters>("parameters", defaulted),
                                                      field<&VfxSystem::events>("events", defaulted),
                                                      field<&VfxSystem::emitters>("emitters", defaulted),
                                                  },
                                                  kRecord};
    return spec;
}

}  // namespace kelvo::overlay_dsl
