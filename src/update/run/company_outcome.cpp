// A company's end as one value, and the words of a worker's channel (see company_outcome.h).
#include "update/run/company_outcome.h"

#include <cstdint>

#include "base/packing.h"

namespace update {
namespace {

// Reads the count packTexts wrote, then that many texts. On false, the texts read so far stay in
// the container, so the caller must drop the whole outcome, as unpackOutcome does.
bool packedTexts(base::Unpacker& in, std::vector<std::string>& into) {
  std::int64_t count = 0;
  if (!in.integer(count) || count < 0) return false;
  for (std::int64_t i = 0; i < count; ++i) {
    std::string text;
    if (!in.text(text)) return false;
    into.push_back(std::move(text));
  }
  return true;
}

// The same into a set: a set was packed in its order, so each text goes at the end without a search,
// and is made once (the program unpacks hundreds of file names at every company's end).
bool packedTexts(base::Unpacker& in, std::set<std::string>& into) {
  std::int64_t count = 0;
  if (!in.integer(count) || count < 0) return false;
  for (std::int64_t i = 0; i < count; ++i) {
    std::string text;
    if (!in.text(text)) return false;
    // The end is only a hint: a text out of order still lands in its place and a repeated one is
    // dropped, at the cost of a search.
    into.emplace_hint(into.end(), std::move(text));
  }
  return true;
}

// Takes a vector or a set; a set goes out in ascending order, which its unpacking counts on for
// speed.
template <typename Texts>
void packTexts(base::Packer& out, const Texts& texts) {
  out.integer(static_cast<std::int64_t>(texts.size()));
  for (const std::string& text : texts) out.text(text);
}

}  // namespace

void packWord(base::Packer& out, WorkerWord word) { out.text(std::string(1, static_cast<char>(word))); }

std::optional<WorkerWord> unpackWord(base::Unpacker& in) {
  std::string letter;
  if (!in.text(letter) || letter.size() != 1) return std::nullopt;
  // The enum's underlying type is char, so casting any letter is defined. A word added to
  // WorkerWord must be listed here too, or it unpacks as nullopt: 'D' gives Ended, 'X' gives
  // nothing.
  switch (static_cast<WorkerWord>(letter[0])) {
    case WorkerWord::StepsMeter:
    case WorkerWord::RecalculationMeter:
    case WorkerWord::Alert:
    case WorkerWord::Answer:
    case WorkerWord::Ended:
    case WorkerWord::Failed:
    case WorkerWord::Waits:
    case WorkerWord::Next:
      return static_cast<WorkerWord>(letter[0]);
  }
  return std::nullopt;
}

// The order of the fields is the message's format: unpackOutcome must read them in the same order.
// A Failed message carries no goOn, since an error ends the walk anyway.
std::string packOutcome(const CompanyOutcome& outcome) {
  base::Packer out;
  if (outcome.error) {
    packWord(out, WorkerWord::Failed);
    out.error(*outcome.error);
    outcome.writes.pack(out);
    out.stack(outcome.stack);
  } else {
    packWord(out, WorkerWord::Ended);
    out.integer(outcome.goOn ? 1 : 0);
    outcome.writes.pack(out);
  }
  packTexts(out, outcome.missingFields);
  packTexts(out, outcome.syncFiles);
  packTexts(out, outcome.syncFolders);
  return out.bytes();
}

std::optional<CompanyOutcome> unpackOutcome(std::string_view message) {
  base::Unpacker in(message);
  const std::optional<WorkerWord> word = unpackWord(in);
  // An unreadable kind is nullopt, which differs from both words, so it is refused here and word
  // can be dereferenced below.
  if (word != WorkerWord::Ended && word != WorkerWord::Failed) return std::nullopt;
  CompanyOutcome outcome;
  if (*word == WorkerWord::Failed) {
    base::RuntimeError error;
    if (!in.error(error) || !outcome.writes.unpack(in) || !in.stack(outcome.stack)) return std::nullopt;
    outcome.error = std::move(error);
    outcome.goOn = false;
  } else {
    std::int64_t goOn = 0;
    if (!in.integer(goOn) || (goOn != 0 && goOn != 1) || !outcome.writes.unpack(in)) return std::nullopt;
    outcome.goOn = goOn == 1;
  }
  // The reads run left to right and stop at the first failure; atEnd comes last, so bytes left
  // after the third list refuse the message.
  if (!packedTexts(in, outcome.missingFields) || !packedTexts(in, outcome.syncFiles) ||
      !packedTexts(in, outcome.syncFolders) || !in.atEnd()) {
    return std::nullopt;
  }
  return outcome;
}

}  // namespace update
