// The dictionary's tables, structures and tags (contract in dictionary_tables.h).
#include "dictionary/dictionary_tables.h"

namespace dictionary {

namespace {

using dbf::FieldSpec;

// The width counts characters and the decimals stay 0. ASTRUFICHEROS later hands the type letter
// on as a one-character text.
FieldSpec C(const char* name, int width) { return {name, 'C', width, 0}; }
// The width of a numeric field covers the whole written number, the decimal point included.
// N("NWIDTH", 6, 2) therefore leaves three digits before the point and holds at most 999.99, while
// N("ORDEN", 3), with its decimals left at 0, goes up to 999.
FieldSpec N(const char* name, int width, int decimals = 0) { return {name, 'N', width, decimals}; }
// A logical field takes one byte of a DBF record, so the width is fixed at 1 and the caller gives
// the name alone.
FieldSpec L(const char* name) { return {name, 'L', 1, 0}; }

// Builds the list entry by entry: file name, indexed flag, fields, tags. The place of an entry
// matters, because AFICHEROS, ASTRUFICHEROS and AINDEXFICHEROS walk the list in this order and
// their readers can tell tables apart by position. A new indexed table goes before MtrDirec, and
// SetTable, kSetSize and setTableNames have to grow with it, since they are written out
// separately.
std::vector<DictionaryTable> buildTables() {
  // The keys join fields as text, so each part must keep a fixed width. TABLA fills 10 characters,
  // which puts the next part of "Tabla + Campo" at the eleventh. Numbers go through Str or StrZero
  // for the same reason: Str( 2, 3 ) gives "  2" and Str( 10, 3 ) gives " 10", which sort in
  // number order, where plain "2" would come after "10". Upper makes a search independent of case,
  // provided that the searched text is in capitals too.
  std::vector<DictionaryTable> t;

  // 1. The application tables the dictionary knows.
  t.push_back({"Tablas", true,
               {C("TABLA", 10), C("RUTA", 100), C("FICHERO", 50), C("DESCRIPC", 60), L("EXACTA"), C("VISIBLE", 1),
                L("TEMPORAL"), C("PRODUCTOS", 100)},
               {{"Tabla", "Upper( Tabla )"},
                {"Fichero", "Upper( Fichero )"},
                {"Descrip", "Upper( Descripc )"},
                {"TablaVi", "Upper( Tabla + Visible )"}}});

  // 2. The fields of each table.
  t.push_back({"Campos", true,
               {C("TABLA", 10), N("ORDEN", 3), C("CAMPO", 15), C("TIPO", 1), N("LONGITUD", 3), N("DECIMAL", 3),
                C("DESCRIPC", 60), C("VISIBLE", 1), C("MASCARA", 60), N("ANCHOMAX", 3), L("VALORES"), C("DIVISA", 1),
                C("FUNCTIT", 50), C("PRODUCTOS", 100)},
               {{"Tabla", "Upper( Tabla + Str( Orden, 3 ) + Campo )"},
                {"Campo", "Upper( Campo )"},
                {"Descrip", "Upper( Descripc )"},
                {"TCampo", "Upper( Tabla + Campo )"},
                {"Visible", "Upper( Tabla + Visible )"}}});

  // 3. The index tags of each table.
  t.push_back({"Indices", true,
               {C("TABLA", 10), N("ORDEN", 2), C("TAG", 15), C("EXPRESION", 120), L("UNICO"), C("DESCRIPC", 60)},
               {{"Tabla", "Upper( Tabla + StrZero( Orden, 2 ) )"},
                {"TabTag", "Upper( Tabla + Tag )"},
                {"Descrip", "Upper( Descripc )"}}});

  // 4. Relations from one table to another.
  t.push_back({"Relacion", true,
               {C("TABORIGEN", 10), C("EXPBUSCAR", 100), C("TABDESTINO", 10), C("INDDESTINO", 15), C("DESCRIPC", 60),
                N("IDREL", 5), L("DIRECTA"), C("PRODUCTOS", 100)},
               {{"TablaOr", "Upper( TabOrigen + Str( IdRel, 5 ) )"},
                {"TablaDe", "Upper( TabDestino )"},
                {"Descrip", "Upper( Descripc )"},
                {"IdRel", "Str( IdRel, 5 )"}}});

  // 5. Every way from one table to another, derived from the relations.
  t.push_back({"RelTab", true,
               {C("TABORIGEN", 10), C("TABDESTINO", 10), N("IDREL", 5), N("IDDIRECTA", 5), C("PRODUCTOS", 200)},
               {{"OrigDes", "Upper( TabOrigen + TabDestino )"},
                {"TabDe", "Upper( TabDestino )"},
                {"IdRel", "Str( IdRel, 5 )"},
                {"IdDirecta", "Str( IdDirecta, 5 )"},
                {"RelTab", "Upper( TabOrigen + TabDestino ) + Str( IdRel, 5 ) + Str( IdDirecta, 5 )"}}});

  // 6. Coded values of a field.
  t.push_back({"CampoRes", true,
               {C("TABLA", 10), C("CAMPO", 15), C("VALOR", 3), C("RESULTA", 20)},
               {{"TCampo", "Upper( Tabla + Campo )"}}});

  // 7. Stored expressions.
  t.push_back({"Expresio", true,
               {C("CODIGO", 10), C("DESCRIPC", 60), C("TABLA", 10), C("EXPRESION", 100), C("FUNDATOS", 100),
                C("FUNCOLUMNA", 100), C("ENTORNO", 10), L("GRUPO"), C("PRODUCTOS", 100)},
               {{"Codigo", "Upper( Codigo )"},
                {"Descrip", "Upper( Descripc )"},
                {"Entorno", "Upper( Entorno )"},
                {"Tabla", "Upper( Tabla )"}}});

  // 8. The result columns of each expression.
  t.push_back({"ExprCol", true,
               {C("CODIGO", 10), N("PARAMETRO", 2), C("TIPO", 1), N("LONGITUD", 3), N("DECIMAL", 3), C("MASCARA", 60),
                C("DESCRIPC", 60), C("CAMPO", 10), N("ANCHOMAX", 3), C("DIVISA", 1), C("VISIBLE", 1)},
               {{"Codigo", "Upper( Codigo )"}, {"Descrip", "Upper( Descripc )"}}});

  // 9. Environments.
  t.push_back({"Entorno", true,
               {C("ENTORNO", 10), C("DESCRIPC", 60), C("TABLA", 10), N("ORDEN", 3), C("INICIAL", 1)},
               {{"Entorno", "Upper( Entorno + Str( Orden, 3 ) )"}, {"Entorn2", "Inicial"}}});

  // 10. Report definitions.
  t.push_back({"Informes", true,
               {C("INFORME", 10),  C("CATEGORIA", 5),  C("TABLAMAST", 10), C("DESCRIPC", 60), C("CABECERA", 3),
                C("TITULO", 250),  C("DESDE", 50),     C("HASTA", 50),     L("LJUMP"),        N("MARGEN", 3),
                N("LINEASR", 1),   N("FNT_TIT", 3),    N("FNT_LIN", 3),    N("FNT_SUB", 3),   N("FNT_TOT", 3),
                L("DESGLOSE"),     N("ORIENTACIO", 1), C("PRODUCTOS", 100), L("MAESTRO"),     C("INFMASTER", 10),
                C("SUBCAT", 5),    L("DIRECTO"),       C("ACCESO1", 200),  C("ACCESO2", 200)},
               {{"Informe", "Upper( Informe )"},
                {"Categoria", "Upper( Categoria )"},
                {"Descrip", "Upper( Descripc )"},
                {"InfMaster", "Upper( InfMaster )"},
                {"SubCat", "Upper( Categoria + SubCat + Descripc )"}}});

  // 11. Conditions of a report.
  t.push_back({"Condicio", true,
               {C("INFORME", 10), C("TIPO", 1), C("ORDEN", 1), N("ENLACE", 1), C("TABLA", 10), C("CAMPO", 30),
                N("OPERADOR", 2), C("VALOR", 80), C("FLDTIPO", 1), C("INFDOC", 1), C("TEXTOTIT", 30),
                C("TEXTOPIE", 30), C("COLUMNA", 10), C("IMPRIME", 30)},
               {{"Informe", "Upper( Informe ) + InfDoc + Tipo + Orden"}}});

  // 12. Columns of a report.
  t.push_back({"Columnas", true,
               {C("INFORME", 10),  N("IDCOL", 3),     N("TIPOCOL", 1),   C("TITULO", 100),  C("DATOS", 150),
                N("ANCHO", 3),     N("NUMDECIMAL", 1), C("ALINEACION", 1), L("TOTAL"),      L("PICTURE"),
                C("MASCARA", 60),  C("CAMPO", 15),    C("TIPO", 1),      N("LONGITUD", 3),  N("DECIMAL", 3),
                C("CODEXPR", 10),  N("PARAMETRO", 2), C("CAMPOREL", 15), N("LINEA", 1),     N("PINICIAL", 3),
                C("FUNDATOS", 50), C("DESCRIPC", 60), N("ANCHOMAX", 3),  L("IMPRIMIR"),     C("DIVISA", 1),
                C("FUNCTIT", 50),  C("VISIBLE", 1),   L("INIGRUPO")},
               {{"Informe", "Upper( Informe + StrZero( IdCol, 3 ) )"},
                {"Campo", "Upper( CampoRel )"},
                {"InfoCol", "Upper( Informe + Str( TipoCol, 1 ) )"},
                {"Listar", "Upper( Informe ) + Str( Linea, 3 ) + Str( PInicial, 3 )"}}});

  // 13. The lookup chain of a column.
  t.push_back({"Recol", true,
               {C("INFORME", 10), N("IDCOL", 3), N("ORDEN", 3), C("TABBUSCAR", 10), C("INDBUSCAR", 15),
                C("EXPBUSCAR", 100), C("INFDOC", 1), N("IDCUERPO", 3)},
               {{"InCoOrd",
                 "Upper( Informe + InfDoc + Str( IDCuerpo, 3 ) + Str( IdCol, 3 ) + Str( Orden, 3 ) )"}}});

  // 14. Fonts of a column.
  t.push_back({"CnfColum", true,
               {C("INFORME", 10), N("IDCOL", 3), N("FNT_TIT", 3), N("FNT_LIN", 3), N("FNT_SUB", 3), N("FNT_TOT", 3)},
               {{"Informe", "Upper( Informe ) + Str( IDCol, 3 )"}}});

  // 15. Initial functions of a report.
  t.push_back({"Inicial", true,
               {C("INFORME", 10), N("ORDEN", 1), C("FUNCION", 100), C("DESCRIPC", 60), C("INFDOC", 1)},
               {{"Informe", "Upper( Informe + InfDoc )"}}});

  // 16. Charts.
  t.push_back({"Graficos", true,
               {C("CODIGO", 10), C("CATEGORIA", 10), C("DESCRIPC", 60), C("FUNCION", 150)},
               {{"Codigo", "Upper( Codigo )"}, {"Descripc", "Upper( Descripc )"}, {"Categor", "Upper( Categoria )"}}});

  // 17. Chart categories.
  t.push_back({"GrafCat", true,
               {C("CODIGO", 10), C("DESCRIPC", 50)},
               {{"Codigo", "Upper( Codigo )"}, {"Descripc", "Upper( Descripc )"}}});

  // 18. The fonts reports and header models refer to by number.
  t.push_back({"Fonts", true,
               {N("NFONT", 3), C("CFACENAME", 25), L("LBOLD"), L("LITALIC"), N("NWIDTH", 6, 2), N("NHEIGHT", 6, 2),
                N("NCOLOR", 10)},
               {{"Fonts", "nFont"}, {"Nombre", "Upper( cFaceName ) + Str( nColor, 10 )"}}});

  // 19. Report categories.
  t.push_back({"Categor", true,
               {C("CATEGORIA", 5), C("DESCRIPC", 60), C("INFDOC", 1), C("MAESTRA", 10), C("CUERPO1", 10),
                C("CUERPO2", 10), C("CUERPO3", 10), C("COMENTARIO", 10), C("PRODUCTOS", 100)},
               {{"Categoria", "Upper( Categoria )"},
                {"Descrip", "Upper( Descripc )"},
                {"InfDoc", "InfDoc + Upper( Categoria )"}}});

  // 20. Page-header models.
  t.push_back({"CabeH", true,
               {C("COD", 3), C("DESCRIP", 100), N("POSICION", 5, 1), L("ACTIVO"), N("PFINAL", 5, 1)},
               {{"Codigo", "Cod"}, {"Descrip", "Upper( Descrip )"}}});

  // 21. The items of a header model.
  t.push_back({"CabeD", true,
               {C("COD", 3), N("DATO", 3), C("TEXTO", 100), N("LINEA", 5, 1), N("COLUMNA", 5, 1), N("LINEA2", 5, 1),
                N("COLUMNA2", 5, 1), N("LONGMAX", 5, 1), N("INTERLINEA", 5, 1), C("AJUSTE", 1), L("ACTIVO"),
                N("GROSOR", 3), N("FUENTE", 3)},
               {{"Codigo", "Cod + Str(Linea, 5, 1) + Str(Columna, 5, 1)"}}});

  // 22. Report subcategories.
  t.push_back({"SubCat", true,
               {C("SUBCAT", 5), C("DESCRIPC", 60), C("CATEGORIA", 5), C("PRODUCTOS", 100)},
               {{"SubCat", "Upper( SubCat )"}, {"Categoria", "Upper( Categoria + SubCat )"}}});

  // 23. The model of a direct listing's line table: created with the others, never opened or indexed.
  t.push_back({"MtrDirec", false,
               {C("TEXTO", 100), N("FILA", 3), N("COLUMNA", 3), N("TFUENTE", 1), L("SUBRAYADO"), C("ALINEACION", 1),
                L("STARTGRP"), N("GRUPO", 3)},
               {}});
  // Linking fields keep one width: INFORME and TABLA have 10 characters in each table that holds
  // them, so a value read from one table can open a key of another as it is. CAMPO differs: 15 in
  // Campos, CampoRes and Columnas, 10 in ExprCol and 30 in Condicio, so its text must be fitted to
  // the width of the table searched.
  return t;
}

// Takes the items by value and moves them into the new Value, so a caller that passes a temporary
// or a moved array pays for no copy of the elements. A caller's array is spent after std::move.
base::Value array(base::Array items) { return base::Value::makeArray(std::move(items)); }

}  // namespace

// The one source of the table definitions in this code: the three array functions below read it
// and keep no list of their own.
const std::vector<DictionaryTable>& dictionaryTables() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and later calls cost nothing. Being const, the list cannot be changed through it.
  static const std::vector<DictionaryTable> tables = buildTables();
  return tables;
}

// Each call builds a new array from the typed list, so a caller may change the result without
// touching the definitions.
base::Value AFICHEROS() {
  base::Array out;
  // One pair for each table, from {"Tablas", true} to {"MtrDirec", false}. The flag tells a reader
  // of the array whether to expect an entry in AINDEXFICHEROS.
  for (const DictionaryTable& t : dictionaryTables()) out.push_back(array({base::Value(t.name), base::Value(t.indexed)}));
  return array(std::move(out));
}

// Nests three levels: tables, then fields, then the four values of a field. MtrDirec is included,
// so element i describes the same table as element i of AFICHEROS.
base::Value ASTRUFICHEROS() {
  base::Array out;
  for (const DictionaryTable& t : dictionaryTables()) {
    base::Array fields;
    // The type is a single char and has to become a text of length 1 to be stored as "C", "N" or
    // "L" and not as a character code. The NWIDTH field of Fonts, for example, comes out as
    // {"NWIDTH", "N", 6, 2}.
    for (const dbf::FieldSpec& f : t.fields)
      fields.push_back(array({base::Value(f.name), base::Value(std::string(1, f.type)), base::Value(f.length),
                              base::Value(f.decimals)}));
    out.push_back(array(std::move(fields)));
  }
  return array(std::move(out));
}

// Gives names and keys only. The condition of the tags is not part of the result; code that builds
// indexes from it has to take that from kTagCondition.
base::Value AINDEXFICHEROS() {
  base::Array out;
  for (const DictionaryTable& t : dictionaryTables()) {
    // A table without an index is left out altogether and gets no empty entry. Positions still
    // agree with AFICHEROS because the one such table is last; placed earlier, it would shift the
    // tag lists of the tables after it.
    if (!t.indexed) continue;
    base::Array tags;
    for (const DictionaryTag& tag : t.tags) tags.push_back(array({base::Value(tag.name), base::Value(tag.key)}));
    // The tags keep their order from the list, so the first tag of Categor here is "Categoria",
    // the one SubCat counts on when it picks order 1.
    out.push_back(array(std::move(tags)));
  }
  return array(std::move(out));
}

// The order is that of SetTable, which differs from dictionaryTables: RelTab is fifth there and
// seventeenth here, and CampoRes moves from sixth to fifth. An index into one list must not be
// used in the other.
const std::vector<std::string>& setTableNames() {
  // The name for a SetTable value is at that value minus 1: SetTable::Informes is 9, so its name
  // is element 8. MtrDirec has no place here, as it is not one of the opened tables.
  static const std::vector<std::string> names = {"Tablas",   "Campos",   "Indices",  "Relacion", "CampoRes", "Expresio",
                                                 "ExprCol",  "Entorno",  "Informes", "Condicio", "Columnas", "Recol",
                                                 "CnfColum", "Inicial",  "Graficos", "GrafCat",  "RelTab",   "CabeH",
                                                 "CabeD",    "Categor",  "Fonts",    "SubCat"};
  return names;
}

}  // namespace dictionary
