// The companies of an installation converted side by side: each company's steps run in a worker of
// the program (os/worker.h), a copy of it made when the first company's turn to start comes; a worker
// that has converted a company takes the next one not started, so that no more workers are made than
// run at once. The program keeps the dialog, the run's meters and Empresa.
//
// What the user sees and what the run leaves are those of a walk one company after another: the
// companies are shown in Empresa's order, each when the one before it has ended; the messages a
// company's steps show appear in that order too (a worker waits for its answer until its company's
// turn); the writes to what the companies share, handed to the company's turn (company_turn.h), are
// made by the program at the company's end, in the companies' order; the fields the destination lacks
// are noted once, in order; the syncs of the workers' files are made by the program's batch. The first
// company runs in the program itself: its steps convert the common tables, which every later company
// reads. One worker or eight, every company takes that one path; with none, every company runs in the
// program, one after another, and still ends as a worker's company ends.
//
// A company whose steps end in a run-time error ends the walk with that error, raised in the program
// once the companies before it have ended as they would have; the workers of the companies after it
// are stopped. A worker that ends without a word (killed, crashed) is a run-time error too.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace update {

class CompanyTurn;

// How many workers convert companies at once: one per processor, at most kMostCompanyWorkers, unless
// set otherwise for the process (0 puts the default back; kNoCompanyWorkers runs every company in the
// program itself).
inline constexpr int kMostCompanyWorkers = 8;
inline constexpr int kNoCompanyWorkers = -1;
int companyWorkers();
void setCompanyWorkers(int workers);

// One company's steps, run with Empresa on the company's record (as companySteps runs them); false
// makes it the last company walked.
using CompanyStepsOf = std::function<bool(CompanyTurn& turn)>;

// What the companies' steps do with their folders, which tells what a walk stopped by a company's error
// does with the folders of the companies after it that had begun: Made, the run makes each folder
// afresh (the 2011 update into an empty destination), and they are removed, as if they had not been
// walked; Kept, the steps update the installation's own folders in place (the 2012 update), and
// every folder stays. A company stopped in the middle is then left as an interrupted run leaves it,
// which the next run takes up (its kept copies hold the records), never erased with its data.
enum class CompanyFolders { Made, Kept };

// Every company of Empresa in its order 1: its turn is shown (showCompany with companyStepText()) and
// its steps run. `workers` at most at once (0 or less: none, every company in the program).
void forEachCompanyAside(const CompanyStepsOf& steps, int workers, CompanyFolders folders = CompanyFolders::Made);

// One company converted by itself in the program (an origin of a single company, outside Empresa's
// walk), on Empresa's record `recno`: its steps run under its turn (it converts the common tables) and
// it ends as every company of a walk ends. Answers what its steps answer.
bool runCompanyHere(const std::string& code, std::uint32_t recno, const CompanyStepsOf& steps);

}  // namespace update
