// The writes to what the companies share (see shared_writes.h).
#include "update/conversion/shared_writes.h"

#include <map>

#include "base/packing.h"
#include "dbf/workarea.h"
#include "frame/config_paths.h"
#include "frame/users_state.h"
#include "update/conversion/company_turn.h"
#include "update/conversion/table_conversion.h"

namespace update {
namespace {

// Queues the writes a company's steps ask for as plain data and carries them out later, in the
// order asked. The put, remember and call methods only append to the list; make() empties it and
// dispatches each entry by its kind. Since an entry holds values and a routine's name rather than
// code, pack() and unpack() can carry the list elsewhere, and the name is looked up in the
// registry only when the write is made.
std::map<std::string, SharedRoutine>& routines() {
  static std::map<std::string, SharedRoutine> registered;
  return registered;
}

}  // namespace

// Registering a name again replaces its routine, also for calls already queued under it.
void registerSharedRoutine(const std::string& name, SharedRoutine routine) { routines()[name] = std::move(routine); }

void SharedWrites::putCompanyFields(const CompanyFields& fields, bool commit) {
  Write w;
  w.kind = Kind::CompanyFields;
  w.fields = fields;
  w.commit = commit;
  writes_.push_back(std::move(w));
}

void SharedWrites::rememberConfigPath(const std::string& key, const std::string& folder, int mode, const std::string& company) {
  Write w;
  w.kind = Kind::ConfigPath;
  w.key = key;
  w.folder = folder;
  w.mode = mode;
  w.company = company;
  // The user is taken when the write is asked for, since another may be logged in by the time it
  // is made.
  w.user = frame::CCODUSER();
  writes_.push_back(std::move(w));
}

void SharedWrites::callShared(const std::string& name, std::vector<std::string> args) {
  Write w;
  w.kind = Kind::Routine;
  w.key = name;
  w.args = std::move(args);
  writes_.push_back(std::move(w));
}

void SharedWrites::make(const Write& w, std::uint32_t record) {
  if (w.kind == Kind::Routine) {
    if (const auto found = routines().find(w.key); found != routines().end()) found->second(w.args);
    return;
  }
  if (w.kind == Kind::ConfigPath) {
    (void)frame::SETCONFIGPATH(w.key, w.folder, w.mode, w.company, w.user);
    return;
  }
  dbf::WorkArea* area = companyRecord(record);
  if (area == nullptr) return;
  // The first refused field throws, so the fields after it and the commit are not reached.
  for (const auto& [field, value] : w.fields) storedOrFailed(area->fieldPut(field, value), *area);
  if (w.commit) storedOrFailed(area->commit(), *area);
}

void SharedWrites::make(std::uint32_t record) {
  // A write that fails ends the company's end with its error: the ones after it are not made.
  const std::vector<Write> writes = std::exchange(writes_, {});
  for (const Write& w : writes) make(w, record);
}

void SharedWrites::pack(base::Packer& out) const {
  out.integer(static_cast<std::int64_t>(writes_.size()));
  for (const Write& w : writes_) {
    // unpack() reads in exactly this order, so both must change together. A routine call with one
    // argument goes out as 3, 0, 0, its name, three empty texts, 0 fields, 1 and the argument.
    out.integer(static_cast<std::int64_t>(w.kind)).integer(w.commit ? 1 : 0).integer(w.mode);
    out.text(w.key).text(w.folder).text(w.company).text(w.user);
    out.integer(static_cast<std::int64_t>(w.fields.size()));
    for (const auto& [field, value] : w.fields) out.text(field).value(value);
    out.integer(static_cast<std::int64_t>(w.args.size()));
    for (const std::string& a : w.args) out.text(a);
  }
}

bool SharedWrites::unpack(base::Unpacker& in) {
  std::int64_t count = 0;
  if (!in.integer(count) || count < 0) return false;
  std::vector<Write> writes;
  for (std::int64_t i = 0; i < count; ++i) {
    Write w;
    std::int64_t kind = 0, commit = 0, mode = 0, fields = 0;
    if (!in.integer(kind) || !in.integer(commit) || !in.integer(mode) || !in.text(w.key) || !in.text(w.folder) ||
        !in.text(w.company) || !in.text(w.user) || !in.integer(fields) || fields < 0) {
      return false;
    }
    // Checked before the cast: make() treats a kind it does not recognise as company fields.
    if (kind < static_cast<std::int64_t>(Kind::CompanyFields) || kind > static_cast<std::int64_t>(Kind::Routine)) {
      return false;
    }
    w.kind = static_cast<Kind>(kind);
    w.commit = commit != 0;
    w.mode = static_cast<int>(mode);
    for (std::int64_t f = 0; f < fields; ++f) {
      std::string field;
      base::Value value;
      if (!in.text(field) || !in.value(value)) return false;
      w.fields.emplace_back(std::move(field), std::move(value));
    }
    std::int64_t args = 0;
    if (!in.integer(args) || args < 0) return false;
    for (std::int64_t a = 0; a < args; ++a) {
      std::string arg;
      if (!in.text(arg)) return false;
      w.args.push_back(std::move(arg));
    }
    writes.push_back(std::move(w));
  }
  // Replaced only once the whole list has been read, so a failure partway leaves the present
  // writes untouched.
  writes_ = std::move(writes);
  return true;
}

}  // namespace update
