// Tests the main window's key combinations and tab order.
#include <gtest/gtest.h>

#include "app/keyboard_rules.h"

namespace varnelt {
namespace {

// Each row is one key, modifier set and esc-closes flag. An action comes only from an exact
// combination, so any extra modifier, including Ctrl+Alt together, gives kNone. Escape closes only
// when the flag is set.
TEST(KeyActionFor, OnlyExactCombinations) {
  struct Case {
    std::uint32_t key;
    Modifiers mods;
    bool esc_closes;
    KeyAction action;
  };
  // Modifiers are written in the order ctrl, shift, alt, as these four named sets show.
  const Modifiers none{}, shift{false, true, false}, ctrl{true, false, false}, alt{false, false, true};
  const Case cases[] = {
      {kVkTab, none, true, KeyAction::kNextTabStop},
      {kVkTab, shift, true, KeyAction::kPreviousTabStop},
      {kVkTab, ctrl, true, KeyAction::kNone},
      {kVkTab, alt, true, KeyAction::kNone},
      {kVkEscape, none, true, KeyAction::kClose},
      {kVkEscape, none, false, KeyAction::kNone},
      {kVkEscape, shift, true, KeyAction::kNone},
      {kVkEscape, ctrl, true, KeyAction::kNone},
      {kVkReturn, none, true, KeyAction::kNone},
      {0x20, none, true, KeyAction::kNone},       // Space is the focused button's
      {0x73, alt, true, KeyAction::kNone},        // Alt+F4 is the system's
      {'A', alt, true, KeyAction::kNone},
      // The file and clipboard shortcuts: Ctrl alone with the letter.
      {'O', ctrl, true, KeyAction::kOpen},
      {'S', ctrl, false, KeyAction::kSave},
      {'C', ctrl, true, KeyAction::kCopy},
      {'V', ctrl, true, KeyAction::kPaste},
      {'V', alt, true, KeyAction::kNone},
      {'C', Modifiers{true, true, false}, true, KeyAction::kNone},  // Ctrl+Shift+C
      {'O', none, true, KeyAction::kNone},
      {'S', shift, true, KeyAction::kNone},
      {'O', alt, true, KeyAction::kNone},
      {'S', Modifiers{true, true, false}, true, KeyAction::kNone},  // Ctrl+Shift+S
      {'O', Modifiers{true, false, true}, true, KeyAction::kNone},  // Ctrl+Alt+O (AltGr)
      {'X', ctrl, true, KeyAction::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyActionFor(c.key, c.mods, c.esc_closes), c.action)
        << "key " << c.key << " ctrl " << c.mods.ctrl << " shift " << c.mods.shift << " alt " << c.mods.alt;
  }
}

// Builds a control that passes every filter, with the given tab order value. Going by the labels
// on the next test's entries, the four flags are, in order: the kind takes part, visible, enabled
// and the tab-stop flag.
TabCandidate Button(std::int32_t order = 0) { return {true, true, true, true, order}; }

TEST(TabStops, OnlyVisibleEnabledTabStopsOfKindsThatTakePart) {
  std::vector<TabCandidate> controls = {
      {false, true, true, true, 0},  // a label with the flag: labels never take part
      Button(),
      {true, false, true, true, 0},  // hidden
      {true, true, false, true, 0},  // disabled
      {true, true, true, false, 0},  // no tab-stop flag
      Button(),
  };
  // The result holds indexes into the candidate list, so only positions 1 and 5 survive.
  EXPECT_EQ(TabStops(controls), (std::vector<std::size_t>{1, 5}));
}

TEST(TabStops, OrderedByValueThenCreation) {
  // Stops are ordered lowest value first, with ties kept in creation order: -1 at index 3, then 1
  // at index 1, then the two 2s at 0 and 2. A negative value sorts first rather than being
  // dropped.
  std::vector<TabCandidate> controls = {Button(2), Button(1), Button(2), Button(-1)};
  EXPECT_EQ(TabStops(controls), (std::vector<std::size_t>{3, 1, 0, 2}));
}

// With two stops, both directions land on the other one. With no current stop, going forward gives
// the first stop. An index that is not a stop, like 4, going back gives 6 rather than the nearer
// 3. An empty list gives nullopt, and a lone stop returns itself.
TEST(NextTabStop, WrapsBothWays) {
  const std::vector<std::size_t> stops = {3, 6};
  EXPECT_EQ(NextTabStop(stops, 3, true), 6u);
  EXPECT_EQ(NextTabStop(stops, 6, true), 3u);
  EXPECT_EQ(NextTabStop(stops, 3, false), 6u);
  EXPECT_EQ(NextTabStop(stops, 6, false), 3u);
  EXPECT_EQ(NextTabStop(stops, std::nullopt, true), 3u);
  EXPECT_EQ(NextTabStop(stops, 4, false), 6u);
  EXPECT_EQ(NextTabStop({}, 3, true), std::nullopt);
  EXPECT_EQ(NextTabStop({5}, 5, true), 5u);
}

}  // namespace
}  // namespace varnelt
