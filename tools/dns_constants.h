#pragma once

#include <cstdint>

namespace zelsim::dns {

constexpr uint16_t kTypeA = 1;
constexpr uint16_t kTypePtr = 12;
constexpr uint16_t kTypeTxt = 16;
constexpr uint16_t kTypeSrv = 33;
constexpr uint16_t kTypeAny = 255;
constexpr uint16_t kClassIn = 1;
// Top bit of the class in an mDNS answer: this record replaces what caches
// hold for the name (RFC 6762 section 10.2).
constexpr uint16_t kClassInCacheFlush = 0x8001;
constexpr uint16_t kFlagsResponse = 0x8400; // QR and AA
constexpr int kHeaderSize = 12;

} // namespace zelsim::dns
