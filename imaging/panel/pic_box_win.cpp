#include "imaging/panel/pic_box_win.h"

#include <new>
#include <optional>
#include <utility>

#include "groundwork/fatal_error_win.h"
#include "groundwork/win_handles.h"
#include "imaging/decode/decode_picture.h"
#include "imaging/decode/picture_kind.h"
#include "imaging/formats/icon_win.h"
#include "imaging/gif/gif_player_win.h"
#include "imaging/panel/picbox_settings.h"
#include "imaging/panel/picture_bitmap_win.h"
#include "imaging/picture/area_average.h"
#include "imaging/picture/bgr_rows_win.h"
#include "imaging/picture/placement.h"
#include "imaging/picture/slot_view.h"
#include "imaging/picture/stretch_mode_win.h"

namespace varnelt {
namespace {

constexpr wchar_t kPicBoxClass[] = L"VarneltPicBox";

// Asked of a panel's parent panel by a child panel under the pointer: nonzero when the
// parent moves its picture with the mouse, so that the child lets the mouse through.
constexpr UINT kTakesTheMouseMessage = WM_APP + 0x50;

HINSTANCE ThisModule() { return GetModuleHandleW(nullptr); }

// What the panel shows: the decoded picture and, for icons and cursors, its icon. In the
// cover and fit fills a picture of another kind than blue, green, red rows is also kept as
// such rows, made at its first filled paint.
struct ShownPicture {
  DecodedPicture decoded;
  ScopedIcon icon;
  std::optional<DecodedPicture> rows;
};

// The picture as a filled panel last showed it: what part of it, and its pixels.
struct FilledRows {
  SlotDraw draw;
  PixelBlock rows;
};

bool SameDraw(const SlotDraw& a, const SlotDraw& b) {
  return a.dest == b.dest && a.source.x == b.source.x && a.source.y == b.source.y &&
         a.source.width == b.source.width && a.source.height == b.source.height;
}

// The picture as it was last drawn, so that a repaint is one BitBlt instead of a new
// conversion (and, for large pictures, a new stretch): its size and place, and the
// stretch mode and client size it was made for. Dropped whenever any of them changes.
struct DrawnPicture {
  UniqueBitmap bitmap;
  PlacedRect place;
  int stretch_mode = 0;
};

class PicBox final : public Control {
 public:
  PicBox(const UnitRecord& unit, PicBoxSettings settings) : Control(unit), settings_(std::move(settings)) {}
  // The player stops before the window goes: DestroyOwnWindow cuts the window off from
  // this object first, so no WM_DESTROY reaches it then.
  ~PicBox() override {
    FreePicture();
    DestroyOwnWindow();
  }

  bool Create(HWND parent, int control_id) {
    if (!RegisterOwnWindowClass(kPicBoxClass, &PicBox::WndProc)) return false;
    hwnd_ = CreateWindowExW(0, kPicBoxClass, L"", ChildStyle(unit_, 0), unit_.left, unit_.top, unit_.width,
                            unit_.height, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(control_id)), ThisModule(), this);
    if (hwnd_ == nullptr) return false;
    animate_in_force_ = settings_.animate;
    MakeBrush();
    TakeUpPicture();
    ApplyDisplayMode(settings_.display_mode);
    ApplyBorderStyle();
    return true;
  }

 protected:
  std::optional<SettingValue> ReadOwnSetting(int number) const override {
    switch (number) {
      case picbox_setting::kBorderStyle: return settings_.border_style;
      case picbox_setting::kBackgroundColour: return static_cast<std::int32_t>(settings_.background_colour);
      case picbox_setting::kPicture: return settings_.picture;
      case picbox_setting::kDisplayMode: return settings_.display_mode;
      case picbox_setting::kAnimate: return static_cast<std::int32_t>(settings_.animate ? 1 : 0);
      case picbox_setting::kDataSource: return settings_.data_source;
      case picbox_setting::kDataColumn: return settings_.data_column;
      case picbox_setting::kFill: return static_cast<std::int32_t>(fill_);
      default: return std::nullopt;
    }
  }

  void WriteOwnSetting(int number, SettingValue value) override {
    const auto* integer = std::get_if<std::int32_t>(&value);
    const auto* text = std::get_if<std::string>(&value);
    switch (number) {
      case picbox_setting::kBorderStyle:
        if (integer != nullptr) {
          settings_.border_style = ClampBorderStyle(*integer);
          ApplyBorderStyle();
        }
        return;
      case picbox_setting::kBackgroundColour:
        if (integer != nullptr) {
          settings_.background_colour = static_cast<std::uint32_t>(*integer);
          MakeBrush();
          // An icon's rows were made over the old colour.
          if (shown_) shown_->rows.reset();
          filled_.reset();
          InvalidateRect(hwnd_, nullptr, FALSE);
        }
        return;
      case picbox_setting::kPicture:
        if (auto* bytes = std::get_if<Bytes>(&value)) SetPictureBytes(std::move(*bytes));
        return;
      case picbox_setting::kDisplayMode:
        if (integer != nullptr) ApplyDisplayMode(*integer);
        return;
      case picbox_setting::kAnimate:
        if (integer != nullptr) SetAnimate(*integer != 0);
        return;
      case picbox_setting::kDataSource:
        if (text != nullptr) settings_.data_source = *text;
        return;
      case picbox_setting::kDataColumn:
        if (text != nullptr) settings_.data_column = *text;
        return;
      case picbox_setting::kFill:
        if (integer != nullptr) ApplyFill(*integer);
        return;
      default:
        return;
    }
  }

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return NoExceptionEscapes<LRESULT>(0, [&] { return HandleMessage(hwnd, message, wparam, lparam); });
  }

  static LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = WindowObject<PicBox>(hwnd, message, lparam);
    if (self != nullptr) {
      switch (message) {
        case WM_PAINT: {
          PaintScope paint(hwnd);
          self->PaintContent(paint.dc());
          return 0;
        }
        case WM_PRINTCLIENT:
          // The same drawing into a context of the caller's: how Save renders the frame.
          self->PaintContent(reinterpret_cast<HDC>(wparam));
          return 0;
        case WM_SIZE:
          self->drawn_.reset();
          self->RedecodeScaledPicture();
          self->ResetView();
          break;
        case WM_NCHITTEST:
          if (self->LetsTheMouseThrough()) return HTTRANSPARENT;
          break;
        case kTakesTheMouseMessage:
          return self->TakesTheMouse() ? 1 : 0;
        case WM_SETCURSOR:
          if (LOWORD(lparam) == HTCLIENT && self->TakesTheMouse()) {
            SetCursor(LoadCursorW(nullptr, IDC_SIZEALL));
            return TRUE;
          }
          break;
        case WM_LBUTTONDOWN:
          self->OnButtonDown(lparam);
          return 0;
        case WM_MOUSEMOVE:
          self->OnMouseMove(lparam);
          return 0;
        case WM_LBUTTONUP:
          self->EndDrag();
          return 0;
        case WM_CAPTURECHANGED:
          self->dragging_ = false;
          break;
        case WM_LBUTTONDBLCLK:
          self->OnDoubleClick();
          return 0;
        case WM_MOUSEWHEEL:
          if (self->OnWheel(wparam, lparam)) return 0;
          break;
        case WM_DESTROY:
          self->FreePicture();
          break;
        case WM_NCDESTROY:
          SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
          self->hwnd_ = nullptr;
          break;
        default:
          break;
      }
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }

  void MakeBrush() { brush_.reset(CreateSolidBrush(ResolveColour(settings_.background_colour))); }

  void ApplyBorderStyle() {
    const BorderStyles add = BorderStylesFor(settings_.border_style);
    const LONG_PTR edge_ex = WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME | WS_EX_STATICEDGE;
    LONG_PTR ex = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
    LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    ex = (ex & ~edge_ex) | static_cast<LONG_PTR>(add.ex_style);
    style = (style & ~static_cast<LONG_PTR>(WS_BORDER)) | static_cast<LONG_PTR>(add.style);
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, ex);
    SetWindowLongPtrW(hwnd_, GWL_STYLE, style);
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  void ApplyDisplayMode(std::int32_t mode) {
    settings_.display_mode = ClampDisplayMode(mode);
    if (settings_.display_mode == current_mode_) return;
    current_mode_ = settings_.display_mode;
    drawn_.reset();
    RedecodeScaledPicture();
    if (player_) player_->set_display_mode(current_mode_);
    ResetView();
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
  }

  // A new fill shows the picture afresh: decoded again when the fill needs other pixels
  // of it, at 1x and centred.
  void ApplyFill(std::int32_t value) {
    const SlotFill fill = ClampSlotFill(value);
    if (fill == fill_) return;
    fill_ = fill;
    drawn_.reset();
    if (shown_) shown_->rows.reset();
    RedecodeScaledPicture();
    ResetView();
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
  }

  // Whether the picture fills the panel in a way of its own (display mode 1 only).
  bool Filling() const { return current_mode_ == 1 && fill_ != SlotFill::kStretch; }

  // The view of the shown picture at 1x, centred; the player draws through the same.
  void ResetView() {
    RECT client{};
    GetClientRect(hwnd_, &client);
    PixelSize size;
    if (player_) {
      size = {player_->canvas_width(), player_->canvas_height()};
    } else if (shown_) {
      size = {shown_->decoded.width, shown_->decoded.height};
    }
    view_.Reset(Filling() ? fill_ : SlotFill::kStretch, client.right, client.bottom, size.width, size.height);
    wheel_rest_ = 0;
    filled_.reset();
    if (player_) player_->set_fill_draw(Filling() ? std::optional<SlotDraw>(view_.Draw()) : std::nullopt);
  }

  // After a move or zoom: the new view, drawn at once.
  void ShowViewNow() {
    if (player_) player_->set_fill_draw(view_.Draw());
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
  }

  bool TakesTheMouse() const { return view_.movable() && (player_ || shown_); }

  // A panel over one that moves its picture (the badge over the photo slot) lets the mouse
  // through to it, so that the whole slot can be dragged.
  bool LetsTheMouseThrough() const {
    const HWND parent = GetParent(hwnd_);
    wchar_t name[32] = {};
    if (parent == nullptr || GetClassNameW(parent, name, 32) == 0 || lstrcmpW(name, kPicBoxClass) != 0) return false;
    return !TakesTheMouse() && SendMessageW(parent, kTakesTheMouseMessage, 0, 0) != 0;
  }

  static POINT PointOf(LPARAM lparam) {
    return {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
  }

  void OnButtonDown(LPARAM lparam) {
    if (!TakesTheMouse()) return;
    SetCapture(hwnd_);
    dragging_ = true;
    drag_from_ = PointOf(lparam);
  }

  void OnMouseMove(LPARAM lparam) {
    if (!dragging_) return;
    const POINT at = PointOf(lparam);
    const auto dx = static_cast<std::int32_t>(at.x - drag_from_.x), dy = static_cast<std::int32_t>(at.y - drag_from_.y);
    drag_from_ = at;
    if (view_.Drag(dx, dy)) ShowViewNow();
  }

  void EndDrag() {
    if (!dragging_) return;
    dragging_ = false;
    ReleaseCapture();
  }

  void OnDoubleClick() {
    if (TakesTheMouse() && view_.Recentre()) ShowViewNow();
  }

  // Whole wheel steps zoom about the pointer; what is left of a finer wheel's turns waits
  // for the next ones.
  bool OnWheel(WPARAM wparam, LPARAM lparam) {
    if (!TakesTheMouse()) return false;
    wheel_rest_ += static_cast<short>(HIWORD(wparam));
    const int steps = wheel_rest_ / WHEEL_DELTA;
    wheel_rest_ -= steps * WHEEL_DELTA;
    POINT at = PointOf(lparam);  // on the screen
    ScreenToClient(hwnd_, &at);
    // The point under the pointer is the middle of its pixel.
    if (steps != 0 && view_.Wheel(steps, at.x + 0.5, at.y + 0.5)) ShowViewNow();
    return true;
  }

  void SetAnimate(bool animate) {
    settings_.animate = animate;
    // The setting in force follows only while a GIF is shown; the GIF is then taken up
    // again under the new setting.
    if (shown_ && shown_->decoded.kind == PictureKind::kGif) {
      animate_in_force_ = animate;
      FreePicture();
      TakeUpPicture();
    }
  }

  void SetPictureBytes(Bytes bytes) {
    settings_.picture = std::move(bytes);
    FreePicture();
    TakeUpPicture();
  }

  // A picture decoded with fewer pixels for the old mode or size may need more now, and one
  // decoded whole may now be shown smaller: it is decoded again for the new ones, so that
  // what the panel shows for a mode and size does not depend on the ones before.
  void RedecodeScaledPicture() {
    if (!shown_ || player_) return;
    const DecodedPicture& decoded = shown_->decoded;
    const ShowTarget target = CurrentTarget();
    if (decoded.scaled ||
        (ScalesToTarget(decoded.kind, target) && ShrunkDrawSize(target, decoded.width, decoded.height))) {
      FreePicture();
      TakeUpPicture();
    }
  }
  // Where the picture is shown now; a JPEG, PNG, WebP, AVIF or HEIC drawn smaller than it is
  // decodes to fewer pixels that cover that.
  ShowTarget CurrentTarget() const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    return {current_mode_, client.right, client.bottom, fill_};
  }
  // Stops an animation first: its worker draws into the window until then.
  void FreePicture() {
    player_.reset();
    shown_.reset();
    drawn_.reset();
    filled_.reset();
  }

  // Decodes the held picture bytes and invalidates the panel; bytes that are no picture
  // leave it showing its background only.
  void TakeUpPicture() {
    if (!settings_.picture.empty()) {
      try {
        TakeUp(settings_.picture.data(), settings_.picture.size());
      } catch (const std::bad_alloc&) {
        // No memory to decode: no picture.
        player_.reset();
        shown_.reset();
      }
    }
    ResetView();
    InvalidateRect(hwnd_, nullptr, FALSE);
  }

  void TakeUp(const std::uint8_t* data, std::size_t size) {
    // While the animate setting is in force a GIF goes to animated playback; the shown
    // picture is then only a marker of kind GIF with no size or pixels. A GIF of one image
    // goes there too and shows as a still on the player's canvas: the logical screen in
    // white with the image at its offsets and its transparent pixels left white, as every
    // frame of an animation is shown. (The still-picture path, used when the setting is
    // off, puts the image at the screen's top-left corner on white, its offsets and its
    // transparency not applied.)
    if (animate_in_force_ && SniffPictureKind(data, size) == PictureKind::kGif) {
      player_ = GifPlayer::TakeUp(hwnd_, data, size, current_mode_);
      if (player_) shown_ = ShownPicture{DecodedPicture{PictureKind::kGif, 0, 0, {}, {}, std::nullopt}, {}, {}};
    } else if (auto decoded = DecodePicture(data, size, CurrentTarget())) {
      ShownPicture shown{std::move(*decoded), {}, {}};
      const bool is_icon = shown.decoded.kind == PictureKind::kIcon || shown.decoded.kind == PictureKind::kCursor;
      if (is_icon) shown.icon = CreatePictureIcon(shown.decoded, data, size);
      if (!is_icon || shown.icon) shown_ = std::move(shown);
    }
  }

  // The background, then the picture; with no memory to draw the picture, the background
  // alone.
  void PaintContent(HDC dc) {
    RECT client{};
    GetClientRect(hwnd_, &client);
    // One pass: the background everywhere (child panels included; they repaint after
    // this one), then the picture.
    {
      SelectScope brush(dc, brush_.get());
      PatBlt(dc, 0, 0, client.right, client.bottom, PATCOPY);
    }
    try {
      PaintPicture(dc, client);
    } catch (const std::bad_alloc&) {
      drawn_.reset();
    }
  }

  void PaintPicture(HDC dc, const RECT& client) {
    if (player_) {
      player_->Paint(dc, client.right, client.bottom);
      return;
    }
    if (!shown_) return;
    if (Filling()) {
      PaintFilled(dc);
      return;
    }
    const DecodedPicture& picture = shown_->decoded;
    const PlacedRect place = PlacePicture(current_mode_, client.right, client.bottom, picture.width, picture.height);
    const int stretch_mode = ChooseStretchMode();
    if (shown_->icon) {
      SetStretchBltMode(dc, stretch_mode);
      DrawIconEx(dc, place.x, place.y, shown_->icon.get(), place.width, place.height, 0, nullptr, DI_NORMAL);
      return;
    }
    if (!drawn_ || !(drawn_->place == place) || drawn_->stretch_mode != stretch_mode) {
      drawn_.reset();
      drawn_ = Draw(dc, picture, place, stretch_mode);
    }
    if (!drawn_) return;
    MemoryDc memory(dc);
    SelectScope select(memory.get(), drawn_->bitmap.get());
    BitBlt(dc, place.x, place.y, place.width, place.height, memory.get(), 0, 0, SRCCOPY);
  }

  // Cover and fit: the part of the picture the view shows, each pixel averaged over the
  // picture area it covers, from the pixels kept for it. Kept until the view changes.
  void PaintFilled(HDC dc) {
    const SlotDraw draw = view_.Draw();
    if (!filled_ || !SameDraw(filled_->draw, draw)) {
      filled_.reset();
      const DecodedPicture* picture = &shown_->decoded;
      if (!HasBgrRows(picture->kind)) {
        if (!shown_->rows) shown_->rows = RowsOfShownPicture(dc);
        if (!shown_->rows) return;
        picture = &*shown_->rows;
      }
      PixelBlock rows = ShownRows(*picture, draw);
      if (rows.empty()) return;
      filled_ = FilledRows{draw, std::move(rows)};
    }
    DrawBgrRows(dc, filled_->draw.dest, filled_->rows);
  }

  // An icon, cursor, PCX or still GIF as rows, as the panel draws it, brought down to the
  // size the fill needs as the decoders bring theirs.
  std::optional<DecodedPicture> RowsOfShownPicture(HDC dc) const {
    auto rows = PictureAsRows(dc, shown_->decoded, shown_->icon.get(), ResolveColour(settings_.background_colour));
    if (!rows) return rows;
    if (const auto drawn = ShrunkDrawSize(CurrentTarget(), rows->width, rows->height)) {
      PixelBlock reduced = AreaAverage3(rows->pixels.data(), rows->width, rows->height, drawn->width, drawn->height);
      if (!reduced.empty()) {
        rows->pixels = std::move(reduced);
        rows->scaled = ScaledBlock::AveragedTo(*drawn);
      }
    }
    return rows;
  }

  // The picture converted to a device bitmap and brought to the size it is drawn at, with
  // the stretch mode a direct StretchBlt onto the window would use. A picture of blue,
  // green, red rows that is drawn smaller in both directions is averaged down to the drawn
  // size first, so that GDI converts and copies only the pixels that show.
  static std::optional<DrawnPicture> Draw(HDC dc, const DecodedPicture& picture, const PlacedRect& place,
                                          int stretch_mode) {
    if (place.width <= 0 || place.height <= 0) return std::nullopt;
    const PixelSize block = picture.block_size();
    if (HasBgrRows(picture.kind) && place.width < block.width && place.height < block.height) {
      // A block scaled by its decoder may hold the picture up to part of its last column and row.
      const std::optional<SourceCover> cover =
          picture.scaled ? std::optional<SourceCover>(picture.scaled->cover) : std::nullopt;
      DecodedPicture shrunk{
          picture.kind, place.width, place.height,
          AreaAverage3(picture.pixels.data(), block.width, block.height, place.width, place.height, cover), {},
          std::nullopt};
      if (!shrunk.pixels.empty()) {
        DrawnPicture drawn{CreatePictureBitmap(dc, shrunk), place, stretch_mode};
        if (drawn.bitmap) return drawn;
      }
    }
    UniqueBitmap bitmap = CreatePictureBitmap(dc, picture);
    if (!bitmap) return std::nullopt;
    DrawnPicture drawn;
    drawn.place = place;
    drawn.stretch_mode = stretch_mode;
    if (place.width == block.width && place.height == block.height && picture.kind != PictureKind::kPcxMono) {
      drawn.bitmap = std::move(bitmap);
      return drawn;
    }
    drawn.bitmap.reset(CreateCompatibleBitmap(dc, place.width, place.height));
    MemoryDc source(dc), target(dc);
    if (!drawn.bitmap || !source || !target) return std::nullopt;
    SelectScope select_source(source.get(), bitmap.get());
    SelectScope select_target(target.get(), drawn.bitmap.get());
    SetStretchBltMode(target.get(), stretch_mode);
    SetBrushOrgEx(target.get(), 0, 0, nullptr);
    StretchBlt(target.get(), 0, 0, place.width, place.height, source.get(), 0, 0, block.width, block.height,
               SRCCOPY);
    return drawn;
  }

  PicBoxSettings settings_;
  UniqueBrush brush_;
  std::optional<ShownPicture> shown_;
  std::optional<DrawnPicture> drawn_;
  // Present while a GIF is taken up for animated playback.
  std::unique_ptr<GifPlayer> player_;
  std::int32_t current_mode_ = 0;
  bool animate_in_force_ = true;
  // The fill in display mode 1, and where the user has moved and zoomed the picture.
  SlotFill fill_ = SlotFill::kStretch;
  SlotView view_;
  std::optional<FilledRows> filled_;
  bool dragging_ = false;
  POINT drag_from_{};
  int wheel_rest_ = 0;
};

}  // namespace

std::unique_ptr<Control> CreatePicBox(const UnitRecord& unit, HWND parent, int control_id) {
  auto settings = PicBoxSettings::Read(unit.settings);
  if (!settings) return nullptr;
  auto panel = std::make_unique<PicBox>(unit, std::move(*settings));
  if (!panel->Create(parent, control_id)) return nullptr;
  return panel;
}

}  // namespace varnelt
