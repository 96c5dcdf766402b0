// The current company's settings: the one record of its Claves table copied into accessors named
// after the settings (series, VAT mode, numbering, accounts, decimals, currency), loaded by LCLAVES on
// each change of company and never written back.
//
// Every accessor is a row of one table (settingDefinitions): its name, the Claves field it is loaded
// from (empty when LCLAVES does not load it) and its form. Accessors hold a Value that is nil (unset)
// until loaded or stored.
//   OldValue: called with a value it answers the value held BEFORE the call and stores the new one (an
//             empty value is stored too; only a missing or nil argument leaves the slot alone).
//   NewValue: stores first and answers the new value (CPATHINTERNET answers it trimmed).
// The accessors with a rule of their own (CRUTACONTA, CPATHCONTA, CDRIVERDREMTAL, CINDEXDREMTAL, CDNICIF,
// NDESGLOSE, NTIPOIRPF, LMPAGO, LORGANIZA, LUPGRADE2011) are functions below and keep their slots here too.
//
// LCLAVES also builds the company's e-invoicing settings (CPersonalizacion, personalizacion.h).
// A failed LCLAVES empties the whole cache (no value of the company loaded before survives, CCODEMP,
// CCODEMP2 and the e-invoicing settings included) and answers false; Claves is opened through a silent view, so another table
// already open under the alias "Claves" does not stop the load.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/value.h"

namespace frame {

enum class SettingForm { OldValue, NewValue };

struct SettingDef {
  std::string_view name;   // the accessor's name
  std::string_view field;  // the Claves field LCLAVES loads it from; empty: not loaded by LCLAVES
  SettingForm form = SettingForm::OldValue;
  bool loaded = false;     // LCLAVES sets it (from field, or computed); a failed load empties it
};

// Every table-driven accessor, in the order LCLAVES loads them.
std::span<const SettingDef> settingDefinitions();
const SettingDef* findSetting(std::string_view name);

// Generic access by accessor name (any case): the slot's value (nil when unset or not an accessor).
base::Value setting(std::string_view name);
// Stores value by the accessor's form and answers what that form answers; a nil value only reads.
base::Value setting(std::string_view name, const base::Value& value);

// Typed readers of a slot: the fallback when unset or of another type.
std::string settingText(std::string_view name, std::string_view fallback = {});
double settingNumber(std::string_view name, double fallback = 0);
bool settingLogical(std::string_view name, bool fallback = false);

// LCLAVES(): loads CPATHDBF() + "Claves"; false (and the cache emptied) when it cannot be opened.
[[nodiscard]] bool LCLAVES();
// COPIAFT(): LCLAVES() then CARGADIVEMP(); answers LCLAVES's result.
bool COPIAFT();

// The accounting data path: the old value trimmed, empty when unset.
std::string CRUTACONTA();
std::string CRUTACONTA(std::string_view path);
// CRUTACONTA() with a final "\" (when missing) and "EMP\" when LNEWCONTA(); else CRUTACONTA().
std::string CPATHCONTA();
// The accounting driver: "ADS" unless the old value is "DBFNTX".
std::string CDRIVERDREMTAL();
std::string CDRIVERDREMTAL(std::string_view driver);
// The accounting index extension: the old value trimmed, empty when unset.
std::string CINDEXDREMTAL();
std::string CINDEXDREMTAL(std::string_view index);
// The tax id: stores the first 9 characters of the trimmed id, trimmed again, zero-padded on the left to 9.
std::string CDNICIF();
std::string CDNICIF(std::string_view taxId);
// Digits of the accounting sub-account; a non-numeric slot reads 0.
double NDESGLOSE();
double NDESGLOSE(double digits);
// Withholding rates: a type contained in "AC" (the empty type too) addresses the first rate, any
// other the second. Old value answered.
double NTIPOIRPF(std::string_view type);
double NTIPOIRPF(std::string_view type, double rate);
// Payment-kind flags "19", "28" and "37"; another kind reads unset and stores nothing.
std::optional<bool> LMPAGO(std::string_view kind);
std::optional<bool> LMPAGO(std::string_view kind, bool value);
// Running the file organisation / inside the 2011 update; unset reads .F.
bool LORGANIZA();
bool LORGANIZA(bool on);
bool LUPGRADE2011();
bool LUPGRADE2011(bool on);
// The picture of a sub-account code: empty when NDESGLOSE() is 0, else "999" + (NDESGLOSE() - 3) "!".
std::string CPICSUBC();
// The accounting product's name.
std::string QZNOMCONTA();

// The whole Claves record as LCLAVES read it ({} before a load or after a failed one), field by field.
base::Value ASTCLAVES();

// The record copies the products store (ACAMPOSLEE of the record): the current company's Empresa
// record (49 values) and its point-of-sale settings (43 values). Old value answered; a nil argument
// only reads. LCLAVES neither loads nor empties them.
base::Value ASTEMPRESA();
base::Value ASTEMPRESA(const base::Value& record);
base::Value ASTTICKETS();
base::Value ASTTICKETS(const base::Value& record);

// The current user's level (0 until set) and elements of the record copies of the company (Empresa,
// element 39) and of the point-of-sale settings (elements 37 and 38); nil when not held.
double NNIVEL();
base::Value LPUNTOVERDE();
base::Value ASTTICKE37();
base::Value ASTTICKE38();

// Named readers of the settings the C++ code uses.
inline std::string CSERIE() { return settingText("CSERIE"); }
inline std::string CALMACEN() { return settingText("CALMACEN"); }
inline std::string CCODDIVEMP() { return settingText("CCODDIVEMP"); }
inline bool LDUALEMP() { return settingLogical("LDUALEMP"); }
inline double NTIPOIVA() { return settingNumber("NTIPOIVA"); }
inline double NDECCANT() { return settingNumber("NDECCANT"); }
inline double NDECPORC() { return settingNumber("NDECPORC"); }
inline bool LOPENCONTA() { return settingLogical("LOPENCONTA"); }

// Registers every accessor and routine of the company settings, the masks and the currencies by name.
void registerCompanySettings();
// Empties the cache, the masks' counts and the currency lists (tests).
void resetCompanySettings();

}  // namespace frame
