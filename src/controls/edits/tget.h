// TGet: a one-line edit of a variable through a picture (get_editor.h), with valid, when and
// change clauses.
//
// The variable is read when the field takes the focus and written after every accepted key (so
// bChange sees the new value) and when the field loses the focus; lValid() writes first, then
// refuses a date that does not exist, then asks bValid. A person's typed text (the modal seam)
// replaces the whole field: a text or a date is typed key by key through the picture, a number is
// read as a person writes it (numberFromTypedText). With the buffer full and SET CONFIRM off the
// focus moves on to the next control, as the kit did.
//
// Every way text reaches the field goes through the edit buffer, so what a person sees is what is
// stored: keys, the clipboard keys (Ctrl+V and Shift+Insert paste through Paste, Ctrl+X and
// Shift+Delete cut, Ctrl+Z undoes), the Spanish context menu, text dropped on the field and the
// text an input method commits. Other Ctrl keys of the line edit never change the field.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "controls/edits/get_editor.h"
#include "controls/kit/tcontrol.h"
#include "gui/edit_field.h"
#include "gui/kit_types.h"
#include "gui/menu.h"

namespace controls {

class TGet : public TControl {
 public:
  std::string className() const override { return "TGET"; }

  SetGet bSetGet;
  std::string cPicture;
  bool lReadOnly = false;
  bool lPassword = false;
  bool lNoBorder = false;
  std::string nTipoTeclado;  // kind of value edited: "N", "C", "D" or ""
  // bKeyChar (the window's clause) sees a key typed in the field before the picture does; in a get
  // it answers whether the character is typed: false consumes it (a code field's "+" opens its
  // picker instead of being typed).

  // @ nRow, nCol GET VAR OF oWnd [SIZE] [PICTURE] [VALID] [PIXEL]
  static std::shared_ptr<TGet> New(int nRow, int nCol, SetGet bSetGet, TWindow& oWnd, int nWidth = 0, int nHeight = 0,
                                   std::string_view cPicture = {}, Condition bValid = {}, bool lPixels = false);
  // REDEFINE GET VAR ID nId OF oDlg [PICTURE] [VALID] [WHEN]
  static std::shared_ptr<TGet> ReDefine(int nId, SetGet bSetGet, TWindow& oDlg, std::string_view cPicture = {},
                                        Condition bValid = {}, Condition bWhen = {});

  base::Value VarGet() const { return bSetGet.get(); }
  void VarPut(const base::Value& v) { bSetGet.set(v); }
  // Writes what the field holds into the variable (when it reads as a value).
  void Assign();
  // Reads the variable again and shows it.
  void Refresh(bool lErase = true) override;
  // Stores a value in the variable and shows it.
  void SetValue(const base::Value& value);
  // What the field shows.
  std::string cText() const;
  bool lValid() override;
  void Initiate() override;

  // The clipboard, with the system's Spanish messages: Copy says "El portapapeles no está
  // disponible" when there is no clipboard; Cut refuses on a read-only field ("Este campo es de
  // sólo lectura", "No puede cortar"); Paste inserts the text (the clipboard's when none is given,
  // trailing blanks removed) at the caret: a number field reads it with either decimal separator,
  // a date field reads the result as a date. Then bChange runs.
  // With a selection Cut takes out only the selected part, and a paste replaces it. In a fresh
  // number field (where the first key typed clears it) or with the whole field selected, a pasted
  // number becomes the value.
  void Copy();
  void Cut();
  void Paste(std::optional<std::string> cText = std::nullopt);
  // Del takes the selection out ("Este campo es de sólo lectura", "No se puede borrar" on a
  // read-only field); UnDo gives back the value the field held before its first change since it
  // took the focus.
  void Del();
  void UnDo();
  bool canUndo() const { return undo_.has_value(); }
  // The context menu of a right click at the click point (bRClicked replaces it): Deshacer,
  // Cortar, Copiar, Pegar, Eliminar, Seleccionar todo, each enabled as the field allows.
  std::unique_ptr<gui::Menu> ContextMenu();
  virtual void RButtonDown(int nRow, int nCol);

  // SelFile: a file chosen in the open dialog becomes the value. The mask defaults to the field's
  // value, or "*.*" when it is empty; the title to "Por favor, seleccione un fichero".
  // False when nothing was chosen (the value stays).
  bool SelFile(std::string_view cMask = {}, std::string_view cTitle = {});
  // A click puts the caret where clickCaret() says.
  void LButtonUp(int nClicked);

  // The spinner's steps (Inc, Dec, and the Up and Down keys of a field with lSpinner): a date moves
  // the part under the caret, a number by one unit of the decimal under the caret or by the step.
  // A value that would pass bMax going up or bMin going down beeps and stays.
  bool lSpinner = false;
  std::function<base::Value()> bMin, bMax;
  void Inc() { Spin(1); }
  void Dec() { Spin(-1); }
  void ScrollDate(int nStep);
  void ScrollNumber(int nStep);

  GetEditor& editor() { return editor_; }

 protected:
  // New's work once the object exists (for the classes built on this one).
  static void build(const std::shared_ptr<TGet>& g, int nRow, int nCol, SetGet bSetGet, TWindow& oWnd, int nWidth,
                    int nHeight, std::string_view cPicture, Condition bValid, bool lPixels);

 private:
  void wire();
  void show();
  gui::EditKeyAnswer keyDown(const gui::EditKey& key);
  void typeAll(std::string_view text);
  void typeChars(std::string_view text);
  // The selected part of the field as buffer positions [first, second); empty when none.
  std::pair<int, int> selection() const;
  bool deleteSelection();
  void rememberForUndo();
  // A change of the line made around the buffer is read back as typed, never silently undone.
  void lineEdited();
  void afterEdit(TypeResult last);
  void focusIn();
  void focusOut();
  void Spin(int nStep);
  // True when the value may move there (bMax going up, bMin going down); beeps when it may not.
  bool withinBounds(const base::Value& value, int nStep) const;

  GetEditor editor_;
  std::optional<base::Value> undo_;  // the value before the first change since the focus came
  std::unique_ptr<gui::Menu> menu_;  // the context menu while it is shown
};

}  // namespace controls
