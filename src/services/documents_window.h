// The documents window of a record: its attached documents in a column browse (type, file, description)
// with the buttons that attach a file from disk, scan one, open the current one and delete it.
//
// The window works on the current documents alias (gestdoc, or the scratch table while the record's
// transaction is open), showing only the record's entries. The set must be open.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "controls/browse/tqzbrowse.h"
#include "controls/kit/twindow.h"

namespace services {

class DocumentsWindow {
 public:
  // Opens the window for the record cId; nullptr when the documents set is not open.
  static std::shared_ptr<DocumentsWindow> New(std::string_view cId, std::string_view cTitle = "Documentos",
                                              controls::TWindow* oParent = nullptr);

  std::string cId;
  std::string cKey = "GESTDOC";  // the key its file dialogs remember their folder under
  std::shared_ptr<controls::TWindow> oWnd;
  std::shared_ptr<controls::TQZBrowse> oBrw;

  // The buttons' actions.
  bool AddFromDisk();
  bool Scan();
  bool OpenCurrent();
  bool DeleteCurrent();
  void Refresh();
  void End();

  static constexpr int kWidth = 560;
  static constexpr int kHeight = 300;
};

}  // namespace services
