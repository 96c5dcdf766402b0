// Values packed into bytes and back (see packing.h).
#include "base/packing.h"

#include <cstring>

namespace base {
namespace {

// Turns values into a flat run of bytes and reads them back. Numbers, lengths and tags are all raw
// 64-bit integers in the machine's own byte order, and a tag ahead of each value tells the reader
// which payload follows. Nothing else marks the fields of errors and call stacks, so reader and
// writer must keep the same order, and renumbering the tags changes the format. The reader moves
// one position forward through the bytes, and its first failure makes each later read fail.
enum Tag : std::int64_t { kNil, kText, kDouble, kInteger, kDate, kLogical, kArray };

// Arrays nest no deeper than this: bytes that claim more are not a message of ours.
constexpr int kDeepest = 64;

}  // namespace

Packer& Packer::integer(std::int64_t n) {
  char raw[sizeof n];
  std::memcpy(raw, &n, sizeof n);
  bytes_.append(raw, sizeof raw);
  return *this;
}

Packer& Packer::text(std::string_view s) {
  // The length goes first, so a text may hold any byte, zeros included: "ab" takes 8 + 2 = 10
  // bytes.
  integer(static_cast<std::int64_t>(s.size()));
  bytes_.append(s);
  return *this;
}

Packer& Packer::value(const Value& v) {
  switch (v.kind()) {
    case ValueKind::Text:
      return integer(kText).text(v.text());
    case ValueKind::Number:
      if (v.isInteger()) return integer(kInteger).integer(v.integer());
      {
        const double d = v.number();
        std::int64_t bits = 0;
        // The bit pattern is copied, not converted, so the double comes back exactly, fractions
        // and negative zero included.
        std::memcpy(&bits, &d, sizeof d);
        return integer(kDouble).integer(bits);
      }
    case ValueKind::Date:
      return integer(kDate).integer(v.date().julian);
    case ValueKind::Logical:
      return integer(kLogical).integer(v.logical() ? 1 : 0);
    case ValueKind::Array: {
      integer(kArray);
      const ArrayPtr& items = v.array();
      // A null array is written with count 0 and so comes back as an empty array.
      integer(items ? static_cast<std::int64_t>(items->size()) : 0);
      if (items) {
        for (const Value& item : *items) value(item);
      }
      return *this;
    }
    default:
      // Even a kind that cannot travel writes a tag, which keeps an array's count in step with its
      // items.
      return integer(kNil);
  }
}

Packer& Packer::error(const RuntimeError& e) {
  integer(e.genCode).text(e.subSystem).integer(e.subCode).integer(e.osCode).text(e.description).text(e.operation);
  integer(static_cast<std::int64_t>(e.args.size()));
  for (const Value& a : e.args) value(a);
  return text(e.fileName);
}

Packer& Packer::stack(const std::vector<CallFrame>& frames) {
  integer(static_cast<std::int64_t>(frames.size()));
  for (const CallFrame& frame : frames) text(frame.routine).integer(frame.line);
  return *this;
}

bool Unpacker::raw(void* to, std::size_t size) {
  // at_ never passes the end, so the subtraction cannot wrap, whereas at_ + size could.
  if (!ok_ || bytes_.size() - at_ < size) return ok_ = false;
  std::memcpy(to, bytes_.data() + at_, size);
  at_ += size;
  return true;
}

bool Unpacker::integer(std::int64_t& n) { return raw(&n, sizeof n); }

bool Unpacker::text(std::string& s) {
  std::int64_t size = 0;
  if (!integer(size) || size < 0 || static_cast<std::size_t>(size) > bytes_.size() - at_) return ok_ = false;
  s.assign(bytes_.substr(at_, static_cast<std::size_t>(size)));
  at_ += static_cast<std::size_t>(size);
  return true;
}

// v is assigned only after its payload was read in full, so a failed read leaves it as it was.
bool Unpacker::value(Value& v) {
  std::int64_t tag = 0;
  if (!integer(tag)) return false;
  std::int64_t n = 0;
  switch (tag) {
    case kNil:
      v = Value();
      return true;
    case kText: {
      std::string s;
      if (!text(s)) return false;
      v = Value(std::move(s));
      return true;
    }
    case kInteger:
      if (!integer(n)) return false;
      v = Value::makeInteger(n);
      return true;
    case kDouble: {
      if (!integer(n)) return false;
      double d = 0;
      std::memcpy(&d, &n, sizeof d);
      v = Value(d);
      return true;
    }
    case kDate:
      if (!integer(n)) return false;
      v = Value(Date{static_cast<std::int32_t>(n)});
      return true;
    case kLogical:
      if (!integer(n)) return false;
      v = Value(n != 0);
      return true;
    case kArray: {
      // Each item takes at least its 8-byte tag, so a count above the bytes left cannot be true;
      // it is refused before reserve() acts on it.
      if (!integer(n) || n < 0 || static_cast<std::size_t>(n) > bytes_.size() - at_) return ok_ = false;
      // Bounds the recursion: 64 arrays inside one another are read, the 65th fails.
      if (++depth_ > kDeepest) return ok_ = false;
      Array items;
      items.reserve(static_cast<std::size_t>(n));
      for (std::int64_t i = 0; i < n; ++i) {
        Value item;
        if (!value(item)) return false;
        items.push_back(std::move(item));
      }
      // Only arrays still open count, so neighbours do not add up.
      --depth_;
      v = Value::makeArray(std::move(items));
      return true;
    }
    default:
      return ok_ = false;
  }
}

// On false, e may be partly overwritten.
bool Unpacker::error(RuntimeError& e) {
  std::int64_t gen = 0, sub = 0, os = 0, count = 0;
  if (!integer(gen) || !text(e.subSystem) || !integer(sub) || !integer(os) || !text(e.description) ||
      !text(e.operation) || !integer(count) || count < 0) {
    return ok_ = false;
  }
  e.genCode = static_cast<int>(gen);
  e.subCode = static_cast<int>(sub);
  e.osCode = static_cast<int>(os);
  e.args.clear();
  // The count is not reserved; a count too large ends at the first item the bytes cannot supply.
  for (std::int64_t i = 0; i < count; ++i) {
    Value a;
    if (!value(a)) return false;
    e.args.push_back(std::move(a));
  }
  return text(e.fileName);
}

bool Unpacker::stack(std::vector<CallFrame>& frames) {
  std::int64_t count = 0;
  if (!integer(count) || count < 0) return ok_ = false;
  frames.clear();
  for (std::int64_t i = 0; i < count; ++i) {
    CallFrame frame;
    std::int64_t line = 0;
    if (!text(frame.routine) || !integer(line)) return false;
    frame.line = static_cast<int>(line);
    frames.push_back(std::move(frame));
  }
  return true;
}

}  // namespace base
