// mkinstall: writes a sample installation with the installation builder, for the sample run of the
// README and for benchmarks.
//
//   mkinstall destination <folder> [--companies N]
//   mkinstall origin <folder> [--kind 9|7|4.1|5.1|6|tpv] [--version "2010 R01"] [--companies N]
//             [--clients N] [--articles N] [--documents N] [--lines N] [--seed N]
// The companies are coded "01", " 2", "3 ", then "04", "05" ... (fixtures::companiesWithCodes); a
// destination holds each company's folder with its tables.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/installation.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "uso: mkinstall destination <carpeta> [--companies N]\n"
               "     mkinstall origin <carpeta> [--kind 9|7|4.1|5.1|6|tpv] [--version \"2010 R01\"]\n"
               "               [--companies N] [--clients N] [--articles N] [--documents N] [--lines N] [--seed N]\n");
  return 2;
}

bool number(const std::string& text, int& out) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || value < 0 || value > 10'000'000) return false;
  out = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string what = argv[1];
  const std::string root = argv[2];
  int companyCount = 1, seed = 1;
  std::string kind = "9";
  fixtures::OriginPlan origin;
  for (int i = 3; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return usage();
    const std::string value = argv[++i];
    int n = 0;
    if (option == "--kind") {
      kind = value;
    } else if (option == "--version") {
      origin.version = value;
    } else if (!number(value, n)) {
      return usage();
    } else if (option == "--companies") {
      companyCount = n;
    } else if (option == "--clients") {
      origin.volume.clients = n;
    } else if (option == "--articles") {
      origin.volume.articles = n;
    } else if (option == "--documents") {
      origin.volume.documents = n;
    } else if (option == "--lines") {
      origin.volume.linesPerDocument = n;
    } else if (option == "--seed") {
      seed = n;
    } else {
      return usage();
    }
  }
  origin.volume.seed = static_cast<std::uint32_t>(seed);
  bool ok = false;
  if (what == "destination") {
    fixtures::DestinationPlan destination;
    destination.companies = fixtures::companiesWithCodes("EMPRESA DESTINO", companyCount);
    // An installation as delivered: each company in its folder, which upgrade2012 updates in place.
    destination.companyFolders = true;
    ok = fixtures::buildDestination(root, destination);
  } else if (what == "origin") {
    if (kind == "9") origin.kind = fixtures::OriginKind::Windows9;
    else if (kind == "7") origin.kind = fixtures::OriginKind::Windows7;
    else if (kind == "4.1") origin.kind = fixtures::OriginKind::Dos41;
    else if (kind == "5.1") origin.kind = fixtures::OriginKind::Dos51;
    else if (kind == "6") origin.kind = fixtures::OriginKind::Dos6;
    else if (kind == "tpv") origin.kind = fixtures::OriginKind::PointOfSale;
    else return usage();
    origin.companies = fixtures::companiesWithCodes("EMPRESA ORIGEN", companyCount);
    ok = fixtures::buildOrigin(root, origin);
  } else {
    return usage();
  }
  return ok ? 0 : 1;
}
