// Any bytes as a project file, with its overlay, Kelvo, Strava and segment sections: a project
// or an error. A project read is written again, and what is written must read back.
#include <cstdlib>

#include "project/project.h"
#include "quiet_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    corvanta::fuzz::silence_logs();
    using namespace corvanta::project;
    auto project = project_from_text(corvanta::fuzz::text_of(data, size));
    if (!project) return 0;
    auto text = project_to_text(*project);
    if (!text) return 0;  // a refusal before the write is allowed; an unreadable file is not
    if (!project_from_text(*text)) std::abort();
    return 0;
}
