// Little-endian numbers as the game's files store them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace varnelle {

// Whether `length` bytes from `offset` lie inside something of `size` bytes, without the sum
// overflowing: the test every reader makes before it trusts an offset or a size it read.
inline bool Fits(uint64_t size, uint64_t offset, uint64_t length) {
  return offset <= size && length <= size - offset;
}

inline uint32_t ReadU32(std::string_view bytes, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
inline int32_t ReadI32(std::string_view bytes, size_t at) {
  return static_cast<int32_t>(ReadU32(bytes, at));
}
inline uint16_t ReadU16(std::string_view bytes, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline void PutU32(std::string& bytes, size_t at, uint32_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8 & 0xFF);
  bytes[at + 2] = static_cast<char>(value >> 16 & 0xFF);
  bytes[at + 3] = static_cast<char>(value >> 24 & 0xFF);
}
inline void PutU16(std::string& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}
inline void AppendU32(std::string& bytes, uint32_t value) {
  bytes.resize(bytes.size() + 4);
  PutU32(bytes, bytes.size() - 4, value);
}

}  // namespace varnelle
