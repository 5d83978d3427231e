/*
 * Walks a parsed document and returns the first key that its place in the schema doesn't allow,
 * with its path, a hint and the keys that are allowed. `check_strict_fields` starts at the root
 * and passes lists and nested objects to one checker per kind of record. Checkers share the shape
 * (value, path), so the two helpers that descend can take them as arguments after building the
 * path and making sure the value is an object. A checker tests its own keys before going deeper,
 * and an error at any depth ends the walk. Nothing is stored between calls.
 */
#include "kelvo/overlay_dsl/strict_keys.h"

#include <initializer_list>
#include <string_view>
#include <utility>

namespace kelvo::overlay_dsl {
namespace {

using corvanta::json::Value;
using Keys = std::initializer_list<std::string_view>;
// Owned, since a tag row's list must outlive the braced table it was picked from.
using KeyList = std::vector<std::string_view>;
using Result = std::optional<UnknownFieldError>;

// One row of a tagged record: the tag values it covers and the keys they allow.
struct TagRow {
    // Both members only refer to arrays made for the braced table in the call, so a row can be
    // read during that call but must not be kept.
    Keys tags;
    Keys keys;
};

// Copies the views into strings so that the error owns its list.
std::vector<std::string> to_list(const KeyList& keys) { return {keys.begin(), keys.end()}; }

// A value of the wrong shape uses the same error type as an unknown key, with `<non-object>`
// standing where the key would be.
Result expect_object(const Value& v, const std::string& path) {
    if (v.is_object()) return std::nullopt;
    return UnknownFieldError{path, "<non-object>", "replace this value with a mapping/object", {"object"}};
}

// `obj` must already be known to be an object, since `as_object` is called without a test. Keys
// are tried in the object's own order and the first stranger is reported; a missing key is no
// error here.
Result check_allowed_keys(const Value& obj, const std::string& path, const KeyList& allowed) {
    for (const auto& m : obj.as_object()) {
        bool ok = false;
        for (auto k : allowed) ok = ok || m.key == k;
        if (!ok) {
            return UnknownFieldError{path, m.key, "remove the field or rename it to one of the expected schema keys",
                                     to_list(allowed)};
        }
    }
    return std::nullopt;
}

// The keys of a tagged record: the row of the tag when it is a known string, else the union.
KeyList keys_for_tag(const Value& obj, std::string_view tag_member, std::initializer_list<TagRow> rows, Keys all) {
    // A missing tag, a tag that isn't a string and an unknown tag value all fall through to `all`.
    // A bad tag is thus not reported as such here, though the fallback list still limits the keys.
    const Value* tag = obj.find(tag_member);
    if (tag && tag->is_string()) {
        for (const auto& row : rows) {
            for (auto t : row.tags) {
                if (tag->as_string() == t) return KeyList(row.keys);
            }
        }
    }
    return KeyList(all);
}

template <typename F>
Result check_array_elements(const Value& parent, std::string_view key, const std::string& path, F&& element) {
    // A missing list, or a member that isn't an array, passes without an error; only the elements
    // of a real array are examined.
    const Value* arr = parent.find(key);
    if (!arr || !arr->is_array()) return std::nullopt;
    const std::string base = path + "." + std::string(key);
    const auto& items = arr->as_array();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // For key `clips` under `$.timelines[0]`, the second element gets the path
        // `$.timelines[0].clips[1]`.
        const std::string p = base + "[" + std::to_string(i) + "]";
        if (auto e = expect_object(items[i], p)) return e;
        // Each element is followed to its full depth before the next one, so a fault deep inside
        // element 0 is reported ahead of a non-object at element 1.
        if (auto e = element(items[i], p)) return e;
    }
    return std::nullopt;
}

// A nested object member: refused when present and not an object (null included).
template <typename F>
Result check_member_object(const Value& parent, std::string_view key, const std::string& path, F&& check) {
    const Value* v = parent.find(key);
    if (!v) return std::nullopt;
    const std::string p = path + "." + std::string(key);
    if (auto e = expect_object(*v, p)) return e;
    // `check` runs after the object test, which is why the checkers can call `check_allowed_keys`
    // straight away.
    return check(*v, p);
}

// For records whose keys don't depend on a tag. The key list comes first so that the calls in the
// lambdas below read as a schema.
Result plain_record(Keys keys, const Value& v, const std::string& path) { return check_allowed_keys(v, path, keys); }

// The fallback is just `type`, not the union: `x1` without a `cubic_bezier` type is refused, while
// an easing such as `{"type": "other"}` passes here.
Result easing(const Value& v, const std::string& path) {
    return check_allowed_keys(
        v, path,
        keys_for_tag(v, "type", {{{"cubic_bezier"}, {"type", "x1", "y1", "x2", "y2"}}, {{"transition"}, {"type", "transition"}}},
                     {"type"}));
}

// A VFX input member: only an object carrying `source` is checked; constants are the reader's.
Result vfx_input(const Value& parent, std::string_view key, const std::string& path) {
    const Value* v = parent.find(key);
    // `source` is what marks a driven input. A number, or an object without that key, ends the
    // check here without an error.
    if (!v || !v->is_object() || !v->find("source")) return std::nullopt;
    const std::string p = path + "." + std::string(key);
    // With `source` set to `telemetry`, an `expression` key is refused; with an unknown source it
    // is let through by the union.
    auto keys = keys_for_tag(*v, "source",
                             {{{"telemetry"}, {"source", "field", "fallback", "remap"}},
                              {{"parameter"}, {"source", "parameter", "fallback", "remap"}},
                              {{"expression"}, {"source", "expression", "fallback", "remap"}}},
                             {"source", "field", "parameter", "expression", "fallback", "remap"});
    if (auto e = check_allowed_keys(*v, p, keys)) return e;
    // Reached only after `remap` has passed as an allowed key; a null `remap` is refused because
    // it isn't an object.
    return check_member_object(*v, "remap", p, [](const Value& r, const std::string& rp) {
        return plain_record({"input_min", "input_max", "output_min", "output_max", "clamp"}, r, rp);
    });
}

// `family` is accepted on a font but refused on an image. On an asset whose type is missing or
// unknown, `family` and `scene` are both let through.
Result asset(const Value& v, const std::string& path) {
    return check_allowed_keys(v, path,
                              keys_for_tag(v, "type",
                                           {{{"image", "lottie", "texture"}, {"id", "name", "type", "uri"}},
                                            {{"font"}, {"id", "name", "type", "uri", "family"}},
                                            {{"gltf"}, {"id", "name", "type", "uri", "base", "scene"}}},
                                           {"id", "name", "type", "uri", "base", "family", "scene"}));
}

// Serves the document's own parameters and those of each system, so a key added here is allowed in
// both places. The value under `default` isn't looked into.
Result parameter(const Value& v, const std::string& path) {
    if (auto e = check_allowed_keys(v, path, {"id", "label", "type", "default", "description", "required", "range", "options"})) {
        return e;
    }
    if (auto e = check_member_object(v, "range", path, [](const Value& r, const std::string& p) {
            return plain_record({"min", "max", "step"}, r, p);
        })) {
        return e;
    }
    return check_array_elements(v, "options", path, [](const Value& o, const std::string& p) {
        return plain_record({"label", "value"}, o, p);
    });
}

Result transition(const Value& v, const std::string& path) {
    if (auto e = check_allowed_keys(v, path, {"id", "name", "easing"})) return e;
    return check_member_object(v, "easing", path, easing);
}

// Close to `vfx_input`, but a binding also has a `target` and takes no `remap`, so the two tables
// can't be merged.
Result binding(const Value& v, const std::string& path) {
    return check_allowed_keys(v, path,
                              keys_for_tag(v, "source",
                                           {{{"telemetry"}, {"target", "source", "field", "fallback"}},
                                            {{"parameter"}, {"target", "source", "parameter", "fallback"}},
                                            {{"expression"}, {"target", "source", "expression", "fallback"}}},
                                           {"target", "source", "field", "parameter", "expression", "fallback"}));
}

// The word `projection` is used twice: as the layer member that holds this object and as the tag
// inside it. `{"projection": "perspective", "height": 2}` is refused at `height`.
Result projection(const Value& v, const std::string& path) {
    return check_allowed_keys(v, path,
                              keys_for_tag(v, "projection",
                                           {{{"perspective"}, {"projection", "fov_degrees", "near", "far"}},
                                            {{"orthographic"}, {"projection", "height", "near", "far"}}},
                                           {"projection", "fov_degrees", "height", "near", "far"}));
}

// Spot lights and `shadow` are listed so that every light the reader accepts passes this check.
Result light(const Value& v, const std::string& path) {
    // The rows repeat the field names of the light specs in scene_records.cpp plus the `kind` tag,
    // and have to change with them. `shadow` is admitted as a key, but its contents aren't visited
    // here.
    return check_allowed_keys(
        v, path,
        keys_for_tag(
            v, "kind",
            {{{"directional"}, {"kind", "direction", "color", "intensity", "shadow"}},
             {{"spot"},
              {"kind", "direction", "color", "intensity", "range", "inner_angle_degrees", "outer_angle_degrees", "shadow"}},
             {{"point"}, {"kind", "color", "intensity", "radius"}},
             {{"rect_area"}, {"kind", "color", "intensity", "width", "height", "two_sided"}}},
            {"kind", "direction", "color", "intensity", "radius", "width", "height", "two_sided", "range", "inner_angle_degrees",
             "outer_angle_degrees", "shadow"}));
}

// A macro because initializer lists can't be joined: it pastes the shared keys into each row, and
// is undefined after its one user.
#define KV_LAYER_BASE "id", "name", "type", "parent", "visible", "transform", "timing", "blend_mode", "parameters", "bindings"

Result layer(const Value& v, const std::string& path) {
    // The fallback holds the shared keys alone, so a layer with a missing or unknown `type` is
    // refused as soon as it carries a key such as `text` or `children`. For those layers the error
    // names that key and not the type.
    auto keys = keys_for_tag(v, "type",
                             {{{"group"}, {KV_LAYER_BASE, "children"}},
                              {{"shape"}, {KV_LAYER_BASE, "shape"}},
                              {{"text"}, {KV_LAYER_BASE, "text"}},
                              {{"image", "lottie"}, {KV_LAYER_BASE, "asset"}},
                              {{"gltf_mesh"}, {KV_LAYER_BASE, "asset", "node"}},
                              {{"kelvo_recipe"}, {KV_LAYER_BASE, "recipe"}},
                              {{"vfx_system"}, {KV_LAYER_BASE, "system"}},
                              {{"camera"}, {KV_LAYER_BASE, "projection"}},
                              {{"light"}, {KV_LAYER_BASE, "light"}}},
                             {KV_LAYER_BASE});
    // Comes first because it settles which members may exist. The later `projection` and `light`
    // checks can then find something on camera and light layers only, as other layers with those
    // keys have already been refused.
    if (auto e = check_allowed_keys(v, path, keys)) return e;
    if (auto e = check_member_object(v, "transform", path, [](const Value& t, const std::string& p) {
            return plain_record({"position", "scale", "rotation_degrees", "anchor", "opacity"}, t, p);
        })) {
        return e;
    }
    if (auto e = check_member_object(v, "timing", path, [](const Value& t, const std::string& p) {
            return plain_record({"start_seconds", "duration_seconds", "stretch"}, t, p);
        })) {
        return e;
    }
    if (auto e = check_array_elements(v, "bindings", path, binding)) return e;
    if (auto e = check_member_object(v, "projection", path, projection)) return e;
    return check_member_object(v, "light", path, light);
}

#undef KV_LAYER_BASE

// Each target type allows the one key that names its target: a clip aimed at a `layer` can't also
// carry `system` or `parameter`.
Result clip(const Value& v, const std::string& path) {
    auto keys = keys_for_tag(
        v, "target_type",
        {{{"layer"}, {"id", "target_type", "layer", "start_seconds", "duration_seconds", "track", "keyframes"}},
         {{"system"}, {"id", "target_type", "system", "start_seconds", "duration_seconds", "track", "keyframes"}},
         {{"parameter"}, {"id", "target_type", "parameter", "start_seconds", "duration_seconds", "track", "keyframes"}}},
        {"id", "target_type", "layer", "system", "parameter", "start_seconds", "duration_seconds", "track", "keyframes"});
    if (auto e = check_allowed_keys(v, path, keys)) return e;
    // A keyframe's `value` may have any shape here, but its `easing` must be an object, under the
    // same rules as that of a transition.
    return check_array_elements(v, "keyframes", path, [](const Value& k, const std::string& p) -> Result {
        if (auto e = check_allowed_keys(k, p, {"time_seconds", "target", "value", "easing"})) return e;
        return check_member_object(k, "easing", p, easing);
    });
}

// Clips are checked before markers, so with a fault in both the clip's is the one returned.
Result timeline(const Value& v, const std::string& path) {
    if (auto e = check_allowed_keys(v, path, {"id", "name", "duration_seconds", "fps", "clips", "markers"})) return e;
    if (auto e = check_array_elements(v, "clips", path, clip)) return e;
    return check_array_elements(v, "markers", path, [](const Value& m, const std::string& p) {
        return plain_record({"id", "time_seconds", "label", "moment"}, m, p);
    });
}

Result event_source(const Value& v, const std::string& path) {
    auto keys = keys_for_tag(v, "type",
                             {{{"manual"}, {"type", "event"}},
                              {{"timeline_moment"}, {"type", "moment"}},
                              {{"timeline_marker"}, {"type", "marker"}},
                              {{"telemetry_threshold"}, {"type", "input", "threshold", "direction"}}},
                             {"type", "event", "marker", "moment", "input", "threshold", "direction"});
    if (auto e = check_allowed_keys(v, path, keys)) return e;
    // No test of the type is needed: a known type other than `telemetry_threshold` has been
    // refused if it carries `input`, and a missing member passes.
    return vfx_input(v, "input", path);
}

Result event_action(const Value& v, const std::string& path) {
    auto keys = keys_for_tag(v, "type",
                             {{{"spawn_burst"}, {"type", "emitter", "count"}},
                              {{"enable_emitter"}, {"type", "emitter", "enabled"}},
                              {{"set_parameter"}, {"type", "parameter", "value"}}},
                             {"type", "emitter", "count", "enabled", "parameter", "value"});
    if (auto e = check_allowed_keys(v, path, keys)) return e;
    // `count` belongs to `spawn_burst` and `value` to `set_parameter`. Both are tried for every
    // action, since the absent one is simply skipped.
    if (auto e = vfx_input(v, "count", path)) return e;
    return vfx_input(v, "value", path);
}

// `trail` and `ribbon` share one row, so both `decay_seconds` and `lifetime_seconds` are accepted
// on either.
Result renderer(const Value& v, const std::string& path) {
    auto keys = keys_for_tag(
        v, "type",
        {{{"sprite"}, {"type", "material", "size", "color"}},
         {{"mesh"}, {"type", "asset", "material", "scale", "color"}},
         {{"trail", "ribbon"}, {"type", "material", "width", "color", "opacity", "decay_seconds", "lifetime_seconds"}}},
        {"type", "asset", "material", "size", "width", "scale", "color", "opacity", "decay_seconds", "lifetime_seconds"});
    if (auto e = check_allowed_keys(v, path, keys)) return e;
    // Lists the members of all renderer types that may be driven inputs. `material` and `asset`
    // are left out, so their values aren't examined. A new input key belongs here as well as in
    // its row above.
    for (auto key : {"size", "width", "scale", "color", "opacity", "decay_seconds", "lifetime_seconds"}) {
        if (auto e = vfx_input(v, key, path)) return e;
    }
    return std::nullopt;
}

Result module(const Value& v, const std::string& path) {
    if (auto e = check_allowed_keys(v, path, {"id", "phase", "kind", "enabled", "inputs"})) return e;
    const Value* inputs = v.find("inputs");
    // Unlike `check_member_object`, this lets an `inputs` member that isn't an object pass.
    if (!inputs || !inputs->is_object()) return std::nullopt;
    const std::string base = path + ".inputs";
    // Input names are free, so they aren't compared with a list; just the keys inside each driven
    // input are. An error there has a path such as
    // `$.systems[0].emitters[1].modules[2].inputs.size`.
    for (const auto& m : inputs->as_object()) {
        if (auto e = vfx_input(*inputs, m.key, base)) return e;
    }
    return std::nullopt;
}

Result emitter(const Value& v, const std::string& path) {
    if (auto e = check_allowed_keys(
            v, path, {"id", "name", "enabled", "seed", "simulation_space", "spawn", "max_particles", "renderer", "modules"})) {
        return e;
    }
    if (auto e = check_member_object(v, "spawn", path, [](const Value& s, const std::string& p) -> Result {
            // `mode` doesn't narrow the keys: `rate` and `burst_count` are allowed together
            // whatever it says.
            if (auto e = check_allowed_keys(s, p, {"mode", "rate", "burst_count"})) return e;
            if (auto e = vfx_input(s, "rate", p)) return e;
            return vfx_input(s, "burst_count", p);
        })) {
        return e;
    }
    if (auto e = check_member_object(v, "renderer", path, renderer)) return e;
    return check_array_elements(v, "modules", path, module);
}

// Goes through parameters, events and emitters in that order, which decides the error returned
// when several parts have one.
Result system(const Value& v, const std::string& path) {
    if (auto e = check_allowed_keys(
            v, path, {"id", "name", "timeline", "duration_seconds", "looping", "seed", "parameters", "events", "emitters"})) {
        return e;
    }
    if (auto e = check_array_elements(v, "parameters", path, parameter)) return e;
    if (auto e = check_array_elements(v, "events", path, [](const Value& ev, const std::string& p) -> Result {
            if (auto e = check_allowed_keys(ev, p, {"id", "source", "action"})) return e;
            // `source` and `action` are checked when present; an event lacking either passes here.
            if (auto e = check_member_object(ev, "source", p, event_source)) return e;
            return check_member_object(ev, "action", p, event_action);
        })) {
        return e;
    }
    return check_array_elements(v, "emitters", path, emitter);
}

}  // namespace

// An empty result means that no key was refused, not that the document is valid: required fields
// and most value types aren't tested.
std::optional<UnknownFieldError> check_strict_fields(const Value& root) {
    const std::string path = "$";
    if (auto e = expect_object(root, path)) return e;
    // A new top-level section needs its key in this list, and a call below if its contents are to
    // be checked. `layout` has the key alone, so nothing under it is visited here.
    if (auto e = check_allowed_keys(
            root, path,
            {"schema_version", "metadata", "assets", "parameters", "transitions", "layers", "timelines", "systems", "layout"})) {
        return e;
    }
    if (auto e = check_member_object(root, "metadata", path, [](const Value& m, const std::string& p) {
            return plain_record({"name", "description", "author", "created_with", "tags", "thumbnail", "picker_group"}, m, p);
        })) {
        return e;
    }
    if (auto e = check_array_elements(root, "assets", path, asset)) return e;
    if (auto e = check_array_elements(root, "parameters", path, parameter)) return e;
    if (auto e = check_array_elements(root, "transitions", path, transition)) return e;
    if (auto e = check_array_elements(root, "layers", path, layer)) return e;
    if (auto e = check_array_elements(root, "timelines", path, timeline)) return e;
    return check_array_elements(root, "systems", path, system);
}

}  // namespace kelvo::overlay_dsl
