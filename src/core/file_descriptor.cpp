/*
 * Keeps each held descriptor owned by one object: a move or release leaves -1 behind, which the
 * closing code skips.
 */
#include "core/file_descriptor.h"

#include <unistd.h>
#include <utility>

namespace corvanta {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

int FileDescriptor::release() { return std::exchange(fd_, -1); }

}  // namespace corvanta
