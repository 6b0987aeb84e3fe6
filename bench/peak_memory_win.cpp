// The peak memory of one picture load, under Wine: how far the process's committed private
// memory rose over a decode of the file for the photo slot (as the program decodes it:
// averaged down to the slot where its decoder does that) or whole (every pixel, as a load
// did before pictures were decoded for where they are shown). The memory is counted by
// walking the address space (VirtualQuery), which sees heap and large blocks alike, every
// millisecond on a thread of its own while the decode runs.
//
//   peak_memory.exe FILE slot|whole
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

#include "bench/wine_bench_timing.h"
#include "imaging/decode/decode_picture.h"

namespace {

std::size_t CommittedPrivateBytes() {
  std::size_t total = 0;
  MEMORY_BASIC_INFORMATION region{};
  for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;
       at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
    if (region.RegionSize == 0) break;
  }
  return total;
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
  const bool slot = std::strcmp(argv[2], "slot") == 0;
  const std::size_t before = CommittedPrivateBytes();
  std::atomic<bool> done{false};
  std::size_t peak = before;
  std::thread sampler([&] {
    while (!done.load()) {
      peak = std::max(peak, CommittedPrivateBytes());
      Sleep(1);
    }
  });
  auto picture = slot ? varnelt::DecodePicture(file.data(), file.size(), varnelt::ShowTarget(1, 141, 226))
                      : varnelt::DecodePicture(file.data(), file.size());
  done = true;
  sampler.join();
  if (!picture) {
    std::printf("no picture\n");
    return 1;
  }
  std::printf("%s %s: peak %.1f MB over the file's bytes, picture kept %.1f MB\n", argv[1], argv[2],
              static_cast<double>(peak - before) / (1 << 20), static_cast<double>(picture->pixels.size()) / (1 << 20));
  return 0;
}
