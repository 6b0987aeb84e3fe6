// The peak memory of one picture load, under Wine: how far the process's peak memory rose
// over a decode of the file for the photo slot (as the program decodes it: averaged down
// to the slot where its decoder does that) or whole (every pixel, as a load did before
// pictures were decoded for where they are shown). Under Wine the peak is the Linux
// process's peak resident set (VmHWM, read through Z:\proc\self\status), since Wine's
// own peak counters leave out large blocks; on Windows it is the peak private bytes.
//
//   peak_memory.exe FILE slot|whole
#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/wine_bench_timing.h"
#include "imaging/decode/decode_picture.h"

namespace {

std::size_t PeakBytes() {
  if (FILE* status = std::fopen("Z:\\proc\\self\\status", "r")) {
    char line[256];
    unsigned long long kb = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status) != nullptr) {
      found = std::sscanf(line, "VmHWM: %llu kB", &kb) == 1;
    }
    std::fclose(status);
    if (found) return static_cast<std::size_t>(kb * 1024);
  }
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
  return memory.PeakPagefileUsage;
}

// Sets the Linux peak resident set back to the resident set now (under Wine).
void ResetPeak() {
  if (FILE* clear = std::fopen("Z:\\proc\\self\\clear_refs", "w")) {
    std::fputs("5", clear);
    std::fclose(clear);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || (std::strcmp(argv[2], "slot") != 0 && std::strcmp(argv[2], "whole") != 0)) {
    std::printf("usage: peak_memory FILE slot|whole\n");
    return 2;
  }
  const varnelt::Bytes file = varnelt::wine_bench::ReadAll(argv[1]);
  if (file.empty()) {
    std::printf("cannot read %s\n", argv[1]);
    return 1;
  }
  ResetPeak();
  const std::size_t before = PeakBytes();
  const bool slot = std::strcmp(argv[2], "slot") == 0;
  const auto picture = slot ? varnelt::DecodePicture(file.data(), file.size(), varnelt::ShowTarget(1, 141, 226))
                            : varnelt::DecodePicture(file.data(), file.size());
  if (!picture) {
    std::printf("no picture\n");
    return 1;
  }
  std::printf("%s %s: peak %.1f MB over the file's bytes, picture kept %.1f MB\n", argv[1], argv[2],
              static_cast<double>(PeakBytes() - before) / (1 << 20),
              static_cast<double>(picture->pixels.size()) / (1 << 20));
  return 0;
}
