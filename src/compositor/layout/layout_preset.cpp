/*
 * Builds layout presets and derives new ones from them. Each factory reads the clock once, so
 * creation and modification times start out equal, and derived user presets get a fresh id.
 */
#include "compositor/layout/layout_preset.h"

#include <chrono>

namespace corvanta::compositor::layout {

namespace {

// The cast fixes the precision at nanoseconds, since the system clock's own tick differs between
// platforms.
json::DateTime now_utc() { return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()); }

}  // namespace

LayoutPreset LayoutPreset::create(std::string name, OverlayLayout layout) {
    LayoutPreset p;
    p.id = telemetry::Uuid::new_v4().to_string();
    p.name = std::move(name);
    p.layout = std::move(layout);
    p.created_at = p.modified_at = now_utc();
    return p;
}

// The temporary copy selects the rvalue overload, so this preset stays unchanged and the
// assignment lives in one place.
LayoutPreset LayoutPreset::with_styles(style::OverlayStyles s) const& { return LayoutPreset(*this).with_styles(std::move(s)); }

// Moves this preset into the result, so the object it was called on should not be read afterwards.
LayoutPreset LayoutPreset::with_styles(style::OverlayStyles s) && {
    styles = std::move(s);
    return std::move(*this);
}

LayoutPreset LayoutPreset::with_description(std::string d) const& { return LayoutPreset(*this).with_description(std::move(d)); }

LayoutPreset LayoutPreset::with_description(std::string d) && {
    description = std::move(d);
    return std::move(*this);
}

// Fields are carried over one by one, so a new preset field must be added here; as_new_user_preset
// copies the whole record instead.
LayoutPreset LayoutPreset::copy_as(std::string new_name) const {
    LayoutPreset p = create(std::move(new_name), layout);
    p.description = description;
    p.styles = styles;
    return p;
}

LayoutPreset LayoutPreset::as_new_user_preset(std::string new_name) const {
    LayoutPreset p = *this;
    p.id = telemetry::Uuid::new_v4().to_string();
    p.name = std::move(new_name);
    // The full copy brings the source along, so a built-in preset would otherwise stay marked as
    // built-in.
    p.source = LayoutPresetSource::UserCreated;
    p.created_at = p.modified_at = now_utc();
    return p;
}

LayoutPreset built_in_preset(std::string id, std::string name, std::string description, OverlayLayout layout) {
    LayoutPreset p;
    p.id = std::move(id);
    p.name = std::move(name);
    p.description = std::move(description);
    p.source = LayoutPresetSource::BuiltIn;
    p.layout = std::move(layout);
    p.created_at = p.modified_at = now_utc();
    return p;
}

// The prefix is 24 characters long and what follows it is not examined.
bool is_builtin_preset_id(std::string_view id) { return id.size() > 23 && id.starts_with(kBuiltInPresetIdPrefix); }

}  // namespace corvanta::compositor::layout
