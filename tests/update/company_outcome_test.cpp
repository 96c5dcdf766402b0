// Tests of a company's outcome as it travels from a worker to the program: what is packed is what is
// unpacked, and bytes that are not one whole outcome (cut short, forged, with more after it) are
// refused rather than taken in part.
#include "update/run/company_outcome.h"

#include <gtest/gtest.h>

#include <string>

#include "base/packing.h"
#include "update_layer_test_support.h"

namespace update {
namespace {

// A company that ended well: every list holds at least one entry and the writes are of two kinds,
// a text and a number field for Empresa plus a shared call, while error and stack stay unset.
CompanyOutcome endedOutcome() {
  CompanyOutcome o;
  o.goOn = true;
  o.writes.putCompanyFields({{"cFtpDir", base::Value("vordal")}, {"nTactilArt", base::Value(1.0)}}, true);
  o.writes.callShared("MARCARDIARIO", {"C:\\CONTA\\", " 2"});
  o.missingFields = {"Clientes.cMovil", "Articulo.nPeso"};
  o.syncFiles = {"/tmp/DESTINO/DBF 2/Clientes.dbf"};
  o.syncFolders = {"/tmp/DESTINO/DBF 2"};
  return o;
}

// The counterpart of endedOutcome(): error and stack are filled and the three lists stay empty. It
// still carries a write, with the flag of putCompanyFields false where the other passes true, so
// both values go through the packing.
CompanyOutcome failedOutcome() {
  CompanyOutcome o;
  o.goOn = false;
  o.writes.putCompanyFields({{"cImagenOri", base::Value(".\\LOGOFAC.BMP")}}, false);
  o.error = base::RuntimeError(base::EG_OPEN, "DBFCDX", 1001, "Open error", "Clientes");
  o.stack = {{"MAESTROS", 0}, {"TABLAS", 120}};
  return o;
}

TEST(CompanyOutcomeTest, WhatIsPackedIsWhatIsUnpacked) {
  struct Case {
    const char* name;
    CompanyOutcome outcome;
  };
  // An outcome without an error but with goOn false, so that goOn is seen to travel on its own and
  // not to be deduced from the presence of an error.
  CompanyOutcome last = endedOutcome();
  last.goOn = false;
  const Case cases[] = {{"ended", endedOutcome()}, {"last company", last}, {"failed", failedOutcome()}, {"empty", CompanyOutcome{}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = packOutcome(c.outcome);
    const std::optional<CompanyOutcome> back = unpackOutcome(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->goOn, c.outcome.goOn);
    EXPECT_EQ(back->missingFields, c.outcome.missingFields);
    EXPECT_EQ(back->syncFiles, c.outcome.syncFiles);
    EXPECT_EQ(back->syncFolders, c.outcome.syncFolders);
    // Only the number of writes is compared here; a difference in their contents would have to
    // show in the bytes packed again at the end of the loop.
    EXPECT_EQ(back->writes.size(), c.outcome.writes.size());
    ASSERT_EQ(back->error.has_value(), c.outcome.error.has_value());
    // The literals below are those of failedOutcome(), the one case with an error; another failing
    // case with other values would need its own expectations.
    if (c.outcome.error) {
      EXPECT_EQ(back->error->description, "Open error");
      EXPECT_EQ(back->error->operation, "Clientes");
      EXPECT_EQ(back->error->subCode, 1001);
      ASSERT_EQ(back->stack.size(), 2u);
      EXPECT_EQ(back->stack[1].routine, "TABLAS");
      EXPECT_EQ(back->stack[1].line, 120);
    }
    // Packed again, the same bytes: nothing was lost or added on the way.
    EXPECT_EQ(packOutcome(*back), bytes);
  }
}

TEST(CompanyOutcomeTest, ATruncatedOrForgedMessageIsRefused) {
  const std::string ended = packOutcome(endedOutcome());
  const std::string failed = packOutcome(failedOutcome());
  // Every cut of a whole message is refused.
  for (const std::string* whole : {&ended, &failed}) {
    // The bound leaves out the full length, which is a valid message. Size 0, the empty message,
    // is the first cut tried.
    for (std::size_t size = 0; size < whole->size(); ++size) {
      EXPECT_FALSE(unpackOutcome(std::string_view(*whole).substr(0, size)).has_value()) << size << " of " << whole->size();
    }
  }
  // A word the channel does use, but one that carries a meter's change and not a company's end.
  base::Packer meter;
  packWord(meter, WorkerWord::StepsMeter);
  meter.integer(0).value(base::Value("TABLAS"));
  base::Packer unknown;
  unknown.text("Z").integer(1).integer(0);
  // Both letters are valid words alone, D for ended and E for failed, so reading just the first
  // would wrongly accept this one.
  base::Packer twoLetters;
  twoLetters.text("DE").integer(1).integer(0);
  // The 7 stands in the place of goOn, and the integers after it are all zero.
  base::Packer badGoOn;
  badGoOn.text("D").integer(7).integer(0).integer(0).integer(0).integer(0);
  base::Packer badWrite;
  badWrite.text("D").integer(1).integer(1).integer(9).integer(0).integer(0);
  // Same layout as badGoOn, with a valid goOn of 1 and -1 as one of the counts.
  base::Packer negativeCount;
  negativeCount.text("D").integer(1).integer(0).integer(-1).integer(0).integer(0);
  const struct {
    const char* name;
    std::string bytes;
  } forged[] = {{"empty", ""},
                {"a meter's word", meter.bytes()},
                {"an unknown word", unknown.bytes()},
                {"a word of two letters", twoLetters.bytes()},
                {"go on neither 0 nor 1", badGoOn.bytes()},
                {"a write of no kind", badWrite.bytes()},
                {"a negative count", negativeCount.bytes()},
                {"bytes after the outcome", ended + "x"}};
  for (const auto& f : forged) {
    EXPECT_FALSE(unpackOutcome(f.bytes).has_value()) << f.name;
  }
}

// Checks both directions for each word. Alert and Answer differ only in case, "A" and "a", so the
// letters must be compared exactly.
TEST(CompanyOutcomeTest, TheChannelsWordsAreOneLetterEach) {
  const struct {
    WorkerWord word;
    const char* letter;
  } words[] = {{WorkerWord::StepsMeter, "S"}, {WorkerWord::RecalculationMeter, "R"}, {WorkerWord::Alert, "A"},
               {WorkerWord::Answer, "a"},     {WorkerWord::Ended, "D"},              {WorkerWord::Failed, "E"}};
  for (const auto& w : words) {
    base::Packer out;
    packWord(out, w.word);
    // The expected bytes are made by the Packer too, so the test fixes the letter and not how a
    // text is laid out.
    base::Packer expected;
    expected.text(w.letter);
    EXPECT_EQ(out.bytes(), expected.bytes()) << w.letter;
    base::Unpacker in(out.bytes());
    EXPECT_EQ(unpackWord(in), w.word) << w.letter;
  }
}

}  // namespace
}  // namespace update
