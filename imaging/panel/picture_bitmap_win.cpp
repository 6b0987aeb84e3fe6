/*
 * Turns a decoded picture's pixel block into a GDI bitmap, and renders any picture back into tight
 * bottom-up blue, green, red rows. CreatePictureBitmap picks a builder by the picture's kind.
 * Kinds with BGR rows are repadded into a 24-bit DIB, 256-colour PCX blocks are passed on as
 * packed DIBs, monochrome PCX goes straight to CreateBitmap, and a still GIF is pasted onto a
 * white canvas. PictureAsRows draws either the icon handle or that bitmap into a 24-bit DIB
 * section over a filled background. It flushes GDI, then copies the rows out without padding into
 * a kBmp picture.
 */
#include "imaging/panel/picture_bitmap_win.h"

#include <cstring>
#include <vector>

#include "imaging/gif/gif_bitmap_win.h"
#include "imaging/snapshot/bmp_file.h"

namespace varnelt {
namespace {

// JPEG and BMP pixel blocks are tight bottom-up BGR rows; a DIB needs each row padded to
// four bytes. Rows that are already a multiple of four are used as they are.
// A block scaled down by its decoder holds its own, smaller size.
UniqueBitmap FromBgrRows(HDC dc, const DecodedPicture& picture) {
  const PixelSize block = picture.block_size();
  const auto stride = BmpRowStride(block.width, 24);
  // Nothing when the row stride cannot be had or there are no rows.
  if (!stride || block.height <= 0) return {};
  const std::size_t tight = static_cast<std::size_t>(block.width) * 3;
  const auto rows = static_cast<std::size_t>(block.height);
  // The block must hold every tight row; bytes past them are ignored.
  if (picture.pixels.size() < tight * rows) return {};
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = block.width;
  header.biHeight = block.height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  const void* bits = picture.pixels.data();
  std::vector<std::uint8_t> padded;
  // Example: width 6 gives tight 18 and stride 20, so each row is copied into a zeroed padded
  // buffer; width 4 gives 12 for both and the block is used in place.
  if (*stride != tight) {
    const auto size = CheckedProduct({*stride, rows});
    // The size limit is checked on the padded size, the larger of the two.
    if (!size || *size > kMaxPixelBlockBytes) return {};
    padded.assign(*size, 0);
    for (std::size_t y = 0; y < rows; ++y) {
      std::memcpy(padded.data() + y * *stride, picture.pixels.data() + y * tight, tight);
    }
    bits = padded.data();
  }
  // With 24 bits there is no colour table, so the bare header serves as the BITMAPINFO too.
  return UniqueBitmap(CreateDIBitmap(dc, &header, CBM_INIT, bits, reinterpret_cast<const BITMAPINFO*>(&header),
                                     DIB_RGB_COLORS));
}

// A packed DIB: header, the colour table its header announces, then the rows.
UniqueBitmap FromPackedDib(HDC dc, const DecodedPicture& picture) {
  if (picture.pixels.size() < sizeof(BITMAPINFOHEADER)) return {};
  BITMAPINFOHEADER header{};
  std::memcpy(&header, picture.pixels.data(), sizeof header);
  // Only depths of 8 bits or less carry a table, 2^bits entries of 4 bytes each. For 8 bits that
  // is 1024 bytes, putting the rows at 40 + 1024 = 1064.
  const std::size_t colours = header.biBitCount <= 8 ? (std::size_t{1} << header.biBitCount) : 0;
  const std::size_t bits_at = sizeof header + 4 * colours;
  if (picture.pixels.size() < bits_at) return {};
  // Header, table and rows are all read from the block itself.
  return UniqueBitmap(CreateDIBitmap(dc, reinterpret_cast<const BITMAPINFOHEADER*>(picture.pixels.data()), CBM_INIT,
                                     picture.pixels.data() + bits_at,
                                     reinterpret_cast<const BITMAPINFO*>(picture.pixels.data()), DIB_RGB_COLORS));
}

// A still GIF: its first image at the top-left corner of the logical screen; the rest of
// the screen is white.
UniqueBitmap FromGifStill(HDC dc, const DecodedPicture& picture) {
  UniqueBitmap image = CreateGifDeviceBitmap(dc, picture.pixels.data(), picture.pixels.size());
  if (!image || picture.width <= 0 || picture.height <= 0) return {};
  UniqueBitmap screen(CreateCompatibleBitmap(dc, picture.width, picture.height));
  MemoryDc target(dc), source(dc);
  if (!screen || !target || !source) return {};
  BITMAP info{};
  // The image's own size bounds the copy, so a screen larger than the image keeps white beyond it.
  GetObjectW(image.get(), sizeof info, &info);
  SelectScope select_target(target.get(), screen.get());
  SelectScope select_source(source.get(), image.get());
  // White goes down first and the image is copied over it at the top-left corner.
  PatBlt(target.get(), 0, 0, picture.width, picture.height, WHITENESS);
  BitBlt(target.get(), 0, 0, info.bmWidth, info.bmHeight, source.get(), 0, 0, SRCCOPY);
  return screen;
}

}  // namespace

UniqueBitmap CreatePictureBitmap(HDC dc, const DecodedPicture& picture) {
  if (HasBgrRows(picture.kind)) return FromBgrRows(dc, picture);
  switch (picture.kind) {
    case PictureKind::kGif:
      return FromGifStill(dc, picture);
    case PictureKind::kPcx256:
      return FromPackedDib(dc, picture);
    case PictureKind::kPcxMono:
      // One plane of one bit per pixel, taken straight from the block.
      return UniqueBitmap(CreateBitmap(picture.width, picture.height, 1, 1, picture.pixels.data()));
    default:  // icons and cursors are drawn from their icon handle
      break;
  }
  return {};
}

std::optional<DecodedPicture> PictureAsRows(HDC dc, const DecodedPicture& picture, HICON icon, COLORREF background) {
  const std::int32_t width = picture.width, height = picture.height;
  const auto stride = BmpRowStride(width, 24);
  if (!stride || height <= 0) return std::nullopt;
  const std::size_t tight = static_cast<std::size_t>(width) * 3;
  // `size` is for the tight rows handed out and `dib_size` for the padded section; the limit is
  // checked on the larger one.
  const auto size = CheckedProduct({tight, static_cast<std::size_t>(height)});
  const auto dib_size = CheckedProduct({*stride, static_cast<std::size_t>(height)});
  if (!size || !dib_size || *dib_size > kMaxPixelBlockBytes) return std::nullopt;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up, as the rows are kept
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  UniqueBitmap section(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  MemoryDc target(dc);
  if (!section || bits == nullptr || !target) return std::nullopt;
  {
    SelectScope select_target(target.get(), section.get());
    UniqueBrush brush(CreateSolidBrush(background));
    RECT all{0, 0, width, height};
    // The background is filled first, so whatever the icon or bitmap leaves undrawn shows it.
    FillRect(target.get(), &all, brush.get());
    if (icon != nullptr) {
      // The icon is stretched to the picture's size.
      DrawIconEx(target.get(), 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
    } else {
      UniqueBitmap bitmap = CreatePictureBitmap(dc, picture);
      MemoryDc source(dc);
      // An icon kind given without an icon handle ends here, since CreatePictureBitmap returns an
      // empty bitmap for it.
      if (!bitmap || !source) return std::nullopt;
      SelectScope select_source(source.get(), bitmap.get());
      BitBlt(target.get(), 0, 0, width, height, source.get(), 0, 0, SRCCOPY);
    }
    // Pending GDI drawing must be complete before the section's bits are read directly.
    GdiFlush();
  }
  PixelBlock rows = AllocatePixelBlock(*size);
  if (rows.empty()) return std::nullopt;
  const auto* from = static_cast<const std::uint8_t*>(bits);
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    // Each padded row is cut back to its tight width, keeping the bottom-up order.
    std::memcpy(rows.data() + y * tight, from + y * *stride, tight);
  }
  return FinishedPicture(PictureKind::kBmp, width, height, std::move(rows));
}

}  // namespace varnelt
