/*
 * Turns one layout record into its control by dispatching on the record's kind to that kind's
 * maker, passing the parent window and control id through unchanged.
 */
#include "app/control_factory_win.h"

#include "app/text_controls_win.h"
#include "files/file_dialog_win.h"
#include "imaging/panel/pic_box_win.h"

namespace varnelt {

std::unique_ptr<Control> CreateControl(const UnitRecord& unit, HWND parent, int control_id) {
  switch (unit.kind) {
    case KindCode::kLabel: return CreateLabel(unit, parent, control_id);
    case KindCode::kGroupBox: return CreateGroupBox(unit, parent, control_id);
    case KindCode::kButton: return CreateButton(unit, parent, control_id);
    case KindCode::kPicBox: return CreatePicBox(unit, parent, control_id);
    case KindCode::kCommonDlg: return CreateFileDialog(unit, parent, control_id);
    // A window record makes no control here and falls through to null.
    case KindCode::kWindow:
      break;
  }
  return nullptr;
}

}  // namespace varnelt
