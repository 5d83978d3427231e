#pragma once
// The Kelvo library seen from the editor: an overlay's effective document, the inspector's runtime
// configuration built from it, the user preset folder and its listing.
#include <string>
#include <vector>

#include "app/kelvo/runtime_config.h"
#include "app/state/app_state.h"
#include "app/task.h"
#include "compositor/overlay_records/kelvo_records.h"
#include "core/result.h"
#include "kelvo/overlay_dsl/runtime_config.h"
#include "kelvo/presets/preset_store.h"

namespace corvanta::app::handlers::kelvo_inspector {

using KelvoPresetLibrary = std::vector<::corvanta::compositor::overlay_records::KelvoPresetRecord>;

// The overrides of a project overlay as document values; a stored value that is no parameter
// value is left out.
[[nodiscard]] ::kelvo::overlay_dsl::ParameterOverrides document_overrides(
    const ::corvanta::compositor::overlay_records::ProjectKelvoOverlayConfig& overlay);

// The document an overlay renders: the referenced preset's document when the overlay refers to a
// preset of the library, else its own definition; with the overlay's values in force written in as
// the parameters' defaults.
[[nodiscard]] Result<::kelvo::overlay_dsl::OverlayDslDocument> effective_document(
    const ::corvanta::compositor::overlay_records::ProjectKelvoOverlayConfig& overlay, const KelvoPresetLibrary& library);

// What the inspector reads of the overlay's runtime configuration.
[[nodiscard]] app::kelvo::RuntimeConfigResult inspector_runtime_config(
    const ::corvanta::compositor::overlay_records::ProjectKelvoOverlayConfig& overlay);
// Installs inspector_runtime_config as the inspector's builder.
void install_runtime_config_builder();

// "Corvanta/Kelvo Presets" under the Documents folder. A missing Documents folder is an error:
// it is never made here.
[[nodiscard]] Result<std::filesystem::path> user_presets_folder();
// The user preset root in that folder.
[[nodiscard]] ::kelvo::presets::PresetRoot user_preset_root(const std::filesystem::path& folder);
[[nodiscard]] ::corvanta::compositor::overlay_records::KelvoPresetRecord preset_record(
    const ::kelvo::presets::PresetEntry& entry);
// The user presets of the Documents folder, listed off the UI thread a few files a step; answers
// PresetsListed with the first step (an empty list when there is no Documents folder), whose
// `more` the next step reads: list_presets_task(more).
[[nodiscard]] Task list_presets_task();
[[nodiscard]] Task list_presets_task(SharedPresetListing rest);

}  // namespace corvanta::app::handlers::kelvo_inspector
