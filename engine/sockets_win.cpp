/*
 * Implements the engine's socket layer on WinSock 2. Each call maps onto its WinSock counterpart,
 * and WinSock error codes become the shared ReceiveStatus values. socketsStartup must succeed
 * before the other calls, and socketsCleanup pairs with it.
 */
#include "sockets.h"

int socketsStartup(uint16_t requestedVersion, uint16_t *grantedVersion)
{
    WSADATA data{};
    const int result = ::WSAStartup(requestedVersion, &data);
    // The granted version is written only on success; on failure *grantedVersion keeps whatever it
    // held.
    if (result == 0 && grantedVersion)
        *grantedVersion = data.wVersion;
    return result;
}

void socketsCleanup()
{
    ::WSACleanup();
}

void closeSocket(int socket)
{
    if (socket >= 0)
        ::closesocket(static_cast<SOCKET>(socket));
}

int setReceiveTimeout2ms(int socket)
{
    // WinSock reads the option as a DWORD of milliseconds.
    const DWORD milliseconds = 2;
    return ::setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_RCVTIMEO,
                        reinterpret_cast<const char *>(&milliseconds), sizeof milliseconds);
}

ReceiveResult receiveDatagram(int socket, uint8_t *buffer, int capacity, sockaddr_in *sender,
                              ReceiveWait wait)
{
    // WinSock has no per-call don't-wait flag. So NoWait asks FIONREAD how many bytes are queued
    // and returns NothingWaiting when none are, or when the query fails, so recvfrom never waits
    // out the time-out.
    if (wait == ReceiveWait::NoWait) {
        u_long waiting = 0;
        if (::ioctlsocket(static_cast<SOCKET>(socket), FIONREAD, &waiting) != 0 || waiting == 0)
            return {ReceiveStatus::NothingWaiting, -1};
    }
    sockaddr_in from{};
    int fromLength = sizeof from;
    const int result = ::recvfrom(static_cast<SOCKET>(socket), reinterpret_cast<char *>(buffer),
                                  capacity, 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
    if (result == SOCKET_ERROR) {
        // WinSock consumes a datagram that did not fit and says WSAEMSGSIZE.
        const int error = ::WSAGetLastError();
        // WSAETIMEDOUT is what the 2 ms SO_RCVTIMEO produces when nothing arrived within the wait.
        if (error == WSAETIMEDOUT || error == WSAEWOULDBLOCK)
            return {ReceiveStatus::NothingWaiting, -1};
        if (error == WSAEMSGSIZE)
            return {ReceiveStatus::TooLong, -1};
        return {ReceiveStatus::Error, -1};
    }
    if (sender)
        *sender = from;
    return {ReceiveStatus::Datagram, result};
}

int enlargeReceiveBuffer(int socket, int bytes)
{
    if (::setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_RCVBUF,
                     reinterpret_cast<const char *>(&bytes), sizeof bytes) != 0)
        return -1;
    int granted = 0;
    int length = sizeof granted;
    if (::getsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_RCVBUF,
                     reinterpret_cast<char *>(&granted), &length) != 0)
        return -1;
    return granted;
}
