/*
 * Stores an overlay's effect switches and 3D Digital colours on the element's own style, keeping
 * the default as no value. The two switch functions differ in which state that default is. The
 * colour edits use the caller's target number as an index into paired tables of fields and undo
 * labels. The writes go through store_own, which skips both step and write when the value is
 * already there.
 */
#include "app/edits/effects_options.h"

#include <iterator>

#include "app/edits/style_colors.h"

namespace corvanta::app::edits {

namespace {

namespace st = compositor::style;
template <class T>
using Own = OwnValue<T>;

// Paired by position with kDigitalLabels, and target indexes both: an entry added, removed or
// moved in one needs the same change in the other.
constexpr Own<std::string> kDigitalColors[] = {
    &st::InstanceStyle::voxel_luxe_number_color, &st::InstanceStyle::voxel_luxe_label_color,
    &st::InstanceStyle::voxel_luxe_side_color, &st::InstanceStyle::voxel_luxe_rim_color,
    &st::InstanceStyle::voxel_luxe_elevation_label_color};
constexpr std::string_view kDigitalLabels[] = {"Change 3D Digital Number Color", "Change 3D Digital Label Color",
                                               "Change 3D Digital Side Color", "Change 3D Digital Rim Color",
                                               "Change Elevation Label Color"};
// Paired with kSplitsLabels in the same way, with targets 0 to 5.
constexpr Own<std::string> kSplitsColors[] = {
    &st::InstanceStyle::three_digital_splits_panel_color,     &st::InstanceStyle::three_digital_splits_title_color,
    &st::InstanceStyle::three_digital_splits_row_label_color, &st::InstanceStyle::three_digital_splits_row_time_color,
    &st::InstanceStyle::three_digital_splits_divider_color,   &st::InstanceStyle::three_digital_splits_active_row_color};
constexpr std::string_view kSplitsLabels[] = {"Change 3D Digital Splits Panel Color",   "Change 3D Digital Splits Title Color",
                                              "Change 3D Digital Splits Row Color",     "Change 3D Digital Splits Time Color",
                                              "Change 3D Digital Splits Divider Color", "Change 3D Digital Splits Active Color"};

}  // namespace

void default_on_switch(DocumentEdit& edit, const ElementId& id, bool on, Own<bool> field, std::string_view label) {
    store_own(edit, id, field, on ? std::nullopt : std::optional<bool>(false), label);
}

void effect_switch(DocumentEdit& edit, const ElementId& id, bool on, Own<bool> field, std::string_view label,
                   std::string_view key) {
    const OverlayElement* e = element_mut(edit.document, id);
    if (!e) return;
    // Read before store_own overwrites the field, since the animation starts from the old state.
    const bool was = (e->style.*field).value_or(false);
    // No value and a stored false both read as off but are not equal, so switching off an element
    // that holds false still clears it and takes a step.
    if (store_own(edit, id, field, on ? std::optional<bool>(true) : std::nullopt, label))
        edit.ease_to(key, on ? 1.0f : 0.0f, was ? 1.0f : 0.0f);
}

void change_three_d_digital_color(DocumentEdit& edit, ElementId id, std::uint8_t target, std::optional<Color> color) {
    // The result has two layers: an empty outer one stops the edit, while an empty inner one is
    // stored as no value.
    const auto text = optional_hex(color);
    if (!text || target >= std::size(kDigitalColors)) return;
    store_own(edit, id, kDigitalColors[target], *text, kDigitalLabels[target]);
}

void change_three_d_digital_splits_color(DocumentEdit& edit, ElementId id, std::uint8_t target, std::optional<Color> color) {
    const auto text = optional_hex(color);
    if (!text || target >= std::size(kSplitsColors)) return;
    store_own(edit, id, kSplitsColors[target], *text, kSplitsLabels[target]);
}

}  // namespace corvanta::app::edits
