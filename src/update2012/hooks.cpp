// The answers upgrade2012 gives to the application hooks, with its index catalogue (contract in
// hooks.h).

#include "base/registry.h"
#include "base/value.h"
#include "frame/hooks.h"
#include "update2012/hooks.h"

namespace update2012 {

namespace {

using base::Args;
using base::Value;


// Builds one field row in the order name, type, length, decimals; QZ_ACONFIG returns an array of
// these. For example, RUTAAEB becomes {"RUTAAEB", "C", 70, 0}, a character field of 70 positions
// without decimals.
Value fieldDefinition(const char* name, const char* type, int length, int decimals) {
  return Value::makeArray({Value(name), Value(type), Value(length), Value(decimals)});
}

}  // namespace

// One text per table: the table name and its index tags, in the order the tags are built. Tables whose
// tags are not known to this program carry the name alone, so CALLINDEX answers no index for them.
// CodBarC is listed twice; CALLINDEX takes the first.
const std::vector<std::string>& upgrade2012IndexCatalogue() {
  // Built once, on the first call, and constant afterwards. In each text the first comma ends the
  // table name and further commas separate the tags: "Ivas     , cTipoIva , cDetIva" is table Ivas
  // with the tags cTipoIva and cDetIva, while "Cta" has no comma and so no tags. The padding
  // spaces are part of the text, so whoever splits it has to trim the pieces. Keep the comma after
  // each closing quote: C++ joins two adjacent literals without an error, which would merge two
  // tables into one entry.
  static const std::vector<std::string> catalogue = {
    "Ivas     , cTipoIva , cDetIva",
    "Divisas  , cCodDiv  , cDetDiv",
    "FPago    , cCodPago , cDesPago",
    "Cta",
    "SubCta",
    "Provinc  , cCodProv , cNomProv",
    "Zonas    , cCodZona , cNomZona",
    "Familias , cCodFam  , cNomFam, cFamPp1, cFamPp2, cCanTac, cDesTac",
    "Rappels  , cCodRap",
    "Grp_Vent , cGrpConta, cGrpNom",
    "Cta_Rem  , cCtaRem  , cCtaNom",
    "Clientes , cCodCli  , cNomCli, cNifCli, cGrpCli, cSubCta, cCodEdi",
    "DirCli   , cDirCli  , cNomCom, cCodEdi",
    "SubClien , cCod     , cSubCta",
    "Agentes  , cCodAge  , cApeAge",
    "Almacen  , cCodAlm  , cNomAlm",
    "Proveedo , cCodPro  , cNomPro, cNifPro, cSubCta",
    "Articulo , cRef     , cDetalle, cFamRef, cFamDet, cFamTacR, cFamDesT, cFamRefT, cCodeBar, cEntAlm, cEntAlm2, cFamilia",
    "Stocks   , cStocks  , cRefAlm, cRefPAlm, cRefP2Al",
    "Seccion  , cCodSec  , cDesSec",
    "Operaci  , cCodOpe  , cDesOpe",
    "Personal , cCodEmp  , cSecEmp",
    "PedProT  , nPedPrT1 , cPedPrT2, lPedPrT3",
    "PedProL  , nPedPrL1 , cPedPrL2",
    "PedProC  , nPedPrC1",
    "AlbProT  , nAlbPrT1 , cAlbPrT2, cAlbPrT3, lAlbPrT4",
    "AlbProL  , nAlbPrL1 , nAlbPrL2",
    "AlbProC  , nAlbPrC1",
    "PedCliT  , nPedClT1 , cPedClT2, cPedClT3, lPedClT4",
    "PedCliL  , nPedClL1 , cPedClL2",
    "PedCliC",
    "PedCliB",
    "AlbCliT  , nAlbClT1 , cAlbClT2, cAlbClT3, lAlbClT4",
    "AlbCliL  , nAlbClL1 , nAlbClL2, nAlbClL3, nAlbClL4",
    "AlbCliC  , nAlbClC1",
    "AlbCliB",
    "FacCliT  , nFacClT1 , nFacClT2, nFacClT3, cFacClT4, cFacClT5, cFacClT6, cFacClT7, nFacClT8, cFacClT9, lFacClT10",
    "FacCliL  , nFacClL1 , nFacClL2, nFacClL3, nFacClL4, nFacClL5, nFacClL6",
    "FacCliC  , nFacClC1",
    "FacCliD  , nFacClD1",
    "FacRec",
    "FacCliB",
    "Recibos  , cRecibo1 , nRecibo2, dRecibo3, cRecibo4, cRecibo5, dRecibo6, cRecibo7",
    "Remesas  , nRemesa1 , nRemesa2, nRemesa3",
    "LiquidT  , nLiqAgT1 , nLiqAgT2",
    "LiquidL",
    "LiquidC",
    "CabProd  , nCabPr1  , nCabPr2, dCabPr3, dCabPr4, dCabPr5",
    "ComProd  , nComPr1",
    "LinProd  , nLinPr1  , cLinPr1",
    "DetProd  , nDetPr1  , cDetPr2",
    "ObraT    , nObraT1  , cObraT2",
    "ObraL    , nObraL1  , nObraL2",
    "Huecos   , cHuecos",
    "Componen , cArtMat",
    "Producto , cProd1",
    "WItemDoc , wItemDoc",
    "Fonts    , Fonts",
    "WCabDoc  , wCabDoc",
    "WLinDoc  , wLinDoc  , nClave",
    "WLinDocC , wLinDocC , nClave",
    "Atipicas , cAtipica , cAtipic2",
    "PlantCab , cPlantC1 , cPlantC2",
    "PlantLin , cPlantL1 , cPlantL2",
    "PlantCli , cPlantCl",
    "PlantAtp , cPlantAt",
    "PlantCom , cPlantCm",
    "PagDev   , cPagDev1 , cPagDev2, cPagDev3, cPagDev4, cPagDev5, cPagDev6",
    "Agenda   , Agenda   , AgeCla, AgePos",
    "PlannWin , cTitulo  , cAnio",
    "ArticulC , cRef",
    "ClienteC , cCodCli",
    "ArtCom   , cArticCm",
    "Graph    , cCod",
    "ProveedC , cCodPro",
    "AgentesC , cCodAge",
    "ICliente , cCodCli  , cNomCli, cNifCli",
    "IPedCliT , nPedClT1 , cPedClT2",
    "IPedCliL",
    "IPedCliC",
    "IClaves",
    "Bancos   , cBanco1  , cBanco2",
    "HistMovi",
    "GrupCli  , cGrupCod , cGrupDes",
    "Agrupar",
    "PrecDiv  , cRefDiv",
    "PreCliT  , nPreClT1 , cPreClT2, cPreClT3, cPreClT4, lPreClT5",
    "PreCliL  , nPreClL1",
    "PreCliC",
    "PreCliD",
    "PreCliB",
    "TicketT  , nTickT1  , nTickT2, lTickT3",
    "TicketL  , nTickL1  , nTickL2, nTickL3, nTickL4, nTickL5",
    "TicketD",
    "TicketC",
    "TicketB",
    "HTicketT , nHTickT1 , nHTickT2, nHtickT3, nHtickT4, nHtickT5, nHtickT6, lHtickT7",
    "HTicketL , nHTickL1 , nHTickL2, nHTickL3, nHTickL4, nHTickL5",
    "HTicketD , nHTickD1",
    "HTicketC , nHTickC1",
    "HTicketB",
    "ConfKeyD , ConfKD",
    "ConfKeyC , ConfKC",
    "ConfKeyP , ConfKP",
    "ConfKey  , ConfKE   , ConfKED",
    "Kits     , cRefKit  , cKitRef, cRefDet",
    "Depart   , cCodDep  , cDesDep",
    "Empleado",
    "Promoc   , cPromoc1 , cPromoc2, cPromoc3",
    "Prop     , cCodProp , cNomProp",
    "PropD    , cCodProp , cPOrden, cPDescri",
    "PrecProv , cRefPrec , cCodRef, cCodDet, cCdRfUnq, cCdDtUnq",
    "Transpor , cCodTran , cNomTran",
    "CodBarP  , cRefPro  , cCodBar",
    "CodBarC  , cCodigo",
    "CodBarC  , cCodigo",
    "MovimCaj , cMovimCaj1, cMovimCaj2, cMovimCaj3",
    "MovimT   , cMovimT1 , cMovimT2, cMovimT3, cMovimT4, cMovimT5",
    "HMovimCa , cHMovimCa1, cHMovimCa2",
    "CodCaja  , cCodCaja1, cDesCaja2",
    "Cierres",
    "ConfRemT , cCodRem",
    "ConfRemL , cCodRem",
    "Cajas    , cCodCaj1 , cCodCaj2, cModCaj3",
    "ModCajas , cModCaj1 , cModCaj2",
    "Bascula  , cBascula1",
    "Cajon    , cCajon1",
    "Tickets  , cTicket1",
    "Visor    , cVisor1",
    "Cierreca",
    "Sector",
    "Tienda",
    "EtiqProp , cEtiqPp1",
    "FacProT  , nFacPrT1 , nFacPrT2, nFacPrT3, nFacPrT4, nFacPrT5, lFacPrT6",
    "FacProL  , nFacPrL1 , nFacPrL2, nFacPrL3, nFacPrL4",
    "FacProC  , nFacPrC1",
    "FacProB",
    "FacRecP",
    "PagDevP  , cPagDevP1, cPagDevP2, cPagDevP3, cPagDevP4, cPagDevP5, cPagDevP6",
    "RecibosP , cRecibo1 , cRecibo7",
    "AgruparP",
    "Proyec",
    "Anexo    , Bch1     , Bch2, Bch3, Bch4, Bch5",
    "Terminal , Codigo",
    "Rutas    , CodRuta",
    "ExpCli   , ExpCli1",
    "ExpArt   , ExpArt1",
    "ExpPed   , ExpPed1  , ExpPed2",
    "ExpFam   , ExpFam1  , ExpFam2, ExpFam3",
    "Grp_Comp , cGrpConta, cGrpNom",
    "TipLlama , cTipLlam , cDescrip",
    "Llamadas , cLlamada1, cLlamada2, cLlamada3",
    "ConfTac  , cCodTac  , cDescrip",
    "Inven    , cInven1  , cInven2",
    "BancosCl , cCodCli  , cNombre",
    "Garancab , nNumgaran, nDocumento, fecha, cliente",
    "Garanlin , nNumgaran, NumDetal, Tipo, detalle",
    "SubNic",
    "SegGeogr",
    "FormElec , cCodigo  , cDescrip",
    "NacIso   , cNacIso1 , cNacIso2, cNacIso3",
  };
  // The reference stays valid until the program ends, since the list is a function static; callers
  // can read it without taking a copy.
  return catalogue;
}

// Fixed answers are given through answerHook, while answers that depend on arguments or must be
// built afresh are registered as functions. Those functions are declared with Effects::None, so
// one that starts writing tables needs its declaration changed as well. Hooks answered with
// Value() give nil, which is not the same answer as the false given for LLOOK07 and _INIDEBUG.
void registerUpgrade2012Hooks() {
  frame::answerHook("OWND", Value());
  // The extension includes its dot, so code that joins it to a file name must not add another.
  frame::answerHook("INDEXEXT", Value(".CDX"));
  frame::answerHook("__PRODUCT", Value("DREMTAL"));
  frame::answerHook("APPMAINEXENAME", Value("DREMTALW.EXE"));
  frame::answerHook("LLOOK07", Value(false));
  frame::answerHook("LSWLOGO", Value());
  frame::answerHook("WL_AWLIST", Value());
  base::registerFunction("TI_COMPARE", base::Effects::None, [](Args a) {
    // Stands in for arguments the caller left out, so a call with one argument or none never reads
    // past the end of the list. Arguments after the second are ignored.
    const Value nil;
    return Value(frame::TI_COMPARE(a.size() > 0 ? a[0] : nil, a.size() > 1 ? a[1] : nil));
  });
  frame::answerHook("_INIDEBUG", Value(false));
  // A new array on every call: callers may change what they are given.
  base::registerFunction("QZ_ACONFIG", base::Effects::None, [](Args) {
    // Three rows of four values each: two logical fields of length 1 and one character field of
    // length 70. The position inside a row carries the meaning, so a new field must go through
    // fieldDefinition with its values in the same order.
    return Value::makeArray({fieldDefinition("lPriority", "L", 1, 0), fieldDefinition("RUTAAEB", "C", 70, 0),
                             fieldDefinition("lModTickC", "L", 1, 0)});
  });
  // Hands out the catalogue as an array of whole texts, one for each entry, not split into table
  // and tags. The array is built anew on each call, so a caller that adds or removes items does
  // not alter the static list.
  base::registerFunction("AINDEXCHAIN", base::Effects::None, [](Args) {
    base::Array items;
    // Catalogue order is kept and nothing is filtered, so the repeated CodBarC entry appears twice
    // here too.
    for (const std::string& text : upgrade2012IndexCatalogue()) items.emplace_back(text);
    // The local array is not used again, so it can be moved into the result instead of being
    // copied.
    return Value::makeArray(std::move(items));
  });
}

}  // namespace update2012
