#pragma once
// Shared by the decoder benchmarks: the benchmark files, read once from $VARNELT_FIXTURES;
// the pixel-rate counter; and a heap that keeps freed blocks, so that every contender's
// fresh picture costs the same (see README.md).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace bench {

using Bytes = std::vector<std::uint8_t>;

// The file's bytes, or null when $VARNELT_FIXTURES is unset or has no such file.
inline const Bytes* LoadFile(const std::string& name) {
  static std::map<std::string, Bytes> cache;
  auto found = cache.find(name);
  if (found != cache.end()) return &found->second;
  const char* dir = std::getenv("VARNELT_FIXTURES");
  if (dir == nullptr) return nullptr;
  std::ifstream in(std::string(dir) + "/" + name, std::ios::binary);
  if (!in) return nullptr;
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return &cache.emplace(name, std::move(bytes)).first->second;
}

inline void SetPixels(benchmark::State& state, std::size_t pixels) {
  state.counters["Mpix/s"] = benchmark::Counter(static_cast<double>(pixels) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

// Runs the benchmarks with freed blocks kept in the heap.
inline int Main(int argc, char** argv) {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
