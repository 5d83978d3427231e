// Any bytes as a .env file: entries or an error naming a line.
#include "core/dotenv.h"
#include "quiet_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)corvanta::parse_dotenv(corvanta::fuzz::text_of(data, size));
    return 0;
}
