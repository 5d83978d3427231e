/*
 * Converts a project overlay's stored definition and overrides into the two forms the editor works
 * with, and reads the user's preset files into library records. effective_document and
 * inspector_runtime_config both take their values from document_overrides, so the same stored
 * entries count in both. Preset listing runs as a chain of worker-thread steps: each step reads
 * some files and answers with a PresetsListed message, which carries the listing on as long as
 * files remain. The message's handler starts the next step, so a listing advances only as its
 * answers are handled.
 */
#include "app/handlers/kelvo_documents.h"

#include <algorithm>

#include "core/log.h"
#include "kelvo/overlay_dsl/value_text.h"
#include "project/autosave.h"

namespace corvanta::app::handlers::kelvo_inspector {

namespace dsl = ::kelvo::overlay_dsl;
namespace presets = ::kelvo::presets;
using compositor::overlay_records::KelvoPresetRecord;
using compositor::overlay_records::ProjectKelvoOverlayConfig;

namespace {

constexpr std::string_view kTarget = "corvanta::app::handlers::kelvo_inspector";

std::string issue_text(const dsl::ParameterIssue& issue) {
    switch (issue.kind) {
        case dsl::ParameterIssue::Kind::UnknownParameter: return "unknown parameter";
        case dsl::ParameterIssue::Kind::TypeMismatch:
            return "value does not match parameter type " + std::string(dsl::display_name(issue.type));
        case dsl::ParameterIssue::Kind::MissingAsset: return "asset '" + issue.asset_id + "' does not exist";
    }
    return {};
}

// The inspector's form keeps one fact about an input: whether it is a binding. An absent input
// counts as unbound, the same as a literal value.
app::kelvo::RuntimeInput input(const std::optional<dsl::VfxInput>& in) { return {in && in->is_binding()}; }

// The inputs are told apart by position alone, so the order within each list matters. No renderer
// gives an empty list.
std::vector<app::kelvo::RuntimeInput> renderer_inputs(const std::optional<dsl::VfxRenderer>& renderer) {
    if (!renderer) return {};
    return std::visit(
        [](const auto& r) -> std::vector<app::kelvo::RuntimeInput> {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, dsl::SpriteRenderer>) {
                return {input(r.size), input(r.color)};
            } else if constexpr (std::is_same_v<R, dsl::MeshRenderer>) {
                return {input(r.scale), input(r.color)};
            } else {
                // Takes every renderer that is neither sprite nor mesh. A new kind without these
                // five fields stops the build here instead of losing its inputs silently.
                return {input(r.width), input(r.color), input(r.opacity), input(r.decay_seconds), input(r.lifetime_seconds)};
            }
        },
        *renderer);
}

app::kelvo::OverlayRuntimeConfig inspector_form(const dsl::OverlayRuntimeConfig& c) {
    app::kelvo::OverlayRuntimeConfig out;
    for (const auto& p : c.parameters) {
        app::kelvo::ResolvedParameter r;
        r.key = p.key;
        r.id = p.id;
        r.system_id = p.system_id;
        r.label = p.label;
        r.description = p.description;
        // The number is carried over unchecked: an enumerator added in the middle of just one of
        // the two enums would give parameters the wrong type without a build error.
        r.type = static_cast<app::kelvo::ParameterType>(p.type);  // same order
        if (p.range) r.range = app::kelvo::NumericRange{p.range->min, p.range->max, p.range->step};
        for (const auto& o : p.options) r.options.push_back({o.label, o.value});
        r.value = p.value.to_parameter_value();
        r.source =
            p.source.is_override() ? app::kelvo::ParameterValueSource::Override : app::kelvo::ParameterValueSource::Definition;
        out.parameters.push_back(std::move(r));
    }
    // A layer without bindings still gets its entry, so a layer's index is the same in both
    // configurations. Systems, emitters and modules below keep their positions in the same way.
    for (const auto& l : c.layers) {
        app::kelvo::RuntimeLayer layer;
        for (const auto& b : l.bindings) layer.bindings.push_back(b.target);
        out.layers.push_back(std::move(layer));
    }
    for (const auto& s : c.systems) {
        app::kelvo::RuntimeVfxSystem system;
        for (const auto& e : s.emitters) {
            app::kelvo::RuntimeEmitter emitter;
            emitter.inputs = {input(e.spawn.rate), input(e.spawn.burst_count)};
            emitter.renderer_inputs = renderer_inputs(e.renderer);
            for (const auto& m : e.modules) {
                std::map<std::string, app::kelvo::RuntimeInput> inputs;
                // Module inputs are keyed by name, unlike the positional lists of the emitter and
                // its renderer.
                for (const auto& [name, in] : m.inputs) inputs[name] = {in.is_binding()};
                emitter.module_inputs.push_back(std::move(inputs));
            }
            system.emitters.push_back(std::move(emitter));
        }
        out.systems.push_back(std::move(system));
    }
    for (const auto& i : c.override_issues) out.override_issues.push_back({i.key, issue_text(i.issue)});
    return out;
}

}  // namespace

dsl::ParameterOverrides document_overrides(const ProjectKelvoOverlayConfig& overlay) {
    dsl::ParameterOverrides out;
    for (const auto& [key, value] : overlay.parameter_overrides) {
        // Skipping concerns this copy only; the overlay keeps its stored entry, and so the project
        // does too.
        if (auto v = dsl::read_value<dsl::ParameterValue>(value)) out.emplace(key, std::move(*v));
    }
    return out;
}

Result<dsl::OverlayDslDocument> effective_document(const ProjectKelvoOverlayConfig& overlay, const KelvoPresetLibrary& library) {
    const dsl::OverlayDslDocument* definition = &overlay.definition;
    // Points at the overlay or into the library, without a copy, until the values are written in.
    // A referenced preset that the library does not hold, for instance because the listing has not
    // reached it yet, leaves the overlay's own definition in use.
    if (overlay.preset_source) {
        const auto it = std::find_if(library.begin(), library.end(),
                                     [&](const KelvoPresetRecord& p) { return p.id == overlay.preset_source->preset_id; });
        if (it != library.end()) definition = &it->document;
    }
    auto current = dsl::document_with_current_values(*definition, document_overrides(overlay));
    if (!current) {
        // The text ends up in a notice, so trailing line breaks go; those between its lines stay.
        std::string text = current.error().to_string();
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return fail(std::move(text));
    }
    return std::move(*current);
}

// Builds from the overlay's own definition and never consults the preset library, unlike
// effective_document.
app::kelvo::RuntimeConfigResult inspector_runtime_config(const ProjectKelvoOverlayConfig& overlay) {
    // Every finding is passed on, not just the first, so the inspector can show them together.
    auto to_findings = [](const dsl::Findings& findings) {
        app::kelvo::OverlayDslValidationError e;
        for (const auto& f : findings) e.findings.push_back({f.path, f.message, f.hint});
        return tl::unexpected(std::move(e));
    };
    auto config = dsl::build_runtime_config(overlay.definition, {}, document_overrides(overlay));
    if (!config) return to_findings(config.error().findings);
    return inspector_form(*config);
}

void install_runtime_config_builder() { app::kelvo::set_runtime_config_builder(inspector_runtime_config); }

Result<std::filesystem::path> user_presets_folder() {
    auto folder = project::kelvo_presets_folder();
    if (!folder) return folder;
    std::error_code ec;
    // For Documents/Corvanta/Kelvo Presets, two steps up is Documents. Only that folder has to
    // exist; the two below it may still be missing. With the error code, a lookup that fails reads
    // as "no folder" instead of throwing.
    if (!std::filesystem::is_directory(folder->parent_path().parent_path(), ec)) {
        return fail("Could not determine documents directory");
    }
    return folder;
}

// Saving and listing both build their root here, so a preset just saved and the same file listed
// later belong to one root.
presets::PresetRoot user_preset_root(const std::filesystem::path& folder) {
    return {"user", folder, presets::PresetSource::User};
}

KelvoPresetRecord preset_record(const presets::PresetEntry& entry) {
    KelvoPresetRecord r;
    r.id = entry.id;
    r.name = entry.name;
    r.document = entry.document.document;
    r.document_hash = entry.document_hash;
    r.root_id = entry.root_id;
    r.relative_path = entry.relative_path;
    // Whatever is not a user preset counts as bundled. presets_listed relies on this mark to
    // decide which library entries a new listing replaces.
    r.source = entry.source == presets::PresetSource::User ? compositor::overlay_records::ProjectKelvoPresetSourceKind::User
                                                           : compositor::overlay_records::ProjectKelvoPresetSourceKind::Bundled;
    r.schema_version = entry.document.document.schema_version;
    return r;
}

namespace {

// Files a step reads: the list fills while the rest is read, however many presets the folder holds.
constexpr std::size_t kPresetsPerStep = 16;

// Reads one step and wraps it as a message. Without a listing the answer is an empty list and no
// `more`, which ends the chain.
Message listing_step(const SharedPresetListing& listing, bool first) {
    auto read = std::make_shared<KelvoPresetLibrary>();
    if (listing) {
        const auto step = listing->next(kPresetsPerStep);
        // A file that cannot be read costs only itself: it is logged, and the step delivers fewer
        // records than it read files.
        for (const auto& f : step.failures)
            log::event(log::Level::Warn, kTarget, "Kelvo preset skipped", {{"path", f.path.string()}, {"error", f.message}});
        for (const auto& e : step.entries) read->push_back(preset_record(e));
    }
    // The same listing object goes on, already advanced past this step's files. With 40 files the
    // steps read 16, 16 and 8.
    SharedPresetListing more = listing && !listing->done() ? listing : nullptr;
    return Message::Kelvo{KelvoMessage::PresetsListed{std::move(read), first, std::move(more)}};
}

}  // namespace

Task list_presets_task() {
    return Task::perform_on_thread([]() -> Message {
        // The folder is looked up inside the task, so this disk access stays off the UI thread as
        // well. If it fails, the listing stays null and the empty first answer still clears the
        // user presets shown before.
        SharedPresetListing listing;
        if (auto folder = user_presets_folder())
            listing = std::make_shared<presets::PresetListing>(std::vector{user_preset_root(*folder)});
        return listing_step(listing, true);
    });
}

// The task owns the listing while it runs and hands it back in its answer. As the next step starts
// only from that answer, two threads never read one listing at once.
Task list_presets_task(SharedPresetListing rest) {
    return Task::perform_on_thread([rest = std::move(rest)]() -> Message { return listing_step(rest, false); });
}

}  // namespace corvanta::app::handlers::kelvo_inspector
