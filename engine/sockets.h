#pragma once

// The few socket calls the engine needs, named for what they do, with one
// implementation on Berkeley sockets and one on WinSock 2. Everything above
// this layer is the same on both.

#include <cstdint>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
using SocketLength = int;
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
using SocketLength = socklen_t;
#endif

// Starts the sockets library asking for `requestedVersion` (major in the low
// byte, minor in the high byte). Returns 0 and the version granted, or an
// error number. Berkeley sockets need no start-up and grant 2.2.
int socketsStartup(uint16_t requestedVersion, uint16_t *grantedVersion);
void socketsCleanup();

void closeSocket(int socket);

// The 2 ms receive time-out: WinSock takes milliseconds, Berkeley sockets a
// timeval of 0 s and 2000 us. Returns a negative value on failure.
int setReceiveTimeout2ms(int socket);

enum class ReceiveWait { UpToTimeout, NoWait };

enum class ReceiveStatus {
    Datagram,       // a whole datagram was read
    TooLong,        // a datagram was consumed but did not fit
    NothingWaiting, // nothing came within the wait
    Error,          // the call failed, e.g. no socket
};

struct ReceiveResult
{
    ReceiveStatus status = ReceiveStatus::NothingWaiting;
    int length = -1; // the datagram's length, or -1 unless status is Datagram
};

// Receives one datagram into `buffer`. A datagram longer than `capacity` is
// consumed and reported as TooLong: Linux would truncate it silently. `sender`
// is written only when a datagram was read.
ReceiveResult receiveDatagram(int socket, uint8_t *buffer, int capacity, sockaddr_in *sender,
                              ReceiveWait wait);

// Asks the kernel for a receive buffer of at least `bytes`; returns the size
// granted, or -1.
int enlargeReceiveBuffer(int socket, int bytes);
