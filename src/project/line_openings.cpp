/*
 * Finds line-opening brackets in parallel and packs each into one 64-bit word. Each part of the
 * text fills its own vector, and the vectors are joined in part order, so entries_ is sorted by
 * offset, which the binary search in first_at depends on. SharedLineOpenings publishes a result
 * through a thread-local pointer, and shared_line_openings hands it back only for the same text.
 */
#include "project/line_openings.h"

#include <algorithm>
#include <bit>
#include <tbb/parallel_for.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvanta::project {

namespace {

// Indentations past this are left out: no list the readers cut stands that deep.
constexpr std::size_t kMaxIndent = (std::size_t{1} << 16) - 1;  // the mask in operator[]
// The low 17 bits of an entry hold indentation and bracket, which leaves 64 - 17 = 47 bits for the
// offset.
constexpr std::size_t kMaxOffset = std::size_t{1} << 47;

thread_local const LineOpenings* t_shared = nullptr;

// The indentation before the bracket at `at` when it opens a line, else kMaxIndent + 1.
std::size_t indent_before(const char* d, std::size_t at) {
    // May walk back past the start of the part being scanned, so a line cut by a part boundary
    // still gets its full indentation.
    std::size_t i = at;
    while (i > 0 && d[i - 1] == ' ') --i;
    if (i == 0 || d[i - 1] != '\n') return kMaxIndent + 1;
    return at - i;
}

void note_opening(const char* d, std::size_t at, std::vector<std::uint64_t>& out) {
    const std::size_t indent = indent_before(d, at);
    if (indent > kMaxIndent) return;
    // A '{' at offset 10 after 4 spaces gives 10 * 131072 + 4 * 2 = 1310728; a ']' there gives
    // 1310729.
    out.push_back((static_cast<std::uint64_t>(at) << 17) | (static_cast<std::uint64_t>(indent) << 1) | (d[at] == ']' ? 1u : 0u));
}

void find_openings_in(const char* d, std::size_t from, std::size_t to, std::vector<std::uint64_t>& out) {
    std::size_t at = from;
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8(']');
    for (; at + 16 <= to; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + at));
        auto hits =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, open), _mm_cmpeq_epi8(bytes, close))));
        while (hits != 0) {
            note_opening(d, at + static_cast<std::size_t>(std::countr_zero(hits)), out);
            hits &= hits - 1;
        }
    }
#endif
    for (; at < to; ++at)
        if (d[at] == '{' || d[at] == ']') note_opening(d, at, out);
}

}  // namespace

LineOpenings LineOpenings::find(std::string_view text, std::size_t from) {
    LineOpenings out;
    out.text_ = text;
    out.from_ = std::min(from, text.size());
    if (text.size() >= kMaxOffset) return out;
    constexpr std::size_t kPartBytes = std::size_t{4} << 20;
    const std::size_t bytes = text.size() - out.from_;
    const std::size_t parts = std::max<std::size_t>(1, bytes / kPartBytes);
    // Rounded up so that the parts cover every byte: 10 MiB gives 2 parts of 5 MiB.
    const std::size_t step = (bytes + parts - 1) / parts;
    std::vector<std::vector<std::uint64_t>> found(parts);
    tbb::parallel_for(std::size_t{0}, parts, [&](std::size_t k) {
        const std::size_t a = out.from_ + k * step;
        find_openings_in(text.data(), a, std::min(text.size(), a + step), found[k]);
    });
    std::size_t total = 0;
    for (const auto& f : found) total += f.size();
    out.entries_.reserve(total);
    for (const auto& f : found) out.entries_.insert(out.entries_.end(), f.begin(), f.end());
    return out;
}

std::size_t LineOpenings::first_at(std::size_t at) const {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), static_cast<std::uint64_t>(at) << 17);
    return static_cast<std::size_t>(it - entries_.begin());
}

const LineOpenings* shared_line_openings(std::string_view text) {
    const LineOpenings* s = t_shared;
    // Compares address and length, not content, so an equal copy of the text gets null.
    return s && s->text().data() == text.data() && s->text().size() == text.size() ? s : nullptr;
}

// Keeps only the address, so the openings must outlive this object. Nested objects must end in
// reverse order for the restored pointer to be right.
SharedLineOpenings::SharedLineOpenings(const LineOpenings& openings) : previous_(t_shared) { t_shared = &openings; }

SharedLineOpenings::~SharedLineOpenings() { t_shared = previous_; }

}  // namespace corvanta::project
