/*
 * Drives the program under test from outside its process. Program starts it with CreateProcessW
 * and owns the process and thread handles, and the free functions read its pid or handle. The
 * process's PEB, located through ntdll's query functions, gives its current folder and, as a
 * fallback, its GDI handle table. Threads, kernel handles, registry keys and GDI objects are
 * counted from system snapshots. The rest sends keys through SendInput, captures screen pixels,
 * writes them as a BMP, operates the system file dialog, and reads or writes whole files.
 */
#include "tests/e2e/driver.h"

#include <tlhelp32.h>
#include <winternl.h>

#include <cstdint>
#include <map>
#include <cstdio>
#include <vector>

namespace driver {

// An unset variable makes GetEnvironmentVariableW return 0, so the path is empty.
std::wstring ProgramPath(const wchar_t* variable) {
  wchar_t buffer[MAX_PATH * 2] = {};
  const DWORD length = GetEnvironmentVariableW(variable, buffer, MAX_PATH * 2);
  return std::wstring(buffer, length);
}

Program::Program(const std::wstring& path, const std::wstring& current_folder) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // The command line repeats the quoted path, so the program's own first argument is its path even
  // when it contains spaces. CreateProcessW may write into that buffer, which is why it gets
  // data() and not c_str().
  std::wstring command = L"\"" + path + L"\"";
  // If this fails, the handles stay null: started() is then false and the destructor does nothing.
  // An empty folder becomes nullptr, so the child inherits the driver's current folder.
  if (CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                     current_folder.empty() ? nullptr : current_folder.c_str(), &startup, &info)) {
    process_ = info.hProcess;
    thread_ = info.hThread;
    pid_ = info.dwProcessId;
  }
}

Program::~Program() {
  if (process_ != nullptr) {
    // Only a process that is still running, where the zero wait times out, is terminated with code
    // 99. It then gets up to 5 s to end before its handles are closed.
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_, 99);
      WaitForSingleObject(process_, 5000);
    }
    CloseHandle(process_);
    CloseHandle(thread_);
  }
}

namespace {

// Carries the pid and class into the EnumWindows callback and brings the match back out; found
// starts as null.
struct FindContext {
  DWORD pid;
  const wchar_t* class_name;
  HWND found;
};

BOOL CALLBACK FindWindowOfProcess(HWND hwnd, LPARAM lparam) {
  auto* context = reinterpret_cast<FindContext*>(lparam);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == context->pid && IsWindowVisible(hwnd) && ClassOf(hwnd) == context->class_name) {
    context->found = hwnd;
    // Returning FALSE stops EnumWindows, so the first match in enumeration order is the one kept.
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND Program::WaitForWindow(const wchar_t* class_name, DWORD timeout_ms) const {
  const ULONGLONG until = GetTickCount64() + timeout_ms;
  do {
    FindContext context{pid_, class_name, nullptr};
    EnumWindows(&FindWindowOfProcess, reinterpret_cast<LPARAM>(&context));
    if (context.found != nullptr) return context.found;
    // The 50 ms wait on the process handle paces the polling. It also returns null at once when
    // the program has exited, instead of polling until the deadline.
    if (WaitForSingleObject(process_, 50) == WAIT_OBJECT_0) return nullptr;
  } while (GetTickCount64() < until);
  return nullptr;
}

std::optional<DWORD> Program::WaitForExit(DWORD timeout_ms) const {
  // The exit code is read only once the process handle is signalled; a time-out gives nullopt.
  if (WaitForSingleObject(process_, timeout_ms) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return code;
}

namespace {

using QueryProcessFn = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
using QuerySystemFn = NTSTATUS(NTAPI*)(ULONG, PVOID, ULONG, PULONG);

template <typename Fn>
Fn NtFunction(const char* name) {
  // Looks the export up by name in ntdll and casts it through void* to the function type; the
  // result is null when the export is absent.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

// The PEB that the process's own code sees, and its word size. A 32-bit process on 64-bit
// Windows (WoW64) keeps a 32-bit PEB of its own: that one holds its current folder and its
// GDI table, not the 64-bit one beside it.
struct PebView {
  std::uintptr_t address = 0;
  bool is32 = false;

  // Offsets in PEB: ProcessParameters, GdiSharedHandleTable.
  std::size_t parameters_field() const { return is32 ? 0x10 : 0x20; }
  std::size_t gdi_table_field() const { return is32 ? 0x94 : 0xF8; }
  // Offset of CurrentDirectory.DosPath in RTL_USER_PROCESS_PARAMETERS.
  std::size_t current_directory_field() const { return is32 ? 0x24 : 0x38; }
};

// Reads a pointer of the PEB's word size at `address` in the process.
bool ReadPointer(HANDLE process, std::uintptr_t address, bool is32, std::uintptr_t& value) {
  // A 32-bit PEB holds 4-byte pointers, which are read and zero-extended; otherwise 8 bytes are
  // read.
  if (is32) {
    std::uint32_t small = 0;
    if (!ReadProcessMemory(process, reinterpret_cast<const void*>(address), &small, sizeof small, nullptr)) return false;
    value = small;
    return true;
  }
  std::uint64_t wide = 0;
  if (!ReadProcessMemory(process, reinterpret_cast<const void*>(address), &wide, sizeof wide, nullptr)) return false;
  value = static_cast<std::uintptr_t>(wide);
  return true;
}

// The PEB of the driver's own word size.
std::optional<PebView> NativePebOf(HANDLE process) {
  const auto query = NtFunction<QueryProcessFn>("NtQueryInformationProcess");
  PROCESS_BASIC_INFORMATION basic{};
  if (query == nullptr || query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0) {
    return std::nullopt;
  }
  // PebBaseAddress has the driver's own width, so is32 is true only when the driver itself is a
  // 32-bit build.
  return PebView{reinterpret_cast<std::uintptr_t>(basic.PebBaseAddress), sizeof(void*) == 4};
}

// The PEB that the process's own code sees.
std::optional<PebView> PebOf(HANDLE process) {
  const auto query = NtFunction<QueryProcessFn>("NtQueryInformationProcess");
  ULONG_PTR peb32 = 0;
  // A 64-bit driver asks for the WoW64 PEB, which is nonzero only for a 32-bit target; a native
  // target gives 0 and falls through. A 32-bit driver skips the query.
  if (sizeof(void*) == 8 && query != nullptr &&
      query(process, ProcessWow64Information, &peb32, sizeof peb32, nullptr) == 0 && peb32 != 0) {
    return PebView{peb32, true};
  }
  return NativePebOf(process);
}

// PEB.GdiSharedHandleTable, or 0. Wine's WoW64 keeps a 32-bit process's GDI in its 64-bit
// half, whose PEB points to the table; the 32-bit PEB is asked when that one has none.
std::uintptr_t GdiTableOf(HANDLE process) {
  // The native PEB is tried first, then the one the process sees. For a 64-bit driver and a WoW64
  // target, that means 8 bytes at native PEB+0xF8 and, if that is 0, 4 bytes at the 32-bit
  // PEB+0x94. For a native target both views are the same PEB.
  for (const std::optional<PebView>& peb : {NativePebOf(process), PebOf(process)}) {
    std::uintptr_t table = 0;
    if (peb && ReadPointer(process, peb->address + peb->gdi_table_field(), peb->is32, table) && table != 0) {
      return table;
    }
  }
  return 0;
}

}  // namespace

std::wstring Program::CurrentDirectory() const {
  const std::optional<PebView> peb = PebOf(process_);
  std::uintptr_t parameters = 0;
  // Any failed read along the chain gives an empty string.
  if (!peb || !ReadPointer(process_, peb->address + peb->parameters_field(), peb->is32, parameters)) return L"";
  // UNICODE_STRING: Length, MaximumLength (16 bits each), then the buffer's address, aligned
  // to the word size.
  const std::uintptr_t dos_path = parameters + peb->current_directory_field();
  std::uint16_t length = 0;
  std::uintptr_t buffer = 0;
  // Length counts bytes. The buffer pointer sits 4 bytes further on in a 32-bit PEB and 8 bytes in
  // a 64-bit one, after the two 16-bit fields and the alignment padding.
  if (!ReadProcessMemory(process_, reinterpret_cast<const void*>(dos_path), &length, sizeof length, nullptr) ||
      !ReadPointer(process_, dos_path + (peb->is32 ? 4 : 8), peb->is32, buffer))
    return L"";
  // A Length of 20 bytes gives 10 wchar_t, and exactly those bytes are read into the string.
  std::wstring path(length / sizeof(wchar_t), L'\0');
  if (!ReadProcessMemory(process_, reinterpret_cast<const void*>(buffer), path.data(), length, nullptr)) return L"";
  return path;
}

bool Answers(HWND window, DWORD timeout_ms) {
  DWORD_PTR result = 0;
  // WM_NULL does nothing, so success only shows that the thread pumped a message within the time.
  // SMTO_ABORTIFHUNG returns at once if the system already considers the thread hung.
  return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG, timeout_ms, &result) != 0;
}

namespace {

int ThreadsOf(DWORD pid) {
  // The snapshot holds every thread in the system, and only those owned by pid are counted. A
  // failed snapshot gives -1; a pid with no threads left gives 0.
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  int count = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    count += entry.th32OwnerProcessID == pid;
  }
  CloseHandle(snapshot);
  return count;
}

// Kernel handles from the system's handle list (class 64, the extended one), which Wine
// keeps too; its GetProcessHandleCount always gives 0. Registry keys are counted apart.
struct HandleEntry {
  PVOID object;
  ULONG_PTR process_id;
  ULONG_PTR handle_value;
  ULONG granted_access;
  USHORT creator_back_trace_index;
  USHORT object_type_index;
  ULONG handle_attributes;
  ULONG reserved;
};

std::vector<HandleEntry> SystemHandles() {
  // A header of count and a reserved word, followed by count entries; entries[1] stands for that
  // variable-length array.
  struct List {
    ULONG_PTR count;
    ULONG_PTR reserved;
    HandleEntry entries[1];
  };
  constexpr ULONG kSystemExtendedHandleInformation = 64;
  constexpr NTSTATUS kInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004L);
  const auto query = NtFunction<QuerySystemFn>("NtQuerySystemInformation");
  if (query == nullptr) return {};
  // The buffer starts at 65536 words. On a length mismatch it grows to twice its size plus the
  // reported need, because the handle list can grow between calls. Any other error, or a buffer
  // still too small after eight tries, gives an empty list.
  std::vector<ULONG_PTR> buffer(1 << 16);
  NTSTATUS status = 0;
  for (int tries = 0; tries < 8; ++tries) {
    ULONG needed = 0;
    status = query(kSystemExtendedHandleInformation, buffer.data(),
                   static_cast<ULONG>(buffer.size() * sizeof(ULONG_PTR)), &needed);
    if (status != kInfoLengthMismatch) break;
    buffer.resize(buffer.size() * 2 + needed / sizeof(ULONG_PTR));
  }
  if (status != 0) return {};
  const auto* list = reinterpret_cast<const List*>(buffer.data());
  // Copies exactly count entries into a vector that outlives the buffer.
  return {list->entries, list->entries + list->count};
}

// The object type index of registry keys: that of a key the driver opens itself.
int RegistryKeyType(const std::vector<HandleEntry>& handles, HKEY own_key) {
  for (const HandleEntry& h : handles) {
    // The driver's own key is found by its process id and handle value; -1 means it is not in the
    // list.
    if (h.process_id == GetCurrentProcessId() && h.handle_value == reinterpret_cast<ULONG_PTR>(own_key)) {
      return h.object_type_index;
    }
  }
  return -1;
}

void CountHandles(DWORD pid, ResourceCounts& counts) {
  HKEY own_key = nullptr;
  // The key must stay open while SystemHandles takes its snapshot, or no entry would carry the
  // registry key type. So the order is open, snapshot, then close.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &own_key) != ERROR_SUCCESS) return;
  const std::vector<HandleEntry> handles = SystemHandles();
  const int key_type = RegistryKeyType(handles, own_key);
  RegCloseKey(own_key);
  // On any failure both counts are left at -1. They are set to 0 only once the list and the key
  // type are known.
  if (handles.empty() || key_type < 0) return;
  counts.handles = counts.registry_keys = 0;
  for (const HandleEntry& h : handles) {
    if (h.process_id != pid) continue;
    // Each of the target's handles is counted once, into whichever counter the comparison picks.
    ++(h.object_type_index == key_type ? counts.registry_keys : counts.handles);
  }
}

// GDI objects. Windows counts them for GetGuiResources; Wine answers 0 there, but keeps
// each process's objects in its own handle table, which the PEB points to: count the
// table's entries in use.
// The GDI handle table's entries in use, by object type (Wine's table; empty where the
// table cannot be read).
std::map<int, int> GdiTableTypes(HANDLE process) {
  // The layout of an entry is the 64-bit system's, for 32-bit processes too.
  constexpr std::size_t kEntrySize = 24, kTypeAt = 14, kEntries = 0x10000;
  std::map<int, int> types;
  const std::uintptr_t table = GdiTableOf(process);
  if (table == 0) return types;
  // 24 × 65536 bytes (1,572,864) are read in one call, and a failed read gives an empty map. An
  // entry counts as in use when its type byte at offset 14 is nonzero, and it is tallied under
  // that byte.
  std::vector<std::uint8_t> entries(kEntrySize * kEntries);
  if (!ReadProcessMemory(process, reinterpret_cast<const void*>(table), entries.data(), entries.size(), nullptr))
    return types;
  for (std::size_t i = 0; i < kEntries; ++i) {
    if (const std::uint8_t type = entries[i * kEntrySize + kTypeAt]) ++types[type];
  }
  return types;
}

int GdiObjectsOf(HANDLE process) {
  // A nonzero GetGuiResources answer is used as it is. Zero falls back to the table, and an
  // unreadable table gives -1.
  if (const DWORD counted = GetGuiResources(process, GR_GDIOBJECTS)) return static_cast<int>(counted);
  const std::map<int, int> types = GdiTableTypes(process);
  if (types.empty()) return -1;
  int count = 0;
  for (const auto& [type, n] : types) count += n;
  return count;
}

}  // namespace

std::map<int, int> GdiObjectTypesOf(const Program& program) { return GdiTableTypes(program.process()); }

ResourceCounts CountsOf(const Program& program) {
  ResourceCounts counts;
  // Each count stays -1 on its own when its source fails.
  counts.threads = ThreadsOf(program.pid());
  CountHandles(program.pid(), counts);
  counts.gdi_objects = GdiObjectsOf(program.process());
  return counts;
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[256] = {};
  const int length = GetClassNameW(hwnd, name, 256);
  // GetClassNameW returns 0 on failure, which gives an empty name.
  return std::wstring(name, static_cast<std::size_t>(length > 0 ? length : 0));
}

std::wstring TextOf(HWND hwnd) {
  wchar_t text[1024] = {};
  // WM_GETTEXT works across processes, unlike GetWindowText for another process's controls.
  const LRESULT length = SendMessageW(hwnd, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
  // The result is the number of characters copied without the terminator, so at most 1023 fit in
  // the 1024-character buffer.
  return std::wstring(text, static_cast<std::size_t>(length));
}

RECT RectInParent(HWND hwnd) {
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  const HWND parent = GetParent(hwnd);
  // Only a WS_CHILD window is mapped into its parent's client coordinates. GetParent also returns
  // the owner of a popup, whose rectangle stays in screen coordinates. The two POINTs are the
  // left-top and right-bottom corners.
  if (parent != nullptr && (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) != 0) {
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  }
  return rect;
}

HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  // Returns the focus of the window's own thread, which may belong to another process; it is null
  // when the call fails or that thread has no focus.
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

std::vector<HWND> ChildrenTopFirst(HWND parent) {
  std::vector<HWND> children;
  // Only direct children are listed; GW_HWNDNEXT walks down the z-order from the topmost child.
  for (HWND h = GetWindow(parent, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) children.push_back(h);
  return children;
}

namespace {

void SendKey(WORD virtual_key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtual_key;
  // The scan code is filled in too, so a receiver that reads scan codes sees a real key.
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtual_key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof input);
}

}  // namespace

void KeyDown(WORD virtual_key) { SendKey(virtual_key, false); }
void KeyUp(WORD virtual_key) { SendKey(virtual_key, true); }

// Modifiers go down in order, then the key is pressed and released, then the modifiers come up in
// reverse order. PressKey('V', {VK_CONTROL}) therefore sends Ctrl down, V down, V up, Ctrl up,
// followed by the default 300 ms settle.
void PressKey(WORD virtual_key, std::initializer_list<WORD> modifiers) {
  for (WORD m : modifiers) SendKey(m, false);
  SendKey(virtual_key, false);
  SendKey(virtual_key, true);
  for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) SendKey(*it, true);
  Settle();
}

void Settle(DWORD ms) { Sleep(ms); }

Pixels CaptureScreen(const RECT& r) {
  Pixels pixels;
  pixels.width = r.right - r.left;
  pixels.height = r.bottom - r.top;
  // An empty or inverted rectangle returns its size with no pixels, and no GDI objects are
  // created.
  if (pixels.width <= 0 || pixels.height <= 0) return pixels;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = pixels.width;
  // The negative height makes the DIB top-down, so row 0 is the top row, as Pixels::at expects.
  info.bmiHeader.biHeight = -pixels.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, pixels.width, pixels.height, screen, r.left, r.top, SRCCOPY);
  // GdiFlush makes sure the BitBlt has finished before the section's bits are read.
  GdiFlush();
  const auto* source = static_cast<const std::uint32_t*>(bits);
  pixels.rgb.assign(source, source + static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height));
  // Each 32-bit BGRA pixel reads as 0xAARRGGBB on little-endian; masking off the top byte gives
  // 0x00RRGGBB.
  for (auto& p : pixels.rgb) p &= 0x00FFFFFF;
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

Pixels CaptureClient(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  // The client rectangle starts at 0,0, and its two corners are mapped to screen coordinates for
  // capture.
  MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
  return CaptureScreen(client);
}

bool WriteBmp(const std::wstring& path, const Pixels& pixels) {
  // Rows are padded to a multiple of 4 bytes: a width of 141 gives 423 bytes, which rounds up to
  // 424.
  const std::size_t stride = (static_cast<std::size_t>(pixels.width) * 3 + 3) & ~std::size_t{3};
  const std::size_t image = stride * static_cast<std::size_t>(pixels.height);
  // 54 bytes is the 14-byte file header plus the 40-byte info header. The zero fill leaves
  // compression as BI_RGB.
  std::vector<std::uint8_t> file(54 + image, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  // Offset 2 holds the file size, 10 the pixel offset, 14 the header size, 18 the width and 22 the
  // height. Byte 26 is the plane count and byte 28 the bit depth.
  put32(2, static_cast<std::uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(pixels.width));
  put32(22, static_cast<std::uint32_t>(pixels.height));
  file[26] = 1;
  file[28] = 24;
  for (int y = 0; y < pixels.height; ++y) {
    // A positive height means bottom-up storage, so the top row y=0 is written as the file's last
    // row.
    std::uint8_t* row = file.data() + 54 + stride * static_cast<std::size_t>(pixels.height - 1 - y);
    for (int x = 0; x < pixels.width; ++x) {
      const std::uint32_t p = pixels.at(x, y);
      // Pixel bytes are stored blue, green, red.
      row[3 * x] = static_cast<std::uint8_t>(p);
      row[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(p >> 16);
    }
  }
  FILE* out = _wfopen(path.c_str(), L"wb");
  if (out == nullptr) return false;
  const bool ok = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  // The fclose result is checked too, so a failed final flush also returns false.
  return std::fclose(out) == 0 && ok;
}

}  // namespace driver

namespace driver {
namespace {

// Searches depth-first in z-order. A hidden match is skipped, but its own children are still
// searched.
HWND FindDescendant(HWND parent, const wchar_t* class_name) {
  for (HWND h = GetWindow(parent, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
    if (ClassOf(h) == class_name && IsWindowVisible(h)) return h;
    if (HWND found = FindDescendant(h, class_name)) return found;
  }
  return nullptr;
}

}  // namespace

HWND WaitForFileDialog(const Program& program, DWORD timeout_ms) {
  // "#32770" is the class of system dialogs.
  const HWND dialog = program.WaitForWindow(L"#32770", timeout_ms);
  if (dialog == nullptr) return nullptr;
  // Ready once its name box is there and it answers: it has finished initialising.
  const ULONGLONG until = GetTickCount64() + timeout_ms;
  while (FileNameBox(dialog) == nullptr && IsWindow(dialog) && GetTickCount64() < until) Sleep(20);
  Answers(dialog, timeout_ms);
  // The dialog is returned even if no name box appeared, or if it did not answer in time.
  return dialog;
}

HWND FileNameBox(HWND dialog) {
  // The explorer-style dialog's name box is the edit of combo box 0x47C, or edit 0x480.
  if (HWND combo = GetDlgItem(dialog, 0x47C)) {
    if (HWND edit = FindDescendant(combo, L"Edit")) return edit;
  }
  if (HWND edit = GetDlgItem(dialog, 0x480)) return edit;
  return FindDescendant(dialog, L"Edit");
}

bool ChooseFile(HWND dialog, const std::wstring& path, DWORD wait_ms, DWORD settle_ms) {
  // The owner is taken before the dialog closes, because once the dialog is gone it can no longer
  // be asked.
  const HWND owner = GetWindow(dialog, GW_OWNER);
  SendMessageW(FileNameBox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  // IDOK is posted rather than sent, so the driver is not blocked while the dialog handles the
  // command.
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  const ULONGLONG until = GetTickCount64() + wait_ms;
  while (IsWindow(dialog) && GetTickCount64() < until) Sleep(20);
  // If the dialog is still open after wait_ms, the result is false and nothing settles.
  if (IsWindow(dialog)) return false;
  // The owner answers once the handler that showed the dialog has returned.
  if (owner != nullptr && !Answers(owner, wait_ms)) return false;
  Settle(settle_ms);
  return true;
}

void CancelDialog(HWND dialog) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
  const ULONGLONG until = GetTickCount64() + 5000;
  while (IsWindow(dialog) && GetTickCount64() < until) Sleep(50);
  // Settles for 200 ms whether or not the dialog closed within the 5 s.
  Settle(200);
}

bool Shows(const Program& program, const wchar_t* class_name, DWORD timeout_ms) {
  return program.WaitForWindow(class_name, timeout_ms) != nullptr;
}

std::vector<std::uint8_t> ReadFileBytes(const std::wstring& path) {
  std::vector<std::uint8_t> bytes;
  FILE* in = _wfopen(path.c_str(), L"rb");
  if (in == nullptr) return bytes;
  std::uint8_t chunk[65536];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(in);
  return bytes;
}

bool WriteFileBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
  FILE* out = _wfopen(path.c_str(), L"wb");
  if (out == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // Fails if the file cannot be opened, if fewer bytes were written, or if closing it fails.
  return std::fclose(out) == 0 && ok;
}

}  // namespace driver
