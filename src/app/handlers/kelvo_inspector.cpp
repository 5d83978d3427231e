/*
 * Applies each Kelvo message to the editor's state: the preset save form, parameter overrides, the
 * enabled switch and the arriving preset list. The form is open exactly while preset_save holds an
 * overlay id; begin_save fills it, the text messages edit it, and a cancel or a successful save
 * closes it. Messages name overlays by id, and each handler looks the overlay up again, because it
 * may have been removed since the message or form was made. Only the preset listing returns
 * further work; everything else finishes within the call.
 */
#include "app/handlers/kelvo_inspector.h"

#include <algorithm>

#include "app/handlers/derived_profiles.h"
#include "app/handlers/exhaustive.h"
#include "app/handlers/kelvo_documents.h"
#include "app/handlers/notices.h"
#include "app/state/kelvo_state.h"
#include "core/log.h"
#include "core/text_helpers.h"
#include "kelvo/overlay_dsl/value_text.h"

namespace corvanta::app::handlers::kelvo_inspector {

namespace dsl = ::kelvo::overlay_dsl;
namespace presets = ::kelvo::presets;
using compositor::overlay_records::KelvoPresetRecord;
using compositor::overlay_records::ProjectKelvoOverlayConfig;
using compositor::overlay_records::ProjectKelvoOverlayPresetMode;

namespace {

constexpr std::string_view kTarget = "corvanta::app::handlers::kelvo_inspector";
constexpr std::string_view kNotFound = "Kelvo overlay not found";

// The result points into the document's own list, so it is good only until that list changes and
// must not be kept between messages. Null when no overlay has the id.
ProjectKelvoOverlayConfig* find_overlay(Document& document, std::string_view id) {
    auto& items = document.kelvo_overlays.items;
    const auto it = std::find_if(items.begin(), items.end(), [&](const ProjectKelvoOverlayConfig& o) { return o.id == id; });
    return it == items.end() ? nullptr : &*it;
}

// Called only after an edit took effect: an unknown id or a refused override returns earlier and
// causes no redraw.
void changed(AppState& state) { state.overlay_canvas.invalidate(); }

void close_form(KelvoState& kelvo) {
    kelvo.preset_save.reset();
    kelvo.preset_name_input.clear();
    kelvo.preset_description_input.clear();
}

// The stage goes to the log alone; the user sees just the error text.
void save_failed(AppState& state, std::string_view stage, const std::string& error) {
    log::event(log::Level::Error, kTarget, "Kelvo preset save failed", {{"stage", stage}, {"error", error}});
    notices::set_notice(state, error, NoticeKind::Error);
}

// Beginning again while the form is open points it at the new overlay and replaces both texts.
void begin_save(AppState& state, const std::string& overlay_id) {
    const auto* overlay = find_overlay(state.document, overlay_id);
    if (!overlay) {
        notices::set_notice(state, std::string(kNotFound), NoticeKind::Error);
        return;
    }
    state.kelvo.preset_save = overlay_id;
    state.kelvo.preset_name_input = proposed_preset_name(*overlay);
    state.kelvo.preset_description_input = overlay->definition.metadata.description.value_or(std::string());
}

// Every failure leaves the form open with its texts and the overlays unchanged.
void save(AppState& state) {
    // Without an open form there is no overlay to save from, so the message is ignored.
    if (!state.kelvo.preset_save) return;
    // Trimmed before the check, so a name made only of spaces is refused like an empty one.
    const std::string name(trim_space(state.kelvo.preset_name_input));
    if (name.empty()) {
        notices::set_notice(state, "Preset name cannot be empty", NoticeKind::Error);
        return;
    }
    const std::string description(trim_space(state.kelvo.preset_description_input));
    auto folder = user_presets_folder();
    if (!folder) return save_failed(state, "documents_dir", folder.error().message);
    auto* overlay = find_overlay(state.document, *state.kelvo.preset_save);
    if (!overlay) {
        notices::set_notice(state, std::string(kNotFound), NoticeKind::Error);
        return;
    }
    // The values in force become the saved document's defaults: a parameter with default 5 that
    // the overlay sets to 8 is saved with default 8. The preset therefore looks like the overlay
    // it was made from.
    auto document = effective_document(*overlay, state.kelvo.preset_library);
    if (!document) return save_failed(state, "write_file", document.error().message);

    presets::PresetSaveRequest request;
    request.name = name;
    // The name goes into the document as well as the request, so the file's metadata and the
    // preset's name agree.
    document->metadata.name = name;
    if (!description.empty()) {
        request.description = description;
        document->metadata.description = description;
    }
    request.category = "custom";
    request.document = std::move(*document);
    // A small file and two flushes: fast enough to stay on the UI thread.
    auto saved = presets::save_preset(user_preset_root(*folder), request);
    if (!saved) return save_failed(state, "write_file", saved.error().message);

    // Built from the entry the store returns, not from the request, so the id, hash and path are
    // those of the preset as saved.
    const KelvoPresetRecord record = preset_record(saved->entry);
    auto& library = state.kelvo.preset_library;
    // Saving over a known preset replaces its record in place. A second record with the same id
    // would go unused, as effective_document takes the first match and would go on rendering the
    // old document.
    const auto same = std::find_if(library.begin(), library.end(), [&](const KelvoPresetRecord& p) { return p.id == record.id; });
    if (same == library.end()) {
        library.push_back(record);
    } else {
        *same = record;
    }
    // The assignment below replaces the whole overlay, which from then on refers to the saved
    // preset. Its id is passed in and its enabled state put back, so it stays the same overlay and
    // a hidden one does not reappear.
    const bool enabled = overlay->enabled;
    *overlay = compositor::overlay_records::kelvo_overlay_from_preset(overlay->id, record,
                                                                      ProjectKelvoOverlayPresetMode::ExternalReference, {});
    overlay->enabled = enabled;
    // Must follow the replacement: the inspector's texts are read from the document and would
    // otherwise show the overlay as it was.
    refresh_kelvo_parameter_values(state.kelvo, state.document);
    changed(state);
    // Reached only once the preset is written, so a failed save never loses what the user typed.
    close_form(state.kelvo);
    notices::set_notice(state, "Saved Kelvo preset \"" + record.name + "\"", NoticeKind::Success);
}

void set_parameter(AppState& state, const std::string& overlay_id, const std::string& key, const dsl::ParameterValue& value) {
    auto* overlay = find_overlay(state.document, overlay_id);
    if (!overlay) return;
    // A refused override ends the edit here, leaving the draft text and the canvas as they were.
    if (!compositor::overlay_records::set_parameter_override(*overlay, key, dsl::value_tree(value))) return;
    // Only this parameter's text is rewritten; drafts of other parameters, perhaps half typed, are
    // left alone.
    state.kelvo.parameter_drafts[app::kelvo::draft_key(overlay_id, key)] = dsl::parameter_value_text(value);
    changed(state);
}

void reset_parameter(AppState& state, const std::string& overlay_id, const std::string& key) {
    auto* overlay = find_overlay(state.document, overlay_id);
    // A parameter without an override is already at its default, so there is nothing to refresh or
    // redraw.
    if (!overlay || overlay->parameter_overrides.erase(key) == 0) return;
    // With the override gone, the text must come from the document again, because the draft still
    // shows the removed value.
    refresh_kelvo_parameter_values(state.kelvo, state.document);
    changed(state);
}

void toggle_enabled(AppState& state, const std::string& overlay_id) {
    auto* overlay = find_overlay(state.document, overlay_id);
    if (!overlay) return;
    overlay->enabled = !overlay->enabled;
    changed(state);
}

Task presets_listed(KelvoState& kelvo, KelvoMessage::PresetsListed& listed) {
    // The listing holds the user presets; presets of other roots stay.
    auto& library = kelvo.preset_library;
    // Only the first step clears. With 20 files the first step puts 16 presets in place of the old
    // ones and the second adds 4; clearing at each step would leave just those 4.
    if (listed.first)
        std::erase_if(library, [](const KelvoPresetRecord& p) {
            return p.source == compositor::overlay_records::ProjectKelvoPresetSourceKind::User;
        });
    if (listed.presets) library.insert(library.end(), listed.presets->begin(), listed.presets->end());
    // Asks for the next step only after this one is in the library, so presets arrive in listing
    // order.
    return listed.more ? list_presets_task(std::move(listed.more)) : Task::none();
}

}  // namespace

// "Dash" gives "Dash Variant". An overlay with neither a preset nor a name gives " Variant", which
// save trims to "Variant".
std::string proposed_preset_name(const ProjectKelvoOverlayConfig& overlay) {
    std::string base;
    if (overlay.preset_source) {
        base = overlay.preset_source->preset_name;
    } else if (overlay.name) {
        base = *overlay.name;
    }
    return base + " Variant";
}

// Whole state: an edit changes the document and the inspector's texts, redraws the canvas, may give a notice.
Task handle_kelvo_message(AppState& state, KelvoMessage message) {
    // Stays as constructed for every message except PresetsListed.
    Task next;
    visit(
        [&](auto& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, KelvoMessage::BeginSavePreset>) {
                begin_save(state, m.overlay_id);
            } else if constexpr (std::is_same_v<M, KelvoMessage::CancelSavePreset>) {
                close_form(state.kelvo);
            } else if constexpr (std::is_same_v<M, KelvoMessage::PresetNameChanged>) {
                state.kelvo.preset_name_input = std::move(m.text);
            } else if constexpr (std::is_same_v<M, KelvoMessage::PresetDescriptionChanged>) {
                state.kelvo.preset_description_input = std::move(m.text);
            } else if constexpr (std::is_same_v<M, KelvoMessage::SavePreset>) {
                save(state);
            } else if constexpr (std::is_same_v<M, KelvoMessage::SetParameter>) {
                set_parameter(state, m.overlay_id, m.parameter_id, m.value);
            } else if constexpr (std::is_same_v<M, KelvoMessage::ResetParameter>) {
                reset_parameter(state, m.overlay_id, m.parameter_id);
            } else if constexpr (std::is_same_v<M, KelvoMessage::ToggleEnabled>) {
                toggle_enabled(state, m.overlay_id);
            } else if constexpr (std::is_same_v<M, KelvoMessage::PresetsListed>) {
                next = presets_listed(state.kelvo, m);
            } else {
                // The condition depends on M, so it is checked only for a message type that no arm
                // above takes. Adding a Kelvo message without handling it then fails the build.
                static_assert(kNoArmFor<M>, "every Kelvo message needs its arm");
            }
        },
        message);
    return next;
}

}  // namespace corvanta::app::handlers::kelvo_inspector
