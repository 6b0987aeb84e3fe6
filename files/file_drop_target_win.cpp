/*
 * Makes a window an OLE drop target that accepts a dragged file list and hands the first path to a
 * callback. DragEnter records whether the data offers a file list, and DragOver and Drop reuse
 * that flag through Answer, which grants copy only while the window is enabled. Drop reads the
 * list, takes its first file, releases the medium and calls the callback only for a non-empty
 * path. Register owns the target only until OLE holds it, and the registration object revokes it
 * when destroyed.
 */
#include "files/file_drop_target_win.h"

#include <ole2.h>

#include <utility>

#include "files/dropped_files_win.h"
#include "groundwork/com_object_win.h"

namespace varnelt {
namespace {

// A file drop list in global memory, for the content aspect and every index (-1); it is used both
// to probe in DragEnter and to fetch in Drop.
FORMATETC FileListFormat() { return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

// The window's IDropTarget. OLE holds it from registration to revocation.
class FileDropTarget final : public ComObject<IDropTarget> {
 public:
  FileDropTarget(HWND window, FileDropped on_drop) : window_(window), on_drop_(std::move(on_drop)) {}

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    FORMATETC format = FileListFormat();
    // Kept as a flag because DragOver is given no data object and must answer from what DragEnter
    // saw.
    offers_files_ = data != nullptr && data->QueryGetData(&format) == S_OK;
    return Answer(effect);
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override { return Answer(effect); }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    offers_files_ = false;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    // Answer rewrites the effect first, so take needs both a file list and a copy answer from an
    // enabled window.
    const HRESULT answer = Answer(effect);
    const bool take = offers_files_ && *effect != DROPEFFECT_NONE;
    // Cleared whatever happens, since the drop ends the drag; the next DragEnter sets it again.
    offers_files_ = false;
    if (!take || data == nullptr) return answer;
    FORMATETC format = FileListFormat();
    STGMEDIUM medium{};
    if (data->GetData(&format, &medium) != S_OK) {
      *effect = DROPEFFECT_NONE;
      return S_OK;
    }
    std::wstring file;
    // Only a global-memory medium is read; any other leaves the name empty and the drop refused.
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal != nullptr) {
      file = FirstDroppedFile(static_cast<HDROP>(medium.hGlobal));
    }
    // Released before the callback, so the drag data is not held while the program handles the
    // file.
    ReleaseStgMedium(&medium);
    if (file.empty()) {
      *effect = DROPEFFECT_NONE;
      return S_OK;
    }
    // Runs inside the OLE drop call, with the effect already set to copy.
    on_drop_(file);
    return S_OK;
  }

 private:
  // Copy when files are offered, the source allows copying and the window takes input.
  HRESULT Answer(DWORD* effect) const {
    if (effect == nullptr) return E_INVALIDARG;
    // Example: a source offering copy or move (DROPEFFECT_COPY | DROPEFFECT_MOVE) gets copy; one
    // offering only move gets none.
    const bool copy = offers_files_ && (*effect & DROPEFFECT_COPY) != 0 && IsWindowEnabled(window_);
    *effect = copy ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }

  HWND window_;
  FileDropped on_drop_;
  bool offers_files_ = false;
};

}  // namespace

std::unique_ptr<FileDropRegistration> FileDropRegistration::Register(HWND window, FileDropped on_drop) {
  auto* target = new FileDropTarget(window, std::move(on_drop));
  const HRESULT registered = RegisterDragDrop(window, target);
  // The object starts with one reference; on success OLE adds its own, so this leaves OLE the only
  // owner, and on failure it drops to zero and deletes the target.
  target->Release();  // OLE keeps its own reference while registered
  if (FAILED(registered)) return nullptr;
  return std::unique_ptr<FileDropRegistration>(new FileDropRegistration(window));
}

// Revoking makes OLE release its reference, which deletes the target.
FileDropRegistration::~FileDropRegistration() { RevokeDragDrop(window_); }

}  // namespace varnelt
