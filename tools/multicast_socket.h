#pragma once

// The UDP socket the simulator and the probe share: port 5353 with address
// reuse, member of the mDNS group on one interface, sending out of it. Both
// refuse any interface address outside 10.0.0.0/8 and any interface that is
// not a veth end, so they can only ever talk inside private test namespaces.

#include <netinet/in.h>

#include <cstdint>
#include <string>

namespace zelsim {

constexpr uint16_t kMdnsPort = 5353;
constexpr char kMdnsGroup[] = "224.0.0.251";

// Parses `text` as an IPv4 address inside 10.0.0.0/8. On failure returns false
// and says why in `error`.
bool parseTestAddress(const std::string &text, in_addr *address, std::string *error);

// Opens the socket on the veth interface that holds `interfaceAddress`, with
// multicast loop-back off and a receive buffer of about `receiveBufferBytes`.
// Returns the handle, or -1 with the failing step in `error`.
int openMulticastSocket(in_addr interfaceAddress, int receiveBufferBytes, std::string *error);

// Sends one datagram to 224.0.0.251:5353. Returns false when the kernel
// refused it (for example a full send queue during a flood).
bool sendToGroup(int socket, const uint8_t *data, int size);

} // namespace zelsim
