// Views: numbered sets of tables that one routine opens together (VIEWBEGIN, VIEWADD or VIEWADDTEMP
// per table, NOPENVIEW) and closes together (RESTOREVIEW).
//
// Every table a view opens gets an alias of its own: the name the caller gave plus a counter
// (Articulo1, then Articulo2 while the first is open); a closed view gives its counters back and the
// next view of that table takes the lowest one returned, so two nested views on one table are
// Articulo1 and Articulo2 and, once both are closed, the next is Articulo1 again.
//
// Temporary tables (VIEWADDTEMP) take the structure of an open table, are named "QZ" + a number in
// their folder, opened exclusively, and erased when the view closes. A number whose table another
// program holds open is never erased: the next number is taken.
//
// The layer counts the files its views hold open against the file-handle budget NHANDLERS(): a view
// fails when more than NHANDLERS() - 16 are counted before one of its tables opens. A budget of 0 (no
// start-up ran) sets no limit.
//
// Failures: one table that does not open fails the whole view; NOPENVIEW closes what it had opened
// and answers 0. Unless the view is silent, the open-error code's message is shown; the budget
// message is shown always.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace frame {

// VIEWBEGIN(): empties the pending queue, marks the view good, and shows open failures unless lSilent.
bool VIEWBEGIN(bool lSilent = false);

// VIEWADD(): queues a table: cFile is its name without folder or extension; cAlias (when not null)
// receives the alias when NOPENVIEW opens it, so it must outlive that call; aIndexes the index files
// (a non-empty list selects order 1 of the structural index); cMode "EXCLUSIVE" (any case) opens it
// exclusively, anything else shared; lConta a table of the linked accounting company (lConta2 the
// second one, and implies lConta); lAutoIndex takes the index files from the catalogue (CALLINDEX);
// cPath, when given, is the folder (ending in "\"); cDriver a driver name ("DBFNTX" counts one file
// per index).
// The folder, by the first rule that applies: cPath; the accounting layout (LDREMTAL): "EMP" +
// CCODEMP() + "\" and the name followed by CCODEMP(); lConta: CDBFCONTA() (CDBFCONTA2()) and the name
// followed by CCODEMP() (CCODEMP2()) unless LNEWCONTA(); otherwise CPATHDBF().
bool VIEWADD(std::string_view cFile, std::string* cAlias = nullptr, const std::vector<std::string>& aIndexes = {},
             std::string_view cMode = {}, bool lConta = false, bool lAutoIndex = false, std::string_view cPath = {},
             bool lConta2 = false, std::string_view cDriver = {});

// VIEWADDTEMP(): queues a temporary table whose alias base is cFile + the user code (trimmed), with the
// structure of cSource: an alias, or digits naming the position of an earlier entry of this view.
// lKeep keeps its files after the view closes; aKeys are index key expressions (tags "Tag" + entry +
// key with the condition ".NOT. DELETED()"); cPath a folder (a final backslash added when missing),
// else "EMP" + CCODEMP() + "\" in the accounting layout, else CPATHTMP().
bool VIEWADDTEMP(std::string_view cFile, std::string* cAlias, std::string_view cSource, bool lKeep = false,
                 const std::vector<std::string>& aKeys = {}, std::string_view cPath = {},
                 std::string_view cDriver = {});

// NOPENVIEW(): opens the pending view. aAliases (optional) receives the aliases in queue order;
// nReuseView (optional) names an open view whose areas are re-used for the same files. The view id, or
// 0 when it does not open (what it had opened is closed again). The pending queue is emptied in both
// cases.
int NOPENVIEW(std::vector<std::string>* aAliases = nullptr, int nReuseView = 0);

// LVIEWEND(): the open step NOPENVIEW runs for the view being opened; false when the view failed.
bool LVIEWEND(std::vector<std::string>* aAliases, int nReuseView);

// RESTOREVIEW(): closes view nView: its tables close, its temporary tables are erased, its counters
// are given back, the areas it re-used are put back on their record and order, and its id becomes free.
// aOut (optional) receives the alias arrays given to NOPENVIEW for that view. False (nothing changed)
// for an id that is not positive, never opened or already closed.
bool RESTOREVIEW(int nView, std::vector<std::vector<std::string>>* aOut = nullptr);

// NENTORNO(): the id of a new view: the oldest freed id, else the highest used id + 1, else 1; it joins
// the used ids.
int NENTORNO();

// CHANGEALIAS(): cName (the alias base) becomes its alias and the counter is answered: the lowest
// counter given back for that name (compared in capitals), else the name's next counter (1 for a new
// name). A counter whose alias another area already has is passed over.
int CHANGEALIAS(std::string& cName);

// TMPERASE(): closes a temporary table of the views by its alias and erases its files (".Dbf",
// ".Fpt", ".Ntx", ".Mdx", ".Cdx"). False when the alias names no temporary table or its table stays.
bool TMPERASE(std::string_view cAlias);

// CALLINDEX(): the index names of a table from the catalogue AINDEXCHAIN(): the first text that begins
// with cFile (trimmed, in capitals, over the length of cFile) gives what follows its first comma,
// blanks removed, split on ","; an empty list without a match.
std::vector<std::string> CALLINDEX(std::string_view cFile);

// The file-handle budget of the view layer; stores only a given argument.
int NHANDLERS();
int NHANDLERS(int n);
// _N_FILES() (N_FILES_ in C++): the files the views count open. NCHGFILES(): adds n to that count
// and answers it.
int N_FILES_();
int NCHGFILES(int n = 0);

// One table opened by a view.
struct OpenedTable {
  int view = 0;          // the view's id
  std::string alias;     // its alias ("Articulo1")
  std::string path;      // its file path without extension
  int handles = 0;       // files counted for it: the table, plus its index files
  int counter = 0;       // the alias counter
  std::string name;      // the alias base in capitals, under which the counter is given back
};
// _A_ENTORNO() (A_ENTORNO_ in C++): the opened list.
std::vector<OpenedTable> A_ENTORNO_();

// SETALIAS(): stores a value that nothing reads.
void SETALIAS(std::string_view value);

// Every view forgotten, counters and lists emptied, the budget and the count at 0 (tests). Tables
// still open are not closed here: the engine's reset closes them.
void resetViews();

}  // namespace frame
