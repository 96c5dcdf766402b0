// Little-endian integers in byte texts, the order the DBF headers, the launcher's payloads and the
// programs' own work files keep them in, whatever the host's order. The caller has checked that the
// bytes are there; `size` is 1 to 8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace base {

inline std::uint64_t readLittleEndian(std::string_view bytes, std::size_t at, int size) {
  std::uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

inline void writeLittleEndian(std::string& bytes, std::size_t at, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline void appendLittleEndian(std::string& out, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The signed 32-bit forms (two's complement, as the Windows programs wrote them).
inline std::int32_t readInt32(std::string_view bytes, std::size_t at) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(readLittleEndian(bytes, at, 4)));
}
inline void writeInt32(std::string& bytes, std::size_t at, std::int32_t value) {
  writeLittleEndian(bytes, at, static_cast<std::uint32_t>(value), 4);
}
inline void appendInt32(std::string& out, std::int32_t value) { appendLittleEndian(out, static_cast<std::uint32_t>(value), 4); }

}  // namespace base
