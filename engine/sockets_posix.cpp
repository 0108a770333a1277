#include "sockets.h"

#include <cerrno>
#include <sys/time.h>
#include <unistd.h>

int socketsStartup(uint16_t requestedVersion, uint16_t *grantedVersion)
{
    // Berkeley sockets need no start-up; grant what WinSock 2 would.
    if (grantedVersion)
        *grantedVersion = requestedVersion;
    return 0;
}

void socketsCleanup() {}

void closeSocket(int socket)
{
    if (socket >= 0)
        ::close(socket);
}

int setReceiveTimeout2ms(int socket)
{
    timeval timeout{};
    timeout.tv_sec = 0;
    timeout.tv_usec = 2000;
    return ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
}

ReceiveResult receiveDatagram(int socket, uint8_t *buffer, int capacity, sockaddr_in *sender,
                              ReceiveWait wait)
{
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const int flags = MSG_TRUNC | (wait == ReceiveWait::NoWait ? MSG_DONTWAIT : 0);
    // With MSG_TRUNC the result is the datagram's real length, so a datagram
    // that did not fit is told apart from one that filled the buffer exactly.
    const ssize_t result = ::recvfrom(socket, buffer, static_cast<size_t>(capacity), flags,
                                      reinterpret_cast<sockaddr *>(&from), &fromLength);
    if (result < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return {ReceiveStatus::NothingWaiting, -1};
        return {ReceiveStatus::Error, -1};
    }
    if (result > capacity)
        return {ReceiveStatus::TooLong, -1};
    if (sender)
        *sender = from;
    return {ReceiveStatus::Datagram, static_cast<int>(result)};
}

int enlargeReceiveBuffer(int socket, int bytes)
{
    if (::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) < 0)
        return -1;
    int granted = 0;
    socklen_t length = sizeof granted;
    if (::getsockopt(socket, SOL_SOCKET, SO_RCVBUF, &granted, &length) < 0)
        return -1;
    return granted;
}
