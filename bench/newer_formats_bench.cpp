// The newer formats' decoders against their peers on the same 12-megapixel files: PNG
// through our decoder, a bare libpng loop and stb_image; WebP through our decoder and bare
// libwebp. Files: tests/imaging/make_newer_fixtures.sh --large OUTDIR, found through
// $VARNELT_FIXTURES. Run interleaved, e.g.
//   newer_formats_bench --benchmark_enable_random_interleaving=true --benchmark_repetitions=9
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <png.h>
#include <webp/decode.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "bench/bench_support.h"
#include "imaging/formats/png_decoder.h"
#include "imaging/formats/webp_decoder.h"

namespace {

using bench::Bytes;
using bench::LoadFile;
using bench::SetPixels;


const Bytes* FileOrSkip(benchmark::State& state, const char* name) {
  const Bytes* file = LoadFile(name);
  if (file == nullptr) state.SkipWithError("missing file: make_newer_fixtures.sh --large, VARNELT_FIXTURES");
  return file;
}


template <class Decode>
void Ours(benchmark::State& state, const char* name, Decode decode) {
  const Bytes* file = FileOrSkip(state, name);
  if (file == nullptr) return;
  std::size_t pixels = 0;
  for (auto _ : state) {
    auto picture = decode(file->data(), file->size());
    if (!picture) {
      state.SkipWithError("decode failed");
      return;
    }
    pixels = static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height);
    benchmark::DoNotOptimize(picture->pixels.data());
  }
  SetPixels(state, pixels);
}

void BM_PngOurs(benchmark::State& state, const char* name) {
  Ours(state, name, [](const std::uint8_t* d, std::size_t n) { return varnelt::DecodePng(d, n); });
}
void BM_WebpOurs(benchmark::State& state, const char* name) {
  Ours(state, name, [](const std::uint8_t* d, std::size_t n) { return varnelt::DecodeWebp(d, n); });
}

// The plain way to use libpng: a read callback over memory, palette and grey expanded to
// RGB, 16 bits cut to 8, one png_read_row per row into a fresh picture buffer. With `bgr`
// libpng also swaps red and blue, as the picture a Windows program draws needs (and ours
// asks for): a pass of its own inside libpng.
struct MemoryReader {
  const std::uint8_t* data;
  std::size_t size, position;
};
void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (count > r->size - r->position) png_error(png, "end of data");
  std::memcpy(out, r->data + r->position, count);
  r->position += count;
}

void BareLibpng(benchmark::State& state, const char* name, bool bgr) {
  const Bytes* file = FileOrSkip(state, name);
  if (file == nullptr) return;
  std::size_t pixels = 0;
  for (auto _ : state) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    MemoryReader reader{file->data(), file->size(), 0};
    std::unique_ptr<std::uint8_t[]> out;
    if (setjmp(png_jmpbuf(png)) != 0) {
      png_destroy_read_struct(&png, &info, nullptr);
      state.SkipWithError("libpng failed");
      return;
    }
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    if (bgr) png_set_bgr(png);
    png_read_update_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    const std::size_t stride = png_get_rowbytes(png, info);
    out.reset(new std::uint8_t[stride * h]);
    for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, out.get() + stride * y, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    pixels = std::size_t{w} * h;
    benchmark::DoNotOptimize(out.get());
  }
  SetPixels(state, pixels);
}

void BM_PngBareLibpng(benchmark::State& state, const char* name) { BareLibpng(state, name, false); }
void BM_PngBareLibpngBgr(benchmark::State& state, const char* name) { BareLibpng(state, name, true); }

void BM_PngStb(benchmark::State& state, const char* name) {
  const Bytes* file = FileOrSkip(state, name);
  if (file == nullptr) return;
  std::size_t pixels = 0;
  for (auto _ : state) {
    int w = 0, h = 0, n = 0;
    stbi_uc* rgb = stbi_load_from_memory(file->data(), static_cast<int>(file->size()), &w, &h, &n, 3);
    if (rgb == nullptr) {
      state.SkipWithError("stb_image failed");
      return;
    }
    pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    benchmark::DoNotOptimize(rgb);
    stbi_image_free(rgb);
  }
  SetPixels(state, pixels);
}

// Bare libwebp: its one-call decode into a fresh RGB buffer.
void BM_WebpBare(benchmark::State& state, const char* name) {
  const Bytes* file = FileOrSkip(state, name);
  if (file == nullptr) return;
  std::size_t pixels = 0;
  for (auto _ : state) {
    int w = 0, h = 0;
    std::uint8_t* rgb = WebPDecodeRGB(file->data(), file->size(), &w, &h);
    if (rgb == nullptr) {
      state.SkipWithError("libwebp failed");
      return;
    }
    pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    benchmark::DoNotOptimize(rgb);
    WebPFree(rgb);
  }
  SetPixels(state, pixels);
}

#define VARNELT_PNG_BENCH(label, file)                                                        \
  BENCHMARK_CAPTURE(BM_PngOurs, label, file)->Unit(benchmark::kMillisecond);                 \
  BENCHMARK_CAPTURE(BM_PngBareLibpng, label, file)->Unit(benchmark::kMillisecond);           \
  BENCHMARK_CAPTURE(BM_PngBareLibpngBgr, label, file)->Unit(benchmark::kMillisecond);        \
  BENCHMARK_CAPTURE(BM_PngStb, label, file)->Unit(benchmark::kMillisecond)
VARNELT_PNG_BENCH(photo, "bench_photo_12mp.png");
VARNELT_PNG_BENCH(screenshot, "bench_screenshot_12mp.png");
BENCHMARK_CAPTURE(BM_WebpOurs, photo, "bench_photo_12mp.webp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WebpBare, photo, "bench_photo_12mp.webp")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
