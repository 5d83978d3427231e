// The layout preset library: save, apply, duplicate, delete, import and export presets, and the
// overflow menus of its rows. Preset files are named only by the preset store, from UUIDs.
#include <algorithm>
#include <ctime>

#include "app/edits/layout_presets.h"
#include "app/handlers/document_edit_calls.h"
#include "app/handlers/exhaustive.h"
#include "app/handlers/menu_events.h"
#include "app/handlers/notices.h"
#include "app/handlers/overlay_rows.h"
#include "app/handlers/preset.h"
#include "app/project_io/handler_calls.h"
#include "app/state/app_shell_state.h"
#include "app/state/editor_view_state.h"
#include "app/tasks/file_dialogs.h"
#include "compositor/presets/builtin_presets.h"
#include "compositor/presets/preset_storage.h"
#include "core/log.h"
#include "core/shown_name.h"

namespace corvanta::app::handlers::preset {

namespace {

namespace storage = compositor::layout::preset::storage;
using compositor::layout::LayoutPreset;
using M = PresetMessage;

constexpr std::string_view kTarget = "corvanta::app::handlers::preset";
constexpr std::string_view kMenuKey = "preset.overflow_menu";
constexpr std::string_view kLibraryKey = "drawer.preset_library";

// Cuts a fixed set of ASCII blanks from both ends, whatever the locale: "  Race day \n" gives
// "Race day" with the inner space kept. Text of blanks alone gives an empty string, which
// confirm_save refuses and import_file replaces.
std::string trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

std::string quoted(std::string_view piece, std::string_view name) { return fmt::format("{}\"{}\"", piece, name); }

void info(AppState& state, std::string text) { notices::set_notice(state, std::move(text), NoticeKind::Success); }
void error(AppState& state, std::string text) { notices::set_notice(state, std::move(text), NoticeKind::Error); }

// False for no family at all and also while the shell holds no font list, so the family then
// counts as not installed. The names must match exactly, case included.
bool font_installed(const AppShellState& shell, const std::optional<std::string>& family) {
    const auto& known = shell.system_font_families;
    return family && known && std::any_of(known->begin(), known->end(), [&](const auto& f) { return f.name == *family; });
}

void font_missing_notice(AppState& state, const std::string& family) {
    notices::set_notice(state, "Font '" + shown_name(family) + "' not found \u2014 using theme default", NoticeKind::Warning);
}

void clear_menus(EditorViewState& editor) {
    editor.presets.open_menu.reset();
    editor.presets.fading_menu.reset();
}

// The list is read again whole instead of patched, so callers must store or delete the file first
// and relist after it.
void relist(EditorViewState& editor) { editor.presets.user_presets = storage::list_user_presets(); }

// A built-in id that names no preset is "nothing"; a user id without its file is an error.
enum class Lookup { Found, NoBuiltIn, NotFound };
// Built-in ids are tested first and never reach the user store. The optional holds a preset
// exactly when the result is Found, which lets callers dereference it once they have checked the
// Lookup.
std::pair<Lookup, std::optional<LayoutPreset>> find_preset(std::string_view id) {
    if (compositor::layout::is_builtin_preset_id(id)) {
        auto p = compositor::layout::preset::builtin::builtin_preset_by_id(id);
        return {p ? Lookup::Found : Lookup::NoBuiltIn, std::move(p)};
    }
    // Only a canonical UUID can name a file in the presets folder.
    if (!storage::is_valid_preset_id(id)) return {Lookup::NotFound, std::nullopt};
    auto p = storage::load_user_preset(id);
    if (!p) return {Lookup::NotFound, std::nullopt};
    return {Lookup::Found, std::move(*p)};
}

// Starts the fade for a drawer that is open or already closing and leaves a shut one alone.
// preset_library_open is cleared last because the lines above still read it.
void close_library_drawer(EditorViewState& editor) {
    if (editor.preset_library_open || editor.preset_library_closing) {
        editor.ui_animations.ease_to(kLibraryKey, 0.0f, 1.0f);
        editor.preset_library_closing = editor.preset_library_open || editor.preset_library_closing;
    }
    editor.preset_library_open = false;
}

// Each failure returns with the dialog open and both fields untouched, so the user can correct the
// name or try again. The fields are emptied only once the preset is stored.
void confirm_save(AppState& state) {
    auto& p = state.editor.presets;
    const std::string name = trim(p.name_input);
    if (name.empty()) {
        error(state, "Preset name cannot be empty");
        return;
    }
    const std::string unique = storage::unique_preset_name(name);
    auto preset = LayoutPreset::create(unique, state.document.overlay.layout).with_styles(state.document.overlay.styles);
    if (const std::string description = trim(p.description_input); !description.empty())
        preset = std::move(preset).with_description(description);
    if (auto stored = storage::store_user_preset(preset); !stored) {
        log::event(log::Level::Error, kTarget, "Layout preset save failed",
                   {{"stage", "write_file"}, {"error", stored.error().display()}});
        error(state, "Failed to save preset");
        return;
    }
    p.save_dialog_open = false;
    p.name_input.clear();
    p.description_input.clear();
    relist(state.editor);
    info(state, quoted("Saved preset ", preset.name));
}

// Finds the preset, changes the document inside edit_document, then brings the editor in line with
// it. Both early returns come before the edit, so a preset that is not found leaves the document
// and the menus as they were.
void apply_preset(AppState& state, const std::string& id) {
    auto [found, preset] = find_preset(id);
    if (found == Lookup::NoBuiltIn) return;
    if (found == Lookup::NotFound) {
        error(state, "Failed to load preset");
        return;
    }
    const LayoutPreset& chosen = *preset;
    // Worked out ahead because the edit takes a plain flag, not the shell. A preset without styles
    // or a font family gives false too, so false alone does not mean a missing font; the edit's
    // return value decides on the warning.
    const bool installed = chosen.styles && font_installed(state.shell, chosen.styles->custom_font_family);
    const bool font_warning =
        edit_document(state, [&](edits::DocumentEdit& edit) { return edits::apply_layout_preset(edit, chosen, installed); });
    // Dereferencing styles and family relies on apply_layout_preset returning true only for a
    // preset that has both.
    if (font_warning) font_missing_notice(state, *chosen.styles->custom_font_family);
    state.editor.expanded_overlay_entry.reset();
    rebuild_overlay_bars(state.editor, state.document);
    refresh_arrange_menu(state);
    state.editor.preset_follow_up = false;
    close_library_drawer(state.editor);
    clear_menus(state.editor);
    state.editor.presets.pending_deletion.reset();
    // One notice per apply: the font warning stands in for the success text, which would otherwise
    // be set right after it.
    if (!font_warning) info(state, quoted("Applied preset ", preset->name));
}

// Unlike in apply_preset, an id that finds nothing is passed over without a notice, for built-in
// and user presets alike.
void duplicate(AppState& state, const std::string& id) {
    auto [found, preset] = find_preset(id);
    if (found != Lookup::Found) return;
    const bool built_in = compositor::layout::is_builtin_preset_id(id);
    // A built-in asks for its own name again, while a user preset gets a suffix first: Race
    // becomes Race Copy. unique_preset_name then settles clashes with names in use.
    const std::string unique = storage::unique_preset_name(built_in ? preset->name : preset->name + " Copy");
    const LayoutPreset copy = preset->copy_as(unique);
    if (!storage::store_user_preset(copy)) {
        error(state, "Failed to duplicate preset");
        return;
    }
    relist(state.editor);
    clear_menus(state.editor);
    info(state, quoted("Created preset ", unique));
}

// Every failure returns before relist, so a bad file changes neither the list nor the menus nor a
// pending deletion.
void import_file(AppState& state, const Path& path) {
    // The extension is checked before anything is read.
    if (!storage::has_preset_extension(path)) {
        error(state, "Invalid preset file");
        return;
    }
    auto read = storage::load_preset_file(path);
    if (!read) {
        log::event(log::Level::Warn, kTarget, "Failed to import preset",
                   {{"path", path.string()}, {"error", read.error().display()}});
        error(state, "Invalid preset file");
        return;
    }
    // The name comes from the file and may be blank or padded; three spaces become Imported Preset
    // before the name is made unique.
    std::string name = trim(read->name);
    if (name.empty()) name = "Imported Preset";
    const std::string unique = storage::unique_preset_name(name);
    const LayoutPreset imported = read->as_new_user_preset(unique);
    if (auto stored = storage::store_user_preset(imported); !stored) {
        log::event(log::Level::Warn, kTarget, "Failed to save imported preset", {{"error", stored.error().display()}});
        error(state, "Failed to import preset");
        return;
    }
    relist(state.editor);
    state.editor.presets.pending_deletion.reset();
    clear_menus(state.editor);
    info(state, quoted("Imported preset ", unique));
}

// Has no branch for built-ins, unlike find_preset. An invalid id is turned into the same kind of
// result as a failed load, so one branch logs and reports both. The notice is already set when
// callers get nullopt.
std::optional<LayoutPreset> user_preset_for_export(AppState& state, const std::string& id) {
    auto loaded =
        storage::is_valid_preset_id(id)
            ? storage::load_user_preset(id)
            : storage::PresetResult<LayoutPreset>(tl::unexpected(storage::PresetError{storage::PresetError::Kind::NotFound, id}));
    if (!loaded) {
        log::event(log::Level::Warn, kTarget, "Failed to load preset for export",
                   {{"preset_id", id}, {"error", loaded.error().display()}});
        error(state, "Failed to export preset");
        return std::nullopt;
    }
    return std::move(*loaded);
}

// The answer carries the id and not the preset, so export_to loads the preset again and writes it
// as it is stored by then.
Task export_dialog(const LayoutPreset& preset) {
    // Only ASCII letters, digits, brackets, spaces and dashes stay: the file travels between systems.
    return tasks::dialog_task<Message>(tasks::export_layout_preset_dialog(storage::preset_file_stem(preset.name)),
                                       [id = preset.id](std::optional<Path> path) {
                                           return Message::Preset{PresetMessage{M::ExportPathChosen{id, std::move(path)}}};
                                       });
}

Task export_to(AppState& state, const std::string& id, Path path) {
    auto preset = user_preset_for_export(state, id);
    if (!preset) return Task::none();
    // Typing Race without the extension changes the target to a name the user did not type. If
    // that file exists, nothing is written and a new dialog opens beside the warning. A name that
    // already has the extension goes straight to the save.
    if (!storage::has_preset_extension(path)) {
        path = storage::with_preset_extension(std::move(path));
        // The dialog asked about the name as typed, not about this one: ask again.
        std::error_code ec;
        // The error_code overload does not throw; a check that fails reads as no such file, and
        // the save goes ahead.
        if (std::filesystem::exists(path, ec)) {
            notices::set_notice(state, quoted("A file already exists: ", shown_name(path.filename().native())),
                                NoticeKind::Warning);
            return export_dialog(*preset);
        }
    }
    if (auto saved = storage::save_user_preset(*preset, path); !saved) {
        log::event(log::Level::Warn, kTarget, "Failed to export preset",
                   {{"path", path.string()}, {"error", saved.error().display()}});
        error(state, "Failed to export preset");
        return Task::none();
    }
    info(state, quoted("Exported preset ", preset->name));
    return Task::none();
}

// A second press on the same row's menu lets it fade out; another row's menu takes its place.
void toggle_menu(EditorViewState& editor, const std::string& id) {
    auto& p = editor.presets;
    // An empty open_menu equals no id, so a row whose menu is still fading opens again here rather
    // than closing.
    if (p.open_menu == id) {
        editor.ui_animations.ease_to(kMenuKey, 0.0f, 1.0f);
        // fading_menu keeps the id, so the row is still known while its menu fades;
        // close_overflow_menu_when_faded clears it at the end.
        p.open_menu.reset();
        return;
    }
    // Both marks move together: with A open, a press on B sets both to B, and A gets no fade of
    // its own.
    p.open_menu = p.fading_menu = id;
    editor.ui_animations.ease_to(kMenuKey, 1.0f, 0.0f);
}

}  // namespace

std::string default_preset_name(const std::tm& t) {
    static constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Hours 0 and 12 both leave remainder 0 and are shown as 12: 0 gives 12 AM, 12 gives 12 PM, 21
    // gives 9 PM.
    const int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
    // tm_mon counts from 0, so 2 picks Mar. The hour is padded with a space, so 21:07 gives two
    // spaces before 9:07; trim works on the ends alone and keeps them.
    const std::string date = fmt::format("{} {:02}, {:>2}:{:02} {}", kMonths[static_cast<std::size_t>(t.tm_mon % 12)], t.tm_mday,
                                         hour12, t.tm_min, t.tm_hour < 12 ? "AM" : "PM");
    return "Layout - " + trim(date);
}

bool apply_font_family_checked(AppState& state, std::optional<std::string> family, std::optional<std::uint16_t> weight) {
    if (!edits::set_theme_font(state.document.overlay.styles, family, weight, font_installed(state.shell, family))) return false;
    // Reading the family relies on set_theme_font returning true only when one was given.
    font_missing_notice(state, *family);
    return true;
}

void apply_font_family(AppState& state, std::optional<std::string> family, std::optional<std::uint16_t> weight) {
    (void)apply_font_family_checked(state, std::move(family), weight);
}

void clear_edit_state(EditorViewState& editor) {
    editor.presets.name_input.clear();
    editor.presets.description_input.clear();
    editor.presets.save_dialog_open = false;
    clear_menus(editor);
    editor.presets.pending_deletion.reset();
}

void reload_user_presets(EditorViewState& editor) { relist(editor); }

void close_overflow_menu_when_faded(EditorViewState& editor) {
    auto& p = editor.presets;
    // An open menu is never dropped here. With no animation under the key, the fallback 0 counts
    // as faded. A value of 0.4 keeps the mark and 0.008 drops it, so the fade need not reach zero
    // exactly.
    if (!p.open_menu && p.fading_menu && editor.ui_animations.value_or(kMenuKey, 0.0f) <= 0.01f) p.fading_menu.reset();
}

// Whole state: applying is an undo step of the document; the library's files answer with notices.
Task handle_preset_message(AppState& state, PresetMessage message) {
    auto& p = state.editor.presets;
    // m is a mutable reference into the by-value message, so arms may move strings and paths out
    // of it. Arms without a task of their own end at the shared Task::none().
    return visit(
        [&](auto& m) -> Task {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, M::OpenSaveDialog>) {
                const std::time_t now = std::time(nullptr);
                std::tm local{};
                localtime_r(&now, &local);
                p.name_input = default_preset_name(local);
                p.description_input.clear();
                clear_menus(state.editor);
                p.save_dialog_open = true;
            } else if constexpr (std::is_same_v<T, M::CancelSave>) {
                p.save_dialog_open = false;
                p.name_input.clear();
                p.description_input.clear();
            } else if constexpr (std::is_same_v<T, M::NameChanged>) {
                auto* n = &m;
                p.name_input = std::move(n->text);
            } else if constexpr (std::is_same_v<T, M::ConfirmSave>) {
                confirm_save(state);
            } else if constexpr (std::is_same_v<T, M::Apply>) {
                auto* a = &m;
                apply_preset(state, a->preset_id);
            } else if constexpr (std::is_same_v<T, M::RequestDelete>) {
                auto* r = &m;
                // Nothing is deleted yet. ConfirmDelete works on the id in its own message, not on
                // the one kept here.
                p.pending_deletion = std::make_pair(r->preset_id, r->preset_name);
                clear_menus(state.editor);
            } else if constexpr (std::is_same_v<T, M::CancelDelete>) {
                p.pending_deletion.reset();
                clear_menus(state.editor);
            } else if constexpr (std::is_same_v<T, M::ConfirmDelete>) {
                auto* c = &m;
                // Only a canonical UUID reaches the store, so no other file can be deleted.
                if (!storage::is_valid_preset_id(c->preset_id) || !storage::delete_user_preset(c->preset_id)) {
                    error(state, "Failed to delete preset");
                } else {
                    relist(state.editor);
                    p.pending_deletion.reset();
                    clear_menus(state.editor);
                    info(state, "Preset deleted");
                }
            } else if constexpr (std::is_same_v<T, M::Duplicate>) {
                auto* dup = &m;
                duplicate(state, dup->preset_id);
            } else if constexpr (std::is_same_v<T, M::Import>) {
                clear_menus(state.editor);
                return tasks::dialog_task<Message>(tasks::import_layout_preset_dialog(), [](std::optional<Path> path) {
                    return Message::Preset{PresetMessage{M::ImportFileChosen{std::move(path)}}};
                });
            } else if constexpr (std::is_same_v<T, M::ImportFileChosen>) {
                auto* i = &m;
                // An empty path means the dialog gave no file, and it ends here without a notice.
                if (i->path) import_file(state, *i->path);
            } else if constexpr (std::is_same_v<T, M::Export>) {
                auto* e = &m;
                // Loaded before the dialog opens, for the suggested file name and so that a preset
                // that cannot be read fails before the user picks a place.
                auto preset = user_preset_for_export(state, e->preset_id);
                if (!preset) return Task::none();
                clear_menus(state.editor);
                return export_dialog(*preset);
            } else if constexpr (std::is_same_v<T, M::ExportPathChosen>) {
                auto* ep = &m;
                if (ep->path) return export_to(state, ep->preset_id, std::move(*ep->path));
            } else if constexpr (std::is_same_v<T, M::DescriptionChanged>) {
                p.description_input = std::move(m.text);
            } else if constexpr (std::is_same_v<T, M::ShowPanel>) {
                relist(state.editor);
                state.editor.preset_follow_up = true;
                close_library_drawer(state.editor);
                clear_menus(state.editor);
                p.pending_deletion.reset();
            } else if constexpr (std::is_same_v<T, M::HidePanel>) {
                state.editor.preset_follow_up = false;
                clear_menus(state.editor);
                p.pending_deletion.reset();
            } else if constexpr (std::is_same_v<T, M::ToggleOverflowMenu>) {
                toggle_menu(state.editor, m.preset_id);
            } else if constexpr (std::is_same_v<T, M::CloseOverflowMenu>) {
                // Guarded by open_menu so that a menu already fading does not start its fade over.
                if (p.open_menu) {
                    state.editor.ui_animations.ease_to(kMenuKey, 0.0f, 1.0f);
                    p.open_menu.reset();
                }
            } else {
                static_assert(kNoArmFor<T>, "every preset message needs its arm");
            }
            return Task::none();
        },
        message);
}

}  // namespace corvanta::app::handlers::preset
