// Tests whole-file reading and writing under Wine: the failure tables, sizes at and above
// 2 GiB, and writes that fail leaving the old file untouched and no temporary file.
#include <gtest/gtest.h>

#include <windows.h>

#include "files/whole_file_win.h"

namespace varnelt {
namespace {

// Each test works in a folder named varnelt-whole-file under the temp path; SetUp ignores
// CreateDirectoryW failing because the folder is left from an earlier run.
class WholeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"varnelt-whole-file";
    CreateDirectoryW(folder_.c_str(), nullptr);
    folder_ += L"\\";
  }
  void TearDown() override {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder_ + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
      const std::wstring path = folder_ + found.cFileName;
      // Attributes are cleared first, because a read-only file left by a test could not be deleted
      // otherwise; subfolders and the folder itself stay.
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) DeleteFileW(path.c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }

  std::wstring Put(const std::wstring& name, const Bytes& bytes) {
    const std::wstring path = folder_ + name;
    // Clearing the attributes lets Put overwrite a file a previous test left read-only.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(WriteWholeFile(path, {&bytes}));
    return path;
  }

  // Temporary files of a write (vnt*) and backups of a replaced file (vnb*) left behind.
  int TemporaryFiles(const wchar_t* pattern = L"vn?*.tmp") const {
    // The default pattern matches both the write's temporaries and backups; the halfway tests
    // count each prefix on its own.
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder_ + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int n = 0;
    do ++n;
    while (FindNextFileW(search, &found));
    FindClose(search);
    return n;
  }

  // Ends with a backslash, so file names and patterns are appended directly.
  std::wstring folder_;
};

TEST_F(WholeFileTest, ReadGivesTheExactBytesOrNothing) {
  const Bytes content = {1, 2, 3, 0, 255, 10, 13};
  // The empty result stands for every failure, so an empty file and a missing one read the same.
  EXPECT_EQ(ReadWholeFile(Put(L"seven.bin", content)), content);
  EXPECT_TRUE(ReadWholeFile(L"").empty());
  EXPECT_TRUE(ReadWholeFile(folder_ + L"missing.bin").empty());
  EXPECT_TRUE(ReadWholeFile(folder_).empty());                          // a folder
  EXPECT_TRUE(ReadWholeFile(Put(L"empty.bin", {})).empty());
  EXPECT_TRUE(ReadWholeFile(folder_ + L"no-such-folder\\a.bin").empty());
}

TEST_F(WholeFileTest, FilesOfTwoGibibytesOrMoreAreNotRead) {
  // Sparse files: the size is what matters. 4 GiB and a few bytes looks small in 32 bits.
  for (const LONGLONG size : {(LONGLONG{1} << 31), (LONGLONG{1} << 32) + 5}) {
    const std::wstring path = folder_ + L"huge.bin";
    // Moving the end of file out to the size gives a file of that size without writing its bytes;
    // (1 << 32) + 5 cut to 32 bits would be just 5.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER at{};
    at.QuadPart = size;
    ASSERT_TRUE(SetFilePointerEx(file, at, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file));
    CloseHandle(file);
    EXPECT_TRUE(ReadWholeFile(path).empty()) << size;
    DeleteFileW(path.c_str());
  }
}

TEST_F(WholeFileTest, FileHeldForWritingCannotBeRead) {
  const std::wstring path = Put(L"held.bin", {1, 2, 3});
  // Another handle holds write access while sharing read and write, and the read still gives
  // nothing; after the handle closes the same file reads normally.
  HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(ReadWholeFile(path).empty());
  CloseHandle(writer);
  EXPECT_EQ(ReadWholeFile(path), (Bytes{1, 2, 3}));
}

TEST_F(WholeFileTest, WriteReplacesTheWholeContent) {
  const std::wstring path = Put(L"target.bin", Bytes(5000, 7));
  const Bytes first = {1, 2}, second = {3};
  // The buffers are written one after another, so {1, 2} and {3} give 1, 2, 3.
  EXPECT_TRUE(WriteWholeFile(path, {&first, &second}));
  EXPECT_EQ(ReadWholeFile(path), (Bytes{1, 2, 3}));  // nothing of the longer old content
  const Bytes none;
  EXPECT_TRUE(WriteWholeFile(path, {&none}));
  // The size is checked directly, because an empty ReadWholeFile result would also mean failure.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileSize(file, nullptr), 0u);
  CloseHandle(file);
  EXPECT_EQ(TemporaryFiles(), 0);
}

TEST_F(WholeFileTest, FailedWritesLeaveEverythingAsItWas) {
  const Bytes old = {9, 9, 9}, fresh = {1};
  EXPECT_FALSE(WriteWholeFile(L"", {&fresh}));
  const std::wstring nowhere = folder_ + L"no-such-folder\\a.bin";
  EXPECT_FALSE(WriteWholeFile(nowhere, {&fresh}));
  // A failed write into a missing folder must not create the file either.
  EXPECT_EQ(GetFileAttributesW(nowhere.c_str()), INVALID_FILE_ATTRIBUTES);

  const std::wstring read_only = Put(L"read-only.bin", old);
  ASSERT_TRUE(SetFileAttributesW(read_only.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(WriteWholeFile(read_only, {&fresh}));
  EXPECT_EQ(ReadWholeFile(read_only), old);
  // The read-only attribute is still there after the refused write.
  EXPECT_EQ(GetFileAttributesW(read_only.c_str()) & FILE_ATTRIBUTE_READONLY, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));

  const std::wstring in_use = Put(L"in-use.bin", old);
  // Share mode 0 denies every other open, so the write cannot replace the file while this handle
  // lives.
  HANDLE holder = CreateFileW(in_use.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteWholeFile(in_use, {&fresh}));
  CloseHandle(holder);
  EXPECT_EQ(ReadWholeFile(in_use), old);

  EXPECT_FALSE(WriteWholeFile(folder_, {&fresh}));  // a folder is no file to replace
  // None of the failures above leaves a temporary file or backup behind.
  EXPECT_EQ(TemporaryFiles(), 0);
}

TEST_F(WholeFileTest, ReplacedFileKeepsItsAttributes) {
  const std::wstring path = Put(L"archived.bin", {1});
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN));
  const Bytes fresh = {2, 3};
  EXPECT_TRUE(WriteWholeFile(path, {&fresh}));
  EXPECT_EQ(ReadWholeFile(path), fresh);
  // The hidden attribute set before the write survives the replacement.
  EXPECT_NE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

// The system's replace failing half-way, as ReplaceFileW is documented to, after moving
// files as it says it leaves them.
HANDLE held_backup = INVALID_HANDLE_VALUE;

// Same parameter order as ReplaceFileW: replaced file, replacement, backup, flags, then two
// reserved pointers.
BOOL WINAPI FailsKeepingBothNames(LPCWSTR, LPCWSTR, LPCWSTR, DWORD, LPVOID, LPVOID) {
  SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
  return FALSE;
}
BOOL WINAPI FailsWithTheOldGone(LPCWSTR replaced, LPCWSTR, LPCWSTR, DWORD, LPVOID, LPVOID) {
  // The old file is gone and the replacement keeps its temporary name, so the write is expected to
  // put the new content in place itself.
  DeleteFileW(replaced);
  SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
  return FALSE;
}
BOOL WINAPI FailsWithTheOldMovedAside(LPCWSTR replaced, LPCWSTR, LPCWSTR backup, DWORD, LPVOID, LPVOID) {
  // The old file now has only the backup name; the expected outcome is the old content moved back
  // and no backup left.
  MoveFileExW(replaced, backup, MOVEFILE_REPLACE_EXISTING);
  SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
  return FALSE;
}
// As above, and the backup cannot be moved back either: something holds it open.
BOOL WINAPI FailsWithTheOldMovedAsideAndHeld(LPCWSTR replaced, LPCWSTR, LPCWSTR backup, DWORD, LPVOID, LPVOID) {
  MoveFileExW(replaced, backup, MOVEFILE_REPLACE_EXISTING);
  // Opened sharing only reads, so the backup can be neither moved back nor deleted; the new
  // content goes in place, and this backup keeps the old.
  held_backup = CreateFileW(backup, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
  return FALSE;
}

struct HalfwayFailure {
  const char* what;
  // Stands in for the system's replace through SetReplaceFileForTesting.
  ReplaceFileFunction replace;
  bool new_content_in_place;  // otherwise the old content is
  int backups_left;           // a backup that could not be put back keeps the old content
};

class HalfwayReplaceTest : public WholeFileTest, public ::testing::WithParamInterface<HalfwayFailure> {
 protected:
  // The hook is reset and the held backup closed before the base TearDown, which could not delete
  // the backup while it is open.
  void TearDown() override {
    SetReplaceFileForTesting(nullptr);
    if (held_backup != INVALID_HANDLE_VALUE) CloseHandle(held_backup);
    held_backup = INVALID_HANDLE_VALUE;
    WholeFileTest::TearDown();
  }
};

TEST_P(HalfwayReplaceTest, NeitherVersionIsLost) {
  const Bytes old = {7, 7, 7}, fresh = {1, 2};
  const std::wstring path = Put(L"target.bin", old);
  // Installed only after Put and removed before the checks, so just the one write meets the
  // failing replace.
  SetReplaceFileForTesting(GetParam().replace);
  EXPECT_FALSE(WriteWholeFile(path, {&fresh}));
  SetReplaceFileForTesting(nullptr);
  EXPECT_EQ(ReadWholeFile(path), GetParam().new_content_in_place ? fresh : old);
  EXPECT_EQ(TemporaryFiles(L"vnt*.tmp"), 0);
  EXPECT_EQ(TemporaryFiles(L"vnb*.tmp"), GetParam().backups_left);
  // Each backup left behind must hold the old content, so no version is lost.
  if (GetParam().backups_left > 0) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder_ + L"vnb*.tmp").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    EXPECT_EQ(ReadWholeFile(folder_ + found.cFileName), old);
  }
}

INSTANTIATE_TEST_SUITE_P(
    ReplaceFile, HalfwayReplaceTest,
    ::testing::Values(HalfwayFailure{"both_keep_their_names", FailsKeepingBothNames, false, 0},
                      HalfwayFailure{"old_gone", FailsWithTheOldGone, true, 0},
                      HalfwayFailure{"old_moved_aside", FailsWithTheOldMovedAside, false, 0},
                      HalfwayFailure{"old_moved_aside_and_held", FailsWithTheOldMovedAsideAndHeld, true, 1}),
    [](const ::testing::TestParamInfo<HalfwayFailure>& param_info) { return std::string(param_info.param.what); });

}  // namespace
}  // namespace varnelt
