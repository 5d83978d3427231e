#pragma once
// The application's message type and its nineteen nested families. Every variant is a small
// struct reachable as Family::Variant (Message::Noop, PlaybackMessage::PlaybackTick, ...); a
// family is a tagged union of them (variant_family.h), so index() is the declaration position.
// The variants and their payloads are listed once, in the .inc tables beside this header.
//
// Copying follows the payloads' own rules: texts and lists are duplicated, absent optionals stay
// absent, the loaded 360 recording is shared, and a map snapshot copy drops its decoded buffers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/camera_moves/move_library.h"
#include "app/message/payload_types.h"
#include "app/message/variant_family.h"
#include "app/pending_types.h"
#include "ui/timeline/menu_entry.h"

namespace corvanta::app {

// The timeline's context menu entries travel in the message as the widget built them.
using ui::timeline::TimelineMenuEntry;

// A Shot on the camera lane: its clip and its index in the clip's Shot list.
struct ShotRef {
    ClipId clip = 0;
    std::uint64_t shot = 0;
};

// Task results.
using Recording360Outcome = std::variant<SharedRecording360, std::string>;          // recording or error
using LensAlignmentOutcome = std::variant<std::monostate, LensAlignment, std::string>;  // nothing, alignment, error
using DjiProbeOutcome = std::variant<DjiRoute, DjiMetadata>;

// ---- ShotEdit ----
namespace shot_edit_variants {
#define CV_VARIANT(N, ...) \
    struct N {                \
        __VA_ARGS__           \
    };
#include "app/message/shot_edit.inc"
#undef CV_VARIANT
}  // namespace shot_edit_variants

struct ShotEdit : detail::DropFirst<void
#define CV_VARIANT(N, ...) , shot_edit_variants::N
#include "app/message/shot_edit.inc"
#undef CV_VARIANT
                               >::variant {
    ShotEdit() = default;
    CV_FAMILY_SPECIAL_MEMBERS(ShotEdit)
    // From any of its alternatives, placed by its index (no overload set over the alternatives).
    template <class T>
        requires detail::is_alternative_v<std::remove_cvref_t<T>, variant>
    ShotEdit(T&& value)  // NOLINT: implicit on purpose, like the variant itself
        : variant(std::in_place_index<detail::IndexOf<std::remove_cvref_t<T>, alternatives>::value>,
                  std::forward<T>(value)) {}
    using alternatives = detail::TypeListOf<variant>::type;
    template <std::size_t I>
    explicit ShotEdit(std::in_place_index_t<I> index) : variant(index) {}
#define CV_VARIANT(N, ...) using N = shot_edit_variants::N;
#include "app/message/shot_edit.inc"
#undef CV_VARIANT
    static constexpr std::string_view variant_names[] = {
#define CV_VARIANT(N, ...) #N,
#include "app/message/shot_edit.inc"
#undef CV_VARIANT
    };
};

// ---- CameraLaneMessage ----
namespace camera_lane_message_variants {
#define CV_VARIANT(N, ...) \
    struct N {                \
        __VA_ARGS__           \
    };
#include "app/message/camera_lane_message.inc"
#undef CV_VARIANT
}  // namespace camera_lane_message_variants

struct CameraLaneMessage : detail::DropFirst<void
#define CV_VARIANT(N, ...) , camera_lane_message_variants::N
#include "app/message/camera_lane_message.inc"
#undef CV_VARIANT
                               >::variant {
    CameraLaneMessage() = default;
    CV_FAMILY_SPECIAL_MEMBERS(CameraLaneMessage)
    // From any of its alternatives, placed by its index (no overload set over the alternatives).
    template <class T>
        requires detail::is_alternative_v<std::remove_cvref_t<T>, variant>
    CameraLaneMessage(T&& value)  // NOLINT: implicit on purpose, like the variant itself
        : variant(std::in_place_index<detail::IndexOf<std::remove_cvref_t<T>, alternatives>::value>,
                  std::forward<T>(value)) {}
    using alternatives = detail::TypeListOf<variant>::type;
    template <std::size_t I>
    explicit CameraLaneMessage(std::in_place_index_t<I> index) : variant(index) {}
#define CV_VARIANT(N, ...) using N = camera_lane_message_variants::N;
#include "app/message/camera_lane_message.inc"
#undef CV_VARIANT
    static constexpr std::string_view variant_names[] = {
#define CV_VARIANT(N, ...) #N,
#include "app/message/camera_lane_message.inc"
#undef CV_VARIANT
    };
};

// ---- PlaybackMessage ----
namespace playback_message_variants {
#define CV_VARIANT(N, ...) \
    struct N {                \
        __VA_ARGS__           \
    };
#include "app/message/playback_message.inc"
#undef CV_VARIANT
}  // namespace playback_message_variants

struct PlaybackMessage : detail::DropFirst<void
#define CV_VARIANT(N, ...) , playback_message_variants::N
#include "app/message/playback_message.inc"
#undef CV_VARIANT
                               >::variant {
    PlaybackMessage() = default;
    CV_FAMILY_SPECIAL_MEMBERS(PlaybackMessage)
    // From any of its alternatives, placed by its index (no overload set over the alternatives).
    template <class T>
        requires detail::is_alternative_v<std::remove_cvref_t<T>, variant>
    PlaybackMessage(T&& value)  // NOLINT: implicit on purpose, like the variant itself
        : variant(std::in_place_index<detail::IndexOf<std::remove_cvref_t<T>, alternatives>::value>,
                  std::forward<T>(value)) {}
    using alternatives = detail::TypeListOf<variant>::type;
    template <std::size_t I>
    explicit PlaybackMessage(std::in_place_index_t<I> index) : variant(index) {}
#define CV_VARIANT(N, ...) using N = playback_message_variants::N;
#include "app/message/playback_message.inc"
#undef CV_VARIANT
    static constexpr std::string_view variant_names[] = {
#define CV_VARIANT(N, ...) #N,
#include "app/message/playback_message.inc"
#undef CV_VARIANT
    };
};

// ---- ExportMessage ----
namespace export_message_variants {
#define CV_VARIANT(N, ...) \
    struct N {                \
        __VA_ARGS__           \
    };
#include "app/message/export_message.inc"
#undef CV_VARIANT
}  // namespace export_message_variants

struct ExportMessage : detail::DropFirst<void
#define CV_VARIANT(N, ...) , export_message_variants::N
#include "app/message/export_message.inc"
#undef CV_VARIANT
                               >::variant {
    ExportMessage() = default;
    CV_FAMILY_SPECIAL_MEMBERS(ExportMessage)
    // From any of its alternatives, placed by its index (no overload set over the alternatives).
    template <class T>
        requires detail::is_alternative_v<std::remove_cvref_t<T>, variant>
    ExportMessage(T&& value)  // NOLINT: implicit on purpose, like the variant itself
        : variant(std::in_place_index<detail::IndexOf<std::remove_cvref_t<T>, alternatives>::value>,
                  std::forward<T>(value)) {}
    using alternatives = detail::TypeListOf<variant>::type;
    template <std::size_t I>
    explicit ExportMessage(std::in_place_index_t<I> index) : variant(index) {}
#define CV_VARIANT(N, ...) using N = export_message_variants::N;
#include "app/message/export_message.inc"
#undef CV_VARIANT
    static constexpr std::string_view variant_names[] = {
#define CV_VARIANT(N, ...) #N,
#include "app/message/export_message.inc"
#undef CV_VARIANT
    };
};

// ---- StravaMessage ----
namespace strava_message_variants {
#define CV_VARIANT(N, ...) \
    struct N {                \
        __VA_ARGS__           \
    };
#include "app/message/strava_message.inc"
#undef CV_VARIANT
}  // namespace strava_message_variants

struct StravaMessage : detail::DropFirst<void
#define CV_VARIANT(N, ...) , strava_message_variants::N
#include "app/message/strava_message.inc"
#undef CV_VARIANT
                               >::variant {
    StravaMessage() = default;
    CV_FAMILY_SPECIAL_MEMBERS(StravaMessage)
    // From any of its alternatives, placed by its index (no overload set over the alternatives).
    template <class T>
        requires detail::is_alternative_v<std::remove_cvref_t<T>, variant>
    StravaMessage(T&& value)  // NOLINT: implicit on purpose, like the variant itself
        : variant(std::in_place_index<detail::IndexOf<std::remove_cvref_t<T>, alternatives>::value>,
                  std::forward<T>(value)) {}
    using alternatives = detail::TypeListOf<variant>::type;
    template <std::size_t I>
    explicit StravaMessage(std::in_place_index_t<I> index) : variant(index) {}
#define CV_VARIANT(N, ...) using N = strava_message_variants::N;
#include "app/message/strava_message.inc"
#undef CV_VARIANT
    static constexpr std::string_view variant_names[] = {
#define CV_VARIANT(N, ...) #N,
#include "app/message/strava_message.inc"
#undef CV_VARIANT
    };
};

// ---- SegmentMessage ----
namespace segment_message_variants {
#define CV_VARIANT(N, ...) \
    struct N {                \
        __VA_ARGS__           \
    };
#include "app/message/segment_message.inc"
#undef CV_VARIANT
}  // namespace segment_message_variants

struct SegmentMessage : detail::DropFirst<void
#define CV_VARIANT(N, ...) , segment_message_variants::N
#include "app/message/segment_message.inc"
#undef CV_VARIANT
                               >::variant {
    SegmentMessage() = default;
    CV_FAMILY_SPECIAL_MEMBERS(SegmentMessage)
    // From any of its alternatives, placed by its index (no overload set over the alternatives).
    template <class T>
        requires detail::is_alternative_v<std::remove_cvref_t<T>, variant>
    SegmentMessage(T&& value)  // NOLINT: implicit on purpose, like the variant itself
        : variant(std::in_place_index<detail::IndexOf<std::remove_cvref_t<T>, alternatives>::value>,
                  std::forward<T>(value)) {}
    using alternatives = detail::TypeListOf<variant>::type;
    template <std::size_t I>
    explicit SegmentMessage(std::in_place_index_t<I> index) : variant(index) {}
#define CV_VARIANT(N, ...) using N = segment_message_variants::N;
#include "app/message/segment_message.inc"
#undef CV_VARIANT
    static constexpr std::string_view variant_names[] = {
#define CV_VARIANT(N, ...) #N,
#include "app/message/segment_message.inc"
#undef CV_VARIANT
    };
};

// ---- ProjectMessage ----
namespace project_message_variants {
#define CV_VARIANT(N, ...) \
    struct N {                \
        __VA_ARGS__           \
    };
#include "app/message/project_message.inc"
#undef CV_VARIANT
}  // namespace project_message_variants

struct ProjectMessage : detail::DropFirst<void
#define CV_VARIANT(N, ...) , project_message_variants::N
#include "app/message/project_message.inc"
#undef CV_VARIANT
                               >::variant {
    ProjectMessage() = default;
    CV_FAMILY_SPECIAL_MEMBERS(ProjectMessage)
    // From any of its alternatives, placed by its index (no overload set over the alternatives).
    template <class T>
        requires detail::is_alternative_v<std::remove_cvref_t<T>, variant>
    ProjectMessage(T&& value)  // NOLINT: implicit on purpose, like the variant itself
        : variant(std::in_place_index<detail::IndexOf<std::remove_cvref_t<T>, alternatives>::value>,
                  std::forward<T>(value)) {}
    using alternatives = detail::TypeListOf<variant>::type;
    template <std::size_t I>
    explicit ProjectMessage(std::in_place_index_t<I> index) : variant(index) {}
#define CV_VARIANT(N, ...) using N = project_message_variants::N;
#include "app/message/project_message.inc"
#undef CV_VARIANT
    static constexpr std::string_view variant_names[] = {
#define CV_VARIANT(N, ...) #N,
#include "app/message/project_message.inc"
#undef CV_VARIANT
    };
};

// ---- SidebarMessage ----
namespace sidebar_message_variants {
#define CV_VARIANT(N, ...) \
    struct N {                \
        __VA_ARGS__           \
    };
#include "app/message/sidebar_message.inc"
#undef CV_VARIANT
}  // namespace sidebar_message_variants

struct SidebarMessage : detail::DropFirst<void
#define CV_VARIANT(N, ...) , sidebar_message_variants::N
#include "app/message/sidebar_message.inc"
#undef CV_VARIANT
                               >::variant {
    SidebarMessage() = default;
    CV_FAMILY_SPECIAL_MEMBERS(SidebarMessage)
    // From any of its alternatives, placed by its index (no overload set over the alternatives).
    template <class T>
        requires detail::is_alternative_v<std::remove_cvref_t<T>, variant>
    SidebarMessage(T&& value)  // NOLINT: implicit on purpose, like the variant itself
        : variant(std::in_place_index<detail::IndexOf<std::remove_cvref_t<T>, alternatives>::value>,
                  std::forward<T>(value)) {}
    using alternatives = detail::TypeListOf<variant>::type;
    template <std::size_t I>
    explicit SidebarMessage(std::in_place_index_t<I> index) : variant(index) {}
#define CV_VARIANT(N, ...) using N = sidebar_message_variants::N;
#include "app/message/sidebar_message.inc"
#undef CV_VARIANT
    static constexpr std::string_view variant_names[] = {
#define CV_VARIANT(N, ...) #N,
#include "app/message/sidebar_message.inc"
#undef CV_VARIANT
    };
};

// ---- AnimationTrackMessage ----
namespace animation_track_message_variants {
#define CV_VARIANT(N, ...) \
    struct N {                \
        __VA_ARGS__           \
    };
#include "app/message/animation_track_message.inc"
#undef CV_VARIANT
}  // namespace animation_track_message_variants

struct AnimationTrackMessage : detail::DropFirst<void
#define CV_VARIANT(N, ...) , animation_track_message_variants::N
#include "app/message/animation_track_message.inc"
#undef CV_VARIANT
                               >::variant {
    AnimationTrackMessage() = default;
    CV_FAMILY_SPECIAL_MEMBERS(AnimationTrackMessage)
    // From any of its alternatives, placed by its index (no overload set over the alternatives).
    template <class T>
        requires detail::is_alternative_v<std::remove_cvref_t<T>, variant>
    AnimationTrackMessage(T&& value)  // NOLINT: implicit on purpose, like the variant itself
        : variant(std::in_place_index<detail::IndexOf<std::remove_cvref_t<T>, alternatives>::value>,
                  std::forward<T>(value)) {}
    using alternatives = detail::TypeListOf<variant>::type;
    template <std::size_t I>
    explicit AnimationTrackMessage(std::in_place_index_t<I> index) : variant(index) {}
#define CV_VARIANT(N, ...) using N = animation_track_message_variants::N;
#include "app/message/animation_track_message.inc"
#undef CV_VARIANT
    static constexpr std::string_view variant_names[] = {
#define CV_VARIANT(N, ...) #N,
#include "app/message/animation_track_message.inc"
#undef CV_VARIANT
    };
};

// ---- TrackMessage ----
namespace track_message_variants {
#define CV_VARIANT(N, ...) \
    struct N {                \
        __VA_ARGS__           \
    };
#include "app/message/track_message.inc"
#undef CV_VARIANT
}  // namespace track_message_variants

struct TrackMessage : detail::DropFirst<void
#define CV_VARIANT(N, ...) , track_message_variants::N
#include "app/message/track_message.inc"
#undef CV_VARIANT
                               >::variant {
    TrackMessage() = default;
    CV_FAMILY_SPECIAL_MEMBERS(TrackMessage)
    // From any of its alternatives, placed by its index (no overload set over the alternatives).
    template <class T>
        requires detail::is_alternative_v<std::remove_cvref_t<T>, variant>
    TrackMessage(T&& value)  // NOLINT: implicit on purpose, like the variant itself
        : variant(std::in_place_index<detail::IndexOf<std::remove_cvref_t<T>, alternatives>::value>,
                  std::forward<T>(value)) {}
    using alternatives = detail::TypeListOf<variant>::type;
    template <std::size_t I>
    explicit TrackMessage(std::in_place_index_t<I> index) : variant(index) {}
#define CV_VARIANT(N, ...) using N = track_message_variants::N;
#include "app/message/track_message.inc"
#undef CV_VARIANT
    static constexpr std::string_view variant_names[] = {
#define CV_VARIANT(N, ...) #N,
#include "app/message/track_message.inc"
#undef CV_VARIANT
    };
};

// ---- CompareMessage ----
namespace compare_message_variants {
#define CV_VARIANT(N, ...) \
    struct N {                \
        __VA_ARGS__           \
    };
#include "app/message/compare_message.inc"
#undef CV_VARIANT
}  // namespace compare_message_variants

struct CompareMessage : detail::DropFirst<void
#define CV_VARIANT(N, ...) , compare_message_variants::N
#include "app/message/compare_message.inc"
#undef CV_VARIANT
                               >::variant {
    CompareMessage() = default;
    CV_FAMILY_SPECIAL_MEMBERS(CompareMessage)
    // From any of its alternatives, placed by its index (no overload set over the alternatives).
    template <class T>
        requires detail::is_alternative_v<std::remove_cvref_t<T>, variant>
    CompareMessage(T&& value)  // NOLINT: implicit on purpose, like the variant itself
        : variant(std::in_place_index<detail::IndexOf<std::remove_cvref_t<T>, alternatives>::value>,
                  std::forward<T>(value)) {}
    using alternatives = detail::TypeListOf<variant>::type;
    template <std::size_t I>
    explicit CompareMessage(std::in_place_index_t<I> index) : variant(index) {}
#define CV_VARIANT(N, ...) using N = compare_message_variants::N;
#include "app/message/compare_message.inc"
#undef CV_VARIANT
    static constexpr std::string_view variant_names[] = {
#define CV_VARIANT(N, ...) #N,
#include "app/message/compare_message.inc"
#undef CV_VARIANT
    };
};

// ---- SettingsMessage ----
namespace settings_message_variants {
#define CV_VARIANT(N, ...) \
    struct N {                \
        __VA_ARGS__           \
    };
#include "app/message/settings_message.inc"
#undef CV_VARIANT
}  // namespace settings_message_variants

struct SettingsMessage : detail::DropFirst<void
#define CV_VARIANT(N, ...) , settings_message_variants::N
#include "app/message/settings_message.inc"
#undef CV_VARIANT
                               >::variant {
    SettingsMessage() = default;
    CV_FAMILY_SPECIAL_MEMBERS(SettingsMessage)
    // From any of its alternatives, placed by its index (no overload set over the alternatives).
    template <class T>
        requires detail::is_alternative_v<std::remove_cvref_t<T>, variant>
    SettingsMessage(T&& value)  // NOLINT: implicit on purpose, like the variant itself
        : variant(std::in_place_index<detail::IndexOf<std::remove_cvref_t<T>, alternatives>::value>,
                  std::forward<T>(value)) {}
    using alternatives = detail::TypeListOf<variant>::type;
    template <std::size_t I>
    explicit SettingsMessage(std::in_place_index_t<I> index) : variant(index) {}
#define CV_VARIANT(N, ...) using N = settings_message_variants::N;
#include "app/message/settings_message.inc"
#undef CV_VARIANT
    static constexpr std::string_view variant_names[] = {
#define CV_VARIANT(N, ...) #N,
#include "app/message/settings_message.inc"
#undef CV_VARIANT
    };
};

// ---- PresetMessage ----
namespace preset_message_variants {
#define CV_VARIANT(N, ...) \
    struct N {                \
        __VA_ARGS__           \
    };
#include "app/message/preset_message.inc"
#undef CV_VARIANT
}  // namespace preset_message_variants

struct PresetMessage : detail::DropFirst<void
#define CV_VARIANT(N, ...) , preset_message_variants::N
#include "app/message/preset_message.inc"
#undef CV_VARIANT
                               >::variant {
    PresetMessage() = default;
    CV_FAMILY_SPECIAL_MEMBERS(PresetMessage)
    // From any of its alternatives, placed by its index (no overload set over the alternatives).
    template <class T>
        requires detail::is_alternative_v<std::remove_cvref_t<T>, variant>
    PresetMessage(T&& value)  // NOLINT: implicit on purpose, like the variant itself
        : variant(std::in_place_index<detail::IndexOf<std::remove_cvref_t<T>, alternatives>::value>,
                  std::forward<T>(value)) {}
    using alternatives = detail::TypeListOf<variant>::type;
    template <std::size_t I>
    explicit PresetMessage(std::in_place_index_t<I> index) : variant(index) {}
#define CV_VARIANT(N, ...) using N = preset_message_variants::N;
#include "app/message/preset_message.inc"
#undef CV_VARIANT
    static constexpr std::string_view variant_names[] = {
#define CV_VARIANT(N, ...) #N,
#include "app/message/preset_message.inc"
#undef CV_VARIANT
    };
};

// ---- UpdaterMessage ----
namespace updater_message_variants {
#define CV_VARIANT(N, ...) \
    struct N {                \
        __VA_ARGS__           \
    };
#include "app/message/updater_message.inc"
#undef CV_VARIANT
}  // namespace updater_message_variants

struct UpdaterMessage : detail::DropFirst<void
#define CV_VARIANT(N, ...) , updater_message_variants::N
#include "app/message/updater_message.inc"
#undef CV_VARIANT
                               >::variant {
    UpdaterMessage() = default;
    CV_FAMILY_SPECIAL_MEMBERS(UpdaterMessage)
    // From any of its alternatives, placed by its index (no overload set over the alternatives).
    template <class T>
        requires detail::is_alternative_v<std::remove_cvref_t<T>, variant>
    UpdaterMessage(T&& value)  // NOLINT: implicit on purpose, like the variant itself
        : variant(std::in_place_index<detail::IndexOf<std::remove_cvref_t<T>, alternatives>::value>,
                  std::forward<T>(value)) {}
    using alternatives = detail::TypeListOf<variant>::type;
    template <std::size_t I>
    explicit UpdaterMessage(std::in_place_index_t<I> index) : variant(index) {}
#define CV_VARIANT(N, ...) using N = updater_message_variants::N;
#include "app/message/updater_message.inc"
#undef CV_VARIANT
    static constexpr std::string_view variant_names[] = {
#define CV_VARIANT(N, ...) #N,
#include "app/message/updater_message.inc"
#undef CV_VARIANT
    };
};

// ---- LegalAction ----
namespace legal_action_variants {
#define CV_VARIANT(N, ...) \
    struct N {                \
        __VA_ARGS__           \
    };
#include "app/message/legal_action.inc"
#undef CV_VARIANT
}  // namespace legal_action_variants

struct LegalAction : detail::DropFirst<void
#define CV_VARIANT(N, ...) , legal_action_variants::N
#include "app/message/legal_action.inc"
#undef CV_VARIANT
                               >::variant {
    LegalAction() = default;
    CV_FAMILY_SPECIAL_MEMBERS(LegalAction)
    // From any of its alternatives, placed by its index (no overload set over the alternatives).
    template <class T>
        requires detail::is_alternative_v<std::remove_cvref_t<T>, variant>
    LegalAction(T&& value)  // NOLINT: implicit on purpose, like the variant itself
        : variant(std::in_place_index<detail::IndexOf<std::remove_cvref_t<T>, alternatives>::value>,
                  std::forward<T>(value)) {}
    using alternatives = detail::TypeListOf<variant>::type;
    template <std::size_t I>
    explicit LegalAction(std::in_place_index_t<I> index) : variant(index) {}
#define CV_VARIANT(N, ...) using N = legal_action_variants::N;
#include "app/message/legal_action.inc"
#undef CV_VARIANT
    static constexpr std::string_view variant_names[] = {
#define CV_VARIANT(N, ...) #N,
#include "app/message/legal_action.inc"
#undef CV_VARIANT
    };
};

// ---- AudioMessage ----
namespace audio_message_variants {
#define CV_VARIANT(N, ...) \
    struct N {                \
        __VA_ARGS__           \
    };
#include "app/message/audio_message.inc"
#undef CV_VARIANT
}  // namespace audio_message_variants

struct AudioMessage : detail::DropFirst<void
#define CV_VARIANT(N, ...) , audio_message_variants::N
#include "app/message/audio_message.inc"
#undef CV_VARIANT
                               >::variant {
    AudioMessage() = default;
    CV_FAMILY_SPECIAL_MEMBERS(AudioMessage)
    // From any of its alternatives, placed by its index (no overload set over the alternatives).
    template <class T>
        requires detail::is_alternative_v<std::remove_cvref_t<T>, variant>
    AudioMessage(T&& value)  // NOLINT: implicit on purpose, like the variant itself
        : variant(std::in_place_index<detail::IndexOf<std::remove_cvref_t<T>, alternatives>::value>,
                  std::forward<T>(value)) {}
    using alternatives = detail::TypeListOf<variant>::type;
    template <std::size_t I>
    explicit AudioMessage(std::in_place_index_t<I> index) : variant(index) {}
#define CV_VARIANT(N, ...) using N = audio_message_variants::N;
#include "app/message/audio_message.inc"
#undef CV_VARIANT
    static constexpr std::string_view variant_names[] = {
#define CV_VARIANT(N, ...) #N,
#include "app/message/audio_message.inc"
#undef CV_VARIANT
    };
};

// ---- CameraMessage ----
namespace camera_message_variants {
#define CV_VARIANT(N, ...) \
    struct N {                \
        __VA_ARGS__           \
    };
#include "app/message/camera_message.inc"
#undef CV_VARIANT
}  // namespace camera_message_variants

struct CameraMessage : detail::DropFirst<void
#define CV_VARIANT(N, ...) , camera_message_variants::N
#include "app/message/camera_message.inc"
#undef CV_VARIANT
                               >::variant {
    CameraMessage() = default;
    CV_FAMILY_SPECIAL_MEMBERS(CameraMessage)
    // From any of its alternatives, placed by its index (no overload set over the alternatives).
    template <class T>
        requires detail::is_alternative_v<std::remove_cvref_t<T>, variant>
    CameraMessage(T&& value)  // NOLINT: implicit on purpose, like the variant itself
        : variant(std::in_place_index<detail::IndexOf<std::remove_cvref_t<T>, alternatives>::value>,
                  std::forward<T>(value)) {}
    using alternatives = detail::TypeListOf<variant>::type;
    template <std::size_t I>
    explicit CameraMessage(std::in_place_index_t<I> index) : variant(index) {}
#define CV_VARIANT(N, ...) using N = camera_message_variants::N;
#include "app/message/camera_message.inc"
#undef CV_VARIANT
    static constexpr std::string_view variant_names[] = {
#define CV_VARIANT(N, ...) #N,
#include "app/message/camera_message.inc"
#undef CV_VARIANT
    };
};

// ---- SyncMessage ----
namespace sync_message_variants {
#define CV_VARIANT(N, ...) \
    struct N {                \
        __VA_ARGS__           \
    };
#include "app/message/sync_message.inc"
#undef CV_VARIANT
}  // namespace sync_message_variants

struct SyncMessage : detail::DropFirst<void
#define CV_VARIANT(N, ...) , sync_message_variants::N
#include "app/message/sync_message.inc"
#undef CV_VARIANT
                               >::variant {
    SyncMessage() = default;
    CV_FAMILY_SPECIAL_MEMBERS(SyncMessage)
    // From any of its alternatives, placed by its index (no overload set over the alternatives).
    template <class T>
        requires detail::is_alternative_v<std::remove_cvref_t<T>, variant>
    SyncMessage(T&& value)  // NOLINT: implicit on purpose, like the variant itself
        : variant(std::in_place_index<detail::IndexOf<std::remove_cvref_t<T>, alternatives>::value>,
                  std::forward<T>(value)) {}
    using alternatives = detail::TypeListOf<variant>::type;
    template <std::size_t I>
    explicit SyncMessage(std::in_place_index_t<I> index) : variant(index) {}
#define CV_VARIANT(N, ...) using N = sync_message_variants::N;
#include "app/message/sync_message.inc"
#undef CV_VARIANT
    static constexpr std::string_view variant_names[] = {
#define CV_VARIANT(N, ...) #N,
#include "app/message/sync_message.inc"
#undef CV_VARIANT
    };
};

// ---- KelvoMessage ----
namespace kelvo_message_variants {
#define CV_VARIANT(N, ...) \
    struct N {                \
        __VA_ARGS__           \
    };
#include "app/message/kelvo_message.inc"
#undef CV_VARIANT
}  // namespace kelvo_message_variants

struct KelvoMessage : detail::DropFirst<void
#define CV_VARIANT(N, ...) , kelvo_message_variants::N
#include "app/message/kelvo_message.inc"
#undef CV_VARIANT
                               >::variant {
    KelvoMessage() = default;
    CV_FAMILY_SPECIAL_MEMBERS(KelvoMessage)
    // From any of its alternatives, placed by its index (no overload set over the alternatives).
    template <class T>
        requires detail::is_alternative_v<std::remove_cvref_t<T>, variant>
    KelvoMessage(T&& value)  // NOLINT: implicit on purpose, like the variant itself
        : variant(std::in_place_index<detail::IndexOf<std::remove_cvref_t<T>, alternatives>::value>,
                  std::forward<T>(value)) {}
    using alternatives = detail::TypeListOf<variant>::type;
    template <std::size_t I>
    explicit KelvoMessage(std::in_place_index_t<I> index) : variant(index) {}
#define CV_VARIANT(N, ...) using N = kelvo_message_variants::N;
#include "app/message/kelvo_message.inc"
#undef CV_VARIANT
    static constexpr std::string_view variant_names[] = {
#define CV_VARIANT(N, ...) #N,
#include "app/message/kelvo_message.inc"
#undef CV_VARIANT
    };
};

// ---- CanvasMessage ----
namespace canvas_message_variants {
#define CV_VARIANT(N, ...) \
    struct N {                \
        __VA_ARGS__           \
    };
#include "app/message/canvas_message.inc"
#undef CV_VARIANT
}  // namespace canvas_message_variants

struct CanvasMessage : detail::DropFirst<void
#define CV_VARIANT(N, ...) , canvas_message_variants::N
#include "app/message/canvas_message.inc"
#undef CV_VARIANT
                               >::variant {
    CanvasMessage() = default;
    CV_FAMILY_SPECIAL_MEMBERS(CanvasMessage)
    // From any of its alternatives, placed by its index (no overload set over the alternatives).
    template <class T>
        requires detail::is_alternative_v<std::remove_cvref_t<T>, variant>
    CanvasMessage(T&& value)  // NOLINT: implicit on purpose, like the variant itself
        : variant(std::in_place_index<detail::IndexOf<std::remove_cvref_t<T>, alternatives>::value>,
                  std::forward<T>(value)) {}
    using alternatives = detail::TypeListOf<variant>::type;
    template <std::size_t I>
    explicit CanvasMessage(std::in_place_index_t<I> index) : variant(index) {}
#define CV_VARIANT(N, ...) using N = canvas_message_variants::N;
#include "app/message/canvas_message.inc"
#undef CV_VARIANT
    static constexpr std::string_view variant_names[] = {
#define CV_VARIANT(N, ...) #N,
#include "app/message/canvas_message.inc"
#undef CV_VARIANT
    };
};

// ---- TimelineMessage ----
namespace timeline_message_variants {
#define CV_VARIANT(N, ...) \
    struct N {                \
        __VA_ARGS__           \
    };
#include "app/message/timeline_message.inc"
#undef CV_VARIANT
}  // namespace timeline_message_variants

struct TimelineMessage : detail::DropFirst<void
#define CV_VARIANT(N, ...) , timeline_message_variants::N
#include "app/message/timeline_message.inc"
#undef CV_VARIANT
                               >::variant {
    TimelineMessage() = default;
    CV_FAMILY_SPECIAL_MEMBERS(TimelineMessage)
    // From any of its alternatives, placed by its index (no overload set over the alternatives).
    template <class T>
        requires detail::is_alternative_v<std::remove_cvref_t<T>, variant>
    TimelineMessage(T&& value)  // NOLINT: implicit on purpose, like the variant itself
        : variant(std::in_place_index<detail::IndexOf<std::remove_cvref_t<T>, alternatives>::value>,
                  std::forward<T>(value)) {}
    using alternatives = detail::TypeListOf<variant>::type;
    template <std::size_t I>
    explicit TimelineMessage(std::in_place_index_t<I> index) : variant(index) {}
#define CV_VARIANT(N, ...) using N = timeline_message_variants::N;
#include "app/message/timeline_message.inc"
#undef CV_VARIANT
    static constexpr std::string_view variant_names[] = {
#define CV_VARIANT(N, ...) #N,
#include "app/message/timeline_message.inc"
#undef CV_VARIANT
    };
};

// ---- Message ----
// A tagged union rather than std::variant: with 358 alternatives the library's generated copy,
// move and visit tables cost minutes and gigabytes to compile, while a switch over the table
// costs nothing.
namespace message_list_variants {
#define CV_VARIANT(N, ...) \
    struct N {                \
        __VA_ARGS__           \
    };
#include "app/message/message_list.inc"
#undef CV_VARIANT
}  // namespace message_list_variants

class Message {
public:
    using alternatives = detail::DropFirst<void
#define CV_VARIANT(N, ...) , message_list_variants::N
#include "app/message/message_list.inc"
#undef CV_VARIANT
                                          >::list;
#define CV_VARIANT(N, ...) using N = message_list_variants::N;
#include "app/message/message_list.inc"
#undef CV_VARIANT
    static constexpr std::string_view variant_names[] = {
#define CV_VARIANT(N, ...) #N,
#include "app/message/message_list.inc"
#undef CV_VARIANT
    };

    Message() { new (storage_) Noop{}; }
    template <class T>
        requires(detail::IndexOf<std::remove_cvref_t<T>, alternatives>::value < alternatives::size)
    Message(T&& value)  // NOLINT: implicit on purpose, like a variant
        : index_(static_cast<std::uint16_t>(detail::IndexOf<std::remove_cvref_t<T>, alternatives>::value)) {
        new (storage_) std::remove_cvref_t<T>(std::forward<T>(value));
    }
    template <std::size_t I>
    explicit Message(std::in_place_index_t<I>) : index_(I) {
        new (storage_) typename alternatives::template at<I>{};
    }
    Message(const Message& other);
    Message(Message&& other) noexcept;
    Message& operator=(const Message& other);
    Message& operator=(Message&& other) noexcept;
    ~Message();

    std::size_t index() const { return index_; }
    template <class V>
    V* get_if() {
        return index_ == detail::IndexOf<V, alternatives>::value ? std::launder(reinterpret_cast<V*>(storage_)) : nullptr;
    }
    template <class V>
    const V* get_if() const {
        return index_ == detail::IndexOf<V, alternatives>::value ? std::launder(reinterpret_cast<const V*>(storage_))
                                                                : nullptr;
    }

private:
    static constexpr std::size_t kSize = std::max({std::size_t(1),
#define CV_VARIANT(N, ...) sizeof(message_list_variants::N),
#include "app/message/message_list.inc"
#undef CV_VARIANT
    });
    static constexpr std::size_t kAlign = std::max({alignof(std::max_align_t),
#define CV_VARIANT(N, ...) alignof(message_list_variants::N),
#include "app/message/message_list.inc"
#undef CV_VARIANT
    });
    void destroy() noexcept;
    void copy_from(const Message& other);
    void move_from(Message&& other) noexcept;

    std::uint16_t index_ = 0;
    alignas(kAlign) unsigned char storage_[kSize];
};

// Declaration position of a variant type inside its family.
template <class Family, class V>
inline constexpr std::size_t position_of = detail::IndexOf<V, typename Family::alternatives>::value;

// The alternative V of a family when it holds it, else nullptr (index-based: cheap to compile on
// the 358-way Message).
template <class V>
const V* alternative_if(const Message& m) {
    return m.get_if<V>();
}
template <class V>
V* alternative_if(Message& m) {
    return m.get_if<V>();
}
template <class V, class Family>
const V* alternative_if(const Family& f) {
    constexpr std::size_t i = position_of<Family, V>;
    return f.template get_if<i>();
}
template <class V, class Family>
V* alternative_if(Family& f) {
    constexpr std::size_t i = position_of<Family, V>;
    return f.template get_if<i>();
}
template <class V, class Family>
bool holds(const Family& f) {
    return f.index() == position_of<Family, V>;
}

template <class Family>
inline constexpr std::size_t variant_count = Family::alternatives::size;

// "Noop", "Playback", ...
std::string_view variant_name(const Message& message);
// "Playback(PlaybackTick)" for a family variant, else the plain name (for logs).
std::string describe(const Message& message);

}  // namespace corvanta::app
