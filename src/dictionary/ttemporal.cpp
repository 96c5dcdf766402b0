// Scratch tables: free names, creation as one exclusive view, tags, erasure.
#include "dictionary/ttemporal.h"

#include "base/text.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/users_state.h"
#include "frame/views.h"
#include "os/file.h"

namespace dictionary {

namespace {

// Erases a file when it is there; false when it is there and stays (open elsewhere, or refused).
bool clear(const std::string& path) {
  if (!os::fileExists(path)) return true;
  (void)os::eraseFile(path);
  return !os::fileExists(path);
}

}  // namespace

std::string TI_CTNAME(std::string_view cPath, bool lGrafico, std::string_view cSufijo) {
  const std::string base = "Tmp" + base::trim(frame::CCODUSER()) + (lGrafico ? "G" : "") + std::string(cSufijo);
  for (int n = 0;; ++n) {
    const std::string name = base + std::to_string(n);
    const std::string stem = std::string(cPath) + name;
    // The table first: while another process has it open the erase is refused and the name passed
    // over, so its index is never touched either.
    if (!clear(stem + ".dbf")) continue;
    if (!clear(stem + ".CDX")) continue;
    return name;
  }
}

bool TI_INDEXGENERAL(const std::vector<ScratchTag>& aTags) {
  dbf::WorkArea* area = dbf::currentArea();
  if (area == nullptr) return false;
  for (const ScratchTag& tag : aTags)
    if (!area->createTag(tag.cName, base::trim(tag.cKey), ".NOT. DELETED()", tag.lUnique)) return false;
  if (!aTags.empty()) (void)area->setOrderNumber(1);
  return true;
}

std::shared_ptr<TTEmporal> TTEmporal::Create(const base::Value& structures, std::string_view path, int nCount) {
  auto t = std::make_shared<TTEmporal>();
  t->cPath = path.empty() ? std::string(".\\") : std::string(path);
  nCount = std::max(nCount, 1);

  // One structure per table: an array as it is, or the structure of the open table an alias names.
  auto structureOf = [](const base::Value& entry) -> base::Value {
    if (entry.isArray()) return entry;
    if (entry.isText())
      if (dbf::WorkArea* area = dbf::areaOf(base::allTrim(entry.text()))) return area->structure();
    return {};
  };
  std::vector<base::Value> list;
  if (nCount == 1) {
    list.push_back(structureOf(structures));
  } else if (structures.isArray() && static_cast<int>(structures.array()->size()) >= nCount) {
    for (int i = 0; i < nCount; ++i) list.push_back(structureOf((*structures.array())[static_cast<size_t>(i)]));
  }
  if (static_cast<int>(list.size()) != nCount) return t;

  for (int i = 0; i < nCount; ++i) {
    const std::string name = TI_CTNAME(t->cPath, false, std::to_string(i + 1));
    if (list[static_cast<size_t>(i)].isNil() ||
        !dbf::createTable(t->cPath + name + ".dbf", list[static_cast<size_t>(i)]))
      return t;
    t->acFiles.push_back(name);
  }

  std::vector<std::string> aliases(static_cast<size_t>(nCount));
  frame::VIEWBEGIN();
  for (int i = 0; i < nCount; ++i)
    frame::VIEWADD(t->acFiles[static_cast<size_t>(i)], &aliases[static_cast<size_t>(i)], {}, "EXCLUSIVE", false,
                   false, t->cPath);
  const int view = frame::NOPENVIEW();
  if (view == 0) return t;
  t->nEntorno = view;
  t->acAlias = aliases;
  t->lExito = true;
  return t;
}

bool TTEmporal::CreateIndex(std::string_view cAlias, const std::vector<ScratchTag>& aTags) {
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (area == nullptr) return false;
  const int previous = dbf::currentAreaNumber();
  (void)dbf::selectArea(area->number());
  const bool ok = TI_INDEXGENERAL(aTags);
  (void)area->goTop();
  (void)dbf::selectArea(previous);
  return ok;
}

void TTEmporal::End(bool lErase) {
  if (nEntorno != 0) (void)frame::RESTOREVIEW(nEntorno);
  if (lErase)
    for (const std::string& file : acFiles)
      for (const char* ext : {".DBF", ".CDX", ".FPT"}) {
        const std::string path = cPath + file + ext;
        if (os::fileExists(path)) (void)os::eraseFile(path);
      }
  nEntorno = 0;
  acAlias.clear();
  acFiles.clear();
  lExito = false;
}

}  // namespace dictionary
