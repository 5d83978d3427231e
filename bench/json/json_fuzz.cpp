// libFuzzer target for the JSON reader: documents of any shape must fail cleanly or read, and
// whatever reads must write back and read again to the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/json/json.h"

namespace {

using namespace corvanta;

enum class Kind : std::uint8_t { A, B, C };
// The texts stand in the order of the enumerators, so a new enumerator needs its text at the same
// position.
inline constexpr std::string_view kKindTexts[] = {"a", "b", "c"};
// The number 1 is the value of Kind::B and also the position of "b" in the list above.
inline constexpr json::EnumAlias kKindAliases[] = {{"bee", 1}};
constexpr json::EnumTable<Kind> enum_table(Kind) { return {"Kind", kKindTexts, kKindAliases}; }

struct Inner {
    double x = 0;
    std::optional<float> y;
    Kind kind = Kind::A;
    // The defaulted comparison in Outer compares its vector of Inner, so it depends on this
    // operator.
    bool operator==(const Inner&) const = default;
};

struct Outer {
    std::uint32_t id = 0;
    std::string name;
    std::vector<Inner> items;
    std::map<std::string, std::int8_t> small;
    std::optional<json::DateTime> when;
    std::optional<std::array<double, 2>> pair;
    json::Value free;
    bool operator==(const Outer&) const = default;
};

const json::RecordSpec<Inner>& record_spec(const Inner*) {
    using json::field;
    using enum json::Missing;
    static const json::RecordSpec<Inner> spec{
        "Inner", {field<&Inner::x>("x"), field<&Inner::y>("y", optional), field<&Inner::kind>("kind", defaulted)}};
    return spec;
}

const json::RecordSpec<Outer>& record_spec(const Outer*) {
    using json::field;
    using enum json::Missing;
    // Only id is listed without a missing-key policy; all the other members are defaulted, which
    // lets very small inputs get past the missing-key checks.
    static const json::RecordSpec<Outer> spec{
        "Outer",
        {field<&Outer::id>("id"), field<&Outer::name>("name", defaulted), field<&Outer::items>("items", defaulted),
         field<&Outer::small>("small", defaulted), field<&Outer::when>("when", defaulted), field<&Outer::pair>("pair", defaulted),
         field<&Outer::free>("free", defaulted, json::Written::always, "any")}};
    return spec;
}

bool same_floats(const Outer& a, const Outer& b) {
    // NaN never reads back (it is written as null), so compare through the written text.
    return *json::write_document(a) == *json::write_document(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The view carries the length explicitly because the fuzzer's bytes have no terminator and may
    // contain zeros. Nothing is copied, so it is valid only during this call.
    std::string_view text(reinterpret_cast<const char*>(data), size);

    // The first half checks the untyped path: parse, write, parse again, compare. Text that does
    // not parse simply skips it. The same tree is also read as an Outer with the result ignored,
    // since a valid tree of the wrong shape may be refused but must not crash.
    if (auto v = json::parse(text)) {
        std::string out = json::to_text(*v);
        auto again = json::parse(out);
        // Aborting is what makes libFuzzer record the input as a finding; a returned error would
        // go unnoticed.
        if (!again || !(*again == *v)) std::abort();
        (void)json::read_tree<Outer>(*v);
    }

    // The second half reads the record straight from the text. When that fails, the error is still
    // turned into text so that the message code runs on odd inputs too.
    if (auto r = json::read_document<Outer>(text)) {
        auto out = json::write_document(*r);
        // A record that was read may still be refused by the writer, and that is not counted as a
        // failure. Once text has been written, though, it must read back.
        if (out) {
            auto again = json::read_document<Outer>(*out);
            if (!again || !same_floats(*again, *r)) std::abort();
        }
    } else {
        (void)r.error().to_string();
    }
    return 0;
}
