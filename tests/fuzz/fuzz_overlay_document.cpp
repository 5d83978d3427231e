// Any bytes as an overlay document or preset, in its YAML or its JSON form (the first byte
// chooses): a document or the loader's error, never a crash, a hang or unbounded memory.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kelvo/overlay_dsl/loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    using kelvo::overlay_dsl::OverlayDocumentFormat;
    const auto format = (data[0] & 1) != 0 ? OverlayDocumentFormat::Json : OverlayDocumentFormat::Yaml;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    auto loaded = kelvo::overlay_dsl::load_document_bytes(text, format, {});
    if (!loaded) (void)loaded.error().to_string();
    return 0;
}
