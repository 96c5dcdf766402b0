// The reading of a report run's records: the master table walked in its order (from the starting
// range's from-value in its tag to past its to-value, when the run has one), each live record's
// column values worked out, the end conditions stopping the walk, the filter and the extra
// conditions keeping or dropping the record, and the kept rows with their calculated and accumulated
// columns. The rows stay in memory until they are complete; the run then sorts them into its result
// table.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "reports/definitions/run_definition.h"

namespace dbf {
class WorkArea;
}

namespace reports {

class KeptRows;
class ReportRun;
struct InitialRequests;
struct LiveColumn;
struct RunOptions;

// What a reading is handed: the report's definition, its columns as the run made them ready (see
// live_columns.h), and the tables open for it, all only read.
struct ReadingSource {
  const RunOptions& options;              // lReference, progress
  const std::vector<RunColumn>& columns;
  const std::vector<LiveColumn>& live;    // one per column, in the same order
  const std::vector<RunCondition>& groups;
  const std::vector<RunCondition>& sorts;
  const std::vector<RunCondition>& filters;
  const std::vector<RunCondition>& ends;
  const InitialRequests& requests;        // the extra conditions and sorts of the initial functions
  const std::map<std::string, std::string>& aliases;  // the data tables' aliases by upper-case name
  std::string cInforme;                   // the report its routines are told
  dbf::WorkArea& master;                  // the table the data are read from
  dbf::WorkArea& result;                  // the result table (its structure; nothing is written)
  double rate = 1;                        // pesetas per euro when amounts are shown in euros, else 1
};

class RecordReader {
 public:
  // The reading of run (its counts, its starting range, its end when cancelled) from source.
  RecordReader(ReportRun& run, const ReadingSource& source);
  ~RecordReader();
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  // Reads every record; false when the user cancelled (the run then released). The master is left
  // where a walk would leave it: on the record an end condition held for, else at the end of the
  // table.
  bool readAll();
  // The calculated and accumulated columns of the kept rows whose calculation waits.
  void calculateKept();
  // The rows kept, in reading order.
  const KeptRows& kept() const;

 private:
  struct Reading;
  std::unique_ptr<Reading> reading_;
};

}  // namespace reports
