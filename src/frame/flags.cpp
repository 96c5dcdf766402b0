// The flag names, their resource numbers and the flag lists of Bandera (contract in flags.h).
#include "frame/flags.h"

#include <array>

#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/views.h"
#include "gui/bitmap.h"

namespace frame {

namespace {

constexpr int kFirstFlagResource = 30001;

// In resource order: the position gives the number.
constexpr std::array<std::string_view, 83> kFlagNames{
    "BAN_PORT", "BAN_USA",  "BAN_EURO", "BAN_ESPA", "BAN_FRAN", "BAN_GRBR", "BAN_ALEM", "BAN_ITAL", "BAN_BELG",
    "BAN_HOLA", "BAN_LUXE", "BAN_AUT",  "BAN_DINA", "BAN_GREC", "BAN_FINL", "BAN_SUEC", "BAN_IRLA", "BAN_SURA",
    "BAN_ARGE", "BAN_AUST", "BAN_BOLI", "BAN_BRAS", "BAN_CANA", "BAN_CHIL", "BAN_CHIN", "BAN_COLO", "BAN_RICA",
    "BAN_CUBA", "BAN_SALV", "BAN_ECUA", "BAN_INDI", "BAN_JAPO", "BAN_MARR", "BAN_MEJI", "BAN_MONG", "BAN_NORU",
    "BAN_PERU", "BAN_POLO", "BAN_RPDO", "BAN_SUIZ", "BAN_URUG", "BAN_VENE", "BAN_SING", "BAN_EMIR", "BAN_ISLA",
    "BAN_ISRA", "BAN_PANA", "BAN_ANGO", "BAN_CABO", "BAN_GUIN", "BAN_MOZA", "BAN_REST", "BAN_ALB",  "BAN_AND",
    "BAN_ARM",  "BAN_AZB",  "BAN_BOS",  "BAN_BULG", "BAN_CHIP", "BAN_CRO",  "BAN_VAT",  "BAN_EST",  "BAN_GEOR",
    "BAN_GUAT", "BAN_HOND", "BAN_HUNG", "BAN_LIEC", "BAN_LIT",  "BAN_MALT", "BAN_MOLD", "BAN_MONC", "BAN_NIC",
    "BAN_NORM", "BAN_PARG", "BAN_RUM",  "BAN_RUS",  "BAN_SMAR", "BAN_SLK",  "BAN_SLN",  "BAN_TURQ", "BAN_TURK",
    "BAN_UZB",  "BAN_YUG",
};

struct FlagLists {
  bool loaded = false;
  std::vector<gui::Bitmap> bitmaps;
  std::vector<std::string> countries;
  std::vector<int> resources;
};
FlagLists& flagLists() {
  static FlagLists lists;
  return lists;
}

const FlagLists& loadedFlags() {
  if (!flagLists().loaded) (void)CARGABANDERAS();
  return flagLists();
}

}  // namespace

int CBA2NBA(std::string_view cName) {
  for (std::size_t i = 0; i < kFlagNames.size(); ++i)
    if (kFlagNames[i] == cName) return kFirstFlagResource + static_cast<int>(i);
  return 0;
}

bool CARGABANDERAS() {
  flagLists() = FlagLists{};
  const int selected = dbf::currentAreaNumber();
  std::string alias;
  VIEWBEGIN(true);
  VIEWADD("Bandera", &alias, {}, {}, false, false, "..\\DBF\\");
  const int view = NOPENVIEW();
  dbf::WorkArea* area = view > 0 ? dbf::areaOf(alias) : nullptr;
  if (area) {
    (void)area->setOrderNumber(1);
    FlagLists& lists = flagLists();
    for (area->goTop(); !area->eof(); area->skip()) {
      base::Value name, country;
      (void)area->fieldGet("NOMBRE", name);
      (void)area->fieldGet("CPAIS", country);
      const int resource = CBA2NBA(base::allTrim(name.textOr("")));
      lists.bitmaps.push_back(gui::findResourceBitmap(std::to_string(resource)).value_or(gui::Bitmap()));
      lists.countries.push_back(country.textOr(""));
      lists.resources.push_back(resource);
    }
    lists.loaded = true;
  }
  if (view > 0) RESTOREVIEW(view);
  (void)dbf::selectArea(selected);
  return area != nullptr;
}

const std::vector<gui::Bitmap>& ABBANDERAS() { return loadedFlags().bitmaps; }
const std::vector<std::string>& ANBANDERAS() { return loadedFlags().countries; }
const std::vector<int>& ARBANDERAS() { return loadedFlags().resources; }

void resetFlags() { flagLists() = FlagLists{}; }

}  // namespace frame
