// Tests that each kind's window styles come from its settings: this layout's records give
// exactly the styles the main window and its controls have always had, and other settings
// give other styles.
#include <gtest/gtest.h>

#include "app/main_layout.h"
#include "app/text_control_settings.h"
#include "app/window_settings.h"

namespace varnelt {
namespace {

// Walks every record of the main layout, reads each known kind's settings block and checks the
// styles it yields. The counts at the end make sure each kind was actually met, so a layout that
// lost a unit fails here instead of passing with fewer checks.
TEST(ControlStyles, ThisLayoutsRecordsGiveTheStylesOfTheWindowAndItsControls) {
  int labels = 0, group_boxes = 0, buttons = 0, windows = 0;
  for (const UnitRecord& unit : MainLayoutUnits()) {
    // Every failure inside the loop is tagged with the unit's layout id in hex.
    SCOPED_TRACE(testing::Message() << std::hex << unit.layout_id);
    switch (unit.kind) {
      case KindCode::kWindow: {
        const auto settings = WindowSettings::Read(unit.settings);
        ASSERT_TRUE(settings);
        EXPECT_EQ(MainWindowStyles(*settings), (WindowStyles{0x02C80000u, 0u}));
        EXPECT_TRUE(settings->movable);
        ++windows;
        break;
      }
      case KindCode::kLabel: {
        const auto settings = LabelSettings::Read(unit.settings);
        ASSERT_TRUE(settings);
        EXPECT_EQ(LabelBorderStyles(*settings), (BorderStyles{0u, 0u}));
        ++labels;
        break;
      }
      case KindCode::kGroupBox: {
        const auto settings = GroupBoxSettings::Read(unit.settings);
        ASSERT_TRUE(settings);
        EXPECT_EQ(GroupBoxStyle(*settings), 0x107u);  // BS_LEFT | BS_GROUPBOX
        ++group_boxes;
        break;
      }
      case KindCode::kButton: {
        const auto settings = ButtonSettings::Read(unit.settings);
        ASSERT_TRUE(settings);
        // WS_TABSTOP | BS_MULTILINE | BS_VCENTER | BS_CENTER; with WS_CHILD, WS_CLIPSIBLINGS
        // and WS_VISIBLE the 0x54012F00 the main window test reads off the button.
        EXPECT_EQ(ButtonStyle(*settings), 0x12F00u);
        ++buttons;
        break;
      }
      // Other kinds in the layout are not checked here.
      default:
        break;
    }
  }
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(labels, 3);
  EXPECT_EQ(group_boxes, 1);
  EXPECT_EQ(buttons, 2);
}

// Against the first row, clearing the control box takes 0x00080000 off. Minimize and maximize
// together add 0x00030000. Border style 3 adds 0x00040000, and always-on-top sets 0x8 in the
// extended style. Border style 7 gives exactly the styles of border style 2.
TEST(ControlStyles, WindowSettingsChangeTheWindowsStyles) {
  struct Case {
    std::int32_t border_style;
    bool control_box, minimize, maximize, on_top;
    WindowStyles styles;
  } cases[] = {
      {2, true, false, false, false, {0x02C80000u, 0u}},
      {2, false, false, false, false, {0x02C00000u, 0u}},
      {2, true, true, true, false, {0x02CB0000u, 0u}},
      {3, true, false, false, true, {0x02CC0000u, 0x8u}},
      {0, true, true, true, false, {0x82000000u, 0u}},  // no caption: no menu or boxes
      {1, true, false, false, false, {0x82800000u, 0u}},
      {7, true, false, false, false, {0x02C80000u, 0u}},
  };
  for (const Case& c : cases) {
    WindowSettings settings;
    settings.border_style = c.border_style;
    settings.control_box = c.control_box;
    settings.minimize_button = c.minimize;
    settings.maximize_button = c.maximize;
    settings.always_on_top = c.on_top;
    const WindowStyles styles = MainWindowStyles(settings);
    EXPECT_EQ(styles.style, c.styles.style) << "border style " << c.border_style;
    EXPECT_EQ(styles.ex_style, c.styles.ex_style) << "border style " << c.border_style;
  }
}

// The layout's group boxes give 0x107. Caption alignments 1 and 2 replace its 0x100 bit with 0x300
// and 0x200.
TEST(ControlStyles, TextControlSettingsChangeTheirStyles) {
  GroupBoxSettings group;
  group.caption_alignment = 1;
  EXPECT_EQ(GroupBoxStyle(group), 0x307u);
  group.caption_alignment = 2;
  EXPECT_EQ(GroupBoxStyle(group), 0x207u);

  // Starting from the layout's 0x12F00, horizontal 0 with vertical 2 and type 1 gives 0x12901. A
  // picture then adds 0x80.
  ButtonSettings button;
  button.horizontal_alignment = 0;
  button.vertical_alignment = 2;
  button.button_type = 1;
  EXPECT_EQ(ButtonStyle(button), 0x12901u);
  button.picture = {1, 2, 3};
  EXPECT_EQ(ButtonStyle(button), 0x12981u);

  LabelSettings label;
  // Border styles 1 to 5 must each match BorderStylesFor, and style 5 is also pinned to extended
  // style 0x800000, so the two cannot drift together unnoticed.
  for (std::int32_t style = 1; style <= 5; ++style) {
    label.border_style = style;
    EXPECT_EQ(LabelBorderStyles(label), BorderStylesFor(style)) << style;
  }
  label.border_style = 5;
  EXPECT_EQ(LabelBorderStyles(label), (BorderStyles{0u, 0x800000u}));
  label.border_style = 6;  // the three-colour edge is not drawn
  EXPECT_EQ(LabelBorderStyles(label), (BorderStyles{0u, 0u}));
}

}  // namespace
}  // namespace varnelt
