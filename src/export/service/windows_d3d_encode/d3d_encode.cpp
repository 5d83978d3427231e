/*
 * Reads the environment switch for the Direct3D encode path and puts that path's errors and
 * refusals into words. is_prototype_enabled feeds the variable to d3d_encode_override_from, and
 * decide_and_log takes the resulting value, logs if needed and keeps the CPU-frame path.
 */
#include "export/service/windows_d3d_encode/d3d_encode.h"

#include <cstdlib>
#include <fmt/format.h>

#include "core/log.h"
#include "core/text_helpers.h"

namespace corvanta::export_::service::windows_d3d_encode {

namespace {

constexpr std::string_view kTarget = "corvanta::export::service::gpu_thread";

bool valid_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // A length of 0 marks a malformed sequence; any other length moves on to the next
        // character.
        const std::size_t n = utf8_sequence_length(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

}  // namespace

D3dEncodeOverride d3d_encode_override_from(std::optional<std::string_view> raw) {
    if (!raw) return D3dEncodeOverride::Unset;
    // Checked before trimming, so malformed text enables the switch whatever words it holds.
    if (!valid_utf8(*raw)) return D3dEncodeOverride::Enabled;
    std::string_view t = *raw;
    // Unicode white space beyond ASCII never forms one of the accepted words, so ASCII trimming
    // decides the same way.
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!t.empty() && space(t.front())) t.remove_prefix(1);
    while (!t.empty() && space(t.back())) t.remove_suffix(1);
    // A tab followed by "OFF " becomes "off" and disables; "no" is not in the list and enables.
    std::string lower(t);
    for (char& c : lower) {
        // ASCII only, so the result doesn't depend on the process locale.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (lower == "0" || lower == "off" || lower == "false" || lower == "disabled") return D3dEncodeOverride::Disabled;
    return D3dEncodeOverride::Enabled;
}

D3dEncodeOverride is_prototype_enabled() {
    const char* raw = std::getenv(kPrototypeVariable);
    // An unset variable becomes nullopt and so Unset; one set to an empty text is still present
    // and gives Enabled.
    return d3d_encode_override_from(raw ? std::optional<std::string_view>(raw) : std::nullopt);
}

std::string WindowsD3dEncodeError::display() const {
    struct Text {
        std::string operator()(const InvalidInput& e) const { return "invalid D3D encode input: " + e.message; }
        std::string operator()(const Unsupported& e) const { return "Windows D3D encode is unsupported: " + e.message; }
        std::string operator()(const Platform& e) const { return e.label + " failed: " + e.error; }
        std::string operator()(const FFmpeg& e) const { return fmt::format("{} failed ({}): {}", e.label, e.code, e.message); }
        std::string operator()(const Allocation& e) const { return "failed to allocate " + e.label; }
    };
    // Text needs an overload for each alternative of the variant; adding an alternative without
    // one fails to compile.
    return std::visit(Text{}, value);
}

std::optional<std::string> upload_remap_error_text(std::string_view plane, const PlaneMapStatus& status) {
    // Both failure kinds carry their own error text; PlaneMapOk matches neither test and yields
    // none.
    if (const auto* f = std::get_if<PlaneMapFailed>(&status)) {
        return fmt::format("D3D12 encode {} upload remap failed: {}", plane, f->error);
    }
    if (const auto* d = std::get_if<PlaneMapDisconnected>(&status)) {
        return fmt::format("D3D12 encode {} upload remap callback disconnected: {}", plane, d->error);
    }
    return std::nullopt;
}

std::optional<std::string> d3d12_encode_sharing_refusal(gpu::Backend backend) {
    // Refuses whatever the backend is; the argument only supplies the name in the text.
    return fmt::format("D3D12 encode handles require the DX12 backend, got {}", gpu::backend_name(backend));
}

std::string_view ineligibility_reason() { return "not_windows_target"; }

bool decide_and_log(D3dEncodeOverride override_value) {
    if (override_value == D3dEncodeOverride::Enabled) {
        log::event(log::Level::Warn, kTarget, "Windows GPU-resident encode override retained the CPU-frame fallback",
                   {{"reason", std::string(ineligibility_reason())}});
    }
    return false;
}

}  // namespace corvanta::export_::service::windows_d3d_encode
