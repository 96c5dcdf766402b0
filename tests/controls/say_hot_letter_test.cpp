// A label made with a text written in the program draws its hot letter as one: the "&" is not shown
// and the letter after it is underlined; a label that shows a text built at run time (data, a
// message, a computed value) shows every "&" it holds.
#include <gtest/gtest.h>

#include <QImage>

#include "controls/kit/tsay.h"
#include "controls/kit/twindow.h"
#include "controls_test_support.h"
#include "gui/reset.h"

namespace {

using namespace controls;

class SayHotLetterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    owner = TWindow::New(0, 0, 200, 400, "Etiquetas");
    owner->nClrPane(0xFFFFFF);
  }
  void TearDown() override {
    owner.reset();
    controls::test_support::resetKit();
  }
  std::shared_ptr<TSay> say(TextSource text) {
    return TSay::New(0, 0, std::move(text), *owner, {}, {}, false, false, false, true, 0, 0xFFFFFF, 200, 16);
  }
  static QImage shot(const TSay& s) { return s.widget()->grab().toImage(); }
  // The rows of the picture where it differs from another.
  static std::vector<int> differingRows(const QImage& a, const QImage& b) {
    std::vector<int> rows;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
      for (int x = 0; x < std::min(a.width(), b.width()); ++x)
        if (a.pixel(x, y) != b.pixel(x, y)) {
          rows.push_back(y);
          break;
        }
    return rows;
  }
  std::shared_ptr<TWindow> owner;
};

TEST_F(SayHotLetterTest, AFixedTextUnderlinesItsHotLetterAndHidesTheAmpersand) {
  const QImage hot = shot(*say(TextSource("Mostrar los &botones en este orden")));
  const QImage plain = shot(*say(TextSource("Mostrar los botones en este orden")));
  // The same letters in the same places; one row more: the underline under the "b".
  const std::vector<int> rows = differingRows(hot, plain);
  ASSERT_EQ(rows.size(), 1u);
  int inked = 0;
  for (int x = 0; x < hot.width(); ++x) inked += hot.pixel(x, rows[0]) != plain.pixel(x, rows[0]);
  EXPECT_GT(inked, 2);
  EXPECT_LT(inked, 12);  // one letter wide
}

TEST_F(SayHotLetterTest, ATextBuiltAtRunTimeShowsItsAmpersands) {
  const std::string folder = "C:\\Datos\\I&D";
  // What the label would show were the "&" taken for a hot letter (less the underline).
  const std::string spaced = "C:\\Datos\\ID";
  struct Case {
    const char* id;
    TextSource with, without;
  } cases[] = {
      {"a text", TextSource(folder), TextSource(spaced)},
      {"a value", TextSource(base::Value(folder)), TextSource(base::Value(spaced))},
      {"code", TextSource(std::function<base::Value()>([folder] { return base::Value(folder); })),
       TextSource(std::function<base::Value()>([spaced] { return base::Value(spaced); }))},
  };
  for (const Case& c : cases) {
    // The "&" is drawn: the pictures differ in more than an underline's row.
    const std::vector<int> rows = differingRows(shot(*say(c.with)), shot(*say(c.without)));
    EXPECT_GT(rows.size(), 3u) << c.id;
  }
}

}  // namespace
