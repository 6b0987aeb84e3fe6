#include "files/clipboard_win.h"

#include <cstring>
#include <utility>

#include "files/dropped_files_win.h"

namespace varnelt {

namespace {

constexpr std::size_t kBmpFileHeaderBytes = 14;

// The format browsers and chat programs put PNG files on the clipboard in; 0 when the
// system cannot register it.
UINT PngFormat() { return RegisterClipboardFormatW(L"PNG"); }

// The clipboard, open for the scope. Another program may hold it for a moment: a few
// tries, a little apart.
class OpenClipboardScope {
 public:
  explicit OpenClipboardScope(HWND owner) {
    for (int attempt = 0; attempt < 10 && !open_; ++attempt) {
      open_ = OpenClipboard(owner) != FALSE;
      if (!open_) Sleep(20);
    }
  }
  ~OpenClipboardScope() {
    if (open_) CloseClipboard();
  }
  OpenClipboardScope(const OpenClipboardScope&) = delete;
  OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
  bool open() const { return open_; }

 private:
  bool open_ = false;
};

// A movable global memory block, freed unless handed to the clipboard.
class GlobalBlock {
 public:
  GlobalBlock(const std::uint8_t* data, std::size_t size) : handle_(GlobalAlloc(GMEM_MOVEABLE, size)) {
    if (handle_ == nullptr) return;
    void* target = GlobalLock(handle_);
    if (target == nullptr) {
      GlobalFree(std::exchange(handle_, nullptr));
      return;
    }
    std::memcpy(target, data, size);
    GlobalUnlock(handle_);
  }
  ~GlobalBlock() {
    if (handle_ != nullptr) GlobalFree(handle_);
  }
  GlobalBlock(const GlobalBlock&) = delete;
  GlobalBlock& operator=(const GlobalBlock&) = delete;
  bool valid() const { return handle_ != nullptr; }
  // Gives the block to the clipboard, which owns it from then on.
  bool HandTo(UINT format) {
    if (handle_ == nullptr || SetClipboardData(format, handle_) == nullptr) return false;
    handle_ = nullptr;
    return true;
  }

 private:
  HGLOBAL handle_;
};

}  // namespace

bool PutPictureOnClipboard(HWND owner, const std::vector<std::uint8_t>& bmp_file, const std::vector<std::uint8_t>& png) {
  if (bmp_file.size() <= kBmpFileHeaderBytes) return false;
  GlobalBlock dib(bmp_file.data() + kBmpFileHeaderBytes, bmp_file.size() - kBmpFileHeaderBytes);
  if (!dib.valid()) return false;
  const OpenClipboardScope clipboard(owner);
  if (!clipboard.open() || !EmptyClipboard()) return false;
  if (!dib.HandTo(CF_DIB)) return false;
  if (!png.empty()) {
    // The DIB alone is still a picture every program pastes: a PNG that cannot be added is
    // no failure.
    GlobalBlock png_block(png.data(), png.size());
    const UINT png_format = PngFormat();
    if (png_block.valid() && png_format != 0) png_block.HandTo(png_format);
  }
  return true;
}

ClipboardPicture PictureOnClipboard(HWND owner) {
  ClipboardPicture picture;
  const OpenClipboardScope clipboard(owner);
  if (!clipboard.open()) return picture;
  const auto bytes_of = [](UINT format, std::vector<std::uint8_t>& out) {
    HANDLE handle = GetClipboardData(format);
    if (handle == nullptr) return false;
    const auto* data = static_cast<const std::uint8_t*>(GlobalLock(handle));
    if (data == nullptr) return false;
    out.assign(data, data + GlobalSize(handle));
    GlobalUnlock(handle);
    return !out.empty();
  };
  const UINT png_format = PngFormat();
  if (png_format != 0 && IsClipboardFormatAvailable(png_format) && bytes_of(png_format, picture.bytes)) {
    picture.form = ClipboardPicture::Form::kPng;
  } else if ((IsClipboardFormatAvailable(CF_DIB) && bytes_of(CF_DIB, picture.bytes)) ||
             (IsClipboardFormatAvailable(CF_DIBV5) && bytes_of(CF_DIBV5, picture.bytes))) {
    picture.form = ClipboardPicture::Form::kDib;
  } else if (HANDLE drop = IsClipboardFormatAvailable(CF_HDROP) ? GetClipboardData(CF_HDROP) : nullptr) {
    picture.file = FirstDroppedFile(static_cast<HDROP>(drop));
    if (!picture.file.empty()) picture.form = ClipboardPicture::Form::kFile;
  }
  return picture;
}

bool ClipboardHoldsPicture() {
  const UINT png_format = PngFormat();
  return (png_format != 0 && IsClipboardFormatAvailable(png_format)) || IsClipboardFormatAvailable(CF_DIB) ||
         IsClipboardFormatAvailable(CF_DIBV5) || IsClipboardFormatAvailable(CF_HDROP);
}

}  // namespace varnelt
