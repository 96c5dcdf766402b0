// The expression host of index keys: the fields of one table's record image, read by position, and
// DELETED() and RECNO() of that record. Key and FOR expressions of a tag are evaluated here, never
// against the work areas, so keeping an index up to date neither selects another area nor depends
// on which area is current, and an old record image can be evaluated as easily as the new one.
//
// Names resolve once per host: a field of the table by name, with no alias, the FIELD alias or the
// table's own file name as alias. Each host has a generation of its own, never another host's, so a
// compiled key shared by tables of different layouts (tagkeys.cpp) binds its names again for each
// host, even one that stands where another table's host stood before. Anything else (memory variables, other
// aliases) does not exist here, so a key that names one fails as "Variable does not exist".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "expr/host.h"

namespace dbf {

class Table;

class RecordKeyHost final : public expr::Host {
 public:
  explicit RecordKeyHost(Table& table);

  // The record the next evaluations read: its bytes (deleted flag first) and its number. The bytes
  // must stay alive and unchanged while they are evaluated.
  void setRecord(std::string_view image, std::uint32_t recno) {
    image_ = image;
    recno_ = recno;
  }

  // The table and the record image the evaluations read (a key form reads the image itself).
  const Table& table() const { return table_; }
  std::string_view image() const { return image_; }

  std::uint64_t generation() const override { return generation_; }
  expr::FieldRef findField(std::string_view alias, std::string_view name) override;
  void readField(expr::FieldRef ref, base::Value& out) override;
  char fieldType(expr::FieldRef ref) override;
  bool deleted() override;
  double recNo() override { return recno_; }
  double recCount() override;
  bool eof() override { return false; }
  bool bof() override { return false; }
  bool found() override { return false; }

 private:
  Table& table_;
  std::string ownAlias_;   // the table's file name without extension, upper case
  std::string_view image_;
  std::uint32_t recno_ = 0;
  std::uint64_t generation_;
};

}  // namespace dbf
