/*
 * Hands the muxer over once and, when the export is done, closes it and renames the temporary file
 * to the target.
 */
#include "export/service/utils/output_context_guard.h"

#include <system_error>

#include "core/panic.h"

namespace corvanta::export_::service::utils {

av::OutputPtr OutputContextGuard::take() {
    if (!output_) panic("OutputContextGuard: context already consumed");
    return std::move(output_);
}

Status commit_output(av::OutputPtr output, const std::filesystem::path& write_path, const std::filesystem::path& target) {
    // The trailer must be written before this call.
    output.reset();  // closes the file
    std::error_code ec;
    // Windows can refuse to rename an open file, hence the close first.
    std::filesystem::rename(write_path, target, ec);
    if (ec) return fail(ec.message());
    return ok();
}

}  // namespace corvanta::export_::service::utils
