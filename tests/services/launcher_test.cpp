// The launcher link: request payloads byte by byte, reply decoding, parameter escaping, the lists
// joined for the mail component, and the bookkeeping of the program and mail spools.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>

#include <utility>
#include <vector>

#include "base/registry.h"
#include "gui/application.h"
#include "gui/control_widgets.h"
#include "os/clock.h"
#include "services/launcher_lists.h"
#include "services/launcher_payloads.h"
#include "services/launcher_spools.h"
#include "services_test_support.h"

namespace {

using services::LauncherMessage;

// A payload of `size` zero bytes with the given pieces written at their offsets.
std::string layout(std::size_t size, std::vector<std::pair<std::size_t, std::string>> pieces) {
  // Bytes that no piece covers stay zero, so an expected payload also pins down the padding
  // between fields. A piece has to end inside `size`: replace() would otherwise lengthen the
  // string. With size 8, four bytes written at 6 overwrite two and leave a string of 10.
  std::string out(size, '\0');
  for (const auto& [offset, bytes] : pieces) out.replace(offset, bytes.size(), bytes);
  return out;
}
// Lowest byte first: 0x01020304 becomes 04 03 02 01. A negative std::int32_t passed here wraps to
// its unsigned pattern, so -2 is the same as 0xFFFFFFFE.
std::string le(std::uint32_t v) {
  // The braces build the string from a list of four characters, so zero bytes count: le(1) is four
  // bytes long, not one.
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
          static_cast<char>((v >> 24) & 0xFF)};
}

// Builds the array values the list routines take. An empty list gives an empty array, which the
// tables below keep apart from base::Value(), the value that is no array at all.
base::Value texts(std::vector<const char*> items) {
  base::Array out;
  for (const char* i : items) out.emplace_back(i);
  return base::Value::makeArray(std::move(out));
}
// The array pointer is used without a check, so the value must be an array; a routine that answers
// a logical instead, as ARRAY2STRING does on refusal, has to be tested before it comes here.
std::vector<std::string> strings(const base::Value& array) {
  std::vector<std::string> out;
  for (const base::Value& v : *array.array()) out.push_back(v.text());
  return out;
}

// ---- Payloads --------------------------------------------------------------------------------------

TEST(LauncherPayloadsTest, EachRequestIsLaidOutByteForByte) {
  // Longer than the 256-byte text field at offset 4: 255 characters are expected to survive, and
  // byte 259 stays zero.
  const std::string long300(300, 'x');
  // The offsets follow from the field widths. In the mail request, four texts of 256 bytes start
  // at 4, the fifth has 512 (1028 to 1540), the sixth 2048 (1540 to 3588), and two numbers of 4
  // bytes bring the size to 3596. In the run request, the program has 256 bytes at 4, the
  // parameters 512 at 260, the folder 256 at 772, and two 4-byte flags end at 1036.
  const struct {
    const char* name;
    // Built while the table is initialised, so all the request functions have run before the first
    // expectation is checked.
    LauncherMessage got;
    // The message code travels beside the payload, not inside it, which is why no expected layout
    // contains it.
    std::uint32_t code;
    std::string expected;
  } cases[] = {
      {"mail", services::mailRequest(0x01020304, {"t1", "t2", "t3", "t4", "t5", "t6"}, -2, 77), 1001,
       layout(3596, {{0, le(0x01020304)}, {4, "t1"}, {260, "t2"}, {516, "t3"}, {772, "t4"}, {1028, "t5"},
                     {1540, "t6"}, {3588, le(0xFFFFFFFE)}, {3592, le(77)}})},
      {"mail with a text longer than its field keeps the zero",
       services::mailRequest(1, {long300, "", "", "", "", ""}, 0, 0), 1001,
       layout(3596, {{0, le(1)}, {4, std::string(255, 'x')}})},
      {"web address", services::webBrowseRequest("http://a.es/", true), 1002,
       layout(516, {{0, "http://a.es/"}, {512, le(1)}})},
      {"web address without flag", services::webBrowseRequest("x", false), 1002, layout(516, {{0, "x"}})},
      {"run a program",
       services::runProgramRequest(1003, 7, " a.exe ", " x y ", "c:\\ ", true, false), 1003,
       layout(1036, {{0, le(7)}, {4, "a.exe"}, {260, "x%20y"}, {772, "c:\\"}, {1028, le(1)}})},
      {"run with progress, no wait", services::runProgramRequest(1003, 8, "p", "", ".\\", false, true), 1003,
       layout(1036, {{0, le(8)}, {4, "p"}, {772, ".\\"}, {1032, le(1)}})},
      {"open a file", services::openFileRequest(123456, "c:\\doc.pdf"), 1004,
       layout(516, {{0, le(123456)}, {4, "c:\\doc.pdf"}})},
      {"register", services::registerRequest(4321, 99), 1011, layout(8, {{0, le(4321)}, {4, le(99)}})},
      {"process ending", services::appClosedRequest(4321), 1013, layout(4, {{0, le(4321)}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(services::QZGETMSG(c.got), c.code);
    // The size is compared on its own first, so a wrong length shows as two numbers before the
    // dump of two long binary strings.
    EXPECT_EQ(c.got.payload.size(), c.expected.size());
    EXPECT_EQ(c.got.payload, c.expected);
  }
}

// The parameters are escaped first and cut afterwards, so the cut has to respect the
// three-character escapes. The leading "a" makes the arithmetic exact: 1 + 170 * 3 = 511
// characters, which fills the field up to its closing zero. The other 30 blanks and the "b" are
// dropped.
TEST(LauncherPayloadsTest, EscapedParametersTooLongForTheirFieldAreCutBetweenEscapes) {
  // 200 blanks escape to 600 bytes; the field holds 511 and its zero: 170 whole escapes (510 bytes).
  const LauncherMessage m = services::runProgramRequest(1003, 1, "p", "a" + std::string(200, ' ') + "b", "", false, false);
  // The parameters field of the run request: 512 bytes from offset 260, between the program and
  // the folder.
  const std::string field = m.payload.substr(260, 512);
  std::string expected = "a";
  for (int i = 0; i < 170; ++i) expected += "%20";
  EXPECT_EQ(field.substr(0, expected.size()), expected);
  // The first zero is at index 511, the last byte of the field, so nothing of the 171st escape was
  // written.
  EXPECT_EQ(field.find('\0'), expected.size());
  EXPECT_EQ(field.back(), '\0');
  // A cut in the middle of an escape would leave a stray "%" or "%2" here, since unescaping keeps
  // incomplete escapes as they are.
  EXPECT_EQ(services::QZCC_UNESCAPE(expected), "a" + std::string(170, ' '));
}

// The size decides before any byte is read: a reply of twelve bytes is not taken as its first
// eight, and four bytes do not yield an id without a result. Both numbers are signed, so FF FF FF
// FF reads as -1.
TEST(LauncherPayloadsTest, RepliesOfEightBytesGiveIdAndResultAnyOtherSizeZeroZero) {
  const struct {
    const char* name;
    std::string payload;
    services::LauncherReply expected;
  } cases[] = {
      {"id and result", le(1000) + le(0), {1000, 0}},
      {"negative result", le(5) + le(0xFFFFFFFF), {5, -1}},
      {"empty", "", {0, 0}},
      {"four bytes", le(9), {0, 0}},
      {"twelve bytes", le(1) + le(2) + le(3), {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(services::MREADINFO(c.payload), c.expected);
  }
}

// ---- Escaping --------------------------------------------------------------------------------------

TEST(LauncherEscapingTest, EscapesAndComesBack) {
  // Each row is checked in both directions. Digits are escaped as well as signs, so "100%" grows
  // from 4 characters to 12, and the enye becomes one escape, %F1, its code in Latin-1.
  const struct {
    const char* name;
    std::string plain;
    std::string escaped;
  } cases[] = {
      {"letters stay", "abcXYZ", "abcXYZ"},
      {"a blank", "a b", "a%20b"},
      {"a digit", "1", "%31"},
      {"a plus", "a+b", "a%2Bb"},
      {"a percent", "100%", "%31%30%30%25"},
      {"an enye", "ñ", "%F1"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(services::QZCC_ESCAPE(c.plain), c.escaped);
    EXPECT_EQ(services::QZCC_UNESCAPE(c.escaped), c.plain);
  }
}

// The order matters for "+%2B+": blanks first gives " %2B ", then " + ". Decoding first would give
// "+++", and the plus that was escaped would be lost as a blank. A percent sign not followed by
// two hex digits stays as text, and the scan goes on after it: in "%zz+" the plus still becomes a
// blank.
TEST(LauncherEscapingTest, UnescapeTurnsPlusIntoBlankBeforeDecodingAnEscapedPlus) {
  const struct {
    const char* name;
    std::string escaped;
    std::string plain;
  } cases[] = {
      {"plus is a blank", "a+b", "a b"},
      {"escaped plus stays a plus", "a%2Bb", "a+b"},
      {"both", "+%2B+", " + "},
      {"lower-case hex", "%f1", "ñ"},
      {"percent without digits stays", "50%", "50%"},
      {"percent with one digit stays", "%4", "%4"},
      {"percent with non-hex stays", "%zz+", "%zz "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(services::QZCC_UNESCAPE(c.escaped), c.plain);
  }
}

// The width counts escaped characters. "ab c" escapes to "ab%20c", six in all. At width 4, two
// places are left after "ab", too few for "%20", and the cut ends there: the "c" that would fit is
// not pulled forward.
TEST(LauncherEscapingTest, EscapingToAWidthNeverCutsAnEscape) {
  EXPECT_EQ(services::escapeToFit("ab c", 4), "ab");
  EXPECT_EQ(services::escapeToFit("ab c", 5), "ab%20");
  EXPECT_EQ(services::escapeToFit("ab c", 6), "ab%20c");
  // One character of text may need three places, so a width of 2 leaves nothing.
  EXPECT_EQ(services::escapeToFit("ñ", 2), "");
}

// ---- Lists -----------------------------------------------------------------------------------------

TEST(LauncherListsTest, Array2StringJoinsQuotesAndPads) {
  // Items are trimmed, those that still hold a blank are quoted, and the joined text is padded to
  // the width: "a b";c takes 7 places and gets 3 blanks. A lone item is split at its commas and
  // its blank pieces dropped. An empty array, or a value that is no array, gives an empty text
  // without padding.
  const struct {
    const char* name;
    base::Value items;
    std::ptrdiff_t width;
    const char* separator;
    // Two different outcomes: an empty string means there was nothing to join, nullopt means the
    // text did not fit. "abcd;e" is 6 long and passes at width 6; "abcd;ef" is 7 and is refused.
    std::optional<std::string> expected;
  } cases[] = {
      {"empty array", texts({}), 10, ";", std::string()},
      {"not an array", base::Value(), 10, ";", std::string()},
      {"two items, first with a blank", texts({"a b", "c"}), 10, ";", std::string("\"a b\";c   ")},
      {"items trimmed", texts({" x ", "y "}), 5, ";", std::string("x;y  ")},
      {"a single item with commas is split", texts({"a@x.es, ,b@x.es"}), 20, ";", std::string("a@x.es;b@x.es       ")},
      {"other separator", texts({"a", "b"}), 4, ", ", std::string("a, b")},
      {"exactly the width", texts({"abcd", "e"}), 6, ";", std::string("abcd;e")},
      {"one character too long is refused", texts({"abcd", "ef"}), 6, ";", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(services::ARRAY2STRING(c.items, c.width, c.separator), c.expected);
  }
}

// The thirty addresses have 24 or 25 characters, 740 in all, and 29 separators make it 769, well
// over 256. The answer is a refusal of the whole list, so a caller cannot mistake a shortened list
// for a complete one.
TEST(LauncherListsTest, Array2StringRefusesRecipientsPastTheWidthInsteadOfDroppingThem) {
  base::Array many;
  for (int i = 0; i < 30; ++i) many.emplace_back("destinatario" + std::to_string(i) + "@empresa.es");
  EXPECT_EQ(services::ARRAY2STRING(base::Value::makeArray(std::move(many)), 256), std::nullopt);
}

TEST(LauncherListsTest, String2ArrayKeepsTokensPastEmptyOnes) {
  // Empty and blank tokens are dropped, yet the tokens kept are not trimmed: "a, b" gives "a" and
  // " b". A separator of several characters is matched whole, so "::::" holds one empty token.
  // With an empty separator the text comes back as the single token.
  const struct {
    const char* name;
    const char* text;
    const char* separator;
    std::vector<std::string> expected;
  } cases[] = {
      {"plain", "a,b,c", ",", {"a", "b", "c"}},
      {"empty token in the middle", "a,,b", ",", {"a", "b"}},
      {"blank token in the middle", "a, ,b", ",", {"a", "b"}},
      {"leading and trailing separators", ",a,b,", ",", {"a", "b"}},
      {"tokens are not trimmed", "a, b", ",", {"a", " b"}},
      {"several-character separator", "a::b::::c", "::", {"a", "b", "c"}},
      {"empty text", "", ",", {}},
      {"empty separator", "a,b", "", {"a,b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(strings(services::STRING2ARRAY(c.text, c.separator)), c.expected);
  }
}

// The opposite choices to STRING2ARRAY: parts are trimmed and empty ones hold their place, so
// "a;;b;" gives four parts, the last one empty. Trimming belongs to the splitting: a text without
// the separator is returned with its blanks.
TEST(LauncherListsTest, ASplitTrimsPartsAndKeepsEmptyOnes) {
  const struct {
    const char* name;
    const char* text;
    const char* separator;
    std::vector<std::string> expected;
  } cases[] = {
      {"without the separator the text itself", " a b ", ";", {" a b "}},
      {"parts trimmed", " a ; b ", ";", {"a", "b"}},
      {"empty parts kept", "a;;b;", ";", {"a", "", "b", ""}},
      {"several-character separator skipped whole", "a<>b<>c", "<>", {"a", "b", "c"}},
      {"empty separator", "a;b", "", {"a;b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(strings(services::ASPLIT(c.text, c.separator)), c.expected);
  }
}

TEST(LauncherListsTest, Array2XmlGroupsFileNamesByFolderInOrderOfFirstAppearance) {
  const struct {
    const char* name;
    base::Value files;
    const char* expected;
  } cases[] = {
      {"two folders", texts({"C:\\A\\x.pdf", "C:\\B\\y.pdf", "C:\\A\\z.doc"}),
       "<DIR C:\\A\\>x.pdf;z.doc</DIR><DIR C:\\B\\>y.pdf</DIR>"},
      {"a bare name has an empty folder", texts({"leeme.txt"}), "<DIR >leeme.txt</DIR>"},
      {"empty", texts({}), ""},
      {"not an array", base::Value(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(services::ARRAY2XML(c.files), c.expected);
  }
}

// ---- Routines by name ------------------------------------------------------------------------------

class LauncherRoutinesTest : public services::testing::ServicesTest {};

// The same routines through the registry, where arguments and results are base::Value: the width
// is passed as a floating-point number and the lists come back as array values.
TEST_F(LauncherRoutinesTest, TheRoutinesAreCalledByName) {
  base::Value args1[] = {base::Value("a b")};
  EXPECT_EQ(base::callFunction("QZCC_ESCAPE", args1).text(), "a%20b");
  base::Value args2[] = {base::Value("a+%2B")};
  EXPECT_EQ(base::callFunction("QZCC_UNESCAPE", args2).text(), "a +");
  base::Value fits[] = {texts({"a b", "c"}), base::Value(10.0)};
  EXPECT_EQ(base::callFunction("ARRAY2STRING", fits).text(), "\"a b\";c   ");
  // "abc;def" needs 7 places and has 4. The nullopt of the C++ routine reaches a caller by name as
  // a logical false, which differs from the empty text given for an empty array.
  base::Value tooLong[] = {texts({"abc", "def"}), base::Value(4.0)};
  const base::Value refused = base::callFunction("ARRAY2STRING", tooLong);
  // Fatal, because logical() on the next line is meaningful just for a logical value.
  ASSERT_TRUE(refused.isLogical());
  EXPECT_FALSE(refused.logical());
  base::Value split[] = {base::Value("a,,b"), base::Value(",")};
  EXPECT_EQ(strings(base::callFunction("STRING2ARRAY", split)), (std::vector<std::string>{"a", "b"}));
  base::Value asplit[] = {base::Value("a;;b"), base::Value(";")};
  EXPECT_EQ(strings(base::callFunction("ASPLIT", asplit)), (std::vector<std::string>{"a", "", "b"}));
}

// ---- Program spool ---------------------------------------------------------------------------------

TEST(LauncherExecSpoolTest, RequestsGetDistinctIdsAndAutoRunSendsTheLayout) {
  // The clock is not handed to the spool, yet the first id equals its ticks: declaring it is what
  // makes it the time source. It stands still here, so both requests are made at the same tick.
  os::ManualClock clock;
  std::vector<LauncherMessage> sent;
  services::TQZExec32 spool([&](const LauncherMessage& m) { sent.push_back(m); });
  // Without the auto-run argument the request is stored and nothing is sent until RunInstance.
  const std::int32_t first = spool.NewExe32("c:\\p.exe", ".\\", "x y");
  const std::int32_t second = spool.NewExe32("c:\\q.exe", ".\\", "", true, {}, true, false);
  EXPECT_EQ(first, static_cast<std::int32_t>(clock.ticks()));
  EXPECT_EQ(second, first + 1);  // same millisecond: still a different id
  ASSERT_EQ(sent.size(), 1u);    // only the auto-run one
  // The folder comes before the parameters in NewExe32 and after them in runProgramRequest.
  EXPECT_EQ(sent[0].payload, services::runProgramRequest(1003, second, "c:\\q.exe", "", ".\\", true, false).payload);
  EXPECT_TRUE(spool.RunInstance());  // the last one
  // An id picks an older request than the last one; its message is sent[2], whose parameters at
  // offset 260 are checked below with their closing zero.
  EXPECT_TRUE(spool.RunInstance(first));
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[2].payload.substr(260, 6), std::string("x%20y") + '\0');
  EXPECT_FALSE(spool.RunInstance(12345));
}

// Of the codes tried here, 1005 and 1006 leave the callback alone even with a valid id, and 1003
// reaches it just when the id is in the spool. After a reply the request is still there, marked as
// replied, until DelInstance or End takes it out.
TEST(LauncherExecSpoolTest, RepliesReachTheRequestsCallbackAndTheRequestStays) {
  os::ManualClock clock;
  // No sender is given, and the auto-run request below is registered all the same.
  services::TQZExec32 spool;
  std::vector<std::pair<std::int32_t, std::int32_t>> calls;
  const std::int32_t id = spool.NewExe32("p", ".\\", "", true, [&](std::int32_t i, std::int32_t r) { calls.emplace_back(i, r); });
  spool.ReadInfo({1005, le(id) + le(3)});
  spool.ReadInfo({1006, le(id) + le(4)});
  EXPECT_TRUE(calls.empty());
  spool.ReadInfo({1003, le(id + 99) + le(1)});  // unknown id
  EXPECT_TRUE(calls.empty());
  spool.ReadInfo({1003, le(id) + le(0)});
  EXPECT_EQ(calls, (std::vector<std::pair<std::int32_t, std::int32_t>>{{id, 0}}));
  ASSERT_NE(spool.GetInstanceFromID(base::Value(static_cast<double>(id))), nullptr);
  EXPECT_TRUE(spool.GetInstanceFromID(base::Value(static_cast<double>(id)))->replied);
  EXPECT_EQ(spool.GetInstanceFromID(base::Value("1")), nullptr);
  EXPECT_FALSE(spool.DelInstance(base::Value("x")));
  EXPECT_TRUE(spool.DelInstance(base::Value(static_cast<double>(id))));
  // A second removal finds nothing and answers false.
  EXPECT_FALSE(spool.DelInstance(base::Value(static_cast<double>(id))));
  // Puts an entry back so that End has something to clear.
  spool.NewExe32();
  spool.End();
  EXPECT_TRUE(spool.instances().empty());
}

// ---- Mail spool ------------------------------------------------------------------------------------

TEST(LauncherMailSpoolTest, SendHandsTheListsToTheMailComponent) {
  os::ManualClock clock;
  std::vector<services::MailHandoff> handed;
  // The lambda takes the place of the mail component: it records what it is handed and answers 0.
  services::TQZSpoolMsg spool([&](const services::MailHandoff& m) { handed.push_back(m); return 0; });
  EXPECT_FALSE(spool.SendMsg());  // empty spool
  // The last argument sends at once, so one hand-off is recorded without a call to SendMsg.
  spool.NewMsg(texts({"a@x.es", "Ana Pérez <b@x.es>"}), texts({"c@x.es"}), texts({}), "Factura", "Adjunta.",
               texts({" /tmp/f.pdf ", "/tmp/g.pdf"}), {}, false, true);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].showDialog, 0);
  // The second recipient holds blanks and is therefore quoted as a whole; the joined list is then
  // padded to 256. The empty blind-copy list below stays empty instead of becoming 256 blanks.
  EXPECT_EQ(handed[0].to, base::padR("a@x.es;\"Ana Pérez <b@x.es>\"", 256));
  EXPECT_EQ(handed[0].cc, base::padR("c@x.es", 256));
  EXPECT_EQ(handed[0].bcc, "");
  EXPECT_EQ(handed[0].subject, "Factura");
  EXPECT_EQ(handed[0].body, "Adjunta.");
  // The file names are trimmed and joined with ";" but not padded.
  EXPECT_EQ(handed[0].attachments, "/tmp/f.pdf;/tmp/g.pdf");
}

// The texts of the controls of every visible top-level window.
std::vector<std::string> shownTexts() {
  // Inside this function the name hides the helper texts() defined above.
  std::vector<std::string> texts;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    // Qt also lists top-level widgets that are hidden; skipping them is what lets the test below
    // tell an open pop-up from a closed one.
    if (!top->isVisible()) continue;
    for (QWidget* child : top->findChildren<QWidget*>())
      if (const auto* control = dynamic_cast<const gui::ControlWidget*>(child)) texts.push_back(control->text());
  }
  return texts;
}

TEST(LauncherMailSpoolTest, APopUpSaysAMailIsGoingAndStaysThreeSeconds) {
  os::ManualClock clock;
  gui::ensureApplication();
  std::vector<std::string> whileSending;
  services::TQZSpoolMsg spool([&](const services::MailHandoff&) {
    // The windows are read from inside the hand-off, the moment at which the pop-up has to be up.
    whileSending = shownTexts();
    return 0;
  });
  spool.NewMsg(texts({"a@x.es"}));
  const std::int64_t before = clock.ticks();
  EXPECT_TRUE(spool.SendMsg());
  EXPECT_NE(std::find(whileSending.begin(), whileSending.end(), "Enviando mensaje, espere...."), whileSending.end());
  // Measured in ticks of the test's clock, which count milliseconds.
  EXPECT_GE(clock.ticks() - before, 3000);
  // Gives queued window events their turn before the windows are listed again.
  gui::runPendingEvents();
  const std::vector<std::string> after = shownTexts();
  EXPECT_EQ(std::find(after.begin(), after.end(), "Enviando mensaje, espere...."), after.end()) << "the pop-up is gone";
}

// The list is the 769-character one of the width test above. ARRAY2STRING refuses it, so SendMsg
// answers false before the component is reached and the mail keeps its place in the spool.
TEST(LauncherMailSpoolTest, AMailWhoseRecipientsDoNotFitIsNotSent) {
  os::ManualClock clock;
  int sends = 0;
  services::TQZSpoolMsg spool([&](const services::MailHandoff&) { ++sends; return 0; });
  base::Array many;
  for (int i = 0; i < 30; ++i) many.emplace_back("destinatario" + std::to_string(i) + "@empresa.es");
  const std::int32_t id = spool.NewMsg(base::Value::makeArray(std::move(many)));
  EXPECT_FALSE(spool.SendMsg(id));
  EXPECT_EQ(sends, 0);
  EXPECT_EQ(spool.messages().size(), 1u);  // kept: nothing was lost
}

// Unlike a program request, a mail leaves the spool once its reply arrives, whether or not it has
// a callback: the first mail has none and is removed too.
TEST(LauncherMailSpoolTest, AReplyCallsBackAndRemovesTheMail) {
  os::ManualClock clock;
  services::TQZSpoolMsg spool([](const services::MailHandoff&) { return 0; });
  std::vector<std::pair<std::int32_t, std::int32_t>> calls;
  const std::int32_t first = spool.NewMsg();
  const std::int32_t second =
      spool.NewMsg(texts({}), texts({}), texts({}), "Asunto", " ", texts({}),
                   [&](std::int32_t i, std::int32_t r) { calls.emplace_back(i, r); });
  EXPECT_NE(first, second);
  // This spool takes the bare payload, id and then result, where TQZExec32 takes a message with
  // its code.
  spool.ReadInfo(le(second) + le(2));
  EXPECT_EQ(calls, (std::vector<std::pair<std::int32_t, std::int32_t>>{{second, 2}}));
  EXPECT_EQ(spool.GetMsgFromId(base::Value(static_cast<double>(second))), nullptr);
  spool.HandleEvent(base::Value(std::to_string(first)), base::Value("0"));  // ids as texts are read as numbers
  EXPECT_TRUE(spool.messages().empty());
  spool.ReadInfo("short");  // 0, 0: nothing to find
  EXPECT_TRUE(spool.messages().empty());
}

}  // namespace
