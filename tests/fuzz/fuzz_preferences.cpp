// Any bytes as the preferences file: preferences or an error; what is read writes back readable.
#include <cstdlib>

#include "preferences/app_preferences.h"
#include "quiet_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    corvanta::fuzz::silence_logs();
    using namespace corvanta::preferences;
    auto prefs = read_preferences(corvanta::fuzz::text_of(data, size));
    if (!prefs) return 0;
    auto text = write_preferences(*prefs);
    if (text && !read_preferences(*text)) std::abort();
    return 0;
}
