#pragma once
// The table tests over every message: an editor with two clips, a telemetry track, three
// overlays, an animation clip and a segment; each alternative of each family and each top-level
// alternative, read from the generated lists, is dispatched on a fresh one and must change the
// saved project, the editor's view state or the preferences, return a task, or be a declared
// no-op with its reason. One test file per group keeps every file cheap to compile.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/message/style_message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::editor_testing {
struct ScriptedOpener;
}

namespace corvanta::app::message_effects {

struct Ids {
    ClipId clip = 0, other_clip = 0;
    std::uint64_t animation_clip = 0, animation_track = 0;
    TelemetryTrackId track;
    ElementId overlay;
    ElementId top_overlay;                        // the last of the three, drawn on top
    std::optional<TelemetryTrackId> other_track;  // set by a preparation that adds a second track
    Path clip_path;                               // the first clip's file
};

class Editor {
public:
    std::shared_ptr<editor_testing::ScriptedOpener> opener;  // the preview player, scripted
    AppState s;
    Ids ids;

    Editor();
    // Adds an overlay of `kind` on top, selects it and aims the messages at it (the style
    // arms edit the selected overlay, or the first of the kind they style).
    void add_selected_overlay(compositor::layout::OverlayType kind);
};

// Files in the test process's own home folder, made at test time (out of line: the fixtures'
// header is costly to compile).
Path test_file(const std::string& name);
Path make_test_clip(const std::string& name, double seconds);
Path make_test_gpx(const std::string& name, int seconds);

// Aims a default-made payload at the fixture's objects: fields are matched by name.
template <class P>
void aim(P& m, const Ids& ids) {
    if constexpr (requires { m.clip = ClipId{}; }) m.clip = ids.clip;
    if constexpr (requires { m.clips = std::vector<ClipId>{}; }) m.clips = {ids.clip, ids.other_clip};
    if constexpr (requires { m.clip_id = std::uint64_t{}; }) m.clip_id = ids.animation_clip;
    if constexpr (requires { m.clip_id = std::optional<std::uint64_t>{}; }) m.clip_id = ids.animation_clip;
    if constexpr (requires { m.track_id = ids.track; })
        m.track_id = ids.track;
    else if constexpr (requires { m.track_id = std::uint64_t{}; })
        m.track_id = ids.animation_track;
    if constexpr (requires { m.element = std::uint64_t{}; }) m.element = 1;
    if constexpr (requires { m.id = ElementId{}; }) m.id = ids.overlay;
    if constexpr (requires { m.id = std::optional<ElementId>{}; }) m.id = ids.overlay;
    if constexpr (requires {
                      m.start = 0.0;
                      m.end = 0.0;
                  })
        m.start = 1.0, m.end = 4.0;
    else if constexpr (requires { m.start = 0.0; })
        m.start = 3.0;
    if constexpr (requires { m.time = 0.0; }) m.time = 3.0;
    if constexpr (requires { m.zoom = 0.0f; }) m.zoom = 40.0f;
    if constexpr (requires { m.scroll = 0.0; }) m.scroll = 2.0;
    if constexpr (requires { m.fraction = 0.0f; }) m.fraction = 0.5f;
    if constexpr (requires { m.width = 0.0f; }) m.width = 700.0f;
    if constexpr (requires { m.offset = 0.0; }) m.offset = 1.5;
    if constexpr (requires {
                      m.x = 0.0f;
                      m.y = 0.0f;
                  })
        m.x = 0.3f, m.y = 0.4f;
    if constexpr (requires { m.size = 0.0f; }) m.size = 0.2f;
    if constexpr (requires { m.entries = std::vector<TimelineMenuEntry>{}; })
        m.entries = {TimelineMenuEntry{ui::timeline::menu_entry::DeleteClip{ids.clip}}};
}

// The second enumerator of a choice; a field of another kind is left as it is.
template <class F>
void second_choice(F& field) {
    if constexpr (std::is_enum_v<F>) field = static_cast<F>(1);
}

// Aims a top-level payload further: the values an inspector control sends differ from the
// defaults the fixture starts with (a switch turned on, the second choice of a list, a colour).
template <class P>
void aim_top(P& m, const Ids& ids) {
    aim(m, ids);
    if constexpr (requires { m.value; }) second_choice(m.value);
    if constexpr (requires { m.style; }) second_choice(m.style);
    if constexpr (requires { m.mode; }) second_choice(m.mode);
    if constexpr (requires { m.unit; }) second_choice(m.unit);
    if constexpr (requires { m.role; }) second_choice(m.role);
    if constexpr (requires {
                      m.value = 0.5f;
                      requires std::is_floating_point_v<decltype(m.value)>;
                  })
        m.value = 0.5f;
    if constexpr (requires {
                      m.value = std::uint8_t{};
                      requires std::is_integral_v<decltype(m.value)>;
                  })
        m.value = 1;
    if constexpr (requires { m.value = std::optional<std::uint32_t>{}; }) m.value = 150u;
    if constexpr (requires { m.text = std::string{}; }) m.text = "250";
    if constexpr (requires { m.on = true; }) m.on = true;
    if constexpr (requires { m.add = true; }) m.add = true;
    if constexpr (requires { m.choice = std::uint8_t{}; }) m.choice = 1;
    if constexpr (requires { m.metric = std::uint8_t{}; }) m.metric = 1;
    if constexpr (requires { m.count = std::uint8_t{}; }) m.count = 2;
    if constexpr (requires { m.level = 0.5f; }) m.level = 0.5f;
    if constexpr (requires { m.seconds = 0.5f; }) m.seconds = 1.5f;
    if constexpr (requires { m.width = 0.5f; }) m.width = 2.5f;
    if constexpr (requires { m.rows = std::uint16_t{}; }) m.rows = 5;
    if constexpr (requires { m.weight = std::uint16_t{}; }) m.weight = 700;
    if constexpr (requires { m.color = Color{}; }) m.color = Color{0.9f, 0.2f, 0.1f, 1};
    if constexpr (requires { m.color = std::optional<Color>{}; }) m.color = Color{0.9f, 0.2f, 0.1f, 1};
    if constexpr (requires { m.color = std::optional<std::string>{}; }) m.color = std::string("#E53935");
    if constexpr (requires { m.rider = std::optional<TelemetryTrackId>{}; }) m.rider = ids.track;
    if constexpr (requires { m.kind = compositor::layout::OverlayType{}; }) m.kind = compositor::layout::OverlayType::Clock;
    if constexpr (requires { m.id = ElementId{}; }) m.id = ids.overlay;
}

// A top-level alternative that only carries a family (Playback, Timeline...): its arms are
// covered through the family's own table.
template <class T>
inline constexpr bool carries_family_v = requires(T t) {
    t.message.variant_names;
}
|| requires(T t) { t.action.variant_names; }
|| requires(T t) { t.message.edit(); };

// The top-level alternatives from position `from` up to `to` (Message's declaration order), each
// made with its default payload, aimed at the editor, and skipped when it carries a family. The
// position is the line's place in the list, counted by the preprocessor: asking Message for the
// position of each of its ~360 alternatives costs a quarter of a gigabyte to compile, and only
// the alternatives in the range are instantiated at all.
template <std::size_t From, std::size_t To>
struct TopLevelRange {
    static_assert(From < To && To <= Message::alternatives::size);
    template <std::size_t I, class T>
    [[gnu::noinline]] static void add(std::vector<Message>& out, const Ids& ids) {
        if constexpr (I >= From && I < To && !carries_family_v<T>) {
            static_assert(position_of<Message, T> == I, "the list and Message agree on positions");
            T v{};
            aim_top(v, ids);
            out.emplace_back(std::move(v));
        }
    }
    static std::vector<Message> all(const Ids& ids) {
        std::vector<Message> out;
        constexpr std::size_t base = __COUNTER__ + 1;
#define CV_VARIANT(N, ...) add<__COUNTER__ - base, Message::N>(out, ids);
#include "app/message/message_list.inc"
#undef CV_VARIANT
        static_assert(__COUNTER__ - base == Message::alternatives::size, "one position per alternative");
        return out;
    }
};

// The style edits from position `from` up to `to` (StyleMessage's declaration order), each made
// with its default payload, aimed at the editor like a top-level payload.
template <std::size_t From, std::size_t To>
struct StyleRange {
    static_assert(From < To && To <= StyleMessage::alternatives::size);
    template <std::size_t I, class T>
    [[gnu::noinline]] static void add(std::vector<Message>& out, const Ids& ids) {
        if constexpr (I >= From && I < To) {
            static_assert(position_of<StyleMessage, T> == I, "the list and StyleMessage agree on positions");
            // A generic form stands for each of its rows.
            if constexpr (std::is_same_v<T, StyleMessage::Toggle>) {
#define CV_TOGGLE(N, ...) add_row<T>(out, ids, StyleToggle::N);
#include "app/message/style_rows.inc"
            } else if constexpr (std::is_same_v<T, StyleMessage::Choose>) {
#define CV_CHOICE(N, ...) add_row<T>(out, ids, StyleChoice::N);
#include "app/message/style_rows.inc"
            } else if constexpr (std::is_same_v<T, StyleMessage::Number>) {
#define CV_NUMBER(N, ...) add_row<T>(out, ids, StyleNumber::N);
#include "app/message/style_rows.inc"
            } else if constexpr (std::is_same_v<T, StyleMessage::Colour>) {
#define CV_COLOUR(N, ...) add_row<T>(out, ids, StyleColour::N);
#include "app/message/style_rows.inc"
            } else if constexpr (std::is_same_v<T, StyleMessage::PickColour>) {
#define CV_COLOUR(N, ...) add_row<T>(out, ids, StyleColour::N);
#include "app/message/style_rows.inc"
            } else if constexpr (std::is_same_v<T, StyleMessage::Text>) {
#define CV_TEXT(N, ...) add_row<T>(out, ids, StyleText::N);
#include "app/message/style_rows.inc"
            } else if constexpr (std::is_same_v<T, StyleMessage::Level>) {
#define CV_LEVEL(N, ...) add_row<T>(out, ids, StyleLevel::N);
#include "app/message/style_rows.inc"
            } else {
                T v{};
                aim_top(v, ids);
                out.emplace_back(std::move(v));
            }
        }
    }
    template <class Form, class Row>
    [[gnu::noinline]] static void add_row(std::vector<Message>& out, const Ids& ids, Row row) {
        Form v{};
        aim_top(v, ids);
        v.row = row;
        out.emplace_back(std::move(v));
    }
    static std::vector<Message> all(const Ids& ids) {
        std::vector<Message> out;
        constexpr std::size_t base = __COUNTER__ + 1;
#define CV_VARIANT(N, ...) add<__COUNTER__ - base, StyleMessage::N>(out, ids);
#include "app/message/style_fields.inc"
#undef CV_VARIANT
        static_assert(__COUNTER__ - base == StyleMessage::alternatives::size, "one position per alternative");
        return out;
    }
};

// The groups of top-level alternatives and of style edits, each tested in a file of its own; one
// group ends where the next begins, so together they cover every alternative.
namespace top_level {
inline constexpr std::size_t kStart = 0;
inline constexpr std::size_t kLibraryAndWindow = position_of<Message, Message::Style>;
inline constexpr std::size_t kEnd = Message::alternatives::size;
}  // namespace top_level
namespace style_edits {
inline constexpr std::size_t kOverlayOptions = 0;
inline constexpr std::size_t kOverlayStyles = position_of<StyleMessage, StyleMessage::ChangeSpeedGaugeStyle>;
inline constexpr std::size_t kRiderInputs = position_of<StyleMessage, StyleMessage::ToggleGhostBar>;
inline constexpr std::size_t kTextAndAccents = position_of<StyleMessage, StyleMessage::ChangeMinimalPreset>;
inline constexpr std::size_t kRows = position_of<StyleMessage, StyleMessage::Toggle>;  // the generic forms, row by row
inline constexpr std::size_t kEnd = StyleMessage::alternatives::size;
}  // namespace style_edits

// The family a wrapper alternative carries (`message`, or `action` for the legal family).
template <class W>
auto& family_of(W& wrapper) {
    if constexpr (requires { wrapper.message; })
        return wrapper.message;
    else
        return wrapper.action;
}

// Message::W holding the family alternative `v`, built in place (the family's and the Message's
// own copy and move are out of line).
template <class W, class V>
[[gnu::noinline]] Message family_message(V v) {
    Message m{std::in_place_index<position_of<Message, W>>};
    auto& family = family_of(*get_if<W>(&m));
    using F = std::remove_cvref_t<decltype(family)>;
    family = F(std::move(v));
    return m;
}

template <class W, class V>
[[gnu::noinline]] void add_aimed(std::vector<Message>& out, const Ids& ids) {
    V v{};
    aim(v, ids);
    out.push_back(family_message<W>(std::move(v)));
}

// One family's alternatives, each made with its default payload and aimed at the editor:
//   #define CV_VARIANT(N, ...) CV_EFFECTS_ADD(N)
//   CV_EFFECTS_BEGIN(all, ids, Playback, PlaybackMessage)
//   #include "app/message/playback_message.inc"
//   CV_EFFECTS_END
#define CV_EFFECTS_BEGIN(out, ids, Wrapper, Family) \
    {                                               \
        using F = Family;                           \
        using W = Message::Wrapper;                 \
        auto& effects_out = out;                    \
        const auto& effects_ids = ids;
#define CV_EFFECTS_ADD(N) ::corvanta::app::message_effects::add_aimed<W, F::N>(effects_out, effects_ids);
#define CV_EFFECTS_END }

struct Rules {
    // Arms that do nothing on this editor, each with the reason. Kept exact: a listed arm that
    // does change something fails too.
    std::map<std::string, std::string> no_ops;
    // Payloads the default cannot aim (an arm that needs a value to act on), by message name.
    std::map<std::string, std::function<Message(const Ids&)>> payloads;
    // Sets the editor up for a family whose arms need more than the fixture (a dialog open, a
    // 360 clip), by the message's name.
    std::function<void(Editor&, std::string_view name)> prepare;
};

// Dispatches each message of all(ids) on a fresh editor and checks it against the rules.
void expect_each_acts_or_is_declared(const std::function<std::vector<Message>(const Ids&)>& all, const Rules& rules);

// What a user can see or save: the project a save writes, and the editor's view state.
std::string observable(const AppState& s);

}  // namespace corvanta::app::message_effects
