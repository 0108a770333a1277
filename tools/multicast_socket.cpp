#include "multicast_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zelsim {

namespace {

int fail(int socket, const char *step, std::string *error)
{
    *error = std::string(step) + ": " + std::strerror(errno);
    ::close(socket);
    return -1;
}

// The name of the local interface that holds `address`, or empty.
std::string interfaceHolding(in_addr address)
{
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return {};
    std::string name;
    for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET
            && reinterpret_cast<const sockaddr_in *>(entry->ifa_addr)->sin_addr.s_addr == address.s_addr) {
            name = entry->ifa_name;
            break;
        }
    }
    freeifaddrs(list);
    return name;
}

std::string driverOf(int socket, const std::string &interfaceName)
{
    ethtool_drvinfo info{};
    info.cmd = ETHTOOL_GDRVINFO;
    ifreq request{};
    std::strncpy(request.ifr_name, interfaceName.c_str(), IFNAMSIZ - 1);
    request.ifr_data = reinterpret_cast<char *>(&info);
    if (ioctl(socket, SIOCETHTOOL, &request) < 0)
        return {};
    return info.driver;
}

} // namespace

bool parseTestAddress(const std::string &text, in_addr *address, std::string *error)
{
    if (inet_pton(AF_INET, text.c_str(), address) != 1) {
        *error = "not an IPv4 address: " + text;
        return false;
    }
    if ((ntohl(address->s_addr) >> 24) != 10) {
        *error = "refusing " + text + ": only addresses inside 10.0.0.0/8 (test namespaces) are allowed";
        return false;
    }
    return true;
}

int openMulticastSocket(in_addr interfaceAddress, int receiveBufferBytes, std::string *error)
{
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) {
        *error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    // Besides the 10.0.0.0/8 rule: the address must sit on one end of a veth
    // pair, which only a test script makes; never on a real network card.
    const std::string interfaceName = interfaceHolding(interfaceAddress);
    if (interfaceName.empty()) {
        *error = "no local interface holds the address";
        ::close(s);
        return -1;
    }
    const std::string driver = driverOf(s, interfaceName);
    if (driver != "veth") {
        *error = "refusing interface " + interfaceName + " (driver '" + driver
                 + "'): only a veth end in a test network namespace is allowed";
        ::close(s);
        return -1;
    }

    const int on = 1;
    const int off = 0;
    // RFC 6762 section 11: mDNS is sent with IP TTL 255; receivers may check it.
    const int ttl = 255;
    // Thousands of answers or a flood are sent in bursts; a roomy send queue
    // keeps sendto() from blocking the timer loop.
    const int sendBuffer = 4 * 1024 * 1024;
    if (setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) < 0)
        return fail(s, "SO_REUSEADDR", error);
    if (setsockopt(s, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes) < 0)
        return fail(s, "SO_RCVBUF", error);
    if (setsockopt(s, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer) < 0)
        return fail(s, "SO_SNDBUF", error);

    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(kMdnsPort);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(s, reinterpret_cast<const sockaddr *>(&local), sizeof local) < 0)
        return fail(s, "bind to port 5353", error);

    ip_mreq membership{};
    inet_pton(AF_INET, kMdnsGroup, &membership.imr_multiaddr);
    membership.imr_interface = interfaceAddress;
    // Fails with ENODEV when no local interface holds the address: a second
    // guard against talking on an interface that is not ours.
    if (setsockopt(s, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) < 0)
        return fail(s, "IP_ADD_MEMBERSHIP (is the address on a local interface?)", error);
    if (setsockopt(s, IPPROTO_IP, IP_MULTICAST_IF, &interfaceAddress, sizeof interfaceAddress) < 0)
        return fail(s, "IP_MULTICAST_IF", error);
    if (setsockopt(s, IPPROTO_IP, IP_MULTICAST_LOOP, &off, sizeof off) < 0)
        return fail(s, "IP_MULTICAST_LOOP", error);
    if (setsockopt(s, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) < 0)
        return fail(s, "IP_MULTICAST_TTL", error);
    if (fcntl(s, F_SETFL, fcntl(s, F_GETFL) | O_NONBLOCK) < 0)
        return fail(s, "O_NONBLOCK", error);
    return s;
}

bool sendToGroup(int socket, const uint8_t *data, int size)
{
    sockaddr_in group{};
    group.sin_family = AF_INET;
    group.sin_port = htons(kMdnsPort);
    inet_pton(AF_INET, kMdnsGroup, &group.sin_addr);
    return ::sendto(socket, data, static_cast<size_t>(size), 0, reinterpret_cast<const sockaddr *>(&group),
                    sizeof group) == size;
}

} // namespace zelsim
