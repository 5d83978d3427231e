#pragma once
// The application's message type over its nested families, each in a header of its own (a file
// that reads one family includes that header alone). Every variant is a small struct reachable as
// Family::Variant (Message::Noop, PlaybackMessage::VideoFrameTick, ...); a family is a tagged union
// of them (variant_family.h), so index() is the declaration position.
// The variants and their payloads are listed once, in the .inc tables beside this header.
//
// Copying follows the payloads' own rules: texts and lists are duplicated, absent optionals stay
// absent, the loaded 360 recording is shared, and a map snapshot copy drops its decoded buffers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "app/message/animation_track_message.h"
#include "app/message/audio_message.h"
#include "app/message/auto_sync_result.h"
#include "app/message/camera_lane_message.h"
#include "app/message/camera_message.h"
#include "app/message/canvas_message.h"
#include "app/message/compare_message.h"
#include "app/message/export_message.h"
#include "app/message/kelvo_message.h"
#include "app/message/legal_action.h"
#include "app/message/playback_message.h"
#include "app/message/preset_message.h"
#include "app/message/project_message.h"
#include "app/message/segment_message.h"
#include "app/message/settings_message.h"
#include "app/message/shot_edit.h"
#include "app/message/shot_menu_message.h"
#include "app/message/sidebar_message.h"
#include "app/message/strava_message.h"
#include "app/message/sync_message.h"
#include "app/message/timeline_message.h"
#include "app/message/track_message.h"
#include "app/message/updater_message.h"

namespace corvanta::app {

// ---- StyleMessage (style_message.h) ----
// The inspector's style edits, one row each in style_fields.inc. The message holds them by
// pointer so this header, and with it every file of the app, does without their payloads: only
// the panels that send them and the arms that apply them read style_message.h.
struct StyleMessage;
template <class T>
concept StyleEdit = requires {
    typename std::remove_cvref_t<T>::style_edit;
};

class StyleBox {
public:
    StyleBox();  // the family's first edit, like every family's default
    explicit StyleBox(StyleMessage&& edit);
    StyleBox(const StyleBox& other);
    StyleBox(StyleBox&& other) noexcept;
    StyleBox& operator=(const StyleBox& other);
    StyleBox& operator=(StyleBox&& other) noexcept;
    ~StyleBox();

    // Only a moved-from box is empty: it can still be named, copied and destroyed.
    [[nodiscard]] bool empty() const noexcept { return !edit_; }
    [[nodiscard]] StyleMessage& edit() { return *edit_; }
    [[nodiscard]] const StyleMessage& edit() const { return *edit_; }

private:
    std::unique_ptr<StyleMessage> edit_;
};
// The gesture of the style edit a box holds (style_message.cpp).
Gesture gesture_of(const StyleBox& box);

// ---- Message ----
// A tagged union rather than std::variant: with 70 alternatives the library's generated copy,
// move and visit tables cost minutes and gigabytes to compile, while a switch over the table
// costs nothing.
namespace message_list_variants {
#define CV_VARIANT(N, HANDLER, ...) \
    struct N {                      \
        __VA_ARGS__                 \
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
    // A style edit, carried in Message::Style (defined in style_message.h).
    template <StyleEdit T>
    Message(T&& edit);  // NOLINT: implicit on purpose, like a variant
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
    // Whether it holds V, and V's pointer, else nullptr: holds<V>(m), get_if<V>(&m), like a family's.
    template <class V>
    requires(detail::IndexOf<V, alternatives>::value < alternatives::size)
        [[nodiscard]] friend bool holds(const Message& m) noexcept {
        return m.index_ == detail::IndexOf<V, alternatives>::value;
    }
    template <class V>
    requires(detail::IndexOf<V, alternatives>::value < alternatives::size) [[nodiscard]] friend V* get_if(Message* m) noexcept {
        return m && holds<V>(*m) ? std::launder(reinterpret_cast<V*>(m->storage_)) : nullptr;
    }
    template <class V>
    requires(detail::IndexOf<V, alternatives>::value < alternatives::size)
        [[nodiscard]] friend const V* get_if(const Message* m) noexcept {
        return m && holds<V>(*m) ? std::launder(reinterpret_cast<const V*>(m->storage_)) : nullptr;
    }

private:
    static constexpr std::size_t kSize = std::max({
        std::size_t(1),
#define CV_VARIANT(N, ...) sizeof(message_list_variants::N),
#include "app/message/message_list.inc"
#undef CV_VARIANT
    });
    static constexpr std::size_t kAlign = std::max({
        alignof(std::max_align_t),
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

template <class Family>
inline constexpr std::size_t variant_count = Family::alternatives::size;

// "Noop", "Playback", ...; a style edit's own name ("ToggleUnits").
std::string_view variant_name(const Message& message);
// "ToggleNPAverage": the name of the style edit a box holds.
std::string_view style_edit_name(const StyleBox& box);
// "Playback(VideoFrameTick)" for a family variant, else the plain name (for logs).
std::string describe(const Message& message);

}  // namespace corvanta::app
