#pragma once
// Making a control of the main window from its layout record, by its kind.

#include <windows.h>

#include <memory>

#include "groundwork/control_win.h"

namespace varnelt {

// Makes a control of the record's kind as a hidden child of `parent` with the control id;
// nothing when its settings block cannot be read or its window cannot be made.
std::unique_ptr<Control> CreateControl(const UnitRecord& unit, HWND parent, int control_id);

}  // namespace varnelt
