#pragma once
// A layout saved under a name, with optional layout-wide style settings.
#include <optional>
#include <string>

#include "compositor/layout/overlay_layout.h"
#include "compositor/style_records/overlay_styles.h"
#include "core/json/date_time.h"

namespace corvanta::compositor::layout {

using project::LayoutPresetSource;

struct LayoutPreset {
    // A 36-character lower-case UUID for user presets; "00000000-0000-0000-0000-00000000000N" for
    // the built-in ones.
    std::string id;
    std::string name;
    std::optional<std::string> description;
    LayoutPresetSource source = LayoutPresetSource::UserCreated;
    json::DateTime created_at{};
    json::DateTime modified_at{};
    OverlayLayout layout;
    // The layout-wide style settings, when the preset carries them.
    std::optional<style::OverlayStyles> styles;

    // A user preset with a fresh id, that name and layout, both times now.
    [[nodiscard]] static LayoutPreset create(std::string name, OverlayLayout layout);
    [[nodiscard]] LayoutPreset with_styles(style::OverlayStyles styles) const&;
    [[nodiscard]] LayoutPreset with_styles(style::OverlayStyles styles) &&;
    [[nodiscard]] LayoutPreset with_description(std::string description) const&;
    [[nodiscard]] LayoutPreset with_description(std::string description) &&;
    // create() of the new name with a copy of the layout, description and styles.
    [[nodiscard]] LayoutPreset copy_as(std::string new_name) const;
    // The same preset under a fresh id and that name, user-created, both times now.
    [[nodiscard]] LayoutPreset as_new_user_preset(std::string new_name) const;

    bool operator==(const LayoutPreset&) const = default;
};

// A built-in preset: that id, name and description, no styles, both times now.
[[nodiscard]] LayoutPreset built_in_preset(std::string id, std::string name, std::string description, OverlayLayout layout);

// Ids beginning with this name built-in presets.
inline constexpr std::string_view kBuiltInPresetIdPrefix = "00000000-0000-0000-0000-";
[[nodiscard]] bool is_builtin_preset_id(std::string_view id);

}  // namespace corvanta::compositor::layout
