// A test double of the HTML Help library: writes each call, one line "command|file|query", to the file
// that ZS_FAKE_HHCTRL_LOG names, and answers 1.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The full-text query record of the search command.
struct FullTextQuery {
  int cbStruct;
  int fUniCodeStrings;
  const char* pszSearchQuery;
  long iProximity;
  int fStemmedSearch;
  int fTitleOnly;
  int fExecute;
  const char* pszWindow;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) std::intptr_t HtmlHelpA(std::intptr_t, const char* file,
                                                                          unsigned command, std::intptr_t data) {
  const char* log = std::getenv("ZS_FAKE_HHCTRL_LOG");
  if (log == nullptr) return 0;
  std::FILE* out = std::fopen(log, "a");
  if (out == nullptr) return 0;
  std::fprintf(out, "%u|%s|", command, file ? file : "");
  if (command == 3 && data != 0) {
    const auto* query = reinterpret_cast<const FullTextQuery*>(data);
    std::fprintf(out, "%d,%ld,%s", query->cbStruct, query->iProximity, query->pszSearchQuery);
  } else {
    std::fprintf(out, "%ld", static_cast<long>(data));
  }
  std::fprintf(out, "\n");
  std::fclose(out);
  return 1;
}
