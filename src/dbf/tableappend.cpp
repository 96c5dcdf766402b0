// APPEND FROM by name and the copy by position (rules in tableappend.h).
#include "dbf/tableappend.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/number.h"
#include "base/settings.h"
#include "base/text.h"
#include "dbf/fieldcodec.h"
#include "dbf/table.h"

namespace dbf {

namespace {

enum class ValueKindOfField { Text, Number, Date, Logical };

ValueKindOfField kindOf(const Field& f) {
  switch (f.codec) {
    case FieldCodecKind::Numeric:
    case FieldCodecKind::Integer:
    case FieldCodecKind::Double:
    case FieldCodecKind::Currency:
      return ValueKindOfField::Number;
    case FieldCodecKind::Date:
    case FieldCodecKind::DateTime:
      return ValueKindOfField::Date;
    case FieldCodecKind::Logical:
      return ValueKindOfField::Logical;
    default:
      return ValueKindOfField::Text;  // C, memo, raw
  }
}

bool isCharacter(const Field& f) { return f.codec == FieldCodecKind::Text || f.codec == FieldCodecKind::Raw; }

bool sameType(char a, char b) {
  auto norm = [](char t) { return t == 'F' ? 'N' : t; };
  return norm(a) == norm(b);
}

bool shouldSkip(Table& source, const AppendOptions& options) {
  const bool skipDeleted = options.skipDeleted < 0 ? base::settings().deleted : options.skipDeleted != 0;
  if (skipDeleted && source.isDeleted()) return true;
  return options.condition && !options.condition(source);
}

// How the append of one record ended: done, failed while the record was added or filled (the
// target's lock is then let go), or failed marking it deleted.
enum class Added { Done, Failed, MarkFailed };

// A blank record appended and filled with fill(target, source), deleted when the source record is.
template <typename Fill>
Added appendFilled(Table& target, Table& source, Fill& fill) {
  if (!target.appendBlank() || !fill(target, source)) return Added::Failed;
  if (source.isDeleted() && !target.setDeleted(true)) return Added::MarkFailed;
  return Added::Done;
}

// Appends every wanted source record through add(target, source); stops at the first failure,
// which the result reports with the target's message.
template <typename Add>
AppendResult appendEach(Table& target, Table& source, const AppendOptions& options, Add add) {
  AppendResult result;
  (void)source.refreshRecordCount();
  const std::uint32_t count = source.recordCount();
  auto failed = [&](const Table& t) {
    result.ok = false;
    result.message = t.lastFailure().message;
    return result;
  };
  for (std::uint32_t r = 1; r <= count; ++r) {
    if (!source.go(r)) return failed(source);
    if (shouldSkip(source, options)) continue;
    const Added added = add(target, source);
    if (added == Added::Failed) (void)target.unlock();
    if (added != Added::Done) return failed(target);
    ++result.appended;
    if (options.progress && !options.progress(result.appended)) break;
  }
  if (!target.unlock()) return failed(target);
  return result;
}

}  // namespace

std::string codeFromNumber(double number) {
  return base::padL(base::allTrim(base::str(number, 2)), 4, '0');
}

AppendResult appendFromByName(Table& target, Table& source, const AppendOptions& options) {
  // Target field i takes source field map[i], or nothing (-1).
  // A field copies the stored bytes, without making a value of them, where they are what the value
  // would write: a character field from a character field (cut or padded: the text they read as is
  // those bytes), a numeric field from one of its width and decimals when the text is in the form
  // the field writes its numbers in. A numeric field left blank (as other programs leave a zero)
  // reads as 0 and takes the field's own text of 0, made once.
  enum class Copy : char { Value, Text, Number, SameNumber };
  struct FieldCopy {
    int from = -1;
    Copy how = Copy::Value;
    std::string zero;  // the target field's text of 0 (numeric copies)
  };
  std::vector<FieldCopy> copies(static_cast<std::size_t>(target.fieldCount()));
  // The bytes a field takes as they are stored, or none (data() null) when its value must be written.
  const auto storedBytes = [](const FieldCopy& copy, std::string_view bytes, const Field& to) -> std::string_view {
    if (copy.how == Copy::Text) return bytes;
    if (bytes.find_first_not_of(' ') == std::string_view::npos) return copy.zero;
    if (copy.how == Copy::SameNumber && isEncodedNumberText(bytes, to.decimals)) return bytes;
    return {};
  };
  for (int i = 0; i < target.fieldCount(); ++i) {
    const int s = source.fieldIndex(target.field(i).name);
    if (s < 0 || kindOf(source.field(s)) != kindOf(target.field(i))) continue;
    const Field& from = source.field(s);
    const Field& to = target.field(i);
    FieldCopy& copy = copies[static_cast<std::size_t>(i)];
    copy.from = s;
    if (isCharacter(from) && isCharacter(to)) {
      copy.how = Copy::Text;
    } else if (from.codec == FieldCodecKind::Numeric && to.codec == FieldCodecKind::Numeric) {
      copy.zero.assign(static_cast<std::size_t>(to.length), ' ');
      if (encodeField(to, base::Value(0.0), copy.zero.data())) {
        copy.how = from.length == to.length && from.decimals == to.decimals ? Copy::SameNumber : Copy::Number;
      }
    }
  }
  base::Value value;
  // The field by field fill: a record whose image cannot be assembled whole goes this way, as every
  // record once did, so that it fails where and as it always failed.
  auto fill = [&](Table& t, Table& s) {
    for (int i = 0; i < t.fieldCount(); ++i) {
      const FieldCopy& copy = copies[static_cast<std::size_t>(i)];
      if (copy.from < 0) continue;
      if (copy.how != Copy::Value) {
        const std::string_view stored = storedBytes(copy, s.fieldBytes(copy.from), t.field(i));
        if (stored.data() != nullptr) {
          if (!t.setFieldBytes(i, stored)) return false;
          continue;
        }
      }
      s.fieldValue(copy.from, value);
      if (!t.setFieldValue(i, value)) return false;
    }
    return true;
  };
  // The record's image assembled from the blank record in one buffer, and appended whole: one write
  // of the record instead of a blank record rewritten field by field. Memo fields take their text
  // through the table once the record is in (their blocks belong to the target's memo file). False,
  // with the image left unfinished, where a value does not encode; the fill above then does the record.
  std::string image;
  std::vector<int> memos;
  for (int i = 0; i < target.fieldCount(); ++i)
    if (copies[static_cast<std::size_t>(i)].from >= 0 && target.field(i).isMemo()) memos.push_back(i);
  auto assemble = [&](const Table& t, Table& s) {
    const std::string_view blank = t.blankRecordBytes();
    image.assign(blank.data(), blank.size());
    for (int i = 0; i < t.fieldCount(); ++i) {
      const FieldCopy& copy = copies[static_cast<std::size_t>(i)];
      const Field& to = t.field(i);
      if (copy.from < 0 || to.isMemo()) continue;
      char* out = image.data() + to.offset;
      const std::size_t width = static_cast<std::size_t>(to.length);
      if (copy.how != Copy::Value) {
        const std::string_view stored = storedBytes(copy, s.fieldBytes(copy.from), to);
        if (stored.data() != nullptr) {
          const std::size_t copied = std::min(width, stored.size());
          std::memcpy(out, stored.data(), copied);
          std::memset(out + copied, ' ', width - copied);
          continue;
        }
      }
      s.fieldValue(copy.from, value);
      if (!encodeField(to, value, out)) return false;
    }
    if (s.isDeleted()) image[0] = kRecordDeleted;
    return true;
  };

  // Every record of the source is read once, in file order: through the cache's pages, a read
  // of many records at once, rather than copied one by one out of a view of the file.
  struct WholeScan {
    Table& table;
    explicit WholeScan(Table& t) : table(t) { table.beginWholeScan(); }
    ~WholeScan() { table.endWholeScan(); }
    WholeScan(const WholeScan&) = delete;
    WholeScan& operator=(const WholeScan&) = delete;
  } scan(source);
  return appendEach(target, source, options, [&](Table& t, Table& s) {
    if (!assemble(t, s)) return appendFilled(t, s, fill);
    bool ok = t.appendRecord(image);
    for (std::size_t m = 0; ok && m < memos.size(); ++m) {
      s.fieldValue(copies[static_cast<std::size_t>(memos[m])].from, value);
      ok = t.setFieldValue(memos[m], value);
    }
    return ok ? Added::Done : Added::Failed;
  });
}

bool copyRecordByPosition(Table& target, Table& source, bool shiftAfterFirst) {
  base::Value value;
  for (int i = 0; i < target.fieldCount(); ++i) {
    const int s = (shiftAfterFirst && i >= 1) ? i + 1 : i;
    if (s >= source.fieldCount()) continue;
    const Field& tf = target.field(i);
    const Field& sf = source.field(s);
    if (isCharacter(tf) && isCharacter(sf) && sameType(tf.type, sf.type)) {
      if (!target.setFieldBytes(i, source.fieldBytes(s))) return false;
    } else if (sameType(tf.type, sf.type)) {
      source.fieldValue(s, value);
      if (!target.setFieldValue(i, value)) return false;
    } else if (tf.name.size() > 1 && sf.name.size() > 1 &&
               base::upper(tf.name.substr(1)) == base::upper(sf.name.substr(1)) &&
               kindOf(sf) == ValueKindOfField::Number && kindOf(tf) == ValueKindOfField::Text) {
      source.fieldValue(s, value);
      if (!target.setFieldValue(i, base::Value(codeFromNumber(value.number())))) return false;
    }
  }
  return true;
}

AppendResult appendFromByPosition(Table& target, Table& source, bool shiftAfterFirst, const AppendOptions& options) {
  auto fill = [&](Table& t, Table& s) { return copyRecordByPosition(t, s, shiftAfterFirst); };
  return appendEach(target, source, options, [&](Table& t, Table& s) { return appendFilled(t, s, fill); });
}

}  // namespace dbf
