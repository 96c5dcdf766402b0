// TExStruct: a typed record whose members are declared while the program runs (name, type letter,
// initial value, text length) and are then read and written as messages of the object
// (record:nRelease, record:nRelease := 3). Records nest through STRUCBEGIN / STRUCMEMBER / STRUCEND.
//
// Misuse (a member that does not exist, a value of the wrong type, a message no member answers) is a
// run-time error while lGenError is true, and is ignored silently when it is false.
//   - unknown member index: subsystem "TSTRUC", EG_BOUND, "Structure Member does not exist", operation
//                           the member asked for as text
//   - wrong value type:     subsystem "TSTRUC", EG_DATATYPE, "Data type error NAME (T)", operation
//                           "value (t)"
//   - message no member answers: the runtime's own error for an undefined message, subsystem "BASE",
//     1004 "No exported method" for a read, 1005 "No exported variable" for an assignment, naming the
//     message and carrying the object as argument (its class name is "TEXSTRUCT").
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/registry.h"
#include "base/value.h"

namespace frame {

class TExStruct : public base::Object, public std::enable_shared_from_this<TExStruct> {
 public:
  struct Member {
    std::string name;  // upper case, at most 32 characters
    base::Value value;  // current value
    std::string type;   // as declared ("C", "NUMBER", "OBJECT" ...); empty: untyped
    int length = 0;     // texts are padded or cut to it; 8 for dates, 1 for logicals
  };

  std::string className() const override { return "TEXSTRUCT"; }

  // AddMember: names is one text or an array of texts; each name becomes a member with the same type,
  // initial value and length (an array given as initial value is shared by all of them). Without an
  // initial value: .F. for "L", 0 for "N", the empty date for "D", "" for "C", an empty block for "B",
  // an empty array for "A"; other types start as nil. The type counts by its first letter.
  void AddMember(const base::Value& names, std::string_view type = {}, const base::Value& init = {},
                 int length = 0);
  // Every member name followed by CR LF.
  std::string MemberList() const;

  // The handler of messages the class does not define: "_NAME" with one argument assigns (and answers
  // the argument), "NAME" reads.
  base::Value send(std::string_view message, base::Args args = {});
  // Shorthands of send for C++ callers: record:name and record:name := value.
  base::Value get(std::string_view name) { return send(name); }
  void set(std::string_view name, base::Value value);

  const std::vector<Member>& members() const { return aMembers_; }
  bool hasMember(std::string_view name) const { return GetMember(base::Value(std::string(name))) > 0; }

  bool lGenError = true;  // misuse raises a run-time error; false: ignored silently

 private:
  // Hidden helpers of the record itself: index 1..count of a member (0 when absent), its value, a store.
  int GetMember(const base::Value& member) const;
  base::Value GetValue(const base::Value& member) const;
  void SetValue(const base::Value& member, const base::Value& value);
  std::vector<base::Value> selfAsArgs();

  std::vector<Member> aMembers_;
};
using TExStructPtr = std::shared_ptr<TExStruct>;

// STRUCBEGIN: a new record pushed on the process-wide declaration stack; when another record is being
// declared and name is not empty, that enclosing record gets the member name of type "OBJECT" holding
// the new record.
TExStructPtr STRUCBEGIN(std::string_view name = {});
// STRUCMEMBER: AddMember on the innermost record being declared (nothing when none is).
void STRUCMEMBER(const base::Value& names, std::string_view type = {}, const base::Value& init = {},
                 int length = 0);
// STRUCEND: pops the innermost record; the record lives on wherever it was stored.
void STRUCEND();

// The product information layouts, declared member by member: "stProdInfoAlfa", "stProdInfoNume",
// "stProdInfo2012". nullptr for another name.
TExStructPtr declareProductInfoLayout(std::string_view layout);

// Registers TEXSTRUCT (a new record), STRUCBEGIN, STRUCMEMBER and STRUCEND by name.
void registerStructFunctions();
// Empties the declaration stack (tests).
void resetStructState();

}  // namespace frame
