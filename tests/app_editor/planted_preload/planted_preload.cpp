// Loaded ahead of a program's own libraries: marks that it ran, in the program's working folder.
#include <fcntl.h>
#include <unistd.h>

namespace {

__attribute__((constructor)) void mark_loaded() {
    const int fd = ::open("planted_library_ran", O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

}  // namespace
