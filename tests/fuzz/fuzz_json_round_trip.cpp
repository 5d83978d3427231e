// Any bytes as a JSON document; what parses is written and must read back to the same tree,
// and any string (UTF-8 or not) the writer is given comes back from the reader.
#include <cstdlib>
#include <string>

#include "core/json/value.h"
#include "core/json/writer.h"
#include "quiet_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvanta::json;
    const auto text = corvanta::fuzz::text_of(data, size);
    if (auto tree = parse(text)) {
        Writer w;
        write_value(w, *tree);
        auto written = w.take();
        if (!written) std::abort();
        auto again = parse(*written);
        if (!again || !(*again == *tree)) std::abort();
    }
    Writer raw;
    raw.string(text);
    auto escaped = raw.take();
    if (!escaped || !is_valid_utf8(*escaped)) std::abort();
    auto back = parse(*escaped);
    if (!back || !back->is_string() || back->as_string() != text) std::abort();
    return 0;
}
