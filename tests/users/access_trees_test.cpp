// The access editors' trees: the menu options with their levels, the listings with their rights,
// and the report editor's marking buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "users/access_trees.h"

namespace {

using users::AccessNode;

// Writes a tree as lines of text, two blanks for each level below the first, so depth 3 gets four.
// Depth must be at least 1: with 0 the cast would turn -1 into a huge length.
std::vector<std::string> outline(const std::vector<AccessNode>& nodes) {
  std::vector<std::string> out;
  for (const AccessNode& n : nodes) out.push_back(std::string(static_cast<std::size_t>(n.depth - 1) * 2, ' ') + n.text + "|" + n.bitmap);
  return out;
}

// In these records a 0 in the fourth field opens a branch, 3 closes it and 2 adds no line. That is
// why the copy option, after the 3, stands at the top level. "NoExiste" is dropped because the
// catalogue has no such action.
TEST(AccessTrees, MenuTreeFollowsTheMapAndTheCatalogue) {
  const std::vector<users::MenuRecord> records = {
      {1, "SistemaSubmenu1", "&Sistema", 0, ""},
      {2, "Usuarios", "&Usuarios", 1, "Usuarios()"},
      {3, "Empresa", "&Empresas", 1, "Empresa()"},
      {4, "SistemaSepara1", "", 2, ""},
      {5, "ReIndex", "&Reindexar", 9, "ReIndex()"},
      {6, "NoExiste", "Desconocida", 1, "NoExiste()"},
      {7, "SistemaFin", "", 3, ""},
      {8, "CopiaSeg", "&Copia de seguridad", 1, "CopiaFT_Menu_2()"},
  };
  std::string map(255, '2');
  // The string counts from 0 and the records from 1: index 2 is record 3, Empresas, and index 4 is
  // record 5, Reindexar.
  map[2] = '1';
  map[4] = '0';
  EXPECT_EQ(outline(users::OGETMENUTREE(records, map)),
            (std::vector<std::string>{"Sistema|BmpClose", "  Usuarios|BmpEnable", "  Empresas|BmpReadOnly",
                                      "  Reindexar|BmpDisable", "Copia de seguridad|BmpEnable"}));
  EXPECT_EQ(users::OGETMENUTREE(records, map)[2].recno, 3u);
}

// L3 has no subcategory but follows rows that do, so it sits under a branch with a blank title. L4
// is alone in its category and hangs directly below it. L2 has no entry in the rights and is
// disabled just like L3 with "0", while "l4" matches L4 despite its case.
TEST(AccessTrees, ListingTree) {
  const std::vector<users::ListingRow> rows = {
      {"L1", "Ventas", "Clientes", "Fichas"},
      {"L2", "Ventas", "Clientes", "Etiquetas"},
      {"L3", "Ventas", "", "Resumen"},
      {"L4", "Compras", "", "Proveedores"},
  };
  EXPECT_EQ(outline(users::LS_OGETMENUTREE(rows, {{"L1", '2'}, {"L3", '0'}, {"l4", '2'}})),
            (std::vector<std::string>{"Ventas|TI_Cerrado", "  Clientes|TI_Cerrado", "    Fichas|BmpEnable",
                                      "    Etiquetas|BmpDisable", "  |TI_Cerrado", "    Resumen|BmpDisable",
                                      "Compras|TI_Cerrado", "  Proveedores|BmpEnable"}));
}

// The group button works by category or subcategory: from R1, which has no subcategory, it marks
// the whole of VEN, but from R2 only CLI.
TEST(AccessTrees, ReportMarking) {
  const std::vector<users::ReportEntry> start = {
      {"R1", '0', "VEN", ""}, {"R2", '0', "VEN", "CLI"}, {"R3", '0', "VEN", "CLI"}, {"R4", '0', "COM", ""}};
  const std::vector<std::string> all = {"R1", "R2", "R3", "R4"};
  struct Case {
    const char* id;
    AccessNode selected;
    users::ReportMarkKind kind;
    // For "every", these codes limit what is marked. They match without regard to case or trailing
    // blanks: "r1" and "R2 " reach R1 and R2 and leave R3 and R4 at "0".
    std::vector<std::string> shown;  // the reports of the tree
    // One character for each report in order: "2220" means that R4 kept its "0".
    std::string levels;              // of R1..R4 afterwards
  } cases[] = {
      {"every report", {1, "", "VEN", "", "", false, 0, 1}, users::ReportMarkKind::Every, all, "2222"},
      {"every report the tree shows", {1, "", "VEN", "", "", false, 0, 1}, users::ReportMarkKind::Every, {"r1", "R2 "}, "2200"},
      {"a category's group: its subcategories too", {1, "", "VEN", "", "", false, 0, 1}, users::ReportMarkKind::Group, all, "2220"},
      {"a subcategory", {2, "", "VEN  CLI", "", "", false, 0, 2}, users::ReportMarkKind::Group, all, "0220"},
      {"a report without subcategory: its whole category", {3, "", "R1", "", "", true, 0, 3}, users::ReportMarkKind::Group, all, "2220"},
      {"a report of a subcategory: the subcategory", {3, "", "R2", "", "", true, 0, 3}, users::ReportMarkKind::Group, all, "0220"},
      {"one report", {3, "", "R4", "", "", true, 0, 3}, users::ReportMarkKind::Report, all, "0002"},
      {"one report needs a report node", {1, "", "VEN", "", "", false, 0, 1}, users::ReportMarkKind::Report, all, "0000"},
  };
  for (const auto& c : cases) {
    std::vector<AccessNode> tree = {{1, "Ventas", "VEN", "TI_Cerrado", "TI_Abierto", false, 0, 1}};
    for (const std::string& code : c.shown) tree.push_back({2, "Informe " + code, code, "BmpDisable", "", true, 0, 3});
    // TI_SETACCESS writes into the entries, so each case works on a fresh copy.
    std::vector<users::ReportEntry> entries = start;
    (void)users::TI_SETACCESS(entries, tree, c.selected, c.kind, '2');
    std::string levels;
    for (const auto& e : entries) levels += e.level;
    EXPECT_EQ(levels, c.levels) << c.id;
  }
}

}  // namespace
