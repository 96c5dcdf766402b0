// Saved-variable files: what the encoder writes the decoder reads back; damaged files are refused
// whole; the DOS release marker decides the origin's generation.
#include "update2011/memfile.h"

#include <gtest/gtest.h>

#include "base/date.h"
#include "update2011/check_version.h"

namespace update2011 {
namespace {

using base::Value;

// Names come back in capitals and at most 10 long: "VerGes" is found as VERGES and CNOMBRELARGO as
// CNOMBRELAR. Texts keep their outer blanks, and an empty date comes back as an empty date, not as
// an absent variable.
TEST(MemFile, ReadsBackEveryKindOfVariable) {
  const base::Date day = base::makeDate(1998, 3, 14);
  const std::string bytes = encodeMemFile({{"VerGes", Value(" 6.0 ")},
                                           {"T_I1", Value(16.0)},
                                           {"T_R3", Value(0.5)},
                                           {"DFECHA", Value(day)},
                                           {"DVACIA", Value(base::Date{})},
                                           {"LEURO", Value(true)},
                                           {"CNOMBRELARGO", Value("AÑO")}});  // name cut to 10
  EXPECT_EQ(bytes.back(), '\x1A');
  const MemFileResult read = decodeMemFile(bytes);
  // The variables are dereferenced just below, so a refused file has to end the test here, with
  // the decoder's reason shown.
  ASSERT_TRUE(read.variables) << read.problem;
  const MemVariables& v = *read.variables;
  EXPECT_EQ(v.at("VERGES").text(), " 6.0 ");
  EXPECT_EQ(v.at("T_I1").number(), 16.0);
  EXPECT_EQ(v.at("T_R3").number(), 0.5);
  EXPECT_EQ(v.at("DFECHA").date(), day);
  EXPECT_TRUE(v.at("DVACIA").date().isEmpty());
  EXPECT_TRUE(v.at("LEURO").logical());
  EXPECT_EQ(v.at("CNOMBRELAR").text(), "AÑO");
  EXPECT_EQ(v.size(), 7u);
}

// Reading stops at the end mark, so the bytes after it are ignored and are not taken as damage.
TEST(MemFile, EmptyFileAndEndMarkHoldNoVariables) {
  for (const std::string& bytes : {std::string(), std::string("\x1A"), std::string("\x1A" "garbage")}) {
    const MemFileResult read = decodeMemFile(bytes);
    ASSERT_TRUE(read.variables);
    EXPECT_TRUE(read.variables->empty());
  }
}

TEST(MemFile, DamagedFilesAreRefusedWhole) {
  // The offsets below follow this layout: a header of 32 bytes with the name at 0, the type at 11
  // and the length at 16, then the data. "uno" takes 4 bytes with its terminator, so the second
  // header begins at 36 and a cut at 46 falls inside it.
  const std::string good = encodeMemFile({{"A", Value("uno")}, {"B", Value(2.0)}});
  std::string unknownType = good;
  unknownType[11] = 'X';
  std::string textTooLong = good;
  textTooLong[16] = 100;  // claims 100 bytes of text
  std::string noName = good;
  noName[0] = '\0';
  std::string zeroLengthText = encodeMemFile({{"A", Value("uno")}});
  zeroLengthText[16] = 0;
  const struct {
    const char* id;
    std::string bytes;
  } rows[] = {
      {"header cut", good.substr(0, 20)},
      {"second header cut", good.substr(0, 32 + 4 + 10)},
      {"number data cut", good.substr(0, good.size() - 4)},
      {"unknown type", unknownType},
      {"text runs past the end", textTooLong},
      {"no name", noName},
      {"text without its terminator", zeroLengthText},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    const MemFileResult read = decodeMemFile(row.bytes);
    // Nothing is handed over even when the first variable was sound, as in the rows cut after it.
    EXPECT_FALSE(read.variables);
    EXPECT_FALSE(read.problem.empty());
  }
}

// Only certain texts give a generation, with outer blanks ignored. "6" without a decimal, "5.0"
// and the number 6.0 all give 0, just as a file without the variable does.
TEST(MemFile, DosReleaseGivesTheGeneration) {
  const struct {
    Value release;
    int generation;
  } rows[] = {
      {Value("4.1"), 4}, {Value("5.1"), 5},   {Value("6.0"), 6},  {Value(" 6.0 "), 6}, {Value("6.22"), 6},
      {Value("6"), 0},   {Value("5.0"), 0},   {Value("7.1"), 0},  {Value(""), 0},      {Value(6.0), 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.release.textOr("(number)"));
    EXPECT_EQ(dosGeneration({{"VERGES", row.release}}), row.generation);
  }
  EXPECT_EQ(dosGeneration({}), 0);
}

}  // namespace
}  // namespace update2011
