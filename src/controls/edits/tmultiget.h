// TMultiGet: a multi-line edit of a text variable (memo fields), lines ending in CR LF.
#pragma once

#include <memory>
#include <string_view>

#include "controls/kit/tcontrol.h"
#include "gui/menu.h"

namespace controls {

class TMultiGet : public TControl {
 public:
  std::string className() const override { return "TMULTIGET"; }

  SetGet bSetGet;
  bool lReadOnly = false;

  static std::shared_ptr<TMultiGet> New(int nRow, int nCol, SetGet bSetGet, TWindow& oWnd, int nWidth, int nHeight,
                                        bool lPixels = false, bool lReadOnly = false);
  static std::shared_ptr<TMultiGet> ReDefine(int nId, SetGet bSetGet, TWindow& oDlg, bool lReadOnly = false,
                                             Condition bValid = {}, Condition bWhen = {});

  base::Value VarGet() const { return bSetGet.get(); }
  void VarPut(const base::Value& v) { bSetGet.set(v); }
  void Refresh(bool lErase = true) override;
  void Initiate() override;
  std::string cText() const;

  // The clipboard with the system's messages: on a read-only field Cut and Del show "Este campo es
  // de sólo lectura" ("No se puede cortar", "No se puede borrar") and change nothing.
  void Copy();
  void Cut();
  void Del();
  // The context menu of a right click, 60 pixels above the click point (bRClicked replaces it):
  // Deshacer, Cortar, Copiar, Pegar, Eliminar, Seleccionar todo, each enabled as the field allows.
  std::unique_ptr<gui::Menu> ContextMenu();
  virtual void RButtonDown(int nRow, int nCol);
  // Prints the field's lines in the program's font as the job "Notes" (notes_print.h), under the
  // wait cursor; with no printer ready: "Impresora no preparada". False when nothing was printed.
  bool Print();

 protected:
  void wire();

 private:
  std::unique_ptr<gui::Menu> menu_;  // the context menu while it is shown
};

}  // namespace controls
