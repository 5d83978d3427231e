/*
 * Renders usage masks and texture descriptions as text, which the resource pool puts into its
 * conflict messages. Each usage function passes its own bit-to-name table to one shared helper,
 * and the texture description is built on top of the texture usage text.
 */
#include "kelvo/engine/io.h"

#include <fmt/format.h>

namespace kelvo {

namespace {
// Walks the table rather than the bits, so the names come out in table order. With the texture
// table, 5 matches 1 and then 4 and gives "COPY_SRC | TEXTURE_BINDING". Bits without a table row
// add nothing, so zero or a mask of only such bits reads "(empty)".
template <std::size_t N>
std::string flags_text(std::uint32_t value, const std::array<std::pair<std::uint32_t, std::string_view>, N>& names) {
    std::string out;
    for (const auto& [bit, name] : names) {
        if (!(value & bit)) continue;
        if (!out.empty()) out += " | ";
        out += name;
    }
    return out.empty() ? "(empty)" : out;
}
}  // namespace

std::string texture_usage_text(std::uint32_t usage) {
    static constexpr std::array<std::pair<std::uint32_t, std::string_view>, 5> k{
        {{TextureCopySrc, "COPY_SRC"},
         {TextureCopyDst, "COPY_DST"},
         {TextureSampled, "TEXTURE_BINDING"},
         {TextureStorage, "STORAGE_BINDING"},
         {TextureRenderAttachment, "RENDER_ATTACHMENT"}}};
    return flags_text(usage, k);
}

std::string buffer_usage_text(std::uint32_t usage) {
    // Row order decides the wording: 72 (64 + 8) reads "COPY_DST | UNIFORM", because the COPY_DST
    // row comes first.
    static constexpr std::array<std::pair<std::uint32_t, std::string_view>, 10> k{{{BufferMapRead, "MAP_READ"},
                                                                                   {BufferMapWrite, "MAP_WRITE"},
                                                                                   {BufferCopySrc, "COPY_SRC"},
                                                                                   {BufferCopyDst, "COPY_DST"},
                                                                                   {BufferIndex, "INDEX"},
                                                                                   {BufferVertex, "VERTEX"},
                                                                                   {BufferUniform, "UNIFORM"},
                                                                                   {BufferStorage, "STORAGE"},
                                                                                   {BufferIndirect, "INDIRECT"},
                                                                                   {BufferQueryResolve, "QUERY_RESOLVE"}}};
    return flags_text(usage, k);
}

std::string to_string(const TextureDesc& d) {
    return fmt::format("TextureDesc {{ width: {}, height: {}, format: {}, usage: {} }}", d.width, d.height,
                       gpu::format_name(d.format), texture_usage_text(d.usage));
}

}  // namespace kelvo
