// What the names of an expression reach: fields of work areas, memory variables and record state.
//
// The expression language never depends on the table engine; the engine implements this interface.
// A name is resolved once and kept until the host's generation changes (an area opened, closed or
// selected), so evaluating an index key does no name look-up per record.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/value.h"

namespace expr {

struct FieldRef {
  int area = -1;   // work area the field belongs to
  int index = -1;  // 0-based position of the field in its table
  bool isValid() const { return index >= 0; }
};

class Host {
 public:
  virtual ~Host() = default;

  // Changes whenever what a name resolves to may have changed.
  virtual std::uint64_t generation() const { return 0; }

  // A field by name; alias empty = the current work area, "FIELD" = the current area explicitly.
  virtual FieldRef findField(std::string_view alias, std::string_view name);
  // The field's value of the current record, written into out (its text buffer reused).
  virtual void readField(FieldRef ref, base::Value& out);
  virtual bool writeField(FieldRef ref, const base::Value& value);
  // The field's declared type letter ("C", "N", "D", "L", "M" ...), 'U' when unknown.
  virtual char fieldType(FieldRef ref);

  // A memory variable's storage, or nullptr when there is none of that name.
  virtual base::Value* findVariable(std::string_view name);

  // alias->( expr ): makes alias the current area for a while. False when the alias is not open.
  virtual bool selectAlias(std::string_view alias, int& previousArea);
  virtual void restoreArea(int previousArea);

  // State of the current record of the current area, for DELETED(), RECNO() and their sisters.
  virtual bool deleted();
  virtual double recNo();
  virtual double recCount();
  virtual bool eof();
  virtual bool bof();
  virtual bool found();
};

// A host with no tables and no variables.
Host& nullHost();

// The host used when a caller names none; the table engine installs its work-area host here.
Host& defaultHost();
void setDefaultHost(Host* host);  // nullptr = back to the null host

// The host of the evaluation running now: record-state functions called through the registry ask it.
Host& activeHost();

// Makes host the active one for the lifetime of the guard (evaluation nests).
class ActiveHostGuard {
 public:
  explicit ActiveHostGuard(Host& host);
  ~ActiveHostGuard();
  ActiveHostGuard(const ActiveHostGuard&) = delete;
  ActiveHostGuard& operator=(const ActiveHostGuard&) = delete;

 private:
  Host* previous_;
};

}  // namespace expr
