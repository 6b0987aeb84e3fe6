#pragma once
// Pictures on the system clipboard: the frame put there in the forms other programs paste
// (a DIB and the registered "PNG" format of browsers and chat programs), and a picture
// taken from there in those forms or as a copied file.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace varnelt {

// Replaces the clipboard's content with a 24-bit BMP file's DIB (the file without its
// 14-byte file header) and, when `png` is not empty, the same picture as a PNG file. False
// when the clipboard cannot be opened or the memory cannot be had; the clipboard is then
// left empty or as it was.
bool PutPictureOnClipboard(HWND owner, const std::vector<std::uint8_t>& bmp_file, const std::vector<std::uint8_t>& png);

// A picture on the clipboard, in the first of the forms taken: "PNG" (the file's bytes), a
// DIB (CF_DIB, or CF_DIBV5 where only that is there: the packed DIB, without a file
// header), or a copied file (CF_HDROP: the first file's full path).
struct ClipboardPicture {
  enum class Form { kNone, kPng, kDib, kFile } form = Form::kNone;
  std::vector<std::uint8_t> bytes;  // kPng, kDib
  std::wstring file;                // kFile
};
ClipboardPicture PictureOnClipboard(HWND owner);

// Whether the clipboard holds a picture in one of those forms (a bitmap alone counts: the
// system makes a DIB of it).
bool ClipboardHoldsPicture();

}  // namespace varnelt
