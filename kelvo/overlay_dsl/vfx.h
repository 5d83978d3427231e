/*
 * Holds plain value types that own all their parts, so copying a system copies everything below
 * it. Links between parts are made by id strings rather than pointers: an event names its emitter,
 * marker or parameter, and nothing here guarantees that the target exists; validate_vfx_system
 * checks most of those links. Each enum has a text array and an enum_table overload, and each
 * struct and variant has a spec function that ties it to its JSON form. Equality is member by
 * member throughout, so the order of events, emitters and modules counts.
 */
#pragma once
// Particle systems: their events (a source joined to an action), emitters with spawn settings,
// renderers and modules.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kelvo/overlay_dsl/parameters.h"
#include "kelvo/overlay_dsl/timelines.h"
#include "kelvo/overlay_dsl/vfx_input.h"

namespace kelvo::overlay_dsl {

// ---- renderers --------------------------------------------------------------------------------

struct SpriteRenderer {
    std::optional<std::string> material;
    // An unset input differs from one holding a zero or empty value, and equality keeps the two
    // apart.
    std::optional<VfxInput> size;
    std::optional<VfxInput> color;
    bool operator==(const SpriteRenderer&) const = default;
};
// Ribbons and trails have the same keys; only their name differs.
template <int Which>
struct StripRenderer {
    std::optional<std::string> material;
    std::optional<VfxInput> width;
    std::optional<VfxInput> color;
    std::optional<VfxInput> opacity;
    // Set at most one of this and lifetime_seconds; validation reports a strip that has both, even
    // when they are equal.
    std::optional<VfxInput> decay_seconds;
    std::optional<VfxInput> lifetime_seconds;  // older name of decay_seconds
    bool operator==(const StripRenderer&) const = default;
};
using RibbonRenderer = StripRenderer<0>;
using TrailRenderer = StripRenderer<1>;
struct MeshRenderer {
    // Refers to an asset by id; validation looks it up as a glTF asset.
    std::string asset;
    std::optional<std::string> material;
    std::optional<VfxInput> scale;
    std::optional<VfxInput> color;
    bool operator==(const MeshRenderer&) const = default;
};
using VfxRenderer = std::variant<SpriteRenderer, RibbonRenderer, TrailRenderer, MeshRenderer>;

// ---- emitters -----------------------------------------------------------------------------------

enum class VfxSimulationSpace : std::uint8_t { Layer, Screen, World };
// The texts follow the order of the enumerators, so World, with value 2, is "world". Inserting an
// enumerator without its text at the same place would shift every later name.
inline constexpr std::string_view kVfxSimulationSpaceTexts[] = {"layer", "screen", "world"};
// The argument only selects the overload for its enum type; its value is not read.
constexpr json::EnumTable<VfxSimulationSpace> enum_table(VfxSimulationSpace) {
    return {"VfxSimulationSpace", kVfxSimulationSpaceTexts};
}

// Continuous comes first and is also the starting mode of VfxSpawn.
enum class VfxSpawnMode : std::uint8_t { Continuous, Burst, Manual };
inline constexpr std::string_view kVfxSpawnModeTexts[] = {"continuous", "burst", "manual"};
constexpr json::EnumTable<VfxSpawnMode> enum_table(VfxSpawnMode) { return {"VfxSpawnMode", kVfxSpawnModeTexts}; }

enum class VfxModulePhase : std::uint8_t {
    SystemSpawn,
    SystemUpdate,
    EmitterSpawn,
    EmitterUpdate,
    ParticleSpawn,
    ParticleUpdate,
    Render
};
// Indexed by phase: EmitterUpdate has value 3 and the text "emitter_update".
inline constexpr std::string_view kVfxModulePhaseTexts[] = {
    "system_spawn", "system_update", "emitter_spawn", "emitter_update", "particle_spawn", "particle_update", "render"};
constexpr json::EnumTable<VfxModulePhase> enum_table(VfxModulePhase) { return {"VfxModulePhase", kVfxModulePhaseTexts}; }

// Rate and burst count are kept independently of the mode, so switching the mode does not lose the
// other setting.
struct VfxSpawn {
    VfxSpawnMode mode = VfxSpawnMode::Continuous;
    std::optional<VfxInput> rate;
    std::optional<VfxInput> burst_count;
    bool operator==(const VfxSpawn&) const = default;
};

struct VfxModule {
    std::string id;
    VfxModulePhase phase = VfxModulePhase::SystemSpawn;
    std::string kind;
    bool enabled = true;
    // An ordered map, so findings about inputs come out in the same order on every run. A name
    // ending in "_parameter" has a special meaning: a literal text under it is taken as a
    // parameter id and must exist.
    std::map<std::string, VfxInput> inputs;
    bool operator==(const VfxModule&) const = default;
};

struct VfxEmitter {
    std::string id;
    std::optional<std::string> name;
    bool enabled = true;
    std::optional<std::uint64_t> seed;
    VfxSimulationSpace simulation_space = VfxSimulationSpace::Layer;
    VfxSpawn spawn;
    // Unset means no limit was given; zero is rejected by validation.
    std::optional<std::uint32_t> max_particles;
    // Unset means no renderer, which is distinct from a sprite renderer with nothing set.
    std::optional<VfxRenderer> renderer;
    std::vector<VfxModule> modules;
    bool operator==(const VfxEmitter&) const = default;
};

// ---- events -------------------------------------------------------------------------------------

enum class VfxThresholdDirection : std::uint8_t { Rising, Falling, Either };
// Rising is value 0 and pairs with the first text; the order must match the enumerators.
inline constexpr std::string_view kVfxThresholdDirectionTexts[] = {"rising", "falling", "either"};
constexpr json::EnumTable<VfxThresholdDirection> enum_table(VfxThresholdDirection) {
    return {"VfxThresholdDirection", kVfxThresholdDirectionTexts};
}

struct ManualSource {
    std::string event;
    bool operator==(const ManualSource&) const = default;
};
struct TimelineMarkerSource {
    // An id within the timeline named by the enclosing system, so this source needs that system to
    // have a timeline.
    std::string marker;
    bool operator==(const TimelineMarkerSource&) const = default;
};
struct TimelineMomentSource {
    VfxTimelineMoment moment = VfxTimelineMoment::SegmentStart;
    bool operator==(const TimelineMomentSource&) const = default;
};
struct TelemetryThresholdSource {
    VfxInput input;
    // Must be finite. A NaN here would also make the source unequal to itself, and so every event
    // and system that holds it.
    double threshold = 0.0;
    VfxThresholdDirection direction = VfxThresholdDirection::Rising;
    bool operator==(const TelemetryThresholdSource&) const = default;
};
using VfxEventSource = std::variant<ManualSource, TimelineMarkerSource, TimelineMomentSource, TelemetryThresholdSource>;

struct SpawnBurstAction {
    // An id from the emitters of the same system; emitters of other systems are not found.
    std::string emitter;
    std::optional<VfxInput> count;
    bool operator==(const SpawnBurstAction&) const = default;
};
struct EnableEmitterAction {
    std::string emitter;
    bool enabled = false;
    bool operator==(const EnableEmitterAction&) const = default;
};
struct SetParameterAction {
    // May name a parameter of the document or one of the same system.
    std::string parameter;
    VfxInput value;
    bool operator==(const SetParameterAction&) const = default;
};
using VfxEventAction = std::variant<SpawnBurstAction, EnableEmitterAction, SetParameterAction>;

// A default-constructed event holds the first alternative of each variant, a manual source and a
// spawn burst with empty names, which does not validate until they are filled in.
struct VfxEvent {
    std::string id;
    VfxEventSource source;
    VfxEventAction action;
    bool operator==(const VfxEvent&) const = default;
};

struct VfxSystem {
    std::string id;
    std::optional<std::string> name;
    std::optional<std::string> timeline;
    // When set, it must be finite and above zero.
    std::optional<double> duration_seconds;
    bool looping = false;
    std::optional<std::uint64_t> seed;
    // Local to this system: its inputs and events can refer to these as well as to the document's
    // parameters.
    std::vector<OverlayParameter> parameters;
    std::vector<VfxEvent> events;
    std::vector<VfxEmitter> emitters;
    bool operator==(const VfxSystem&) const = default;
};

const json::RecordSpec<SpriteRenderer>& record_spec(const SpriteRenderer*);
// Ribbon and trail differ only in the template argument, which no member uses. It makes them
// distinct types, and without that these two overloads would collide and the variant could not be
// visited by type.
const json::RecordSpec<RibbonRenderer>& record_spec(const RibbonRenderer*);
const json::RecordSpec<TrailRenderer>& record_spec(const TrailRenderer*);
const json::RecordSpec<MeshRenderer>& record_spec(const MeshRenderer*);
const json::TaggedSpec& tagged_spec(const VfxRenderer*);
const json::RecordSpec<VfxSpawn>& record_spec(const VfxSpawn*);
const json::RecordSpec<VfxModule>& record_spec(const VfxModule*);
const json::RecordSpec<VfxEmitter>& record_spec(const VfxEmitter*);
const json::RecordSpec<ManualSource>& record_spec(const ManualSource*);
const json::RecordSpec<TimelineMarkerSource>& record_spec(const TimelineMarkerSource*);
const json::RecordSpec<TimelineMomentSource>& record_spec(const TimelineMomentSource*);
const json::RecordSpec<TelemetryThresholdSource>& record_spec(const TelemetryThresholdSource*);
const json::TaggedSpec& tagged_spec(const VfxEventSource*);
const json::RecordSpec<SpawnBurstAction>& record_spec(const SpawnBurstAction*);
const json::RecordSpec<EnableEmitterAction>& record_spec(const EnableEmitterAction*);
const json::RecordSpec<SetParameterAction>& record_spec(const SetParameterAction*);
const json::TaggedSpec& tagged_spec(const VfxEventAction*);
const json::RecordSpec<VfxEvent>& record_spec(const VfxEvent*);
const json::RecordSpec<VfxSystem>& record_spec(const VfxSystem*);

}  // namespace kelvo::overlay_dsl
