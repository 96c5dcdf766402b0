// The other holder of a shared table in the engine's sharing tests: the same steps run either in a
// forked process (driven through pipes) or in this process through a second open of the table, so
// each sharing test runs against both kinds of contender.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace dbf {
class Table;
}

namespace dbftest {

// One step of the other holder on its open table: an operation letter, a record number and a short
// text (at most 15 bytes reach another process), with the meaning each test gives them. True when
// the step did its job.
using ContenderStep = std::function<bool(dbf::Table& table, char op, std::uint32_t recno, const std::string& text)>;
// Whether the freshly opened table is fit to take steps (an empty function: it opened).
using ContenderReady = std::function<bool(dbf::Table& table)>;

enum class ContenderKind { OtherProcess, SameProcess };

class Contender {
 public:
  virtual ~Contender() = default;
  // The table opened shared and passed the readiness check.
  virtual bool ready() const = 0;
  // Runs one step and answers its outcome; every answer comes back at once.
  virtual bool run(char op, std::uint32_t recno, const std::string& text) = 0;
};

// Opens the table at path shared as the other holder. The forked one closes its table and ends when
// the contender is destroyed.
std::unique_ptr<Contender> makeContender(ContenderKind kind, const std::string& path, ContenderStep step,
                                         ContenderReady isReady = {});

}  // namespace dbftest
