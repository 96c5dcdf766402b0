// The rows a report run keeps, held in memory as record images of its result table until they are
// complete and in their final order, and then written to the table once.
//
// A run reads the master table once; every row it keeps is encoded here exactly as the result table
// would store it (the same field codec, the overflow marker of a number too wide for its field), so
// its calculated columns read the values the table would give back. Sorting orders row numbers by
// keys made once per row; the rows are then appended in that order. Nothing is written to the table
// twice, and no row is read back from it.
//
// Sort order of a key field: numbers by value, a value stored as the overflow marker after every
// number (its true size is unknown, only that it is larger than the field holds), logicals false
// first, dates by day (empty first), texts in upper case by the collation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/value.h"
#include "dbf/dbfheader.h"
#include "expr/host.h"

namespace dbf {
class WorkArea;
}

namespace reports {

// The value of number bytes in exactly the form the field codec writes for it with the given decimals
// (blanks, an optional minus, digits without leading zeros, the point and every decimal, at most 15
// digits, never a minus zero), read as the codec reads it; false for any other bytes. units, when
// given, takes the digits as one integer (the value in units of its last decimal).
bool codecNumber(const char* bytes, std::size_t length, int decimals, double& out, std::int64_t* units = nullptr);

class KeptRows {
 public:
  // Rows of the structure of result (its fields and record layout). In the reference mode every
  // sort compares the rows' values one by one, the slow and plain form of the order the quicker
  // sorts must give exactly.
  explicit KeptRows(dbf::WorkArea& result, bool lReference = false);

  std::size_t size() const { return nRows_; }
  int fieldCount() const { return static_cast<int>(fields_.size()); }
  const dbf::Field& field(int index) const { return fields_[static_cast<std::size_t>(index)]; }

  // A new row with every field blank; answers its number (from 0).
  std::size_t add();
  // Writes a value into field index (from 0) of a row, as the table would store it; false (the field
  // unchanged) when the value's type does not suit the field.
  bool put(std::size_t row, int index, const base::Value& value);
  // Whether a field of another table can be written into field index (from 0) by its bytes: a text
  // field of the same length, or a number field with the same decimals and no wider than this one.
  bool canTakeBytes(const dbf::Field& source, int index) const {
    if (index < 0 || index >= fieldCount() || memoSlot_[static_cast<std::size_t>(index)] >= 0) return false;
    const dbf::Field& f = field(index);
    if (source.codec == dbf::FieldCodecKind::Text && f.codec == dbf::FieldCodecKind::Text) return source.length == f.length;
    return source.codec == dbf::FieldCodecKind::Numeric && f.codec == dbf::FieldCodecKind::Numeric &&
           source.decimals == f.decimals && source.length <= f.length && source.length > 0;
  }
  // Writes the stored bytes of such a field into field index of a row, when they are what the field
  // codec writes for their value (a number is moved to the right of the wider field); false, the
  // field unchanged, otherwise: the caller then writes the value itself.
  bool putBytes(std::size_t row, int index, const dbf::Field& source, const char* bytes);
  // putBytes for bytes the caller has found in the codec's own form already (a number read by
  // codecNumber with the field's decimals, or a text), without looking at them again. units, for a
  // number, are the digits codecNumber handed back: a field whose sort key is noted takes them.
  bool putCodecBytes(std::size_t row, int index, const dbf::Field& source, const char* bytes,
                     const std::int64_t* units = nullptr);
  // Notes the sort key of field index (from 0) as the rows are added, so that a sort by it reads
  // the notes instead of every row again: a number's units given to putCodecBytes, a short text's
  // bytes. Asked before the first row; a row whose field is written any other way is read as before.
  void noteKey(int index);
  // put() of a number in its double form, written as the field's text straight from the double
  // where the field codec would write it so, without making a value of it first.
  bool putNumber(std::size_t row, int index, double value);
  // Stores the overflow marker in a numeric field; false for any other field.
  bool putOverflow(std::size_t row, int index);
  bool isOverflow(std::size_t row, int index) const;
  // The value the table would give back for the field (the overflow marker reads 0).
  void get(std::size_t row, int index, base::Value& out) const;
  base::Value get(std::size_t row, int index) const;
  // The number get() gives for a number field whose bytes are plain digits as the table writes
  // them; false for any other bytes (blank, the overflow marker) or field.
  bool storedNumber(std::size_t row, int index, double& out) const;

  // The row numbers in the order of the key fields (positions from 0), ties kept in row order.
  std::vector<std::size_t> sortedOrder(const std::vector<int>& keyFields) const;

  // Appends the rows to result in the given order (every row when order is empty); false when a row
  // could not be appended or written.
  bool writeTo(dbf::WorkArea& result, const std::vector<std::size_t>& order) const;

  // An expression host that reads the fields of result from one kept row, and answers RECNO() with
  // the row's number from 1 and LASTREC() with the rows kept, as the result table would once the
  // rows are in it; every other name goes to the default host.
  class RowHost final : public expr::Host {
   public:
    RowHost(const KeptRows& rows, int nResultArea);
    void setRow(std::size_t row) { row_ = row; }

    std::uint64_t generation() const override;
    expr::FieldRef findField(std::string_view alias, std::string_view name) override;
    void readField(expr::FieldRef ref, base::Value& out) override;
    bool writeField(expr::FieldRef ref, const base::Value& value) override;
    char fieldType(expr::FieldRef ref) override;
    base::Value* findVariable(std::string_view name) override;
    bool selectAlias(std::string_view alias, int& previousArea) override;
    void restoreArea(int previousArea) override;
    bool deleted() override;
    double recNo() override;
    double recCount() override;
    bool eof() override;
    bool bof() override;
    bool found() override;

   private:
    bool onResult() const;
    const KeptRows& rows_;
    int area_;
    std::size_t row_ = 0;
  };

 private:
  // Rows live in blocks of kBlockRows, so that adding one never moves the others.
  static constexpr std::size_t kBlockRows = 4096;
  const char* image(std::size_t row) const { return blocks_[row / kBlockRows].get() + (row % kBlockRows) * length_; }
  char* image(std::size_t row) { return blocks_[row / kBlockRows].get() + (row % kBlockRows) * length_; }
  std::string* memo(std::size_t row, int index);
  const std::string* memo(std::size_t row, int index) const;

  std::vector<dbf::Field> fields_;
  std::vector<int> memoSlot_;  // per field: its place among the memo fields, -1 for others
  int nMemo_ = 0;
  std::size_t length_ = 1;
  std::string blank_;
  std::vector<std::unique_ptr<char[]>> blocks_;  // the rows' images, one after another
  std::vector<std::string> memos_;  // memo texts, nMemo_ per row
  std::size_t nRows_ = 0;
  bool lReference_ = false;

  // Noted sort keys: per field its place among them (-1: none), and per noted field one word per
  // row, kUnnoted where the row's bytes must be read.
  static constexpr std::uint64_t kUnnoted = 0xFF00000000000000ull;
  std::vector<int> noteSlot_;
  std::vector<std::vector<std::uint64_t>> notes_;
  void forgetNote(std::size_t row, int index) {
    if (const int slot = noteSlot_[static_cast<std::size_t>(index)]; slot >= 0) notes_[static_cast<std::size_t>(slot)][row] = kUnnoted;
  }

  std::vector<std::size_t> referenceOrder(const std::vector<int>& keyFields) const;
  // The rank of each row's text or date in field index (rows equal once trimmed and in upper case
  // share one); answers how many ranks there are.
  std::size_t textRanks(int index, std::vector<std::uint32_t>& rankOf) const;
  // The order of the rows when their keys fit one 64-bit word; false, order untouched, otherwise.
  bool packedOrder(const std::vector<int>& keyFields, std::vector<std::size_t>& order) const;
};

}  // namespace reports
