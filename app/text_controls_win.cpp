/*
 * Builds the label, group box and button controls from their layout records. Make reads the
 * record's settings block, constructs the kind and asks it to create its window as a child of the
 * parent with the given control id; an unreadable block or a failed window yields nothing. The
 * label is a window of its own registered class that paints its background and text on each
 * WM_PAINT. The group box and button are system BUTTON windows whose styles come from the settings
 * and whose font is their own or the stock GUI font. The group box also gets a subclass that fills
 * its background with its brush.
 */
#include "app/text_controls_win.h"

#include "groundwork/fatal_error_win.h"

#include <commctrl.h>

#include <cstring>

#include "app/text_control_settings.h"
#include "groundwork/wide_text_win.h"
#include "groundwork/win_handles.h"
#include "app/window_settings.h"
#include "imaging/decode/decode_picture.h"
#include "imaging/panel/picture_bitmap_win.h"

namespace varnelt {

namespace {

constexpr wchar_t kLabelClass[] = L"VarneltLabel";

// A child window's id travels in the HMENU argument of CreateWindowExW, cast through INT_PTR.
HMENU ControlIdMenu(int control_id) {
  return reinterpret_cast<HMENU>(static_cast<INT_PTR>(control_id));
}

HINSTANCE ThisModule() { return GetModuleHandleW(nullptr); }

// A kind's own font: its 60-byte LOGFONTA, made with the default character set, default
// output and clipping precision, proof quality and default pitch; none when it has none.
UniqueFont FontFromSetting(const Bytes& setting) {
  // A shorter block, an empty one included, means no own font, and callers then use
  // DEFAULT_GUI_FONT.
  if (setting.size() < sizeof(LOGFONTA)) return {};
  LOGFONTA font{};
  // Only the first sizeof(LOGFONTA) bytes are used. The fields set below overwrite whatever the
  // stored font held.
  std::memcpy(&font, setting.data(), sizeof font);
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = PROOF_QUALITY;
  font.lfPitchAndFamily = DEFAULT_PITCH;
  return UniqueFont(CreateFontIndirectA(&font));
}

// Sets a system control's font: its own, kept by `owner`, or the stock DEFAULT_GUI_FONT.
void SetControlFont(HWND control, const Bytes& setting, UniqueFont& owner) {
  // WM_SETFONT does not take ownership of the font, so owner must keep it alive for as long as the
  // control uses it.
  owner = FontFromSetting(setting);
  const HGDIOBJ font = owner ? static_cast<HGDIOBJ>(owner.get()) : GetStockObject(DEFAULT_GUI_FONT);
  // FALSE asks for no redraw, since the control has only just been created.
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

// A label: a window of the program's own class that fills its background and draws its
// text with DrawText on every paint.
class Label final : public Control {
 public:
  Label(const UnitRecord& unit, LabelSettings settings) : Control(unit), settings_(std::move(settings)) {}
  ~Label() override { DestroyOwnWindow(); }

  bool Create(HWND parent, int control_id) {
    // The class must be registered before CreateWindowExW can name it. A failed registration fails
    // the label.
    if (!RegisterOwnWindowClass(kLabelClass, &Label::WndProc)) return false;
    const BorderStyles border = LabelBorderStyles(settings_);
    // The border table supplies both the extended and the plain style. `this` goes in as creation
    // data and reaches the window procedure in the lparam of its creation messages.
    hwnd_ = CreateWindowExW(border.ex_style, kLabelClass, WideFromGbk(settings_.text).c_str(),
                            ChildStyle(unit_, border.style), unit_.left,
                            unit_.top, unit_.width, unit_.height, parent, ControlIdMenu(control_id), ThisModule(),
                            this);
    return hwnd_ != nullptr;
  }

 protected:
  std::optional<SettingValue> ReadOwnSetting(int number) const override {
    if (number == 8) return settings_.text;
    return std::nullopt;
  }

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // While WindowObject gives null, every message, paint included, goes to DefWindowProcW.
    auto* self = WindowObject<Label>(hwnd, message, lparam);
    if (self != nullptr && message == WM_PAINT) {
      // An exception thrown while painting does not cross the window procedure. The message then
      // returns 0.
      return NoExceptionEscapes<LRESULT>(0, [&] {
        self->OnPaint(hwnd);
        return LRESULT{0};
      });
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }

  void OnPaint(HWND hwnd) {
    PaintScope paint(hwnd);
    // The update area is filled before the empty-text check, so a label with no text still paints
    // its background.
    UniqueBrush background(CreateSolidBrush(ResolveColour(settings_.background_colour)));
    FillRect(paint.dc(), &paint.area(), background.get());
    if (settings_.text.empty()) return;

    // The own font is created and freed on each paint instead of being kept in the object.
    const UniqueFont own_font = FontFromSetting(settings_.font);
    SelectScope font(paint.dc(), own_font ? static_cast<HGDIOBJ>(own_font.get()) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(paint.dc(), TRANSPARENT);
    // Only the low three bytes become the COLORREF. The top byte is dropped.
    SetTextColor(paint.dc(), static_cast<COLORREF>(settings_.text_colour & 0x00FFFFFF));
    RECT client{};
    GetClientRect(hwnd, &client);
    const std::wstring text = WideFromGbk(settings_.text);
    // The GBK text is widened on every paint. LabelDrawTextFlags decides wrapping and alignment
    // within the client rectangle.
    DrawTextW(paint.dc(), text.c_str(), static_cast<int>(text.size()), &client, LabelDrawTextFlags(settings_));
  }

  LabelSettings settings_;
};

// The group box: a system BUTTON with BS_GROUPBOX. It answers the colour request with
// black on the button face and fills its background with that brush.
class GroupBox final : public Control {
 public:
  GroupBox(const UnitRecord& unit, GroupBoxSettings settings) : Control(unit), settings_(std::move(settings)) {}
  ~GroupBox() override {
    // The subclass is removed while the window still exists, so no later message can reach this
    // object after it is gone.
    if (hwnd_ != nullptr && IsWindow(hwnd_)) RemoveWindowSubclass(hwnd_, &GroupBox::SubclassProc, 0);
    DestroyOwnWindow();
  }

  bool Create(HWND parent, int control_id) {
    hwnd_ = CreateWindowExW(0, L"BUTTON", WideFromGbk(settings_.caption).c_str(),
                            ChildStyle(unit_, GroupBoxStyle(settings_)), unit_.left, unit_.top, unit_.width,
                            unit_.height, parent, ControlIdMenu(control_id), ThisModule(), nullptr);
    if (hwnd_ == nullptr) return false;
    // The brush is kept for the control's lifetime because OnCtlColor hands it to the system,
    // which does not free it.
    brush_.reset(CreateSolidBrush(ResolveColour(settings_.background_colour)));
    SetControlFont(hwnd_, settings_.font, font_);
    // The object pointer rides in the subclass data. If subclassing fails, creation fails even
    // though the window already exists.
    return SetWindowSubclass(hwnd_, &GroupBox::SubclassProc, 0, reinterpret_cast<DWORD_PTR>(this)) != FALSE;
  }

  HBRUSH OnCtlColor(HDC dc) override {
    // Text and background colours match the brush returned, so the caption sits on the same fill
    // as the box.
    SetTextColor(dc, static_cast<COLORREF>(settings_.text_colour & 0x00FFFFFF));
    SetBkColor(dc, ResolveColour(settings_.background_colour));
    return brush_.get();
  }

 protected:
  std::optional<SettingValue> ReadOwnSetting(int number) const override {
    if (number == 8) return settings_.caption;
    return std::nullopt;
  }

 private:
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                       DWORD_PTR data) {
    auto* self = reinterpret_cast<GroupBox*>(data);
    if (message == WM_ERASEBKGND) {
      RECT client{};
      GetClientRect(hwnd, &client);
      // Returning nonzero tells the system the background is erased, so no default fill follows.
      FillRect(reinterpret_cast<HDC>(wparam), &client, self->brush_.get());
      return 1;
    }
    // The subclass is also removed on the window's last message, which covers a window destroyed
    // before the object.
    if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, &GroupBox::SubclassProc, 0);
    return DefSubclassProc(hwnd, message, wparam, lparam);
  }

  GroupBoxSettings settings_;
  UniqueBrush brush_;
  UniqueFont font_;
};

// A plain push button of the system's BUTTON class; its click raises event 0.
class Button final : public Control {
 public:
  Button(const UnitRecord& unit, ButtonSettings settings) : Control(unit), settings_(std::move(settings)) {}

  bool Create(HWND parent, int control_id) {
    hwnd_ = CreateWindowExW(0, L"BUTTON", WideFromGbk(settings_.caption).c_str(),
                            ChildStyle(unit_, ButtonStyle(settings_)), unit_.left, unit_.top, unit_.width,
                            unit_.height, parent, ControlIdMenu(control_id), ThisModule(), nullptr);
    if (hwnd_ == nullptr) return false;
    SetControlFont(hwnd_, settings_.font, font_);
    // A picture shows instead of the caption; one that does not decode leaves the button
    // blank, as the system draws a bitmap button without a bitmap.
    if (!settings_.picture.empty()) {
      if (auto decoded = DecodePicture(settings_.picture.data(), settings_.picture.size())) {
        WindowDc screen(nullptr);
        // The bitmap is made for the screen DC and kept in picture_, because BM_SETIMAGE does not
        // take ownership of it.
        picture_ = CreatePictureBitmap(screen.get(), *decoded);
        SendMessageW(hwnd_, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture_.get()));
      }
    }
    return true;
  }

  // Only the button overrides this here, in step with the WS_TABSTOP that ButtonStyle always sets.
  bool TakesTabStops() const override { return true; }

 protected:
  std::optional<SettingValue> ReadOwnSetting(int number) const override {
    // The button answers setting number 10 with its caption. The label and group box answer number
    // 8 instead.
    if (number == 10) return settings_.caption;
    return std::nullopt;
  }

 private:
  ButtonSettings settings_;
  UniqueFont font_;
  UniqueBitmap picture_;
};

template <typename Kind, typename Settings>
std::unique_ptr<Control> Make(const UnitRecord& unit, HWND parent, int control_id) {
  // An unreadable block rejects the unit before any window exists. An empty block gives the
  // default settings.
  auto settings = Settings::Read(unit.settings);
  if (!settings) return nullptr;
  auto control = std::make_unique<Kind>(unit, std::move(*settings));
  // On a failed Create, the half-made control is freed when this return drops it.
  if (!control->Create(parent, control_id)) return nullptr;
  return control;
}

}  // namespace

std::unique_ptr<Control> CreateLabel(const UnitRecord& unit, HWND parent, int control_id) {
  return Make<Label, LabelSettings>(unit, parent, control_id);
}

std::unique_ptr<Control> CreateGroupBox(const UnitRecord& unit, HWND parent, int control_id) {
  return Make<GroupBox, GroupBoxSettings>(unit, parent, control_id);
}

std::unique_ptr<Control> CreateButton(const UnitRecord& unit, HWND parent, int control_id) {
  return Make<Button, ButtonSettings>(unit, parent, control_id);
}

}  // namespace varnelt
