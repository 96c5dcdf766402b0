// Reading and writing saved-variable files (format in memfile.h).
#include "update2011/memfile.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/byte_order.h"
#include "base/text.h"
#include "os/error.h"
#include "os/share.h"

namespace update2011 {
namespace {

// Both directions share these sizes. The name field has 11 bytes, but encodeMemFile fills 10 at
// most, so a NUL always follows the name it writes.
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kNameSize = 11;
constexpr char kEndMark = 0x1A;

// The bits are put together from little-endian bytes and then copied into the double, so the
// result does not hang on the byte order of the machine. The caller has already checked that 8
// bytes are there.
double readDouble(std::string_view bytes) {
  const std::uint64_t bits = base::readLittleEndian(bytes, 0, 8);
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void appendDouble(std::string& out, double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  base::appendLittleEndian(out, bits, 8);
}

// Every failure of reading or decoding leaves through here, with no variables and the reason in
// problem; the variables gathered so far are dropped.
MemFileResult damaged(std::string problem) { return {std::nullopt, std::move(problem)}; }

}  // namespace

MemFileResult decodeMemFile(std::string_view bytes) {
  MemVariables variables;
  std::size_t at = 0;
  // The end mark counts only where a header would begin, so a 0x1A inside a number or a text does
  // not cut the run short. Empty input gives an empty map, not damage.
  while (at < bytes.size() && bytes[at] != kEndMark) {
    if (bytes.size() - at < kHeaderSize) return damaged("cabecera de variable incompleta");
    const std::string_view header = bytes.substr(at, kHeaderSize);
    at += kHeaderSize;
    std::string_view name = header.substr(0, kNameSize);
    // Without a NUL, find answers npos and the minimum keeps all 11 bytes.
    name = name.substr(0, std::min(name.find('\0'), name.size()));
    if (name.empty()) return damaged("variable sin nombre");
    const unsigned char type = static_cast<unsigned char>(header[11]);
    const unsigned low = static_cast<unsigned char>(header[16]);
    const unsigned high = static_cast<unsigned char>(header[17]);
    std::size_t size = 0;
    switch (type) {
      // Only a text takes its length from the header: bytes 5 and 1 give 5 + 256 = 261. In a
      // number the same bytes are display width and decimals, so its size is fixed.
      case 'C' | 0x80: size = low | (high << 8); break;
      case 'N' | 0x80:
      case 'D' | 0x80: size = 8; break;
      case 'L' | 0x80: size = 1; break;
      default: return damaged("tipo de variable desconocido en " + std::string(name));
    }
    if (bytes.size() - at < size) return damaged("datos incompletos de " + std::string(name));
    const std::string_view data = bytes.substr(at, size);
    at += size;
    base::Value value;
    switch (type) {
      case 'C' | 0x80: {
        // A length of 0 leaves no room for the NUL, and size - 1 below would wrap around.
        if (size == 0) return damaged("texto sin terminar en " + std::string(name));
        std::string_view text = data.substr(0, size - 1);  // the last byte is the NUL
        value = base::Value(std::string(text.substr(0, std::min(text.find('\0'), text.size()))));
        break;
      }
      case 'N' | 0x80: value = base::Value(readDouble(data)); break;
      case 'D' | 0x80: {
        const double day = readDouble(data);
        // The range is checked before the cast, because turning a NaN or a number too large for
        // the integer into one is undefined in C++. Day 0, the empty date, passes.
        if (!std::isfinite(day) || day < 0 || day > 5373484) return damaged("fecha no válida en " + std::string(name));
        value = base::Value(base::Date{static_cast<std::int32_t>(day)});
        break;
      }
      default: value = base::Value(data[0] != 0); break;
    }
    // A name that comes twice keeps its last value.
    variables.insert_or_assign(base::upper(name), std::move(value));
  }
  return {std::move(variables), {}};
}

MemFileResult readMemFile(std::string_view winPath) {
  std::optional<os::OpenFile> file = os::OpenFile::open(winPath, os::AccessMode::ReadOnly, os::ShareMode::Shared);
  if (!file) return damaged("no se puede abrir el fichero");
  const std::optional<std::int64_t> size = file->size();
  // Saved-variable files are a few kilobytes; anything beyond a megabyte is not one.
  if (!size || *size > (1 << 20)) return damaged("tamaño de fichero no válido");
  std::string bytes(static_cast<std::size_t>(*size), '\0');
  const std::optional<std::size_t> got = file->readAt(0, bytes.data(), bytes.size());
  // A short read is a failure; otherwise the zeros that fill the buffer would be decoded as data.
  if (!got || *got != bytes.size()) return damaged("no se puede leer el fichero");
  return decodeMemFile(bytes);
}

std::string encodeMemFile(const std::vector<std::pair<std::string, base::Value>>& variables) {
  std::string out;
  for (const auto& [rawName, value] : variables) {
    std::string header(kHeaderSize, '\0');
    const std::string name = base::upper(std::string_view(rawName).substr(0, 10));
    std::memcpy(header.data(), name.data(), name.size());
    std::string data;
    if (value.isText()) {
      // With its NUL the longest text makes 65535 bytes, the most the two length bytes can hold. A
      // text of 300 bytes stores 301, as 45 in byte 16 and 1 in byte 17.
      data = value.text().substr(0, 65534);
      data.push_back('\0');
      header[11] = static_cast<char>('C' | 0x80);
      header[16] = static_cast<char>(data.size() & 0xFF);
      header[17] = static_cast<char>((data.size() >> 8) & 0xFF);
    } else if (value.isNumber()) {
      appendDouble(data, value.number());
      header[11] = static_cast<char>('N' | 0x80);
      header[16] = 10;
      header[17] = 2;
    } else if (value.isDate()) {
      appendDouble(data, static_cast<double>(value.date().julian));
      header[11] = static_cast<char>('D' | 0x80);
      header[16] = 8;
    } else if (value.isLogical()) {
      data.push_back(value.logical() ? 1 : 0);
      header[11] = static_cast<char>('L' | 0x80);
      header[16] = 1;
    } else {
      // Nothing has been added to out yet, so a value left out leaves no header behind.
      continue;
    }
    out += header;
    out += data;
  }
  out.push_back(kEndMark);
  return out;
}

}  // namespace update2011
