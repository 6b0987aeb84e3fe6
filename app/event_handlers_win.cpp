#include "app/event_handlers_win.h"

#include "app/main_layout.h"
#include "app/main_window_win.h"
#include "app/texts.h"
#include "files/clipboard_win.h"
#include "files/file_dialog_win.h"
#include "files/save_format.h"
#include "files/whole_file_win.h"
#include "imaging/panel/pic_box_win.h"
#include "imaging/picture/placement.h"
#include "imaging/snapshot/bmp_file.h"
#include "imaging/snapshot/png_file.h"
#include "imaging/snapshot/window_snapshot_win.h"
#include "groundwork/wide_text_win.h"
#include "groundwork/win_handles.h"

namespace varnelt {
namespace {

constexpr std::int32_t kFrameWidth = 159;
constexpr std::int32_t kFrameHeight = 246;

// A file dialog of the window, or null.
FileDialog* DialogOf(const MainWindow& window, std::uint32_t layout_id) {
  return dynamic_cast<FileDialog*>(window.FindControl(layout_id));
}

// Bytes that become the photo slot's picture, whatever way they came in; bytes that are no
// picture (an empty buffer from a file that could not be read) leave the slot white.
void PutInPhotoSlot(MainWindow& window, Bytes bytes) {
  window.WriteSetting(layout_id::kPhotoSlot, picbox_setting::kPicture, std::move(bytes));
}

// The frame menu's items, as TrackPopupMenuEx returns them (0 is "none chosen"). The three
// fills are the photo slot's SlotFill values past kMenuFillFirst.
enum FrameMenuItem : UINT { kMenuCopy = 1, kMenuPaste = 2, kMenuFillFirst = 10 };

struct FillItem {
  SlotFill fill;
  const char* text;
};
constexpr FillItem kFillItems[] = {{SlotFill::kStretch, texts::kMenuFillStretch},
                                   {SlotFill::kCover, texts::kMenuFillCover},
                                   {SlotFill::kFit, texts::kMenuFillFit}};

UINT FillItemId(SlotFill fill) { return kMenuFillFirst + static_cast<UINT>(fill); }

// The photo slot's fill now; stretch when it cannot be read.
SlotFill PhotoSlotFill(const MainWindow& window) {
  const auto fill = window.ReadSetting(layout_id::kPhotoSlot, picbox_setting::kFill);
  if (fill && std::holds_alternative<std::int32_t>(*fill)) return ClampSlotFill(std::get<std::int32_t>(*fill));
  return SlotFill::kStretch;
}

std::wstring DialogFileName(const MainWindow& window, std::uint32_t layout_id) {
  const auto name = window.ReadSetting(layout_id, kFileDialogFileName);
  if (name && std::holds_alternative<std::wstring>(*name)) return std::get<std::wstring>(*name);
  return {};
}

}  // namespace

void EventHandlers::Dispatch(HandlerRef handler, MainWindow& window, const EventDetail& detail) {
  switch (handler) {
    case HandlerRef::kWindowCreated:
      OnWindowCreated(window);
      return;
    case HandlerRef::kLoadClicked:
      OnLoad(window);
      return;
    case HandlerRef::kSaveClicked:
      OnSave(window);
      return;
    case HandlerRef::kCopyFrame:
      OnCopy(window);
      return;
    case HandlerRef::kPastePicture:
      OnPaste(window);
      return;
    case HandlerRef::kFileDropped:
      OnFileDropped(window, detail.file);
      return;
    case HandlerRef::kContextMenu:
      OnContextMenu(window, detail.screen_point);
      return;
    case HandlerRef::kNone:
      return;
  }
}

void EventHandlers::OnWindowCreated(MainWindow& window) {
  if (const Control* frame = window.FindControl(layout_id::kFramePanel)) frame_panel_ = frame->hwnd();
}

// The user picks a file; its bytes become the photo slot's picture. A file that cannot be
// read, or is no picture, leaves the slot white.
void EventHandlers::OnLoad(MainWindow& window) {
  FileDialog* dialog = DialogOf(window, layout_id::kOpenDialog);
  if (dialog == nullptr || !dialog->Show()) return;
  PutInPhotoSlot(window, ReadWholeFile(DialogFileName(window, layout_id::kOpenDialog)));
}

// The user names a file; what the frame shows is written into it as a BMP file, or as a PNG
// of the same pixels when the name or the chosen type says PNG.
void EventHandlers::OnSave(MainWindow& window) {
  FileDialog* dialog = DialogOf(window, layout_id::kSaveDialog);
  if (dialog == nullptr || !dialog->Show()) return;
  // The frame as the panels draw it, rendered off the screen: a window over it, a dialog
  // that has just closed, or a part that lies off the screen or below a short client area
  // cannot get into the file.
  const Bytes snapshot = RenderedWindowSnapshot(frame_panel_, kFrameWidth, kFrameHeight);
  const std::wstring name = DialogFileName(window, layout_id::kSaveDialog);
  // A failed copy or conversion writes nothing: an existing file of that name keeps its
  // content.
  if (snapshot.empty()) return;
  if (SaveFormatFor(name, dialog->ChosenFilterIndex()) == SaveFormat::kPng) {
    const Bytes png = PngFromBmp24(snapshot);
    if (!png.empty()) WriteWholeFile(name, {&png});
    return;
  }
  WriteWholeFile(name, {&snapshot});
}

// The frame, exactly as Save writes it, goes to the clipboard as a DIB and as a PNG.
void EventHandlers::OnCopy(MainWindow& window) {
  const Bytes snapshot = RenderedWindowSnapshot(frame_panel_, kFrameWidth, kFrameHeight);
  if (snapshot.empty()) return;
  PutPictureOnClipboard(window.hwnd(), snapshot, PngFromBmp24(snapshot));
}

// A picture on the clipboard becomes the photo slot's picture, as if loaded: PNG bytes as
// they are, a DIB as the BMP file it makes, a copied file read whole. A clipboard without a
// picture changes nothing.
void EventHandlers::OnPaste(MainWindow& window) {
  ClipboardPicture picture = PictureOnClipboard(window.hwnd());
  Bytes bytes;
  switch (picture.form) {
    case ClipboardPicture::Form::kPng: bytes = std::move(picture.bytes); break;
    case ClipboardPicture::Form::kDib: bytes = BmpFileFromDib(picture.bytes); break;
    case ClipboardPicture::Form::kFile: bytes = ReadWholeFile(picture.file); break;
    case ClipboardPicture::Form::kNone: return;
  }
  PutInPhotoSlot(window, std::move(bytes));
}

// A file dropped on the window loads as the Load button's chosen file: one that cannot be
// read (a folder, say), or is no picture, leaves the slot white.
void EventHandlers::OnFileDropped(MainWindow& window, const std::wstring& file) {
  PutInPhotoSlot(window, ReadWholeFile(file));
}

// A right click on the frame, or the menu key: copy the frame, or paste a picture (greyed
// while the clipboard holds none), and below a separator the three ways the photo slot
// fills itself, the one in use checked. The choice holds for the run and is kept nowhere.
// From the keyboard the menu opens at the frame's corner.
void EventHandlers::OnContextMenu(MainWindow& window, const std::optional<POINT>& screen_point) {
  RECT frame{};
  if (frame_panel_ == nullptr || !GetWindowRect(frame_panel_, &frame)) return;
  POINT at{frame.left, frame.top};
  if (screen_point) {
    if (!PtInRect(&frame, *screen_point)) return;
    at = *screen_point;
  }
  UniqueMenu menu(CreatePopupMenu());
  if (menu.get() == nullptr) return;
  const UINT paste_state = ClipboardHoldsPicture() ? MF_ENABLED : MF_GRAYED;
  if (!AppendMenuW(menu.get(), MF_STRING, kMenuCopy, WideFromGbk(texts::kMenuCopyPicture).c_str()) ||
      !AppendMenuW(menu.get(), MF_STRING | paste_state, kMenuPaste, WideFromGbk(texts::kMenuPastePicture).c_str()) ||
      !AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr)) {
    return;
  }
  for (const FillItem& item : kFillItems) {
    const std::wstring text = WideFromGbk(item.text);
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
    info.fType = MFT_STRING | MFT_RADIOCHECK;
    info.wID = FillItemId(item.fill);
    info.dwTypeData = const_cast<wchar_t*>(text.c_str());
    if (!InsertMenuItemW(menu.get(), static_cast<UINT>(GetMenuItemCount(menu.get())), TRUE, &info)) return;
  }
  CheckMenuRadioItem(menu.get(), FillItemId(SlotFill::kStretch), FillItemId(SlotFill::kFit),
                     FillItemId(PhotoSlotFill(window)), MF_BYCOMMAND);
  const UINT chosen = static_cast<UINT>(TrackPopupMenuEx(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                                         at.x, at.y, window.hwnd(), nullptr));
  if (chosen == kMenuCopy) OnCopy(window);
  if (chosen == kMenuPaste) OnPaste(window);
  for (const FillItem& item : kFillItems) {
    if (chosen == FillItemId(item.fill)) {
      window.WriteSetting(layout_id::kPhotoSlot, picbox_setting::kFill, static_cast<std::int32_t>(item.fill));
    }
  }
}

}  // namespace varnelt
