/*
 * Finds a product name's text colour by searching its upper-case form for known words, with one
 * fixed colour when none occurs.
 */
#include "controls/kit/product_colour.h"

#include "base/text.h"

namespace controls {

gui::Color NCLRTEXTPRODUCT(std::string_view cProduct) {
  struct Rule {
    const char* word;
    gui::Color colour;
  };
  static constexpr Rule kRules[] = {
      {"DREMTAL", 2433483}, {"OLVARIN", 11351296}, {"QUISSET", 2541567},
      {"MARROWEN", 2772239}, {"NARDIS", 7733415},  {"PIVEL", 7733415},
  };
  const std::string name = base::upper(cProduct);
  // Table order decides: a name holding both OLVARIN and NARDIS gets 11351296.
  for (const Rule& rule : kRules) {
    if (name.find(rule.word) != std::string::npos) return rule.colour;
  }
  return 6915072;
}

}  // namespace controls
