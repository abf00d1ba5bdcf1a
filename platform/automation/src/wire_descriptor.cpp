/*
 * Takes a socket descriptor number from an environment variable and accepts it only when it is a
 * Unix stream socket whose peer runs under this process's effective uid; any other case gives -1.
 */
#include "wire_descriptor.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace automation::detail {

int wire_descriptor(const char* variable) {
    const char* value = std::getenv(variable);
    if (!value || !*value) return -1;
    char* end = nullptr;
    const long number = std::strtol(value, &end, 10);
    // The whole value must be a decimal number from 0 to 1<<20, so "12x" and "-3" are refused.
    if (*end != '\0' || number < 0 || number > 1 << 20) return -1;
    const int fd = static_cast<int>(number);
    int domain = 0, type = 0;
    socklen_t size = sizeof domain;
    if (::getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &size) != 0 || domain != AF_UNIX) return -1;
    size = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_STREAM) return -1;
    ucred peer{};
    size = sizeof peer;
    // The size must come back as a full ucred, so that a shorter answer is never read as a uid.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer ||
        peer.uid != ::geteuid())
        return -1;
    return fd;
}

}  // namespace automation::detail
