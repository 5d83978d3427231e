/*
 * Decides from an adapter's backend and name whether an SDR export takes the CPU path, and whether
 * the adapter has to be asked at all. Names are brought to one plain form before they are
 * compared, so case and punctuation do not matter. The probe is passed in by the caller and runs
 * at most once per decision, after the tests that can settle the answer without it.
 */
#include "export/job/adapter_probe.h"

#include "core/log.h"
#include "gpu/adapter.h"

namespace corvanta::export_::job {

std::string normalize_probe_name(std::string_view name) {
    std::string out;
    bool pending_space = false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        const bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        if (!keep) {
            // A separator is only remembered, and only once a character was kept, so none is
            // written at either end: "--Foo  (Bar) 12." becomes "foo bar 12".
            pending_space = !out.empty();
            continue;
        }
        if (pending_space) out.push_back(' ');
        pending_space = false;
        out.push_back(static_cast<char>(u >= 'A' && u <= 'Z' ? u - 'A' + 'a' : u));
    }
    return out;
}

bool needs_legacy_intel_gl_path(bool skip, bool hdr, std::uint8_t backend, const AdapterProbe& probe) {
    if (skip || hdr) return false;
    auto adapter = probe(backend);
    if (!adapter) {
        log::event(log::Level::Debug, "corvanta::export::service::compatibility",
                   "export compatibility adapter probe failed; using fast GPU path", {{"error", adapter.error().message}});
        return false;
    }
    if (adapter->backend != gpu::Backend::Gl) return false;
    // A search within the normalized name, so words before or after the model do not prevent a
    // match.
    if (normalize_probe_name(adapter->name).find("intel hd graphics 5500") == std::string::npos) return false;
    log::event(log::Level::Warn, "corvanta::export::service::compatibility", "using legacy Intel GL CPU SDR export path",
               {{"adapter", adapter->name}, {"backend", "Gl"}});
    return true;
}

// One reason is enough; with the facts at their defaults the answer is false.
bool adapter_can_matter(const AdapterNeedFacts& f) {
    return !f.one_regular_clip || f.source_transformed || f.gpu_drawn_elements || f.animations || f.renderer_given ||
           f.hardware_decode_possible;
}

Result<compositor::headless::AdapterDescription> plan_adapter(bool can_matter, const std::optional<std::string>& known_name,
                                                              std::uint8_t backend, const AdapterProbe& probe) {
    if (can_matter) return probe(backend);
    // An empty name counts as no name.
    if (!known_name || known_name->empty()) return fail("not probed: the export draws and blends on the CPU");
    compositor::headless::AdapterDescription named;
    named.name = *known_name;
    // Without a driver to ask, the software flag is worked out from the name alone.
    named.software = gpu::is_software_renderer(named.name);
    named.backend = gpu::Backend::Gl;
    return named;
}

}  // namespace corvanta::export_::job
