// The company's e-invoicing settings and their slot (contract in personalizacion.h).
#include "frame/personalizacion.h"

#include "frame/claves_p.h"
#include "frame/company_settings.h"
#include "frame/hooks.h"

namespace frame {

namespace {

CPersonalizacionPtr g_settings;  // what OPERSONALIZACION answers

}  // namespace

CPersonalizacionPtr CPersonalizacion::New(std::string_view cAlias) {
  auto settings = std::make_shared<CPersonalizacion>();
  settings->SetValores(cAlias);
  return settings;
}

void CPersonalizacion::SetValores(std::string_view cAlias) {
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (!area) return;
  auto number = [area](std::string_view name, double& into) {
    base::Value v;
    if (area->fieldGet(name, v) && v.isNumber()) into = v.number();
  };
  auto text = [area](std::string_view name, std::string& into) {
    base::Value v;
    if (area->fieldGet(name, v) && v.isText()) into = v.text();
  };
  number("NPORTAL", nPortal);
  number("NTIPOIDPOR", nTipoIdentificacionPortal);
  text("CUSERPORT", cUserPort);
  text("CCONTRPORT", cContratoPort);
  number("NFORMATENV", nFormatoExportacionEnvioEmail);
  number("NFORMATFIR", nFormatoExportacionFirmaDigital);
  text("CFORMATFIR", cFormatoExportacionFirmaDigital);
  // The contact is a class of the full products; the update runs and the file organisation do not
  // carry it, and a terminal takes it from the installation it serves.
  if (LUPGRADE2011() || LORGANIZA() || callHook("LTERMINAL").logicalOr(false)) return;
  base::Value alias[1] = {base::Value(cAlias)};
  const base::Value contact = callHook("CCONTACTOUBL", alias);
  if (contact.isObject()) oContactoUBL = contact;
}

CPersonalizacionPtr OPERSONALIZACION() {
  if (!g_settings)
    (void)withCompanyClaves([](dbf::WorkArea&, const std::string& alias) { g_settings = CPersonalizacion::New(alias); });
  return g_settings;
}

void setPersonalizacion(CPersonalizacionPtr settings) { g_settings = std::move(settings); }

}  // namespace frame
