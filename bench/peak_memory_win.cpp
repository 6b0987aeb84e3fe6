// The peak memory of one picture load, under Wine: the process's peak private bytes after a
// decode of the file for the photo slot (as the program decodes it: averaged down to the
// slot where its decoder does that) or whole (every pixel, as a load did before pictures
// were decoded for where they are shown), less the peak before it.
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

std::size_t PeakPrivateBytes() {
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
  return memory.PeakPagefileUsage;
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
  const std::size_t before = PeakPrivateBytes();
  const bool slot = std::strcmp(argv[2], "slot") == 0;
  const auto picture = slot ? varnelt::DecodePicture(file.data(), file.size(), varnelt::ShowTarget(1, 141, 226))
                            : varnelt::DecodePicture(file.data(), file.size());
  if (!picture) {
    std::printf("no picture\n");
    return 1;
  }
  std::printf("%s %s: peak %.1f MB over the file's bytes, picture kept %.1f MB\n", argv[1], argv[2],
              static_cast<double>(PeakPrivateBytes() - before) / (1 << 20),
              static_cast<double>(picture->pixels.size()) / (1 << 20));
  return 0;
}
