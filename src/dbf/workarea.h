// Work areas: numbered slots that each hold an open table under an alias, the current area, and the
// per-area record pointer, filter and order.
//
// Process-wide state (the areas and the current area) lives in workarea.cpp, with resetWorkAreas()
// for tests. Field positions in the routines named after xBase functions (FieldPos, FieldName,
// FieldGet ...) are 1-based as in xBase; Table's own routines are 0-based.
//
// Opens go through useTable, which never throws: false with lastOpenError() (openerror.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "dbf/recordorder.h"
#include "dbf/table.h"

namespace expr {
class Expression;
}

namespace dbf {

class IndexOrder;

inline constexpr int kMaxAreas = 65534;

class WorkArea {
 public:
  WorkArea(int number, std::string alias, std::unique_ptr<Table> table);
  ~WorkArea();
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;

  int number() const { return number_; }
  const std::string& alias() const { return alias_; }  // upper case
  Table& table() { return *table_; }
  const Table& table() const { return *table_; }

  // ---- navigation (navigation.cpp): in the area's order, over the visible records -------------
  // Visible: not deleted while SET DELETED is on, and the filter (when set) is .T.
  bool goTop();
  bool goBottom();
  // Skips n visible records (negative: backwards). Past the end: EOF, on the phantom record. Before the
  // beginning: BOF, on the first visible record.
  bool skip(long n = 1);
  // Goes to record recno whatever its visibility; a record that does not exist gives EOF (and BOF).
  bool goTo(std::uint32_t recno);
  bool bof() const { return bof_; }
  bool eof() const { return eof_; }
  bool found() const { return found_; }
  void setFound(bool found) { found_ = found; }  // seeks of the index orders set it
  bool isVisible();

  std::uint32_t recNo() const { return table_->recNo(); }
  // RecCount() / LastRec(): a shared table asks the file, so appends of others are counted.
  std::uint32_t lastRec();
  bool deleted() const { return table_->isDeleted(); }

  // ---- order and filter ------------------------------------------------------------------------
  RecordOrder& order() { return *order_; }
  // Replaces the order (nullptr = natural order); the record pointer stays.
  void setOrder(std::unique_ptr<RecordOrder> order);
  const std::shared_ptr<expr::Expression>& filter() const { return filter_; }
  // SET FILTER TO: navigation shows only records for which the expression is .T. (evaluated with
  // this area current). nullptr clears it.
  void setFilter(std::shared_ptr<expr::Expression> filter);

  // ---- index orders: the tags of the table's structural compound index (.cdx) --------------------
  // Orders are numbered 1.. in the tags' creation order; 0 is the natural order. Creating, deleting
  // and rebuilding tags need the table exclusively or a file lock, as the legacy engine did.
  struct OrderInfo {
    std::string name;     // tag name, upper case
    std::string key;      // key expression text
    std::string forExpr;  // FOR condition text, empty when none
    bool unique = false;
    bool descending = false;
  };
  int orderCount() const;                         // tags of the open index; 0 without one
  std::vector<OrderInfo> orders() const;          // in order number
  int orderNumber() const;                        // current order, 0 = natural
  int orderNumberOf(std::string_view tag) const;  // 0 when no such tag (any case)
  bool setOrderNumber(int n);                     // false (order unchanged) when out of range
  bool setOrderName(std::string_view tag);
  // SEEK in the current order: a text key shorter than the tag's key matches by prefix; soft seek
  // stops on the next greater key (EOF when none); last seeks the last of equal keys. Sets found().
  // Matches that are not visible (SET DELETED, the filter) are passed over. In the natural order it
  // answers false and the record pointer stays.
  bool seek(const base::Value& key, bool softSeek, bool last = false);
  bool seek(const base::Value& key);  // soft seek as SET SOFTSEEK says
  // INDEX ON key TAG name [FOR cond] [UNIQUE] [DESCENDING]: creates the tag over every record, or
  // replaces a tag of that name, and makes it the current order. False with lastFailure() set.
  [[nodiscard]] bool createTag(std::string_view name, std::string_view keyExpr,
                               std::string_view forExpr = {}, bool unique = false,
                               bool descending = false);
  // The tags of the list, each made as createTag makes it, in their order, the last one made the
  // current order: the keys of a table held exclusively are taken in one pass over its records.
  // Answers how many were made; fewer than asked when one failed (lastFailure() of the table says
  // why), the tags before it made.
  [[nodiscard]] std::size_t createTags(std::span<const TagRequest> tags);
  [[nodiscard]] bool deleteTag(std::string_view name);
  [[nodiscard]] bool deleteAllTags();  // erases the index file and clears the production flag
  [[nodiscard]] bool reindex();        // rebuilds every tag (into a temporary file, then swapped)
  double keyNo();                      // OrdKeyNo(): position of the current record in the order
  double keyCount();                   // OrdKeyCount(): keys of the order (visible ones)
  // Scopes of the current order: records whose key is below top or above bottom are not visible.
  // Bounds are in key order whatever the tag's direction; a nil bound (or one of another type than
  // the key) is open; a text shorter than the key bounds by prefix. Choosing an order drops them.
  void setScope(const base::Value& top, const base::Value& bottom);
  void clearScope();

  // ---- fields ----------------------------------------------------------------------------------
  // DbStruct(): {{name, type, length, decimals}, ...}
  base::Value structure() const;
  int fieldCount() const { return table_->fieldCount(); }     // FCount()
  int fieldPos(std::string_view name) const;                   // FieldPos(): 1-based, 0 when none
  std::string fieldName(int pos) const;                        // FieldName(): "" when out of range
  char fieldType(int pos) const;                               // 'U' when out of range
  int fieldLen(int pos) const;
  int fieldDec(int pos) const;
  // FieldGet(): false (out nil) for a position out of range.
  bool fieldGet(int pos, base::Value& out);
  base::Value fieldGet(int pos);
  bool fieldGet(std::string_view name, base::Value& out);
  // FieldPut() / REPLACE: false with the table's lastFailure() when the write is refused.
  [[nodiscard]] bool fieldPut(int pos, const base::Value& value);
  [[nodiscard]] bool fieldPut(std::string_view name, const base::Value& value);

  // ---- writing and locks ------------------------------------------------------------------------
  [[nodiscard]] bool append(bool keepLocks = false);  // APPEND BLANK (locks the new record when shared)
  // The append of a whole record image (Table::appendRecord): the new record is current, as after append.
  [[nodiscard]] bool appendRecord(std::string_view image, bool keepLocks = false);
  // Many whole record images at once (Table::appendRecords): the last one is current.
  [[nodiscard]] bool appendRecords(std::size_t count, const std::function<const char*(std::size_t)>& imageAt);
  [[nodiscard]] bool deleteRecord();                   // DELETE
  [[nodiscard]] bool recall();                         // RECALL
  [[nodiscard]] bool commit();                         // COMMIT
  [[nodiscard]] bool zap();                            // ZAP (exclusive)
  [[nodiscard]] bool pack();                           // PACK (exclusive)
  // RLock(): the current record (recno 0) or the given one; keepOthers adds to the locks held.
  [[nodiscard]] bool rLock(std::uint32_t recno = 0, bool keepOthers = false);
  [[nodiscard]] bool fLock();
  [[nodiscard]] bool unlock();

 private:
  bool settleOnVisible(std::uint32_t start, bool forward);
  void atEnd();
  // Index orders (workarea_orders.cpp).
  IndexOrder* indexOrder() const;
  bool hidesKeys(const IndexOrder* order) const;
  std::uint64_t countVisible(bool upToCurrent);

  int number_;
  std::string alias_;
  std::unique_ptr<Table> table_;
  std::unique_ptr<RecordOrder> order_;
  // The kind of order_, known when it is set: a skip chooses its way with one predictable branch
  // instead of asking the order's type at every step.
  enum class OrderKind : std::uint8_t { Natural, Index, Other };
  OrderKind orderKind_ = OrderKind::Natural;
  std::shared_ptr<expr::Expression> filter_;
  bool bof_ = false;    // BOF(): a skip went before the first visible record
  bool eof_ = false;    // EOF(): positioned past the last visible record
  bool found_ = false;  // FOUND(): the last seek found its key
};

// ---------------------------------------------------------------------------------------------
// The work areas of the process
// ---------------------------------------------------------------------------------------------

struct UseOptions {
  std::string alias;       // empty: the file name without folder and extension
  bool exclusive = false;  // shared unless asked
  bool readOnly = false;
  bool newArea = true;     // open in the first free area (USE ... NEW); false: in the current one
  bool foreignIndex = false;  // the .cdx is another engine's: its tags are built in memory (OpenOptions)
};

// USE: opens a table (".dbf" added when the path has no extension), selects its area and goes to
// the top. False with lastOpenError() when it cannot be opened or the alias is in use elsewhere;
// then the current area is unchanged. With newArea false the table open in the current area is
// closed first, whether the new one opens or not, as USE did.
[[nodiscard]] bool useTable(std::string_view path, const UseOptions& options = {});

int currentAreaNumber();                      // Select()
int areaNumberOf(std::string_view alias);     // Select(alias): 0 when no area has it
int freeAreaNumber();                         // the lowest area without a table
// SELECT n: 0 selects the lowest free area. False for a number out of 0..kMaxAreas.
[[nodiscard]] bool selectArea(int number);
// SELECT alias: false when no area has it (the current area is unchanged).
[[nodiscard]] bool selectAlias(std::string_view alias);

WorkArea* currentArea();                      // nullptr when the current area is empty
WorkArea* areaAt(int number);
WorkArea* areaOf(std::string_view alias);

// CLOSE: the area's table is closed (changes flushed, locks released); false when a write failed.
bool closeArea(int number);
bool closeCurrentArea();
bool closeAllAreas();
// Every table open in a work area refuses writes from now on (Table::refuseWrites).
void refuseWritesToOpenAreas();

// Changes whenever an area opens, closes or the current area changes (the expression host's
// generation: names resolved before it changed are resolved again).
std::uint64_t workAreaGeneration();

// Closes every area and selects area 1 (tests start from here).
void resetWorkAreas();

}  // namespace dbf
