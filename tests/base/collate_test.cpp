// Tests of the "ESWIN" collation: ordered pairs, a Spanish list, agreement with the letters of
// text.h, and the order properties on random texts.
#include "base/collate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/text.h"

namespace base {
namespace {

int sign(int v) { return (v > 0) - (v < 0); }

TEST(Collate, OrderedPairs) {
  struct Row {
    std::string smaller, larger;
    bool equalByWeights;  // the pair differs only in characters of equal weight
  };
  const Row rows[] = {
      {"ALONSO", "ÁLVAREZ", false},  // Á weighs like A
      {"ÁLVAREZ", "AZUL", false},
      {"NUNEZ", "NUÑEZ", false},  // Ñ is its own letter after N
      {"NUÑEZ", "NUOZ", false},
      {"N", "Ñ", false},
      {"Ñ", "O", false},
      {"n", "Ñ", false},
      {"ñ", "O", false},
      {"AB", "AB ", false},  // a prefix sorts first
      {"AB ", "ABC", false},  // space below every letter
      {"AB ", "AB0", false},
      {"AB\x01", "AB ", false},  // controls below space
      {" ", "0", false},
      {"1", "A", false},
      {"9", "A", false},
      {"0", "9", false},
      {"-", "0", false},
      {"~", "\x80", false},   // € and the other high non-letters follow the ASCII ones
      {"¿", "A", false},
      {"ª", "A", false},
      {"µ", "A", false},
      {"A", "a", false},  // case is the last distinction inside a letter
      {"a", "B", false},
      {"aa", "Zorro", false},  // ... and only at the place where the letters tie
      {"Az", "aA", false},
      {"a", "á", true},  // equal weights: the byte value breaks the tie
      {"A", "Á", true},
      {"ALVAREZ", "ÁLVAREZ", true},  // Á (0xC1) > A: by bytes the accented one comes later
      {"cañon", "cañón", true},
      {"COLA", "ÇOLA", true},
      {"ZAPATA", "ŽAPATA", true},
      {"Z", "Þ", false},
      {"A", "Æ", false},
      {"Æ", "B", false},
      {"S", "ß", false},  // ß takes the lower-case weight of its place after S
      {"s", "ß", false},
      {"ß", "T", false},
      {"O", "Œ", false},
      {"D", "Ð", false},
      {"Ð", "E", false},
      {"Y", "Ÿ", true},
      {"y", "ÿ", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.smaller + " < " + r.larger);
    const std::string& larger = r.larger;
    EXPECT_LT(collateCompare(r.smaller, larger), 0);
    EXPECT_GT(collateCompare(larger, r.smaller), 0);
    if (r.equalByWeights) {
      EXPECT_EQ(collateCompareWeights(r.smaller, larger), 0);
      EXPECT_EQ(collateCompareWeights(larger, r.smaller), 0);
    } else {
      EXPECT_LT(collateCompareWeights(r.smaller, larger), 0);
      EXPECT_GT(collateCompareWeights(larger, r.smaller), 0);
    }
  }
}

TEST(Collate, IdenticalTextsCompareEqual) {
  EXPECT_EQ(collateCompare("", ""), 0);
  EXPECT_EQ(collateCompare("NUÑEZ GARCÍA", "NUÑEZ GARCÍA"), 0);
  EXPECT_EQ(collateCompareWeights("", ""), 0);
  EXPECT_LT(collateCompare("", std::string(1, '\0')), 0);
  // Long common prefixes cross the word-at-a-time skip of equal bytes.
  const std::string a = std::string(37, 'X') + "ÁB";
  const std::string b = std::string(37, 'X') + "AC";
  EXPECT_LT(collateCompare(a, b), 0);
  EXPECT_LT(collateCompareWeights(a, b), 0);
}

TEST(Collate, SortsASpanishList) {
  std::vector<std::string> names = {
      "ZAPATA", "Ñandú", "nuñez", "NUÑEZ", "NUNEZ", "Nunez", "ÁLVAREZ", "ALONSO", "AZUL",
      "álvarez", "ÓSCAR", "OLIVA", "ÚBEDA", "URIBE", "CHACÓN", "ÇELIK", "CARO", "LLAMAS",
      "LUNA", "1º B", "¿QUIÉN?", "  ", "MUÑOZ", "MUNOZ", "MUÑÓZ", "Éter", "ETER", "eter",
  };
  // Case decides only where the letters tie, character by character: "AZUL" < "álvarez" because
  // A < á at the first place, and "NUÑEZ" < "Nunez" because U < u at the second.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return collateCompare(a, b) < 0; });
  const std::vector<std::string> expected = {
      "  ", "1º B", "¿QUIÉN?", "ALONSO", "ÁLVAREZ", "AZUL", "álvarez", "CARO", "ÇELIK", "CHACÓN",
      "ETER", "Éter", "eter", "LLAMAS", "LUNA", "MUNOZ", "MUÑOZ", "MUÑÓZ", "NUNEZ", "NUÑEZ",
      "Nunez", "nuñez", "Ñandú", "OLIVA", "ÓSCAR", "ÚBEDA", "URIBE", "ZAPATA",
  };
  EXPECT_EQ(names, expected);
}

TEST(Collate, LettersAgreeWithTextCase) {
  const std::uint16_t firstLetter = collateWeight('A');
  for (int i = 0; i < 256; ++i) {
    const char c = static_cast<char>(i);
    const auto b = static_cast<unsigned char>(i);
    EXPECT_EQ(isAlphaChar(c), collateWeight(b) >= firstLetter) << i;
    // Each lower-case letter weighs one more than its upper case: A < a < B < b.
    if (isUpperChar(c)) {
      EXPECT_EQ(collateWeight(static_cast<unsigned char>(lowerChar(c))), collateWeight(b) + 1) << i;
    }
  }
}

TEST(Collate, NonLettersKeepByteOrder) {
  int previous = -1;
  for (int i = 0; i < 256; ++i) {
    if (isAlphaChar(static_cast<char>(i))) continue;
    const int w = collateWeight(static_cast<unsigned char>(i));
    EXPECT_GT(w, previous) << i;
    previous = w;
  }
}

// Antisymmetry, identity and transitivity on random short texts over an alphabet rich in ties.
TEST(Collate, TotalOrderOnRandomTexts) {
  const std::string alphabet = "aAáÁàbBnNñÑoOóÓ 0-\x01\xFF\x9F";
  std::mt19937 rng(20110512);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 4);
  std::vector<std::string> texts(300);
  for (std::string& t : texts) {
    const int n = length(rng);
    for (int i = 0; i < n; ++i) t += alphabet[pick(rng)];
  }
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      const int ab = collateCompare(a, b);
      ASSERT_TRUE(ab >= -1 && ab <= 1) << ab;
      ASSERT_EQ(sign(ab), -sign(collateCompare(b, a))) << a << " / " << b;
      ASSERT_EQ(ab == 0, a == b) << a << " / " << b;
      ASSERT_EQ(sign(collateCompareWeights(a, b)), -sign(collateCompareWeights(b, a)));
      // The total order refines the order by weights.
      if (collateCompareWeights(a, b) < 0) {
        ASSERT_LT(ab, 0) << a << " / " << b;
      }
    }
  }
  for (std::size_t i = 0; i + 2 < texts.size(); i += 3) {
    for (std::size_t j = 0; j < texts.size(); j += 7) {
      for (std::size_t k = 1; k < texts.size(); k += 11) {
        const std::string& a = texts[i];
        const std::string& b = texts[j];
        const std::string& c = texts[k];
        if (collateCompare(a, b) <= 0 && collateCompare(b, c) <= 0) {
          ASSERT_LE(collateCompare(a, c), 0) << a << " / " << b << " / " << c;
        }
        if (collateCompareWeights(a, b) <= 0 && collateCompareWeights(b, c) <= 0) {
          ASSERT_LE(collateCompareWeights(a, c), 0) << a << " / " << b << " / " << c;
        }
      }
    }
  }
}

}  // namespace
}  // namespace base
