// Tests the layout records: the main window's table round trip, its order and child lists,
// and tables that cannot be read.
#include <gtest/gtest.h>

#include "groundwork/layout_record.h"
#include "app/main_layout.h"
#include "app/texts.h"

namespace varnelt {
namespace {

// Every field of every record comes back as written: the main layout, with the fields
// it leaves empty (remark, tag, tab order, a pointer other than the default) filled in
// differently for each unit, so that a reader that skipped one would show.
TEST(LayoutRecords, EveryFieldRoundTrips) {
  std::vector<UnitRecord> units = MainLayoutUnits();
  for (std::size_t i = 0; i < units.size(); ++i) {
    UnitRecord& u = units[i];
    u.remark = "remark " + std::to_string(i);
    u.tag = "tag " + std::to_string(i * 7);
    u.tab_order = static_cast<std::int32_t>(i) - 3;
    u.mouse_pointer = Bytes{static_cast<std::uint8_t>(i), 1, 2, 3, 4, static_cast<std::uint8_t>(0xF0 + i)};
  }
  const Bytes table = WriteLayoutTable(units);
  const auto read = ReadLayoutTable(table.data(), table.size());
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    SCOPED_TRACE(i);
    const UnitRecord& a = units[i];
    const UnitRecord& b = (*read)[i];
    EXPECT_EQ(b.layout_id, a.layout_id);
    EXPECT_EQ(b.kind, a.kind);
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.remark, a.remark);
    EXPECT_EQ(b.left, a.left);
    EXPECT_EQ(b.top, a.top);
    EXPECT_EQ(b.width, a.width);
    EXPECT_EQ(b.height, a.height);
    EXPECT_EQ(b.parent_id, a.parent_id);
    EXPECT_EQ(b.child_ids, a.child_ids);
    EXPECT_EQ(b.mouse_pointer, a.mouse_pointer);
    EXPECT_EQ(b.tag, a.tag);
    EXPECT_EQ(b.state, a.state);
    EXPECT_EQ(b.tab_order, a.tab_order);
    EXPECT_EQ(b.events, a.events);
    EXPECT_EQ(b.settings, a.settings);
  }
}

// The main layout itself: empty tags and remarks, tab order 0 and the default pointer, 4
// zero bytes, everywhere.
TEST(LayoutRecords, MainLayoutHoldsTheDefaults) {
  const Bytes table = MainLayoutTable();
  const auto read = ReadLayoutTable(table.data(), table.size());
  ASSERT_TRUE(read);
  for (const UnitRecord& u : *read) {
    EXPECT_EQ(u.mouse_pointer, Bytes(4, 0));
    EXPECT_TRUE(u.tag.empty());
    EXPECT_TRUE(u.remark.empty());
    EXPECT_EQ(u.tab_order, 0);
  }
}

TEST(LayoutRecords, WindowFirstThenControlsInReverseCreationOrder) {
  const std::vector<UnitRecord> units = MainLayoutUnits();
  ASSERT_FALSE(units.empty());
  EXPECT_EQ(units.front().layout_id, layout_id::kMainWindow);
  EXPECT_EQ(units.front().kind, KindCode::kWindow);
  // Creation order starts with the frame panel and ends with the usage text.
  EXPECT_EQ(units.back().layout_id, layout_id::kFramePanel);
  EXPECT_EQ(units[1].layout_id, layout_id::kUsage);
  EXPECT_EQ(units[1].name, texts::kNameUsage);
}

TEST(LayoutRecords, ChildListsAndStateBits) {
  for (const UnitRecord& u : MainLayoutUnits()) {
    if (u.layout_id == layout_id::kMainWindow) {
      EXPECT_TRUE(u.child_ids.empty());
      EXPECT_EQ(u.state, 1u);
    } else if (u.layout_id == layout_id::kHelpBox) {
      EXPECT_EQ(u.child_ids, (std::vector<std::uint32_t>{layout_id::kUsage}));
    } else if (u.layout_id == layout_id::kFramePanel) {
      EXPECT_EQ(u.child_ids, (std::vector<std::uint32_t>{layout_id::kPhotoSlot}));
    } else if (u.layout_id == layout_id::kPhotoSlot) {
      EXPECT_EQ(u.child_ids, (std::vector<std::uint32_t>{layout_id::kBadge}));
    } else {
      EXPECT_TRUE(u.child_ids.empty()) << std::hex << u.layout_id;
    }
    const std::uint32_t state = u.kind == KindCode::kButton ? 5u : u.kind == KindCode::kCommonDlg ? 0u : 1u;
    if (u.kind != KindCode::kWindow) {
      EXPECT_EQ(u.state, state) << std::hex << u.layout_id;
    }
  }
}

TEST(LayoutRecords, EveryCutTableIsRefused) {
  const Bytes table = MainLayoutTable();
  // Also a cut that falls exactly between two records: the table says how many there are.
  for (std::size_t length = 0; length < table.size(); ++length) {
    EXPECT_FALSE(ReadLayoutTable(table.data(), length)) << "cut to " << length << " bytes";
  }
  Bytes longer = table;
  longer.push_back(0);
  EXPECT_FALSE(ReadLayoutTable(longer.data(), longer.size()));
}

TEST(LayoutRecords, RecordLengthBeyondTheTableIsRefused) {
  Bytes table = MainLayoutTable();
  table[4] = static_cast<std::uint8_t>(table[4] + 1);  // the first record's length
  EXPECT_FALSE(ReadLayoutTable(table.data(), table.size()));
}

TEST(LayoutRecords, UnknownKindOrNoWindowFirstIsRefused) {
  std::vector<UnitRecord> units = MainLayoutUnits();
  std::vector<UnitRecord> controls_only(units.begin() + 1, units.end());
  Bytes table = WriteLayoutTable(controls_only);
  EXPECT_FALSE(ReadLayoutTable(table.data(), table.size()));

  units[1].kind = static_cast<KindCode>(0x00010099);
  table = WriteLayoutTable(units);
  EXPECT_FALSE(ReadLayoutTable(table.data(), table.size()));
}

TEST(LayoutRecords, ChildCountLargerThanTheRecordIsRefused) {
  UnitRecord unit;
  unit.kind = KindCode::kWindow;
  unit.child_ids = {1, 2};
  Bytes table = WriteLayoutTable({unit});
  // The child count follows: record count, length, id, kind, 20 reserved, two empty names, object slot,
  // four place fields, cursor slot, parent id.
  const std::size_t count_at = 4 + 8 + 4 + 20 + 1 + 1 + 4 + 16 + 4 + 4;
  ASSERT_EQ(table[count_at], 2);
  table[count_at + 3] = 0x40;
  EXPECT_FALSE(ReadLayoutTable(table.data(), table.size()));
}

}  // namespace
}  // namespace varnelt
