// TExStruct and its declaration stack (contract in texstruct.h).
#include "frame/texstruct.h"

#include <cmath>

#include "base/args.h"
#include "base/error.h"
#include "base/text.h"
#include "controls/kit/clauses.h"

namespace frame {

namespace {

constexpr std::ptrdiff_t kNameLength = 32;  // member names are cut to this
constexpr std::ptrdiff_t kAssignLength = 31;  // an assignment message matches this much of a name

std::vector<TExStructPtr> g_declaring;  // records being declared, the innermost last

// A block that answers nothing: the default of a "B" member.
class EmptyBlock : public base::Block {
 public:
  base::Value eval(std::span<base::Value>) override { return {}; }
  std::string source() const override { return "{|| }"; }
};

char typeLetterOf(std::string_view type) { return type.empty() ? '\0' : base::upperChar(type.front()); }

std::string memberName(std::string_view name) { return base::left(base::upper(name), kNameLength); }

base::Value defaultValue(char letter) {
  switch (letter) {
    case 'L': return base::Value(false);
    case 'N': return base::Value(0);
    case 'D': return base::Value(base::Date{});
    case 'C': return base::Value("");
    case 'B': return base::Value(base::BlockPtr(std::make_shared<EmptyBlock>()));
    case 'A': return base::Value::makeArray();
    default: return {};
  }
}

std::string memberAsText(const base::Value& member) {
  if (member.isNumber()) return controls::textOfValue(member);
  return member.isText() ? member.text() : controls::textOfValue(member);
}

[[noreturn]] void throwStructError(int genCode, std::string description, std::string operation) {
  throw base::RuntimeError(genCode, "TSTRUC", 0, std::move(description), std::move(operation));
}

}  // namespace

void TExStruct::AddMember(const base::Value& names, std::string_view type, const base::Value& init, int length) {
  const char letter = typeLetterOf(type);
  // One default for the whole call, so an array default is shared as a given array is.
  const base::Value initial = init.isNil() ? defaultValue(letter) : init;
  if (letter == 'L') length = 1;
  if (letter == 'D') length = 8;
  auto add = [&](const base::Value& name) {
    if (!name.isText()) return;
    Member m{memberName(name.text()), initial, std::string(type), length};
    if (letter == 'C' && length > 0 && m.value.isText()) m.value = base::Value(base::padR(m.value.text(), length));
    aMembers_.push_back(std::move(m));
  };
  if (names.isArray()) {
    for (const base::Value& name : *names.array()) add(name);
  } else {
    add(names);
  }
}

std::string TExStruct::MemberList() const {
  std::string out;
  for (const Member& m : aMembers_) out += m.name + "\r\n";
  return out;
}

int TExStruct::GetMember(const base::Value& member) const {
  if (member.isNumber()) {
    const double n = member.number();
    if (n >= 1 && n <= static_cast<double>(aMembers_.size()) && n == std::floor(n)) return static_cast<int>(n);
    if (lGenError) throwStructError(base::EG_BOUND, "Structure Member does not exist", memberAsText(member));
    return 0;
  }
  if (!member.isText()) return 0;
  const std::string wanted = memberName(member.text());
  for (std::size_t i = 0; i < aMembers_.size(); ++i)
    if (aMembers_[i].name == wanted) return static_cast<int>(i) + 1;
  return 0;
}

base::Value TExStruct::GetValue(const base::Value& member) const {
  const int i = GetMember(member);
  return i > 0 ? aMembers_[static_cast<std::size_t>(i - 1)].value : base::Value();
}

void TExStruct::SetValue(const base::Value& member, const base::Value& value) {
  const int i = GetMember(member);
  if (i == 0) return;
  Member& m = aMembers_[static_cast<std::size_t>(i - 1)];
  const char letter = typeLetterOf(m.type);
  if (letter != '\0' && letter != value.typeLetter()) {
    if (lGenError)
      throwStructError(base::EG_DATATYPE, "Data type error " + m.name + " (" + std::string(1, letter) + ")",
                       controls::textOfValue(value) + " (" + std::string(1, value.typeLetter()) + ")");
    return;
  }
  if (letter == 'C' && m.length > 0) {
    m.value = base::Value(base::padR(value.text(), m.length));
  } else {
    m.value = value;
  }
}

// The record as the argument of the runtime's error, so the report names its class.
std::vector<base::Value> TExStruct::selfAsArgs() {
  std::shared_ptr<TExStruct> self = weak_from_this().lock();
  if (!self) return {};
  return {base::Value(base::ObjectPtr(std::move(self)))};
}

base::Value TExStruct::send(std::string_view message, base::Args args) {
  const std::string msg = base::upper(message);
  if (!msg.empty() && msg.front() == '_') {
    const std::string wanted = msg.substr(1);
    const base::Value value = args.empty() ? base::Value() : args[0];
    for (std::size_t i = 0; i < aMembers_.size(); ++i) {
      if (base::left(aMembers_[i].name, kAssignLength) == wanted) {
        SetValue(base::Value(static_cast<double>(i + 1)), value);
        return value;
      }
    }
    if (lGenError) throw base::RuntimeError(base::EG_NOVARMETHOD, "BASE", 1005, "No exported variable", msg, selfAsArgs());
    return {};
  }
  for (const Member& m : aMembers_)
    if (m.name == msg) return m.value;
  if (lGenError) throw base::RuntimeError(base::EG_NOMETHOD, "BASE", 1004, "No exported method", msg, selfAsArgs());
  return {};
}

void TExStruct::set(std::string_view name, base::Value value) {
  base::Value arg[1] = {std::move(value)};
  send("_" + std::string(name), arg);
}

// ---- Declaration stack -------------------------------------------------------------------------

TExStructPtr STRUCBEGIN(std::string_view name) {
  auto record = std::make_shared<TExStruct>();
  if (!g_declaring.empty() && !name.empty())
    g_declaring.back()->AddMember(base::Value(std::string(name)), "OBJECT", base::Value(base::ObjectPtr(record)));
  g_declaring.push_back(record);
  return record;
}

void STRUCMEMBER(const base::Value& names, std::string_view type, const base::Value& init, int length) {
  if (!g_declaring.empty()) g_declaring.back()->AddMember(names, type, init, length);
}

void STRUCEND() {
  if (!g_declaring.empty()) g_declaring.pop_back();
}

// ---- Product information layouts ---------------------------------------------------------------

TExStructPtr declareProductInfoLayout(std::string_view layout) {
  const bool alfa = layout == "stProdInfoAlfa", nume = layout == "stProdInfoNume", y2012 = layout == "stProdInfo2012";
  if (!alfa && !nume && !y2012) return nullptr;
  TExStructPtr record = STRUCBEGIN();
  if (nume || y2012) STRUCMEMBER("nProducto", "N");
  if (alfa || nume) {
    STRUCMEMBER("nTipoProducto", "N");
    STRUCMEMBER("nLineaProducto", "N");
    STRUCMEMBER("nAnno", "N");
    STRUCMEMBER("nRelease", "N");
  }
  STRUCMEMBER("nExecMode", "N");
  STRUCMEMBER("nProcessID", "N");
  STRUCMEMBER("cProductUniqueID", "C", base::Value(), 32);
  STRUCMEMBER("cFullExePath", "C");
  STRUCMEMBER("cMainExePath", "C");
  STRUCEND();
  return record;
}

// ---- Calls by name -----------------------------------------------------------------------------

void registerStructFunctions() {
  using base::args::arg;
  base::registerFunction("TEXSTRUCT", base::Effects::None, [](base::Args) { return base::Value(base::ObjectPtr(std::make_shared<TExStruct>())); });
  base::registerFunction("STRUCBEGIN", base::Effects::None, [](base::Args a) {
    return base::Value(base::ObjectPtr(STRUCBEGIN(arg(a, 0).textOr(""))));
  });
  base::registerFunction("STRUCMEMBER", base::Effects::None, [](base::Args a) {
    STRUCMEMBER(arg(a, 0), arg(a, 1).textOr(""), arg(a, 2), static_cast<int>(arg(a, 3).numberOr(0)));
    return base::Value();
  });
  base::registerFunction("STRUCEND", base::Effects::None, [](base::Args) {
    STRUCEND();
    return base::Value();
  });
}

void resetStructState() { g_declaring.clear(); }

}  // namespace frame
