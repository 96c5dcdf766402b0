// The keys of one tag and the stream of a table's pairs (contract in tagkeys.h).
#include "dbf/tagkeys.h"

#include <algorithm>
#include <list>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/text.h"
#include "dbf/table.h"
#include "expr/expression.h"
#include "os/worker.h"

namespace dbf {

namespace {

// Rule 2: ".NOT. DELETED()" in any case, with any blanks, or "!DELETED()".
bool isNotDeleted(std::string_view text) {
  std::string squeezed;
  for (char c : text)
    if (c != ' ' && c != '\t') squeezed.push_back(c);
  squeezed = base::upper(squeezed);
  return squeezed == ".NOT.DELETED()" || squeezed == "!DELETED()";
}

[[noreturn]] void keyFault(const TagInfo& info, std::string description, const std::string& expression) {
  base::RuntimeError e(base::EG_DATATYPE, "DBFCDX", 1020, "tag " + info.name + ": " + std::move(description),
                       expression);
  throw e;
}

// Rule 4: the compiled forms of key and FOR texts, the most recently used first.
struct CompiledForm {
  std::shared_ptr<expr::Expression> key;
  std::shared_ptr<expr::Expression> condition;
  std::shared_ptr<const KeyForm> form;  // rule 5; nullptr when the key is of no such form
  bool notDeleted = false;
};

//
// A use does not move its form to the front of the list at once: it is noted, and the notes are
// played in their order before the next form is kept (or once they are many), which gives the
// order moving each at its use would, relinking fewer list nodes.
class CompiledForms {
 public:
  using Used = std::list<std::pair<std::string, CompiledForm>>;
  const CompiledForm* find(const std::string& texts) {
    const auto at = byTexts_.find(texts);
    if (at == byTexts_.end()) return nullptr;
    if (!uses_.empty() || at->second != used_.begin()) {
      if (uses_.size() >= kNotedUses) playUses();
      uses_.push_back(at->second);
    }
    return &at->second->second;
  }
  void keep(std::string texts, CompiledForm form) {
    playUses();  // the uses before it, before it
    used_.emplace_front(std::move(texts), std::move(form));
    byTexts_[used_.front().first] = used_.begin();
    while (used_.size() > kCompiledFormsKept) {
      byTexts_.erase(used_.back().first);
      used_.pop_back();
    }
  }
  std::size_t size() const { return used_.size(); }
  bool holds(const std::string& texts) const { return byTexts_.count(texts) != 0; }

 private:
  static constexpr std::size_t kNotedUses = 4 * kCompiledFormsKept;
  void playUses() {
    for (const Used::iterator& use : uses_) used_.splice(used_.begin(), used_, use);
    uses_.clear();
  }

  Used used_;
  std::unordered_map<std::string, Used::iterator> byTexts_;
  std::vector<Used::iterator> uses_;  // uses not played on used_ yet, the oldest first
};

// A forked worker keeps forms of its own, starting from none. The forms it inherits lie among the
// rest of its parent's memory: every look-up walks cold pages of the parent's, and every evaluation
// writes into nodes there (answers, slots, bound fields, a shared pointer's count), each write
// costing the worker a copy of the page. Compiling each text once more into the worker's own memory
// costs less. The parent's forms are left where they lie, as the worker's heap leaves every block
// it inherited (os/worker_heap.h).
CompiledForms& compiledForms() {
  thread_local std::unique_ptr<CompiledForms> forms = std::make_unique<CompiledForms>();
  thread_local unsigned generation = os::forkGeneration();
  if (generation != os::forkGeneration()) {
    generation = os::forkGeneration();
    (void)forms.release();
    forms = std::make_unique<CompiledForms>();
  }
  return *forms;
}

// The two texts as one look-up key; the length first, so that no pair of texts reads as another.
std::string formKey(const TagInfo& info) {
  return std::to_string(info.keyExpr.size()) + ':' + info.keyExpr + info.forExpr;
}

}  // namespace

// An index file is written by whoever can write the folder: its keys may only compute. A key that
// would start a program or touch a file is refused before a record is read or written (one that
// reaches such a routine through a macro is refused when it runs). Asked at every compile, kept forms
// too: what a routine may do is known from the registry of the moment.
bool TagKeys::refusesRoutines(std::string* why) const {
  for (const auto& [expression, what, text] : {std::tuple{key_.get(), "key expression", &info_.keyExpr},
                                               std::tuple{condition_.get(), "FOR condition", &info_.forExpr}}) {
    const std::string routine = expression ? expression->routineWithEffects() : std::string();
    if (routine.empty()) continue;
    if (why) *why = "tag " + info_.name + ": " + what + " \"" + *text + "\": calls " + routine + ", which an index may not run";
    return true;
  }
  return false;
}

std::optional<TagKeys> TagKeys::compile(const TagInfo& info, std::string* why, bool* refused) {
  if (refused) *refused = false;
  std::optional<TagKeys> keys = compileForm(info, why);
  if (keys && keys->refusesRoutines(why)) {
    if (refused) *refused = true;
    return std::nullopt;
  }
  return keys;
}

namespace {

// The key and FOR texts of info compiled; nullopt with *why when one does not compile.
std::optional<CompiledForm> compileTexts(const TagInfo& info, std::string* why) {
  CompiledForm form;
  expr::CompileError error;
  form.key = expr::Expression::compile(info.keyExpr, &error);
  if (!form.key) {
    if (why) *why = "tag " + info.name + ": key expression \"" + info.keyExpr + "\": " + error.message;
    return std::nullopt;
  }
  form.form = KeyForm::read(info.keyExpr);
  if (!base::allTrim(info.forExpr).empty()) {
    if (isNotDeleted(info.forExpr)) {
      form.notDeleted = true;
    } else {
      form.condition = expr::Expression::compile(info.forExpr, &error);
      if (!form.condition) {
        if (why) *why = "tag " + info.name + ": FOR condition \"" + info.forExpr + "\": " + error.message;
        return std::nullopt;
      }
    }
  }
  return form;
}

}  // namespace

std::optional<TagKeys> TagKeys::compileForm(const TagInfo& info, std::string* why) {
  TagKeys keys;
  keys.info_ = info;
  std::string texts = formKey(info);
  const CompiledForm* form = compiledForms().find(texts);
  if (!form) {
    std::optional<CompiledForm> compiled = compileTexts(info, why);
    if (!compiled) return std::nullopt;
    keys.key_ = compiled->key;
    keys.condition_ = compiled->condition;
    keys.notDeleted_ = compiled->notDeleted;
    keys.form_ = compiled->form;
    compiledForms().keep(std::move(texts), std::move(*compiled));
    return keys;
  }
  keys.key_ = form->key;
  keys.condition_ = form->condition;
  keys.notDeleted_ = form->notDeleted;
  keys.form_ = form->form;
  return keys;
}

std::size_t TagKeys::compiledFormsKept() { return compiledForms().size(); }

bool TagKeys::keepsCompiledForm(const TagInfo& info) { return compiledForms().holds(formKey(info)); }

std::optional<std::vector<ImageSpan>> TagKeys::recordSpans(Table& table) const {
  expr::RecordReads reads;
  if (!key_ || !key_->recordReads(reads)) return std::nullopt;
  if (condition_ && !condition_->recordReads(reads)) return std::nullopt;
  std::vector<ImageSpan> spans;
  if (reads.deletedFlag || notDeleted_) spans.push_back({0, 1});
  for (const std::string& name : reads.names) {
    const int index = table.fieldIndex(name);
    if (index < 0 || table.field(index).isMemo()) return std::nullopt;
    const Field& f = table.field(index);
    spans.push_back({static_cast<std::uint32_t>(f.offset), static_cast<std::uint32_t>(f.length)});
  }
  return spans;
}

bool TagKeys::included(RecordKeyHost& host) {
  if (notDeleted_) return !host.deleted();
  if (!condition_) return true;
  const base::Value& v = condition_->eval(host);
  if (!v.isLogical()) keyFault(info_, "the FOR condition gives a value of type " + std::string(1, v.typeLetter()), info_.forExpr);
  return v.logical();
}

void TagKeys::keyIgnoringCondition(RecordKeyHost& host, std::string& out) {
  if (form_) {
    if (formHost_ != host.generation()) {
      (void)boundForm_.bind(*form_, host.table());
      formHost_ = host.generation();
    }
    if (boundForm_.bound() && boundForm_.keyOf(host.image(), info_.keyType, info_.keyLength, out)) return;
  }
  const base::Value& v = key_->eval(host);
  std::string why;
  if (!makeKey(v, info_.keyType, info_.keyLength, out, &why)) keyFault(info_, why, info_.keyExpr);
}

bool TagKeys::keyOf(RecordKeyHost& host, std::string& out) {
  if (!included(host)) return false;
  keyIgnoringCondition(host, out);
  return true;
}

// ---------------------------------------------------------------------------------------------

TagKeys TagKeys::describedAs(const TagInfo& info) const {
  TagKeys keys = *this;
  keys.info_ = info;
  return keys;
}

std::optional<std::string> TagKeys::settleKeyType(Table& table, bool* readCurrent) {
  if (readCurrent) *readCurrent = false;
  TagInfo& tagSpec = info_;
  const std::shared_ptr<expr::Expression>& key = key_;
  if (tagSpec.keyType != KeyType::Unknown && tagSpec.keyLength > 0) return std::nullopt;
  RecordKeyHost host(table);
  base::Value value;
  base::RuntimeError fault;
  host.setRecord(table.blankRecordBytes(), table.recordCount() + 1);
  if (!key->tryEval(host, value, &fault)) return "key expression \"" + tagSpec.keyExpr + "\": " + fault.what();
  if (value.isText() && value.text().empty() && !table.isPhantom()) {
    if (readCurrent) *readCurrent = true;
    host.setRecord(table.recordBytes(), table.recNo());
    if (!key->tryEval(host, value, &fault)) return "key expression \"" + tagSpec.keyExpr + "\": " + fault.what();
  }
  const KeyType type = keyTypeOf(value);
  if (type == KeyType::Unknown)
    return "key expression \"" + tagSpec.keyExpr + "\" gives a value of type " + std::string(1, value.typeLetter()) +
           ", which cannot be a key";
  if (tagSpec.keyType == KeyType::Unknown && type == KeyType::Character && tagSpec.keyLength >= 1 &&
      tagSpec.keyLength <= kMaxKeyLength) {
    tagSpec.keyType = type;  // another engine's character tag keeps the length it was written with
    return std::nullopt;
  }
  // The compact index format holds keys of at most kMaxKeyLength bytes: a longer key would be cut
  // and seeks on its tail would find the wrong records, so such a tag is refused.
  if (type == KeyType::Character && value.text().size() > static_cast<std::size_t>(kMaxKeyLength))
    return "key expression \"" + tagSpec.keyExpr + "\" gives a key of " + std::to_string(value.text().size()) +
           " bytes; an index key holds at most " + std::to_string(kMaxKeyLength);
  tagSpec.keyType = type;
  tagSpec.keyLength = naturalKeyLength(value);
  if (tagSpec.keyLength == 0) return "key expression \"" + tagSpec.keyExpr + "\" gives an empty text";
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------

TableKeyStream::TableKeyStream(Table& table, TagKeys& keys)
    : table_(table), keys_(keys), host_(table), count_(table.recordCount()) {
  table_.beginWholeScan();
}

TableKeyStream::~TableKeyStream() { table_.endWholeScan(); }

bool TableKeyStream::next(std::string& key, std::uint32_t& recno) {
  while (next_ <= count_) {
    const std::uint32_t r = next_++;
    if (!table_.readRecordBytes(r, image_)) {
      base::RuntimeError e(base::EG_READ, "DBFCDX", 1010, "Read error", table_.lastFailure().message);
      throw e;
    }
    host_.setRecord(image_, r);
    if (keys_.keyOf(host_, key)) {
      recno = r;
      return true;
    }
  }
  return false;
}

}  // namespace dbf
