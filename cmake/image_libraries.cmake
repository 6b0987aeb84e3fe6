# The image libraries, as four INTERFACE targets:
#   varnelt_jpeg  libjpeg-turbo (the 6b interface)
#   varnelt_png   libpng with zlib
#   varnelt_webp  libwebp and libwebpdemux (WebPAnimDecoder)
#   varnelt_heif  libheif with its built-in decoders libde265 (HEIC) and dav1d (AVIF)
# Every build links the same sources, pinned in third-party.lock and built static by
# scripts/lib/third_party.sh into one prefix per build (VARNELT_THIRD_PARTY_PREFIX): the
# two Windows targets, "native-fuzz" (AddressSanitizer and the fuzzer's coverage) for the
# sanitizer build's unit tests, tools and fuzz targets, and "native" for a plain build (the
# benchmarks').
set(_varnelt_default_prefix "")
if(WIN32 AND TOOLCHAIN_PREFIX)
  set(_varnelt_default_prefix "${PROJECT_SOURCE_DIR}/.cache/third-party/${TOOLCHAIN_PREFIX}")
elseif(VARNELT_FUZZ)
  set(_varnelt_default_prefix "${PROJECT_SOURCE_DIR}/.cache/third-party/native-fuzz")
elseif(NOT WIN32)
  set(_varnelt_default_prefix "${PROJECT_SOURCE_DIR}/.cache/third-party/native")
endif()
set(VARNELT_THIRD_PARTY_PREFIX "${_varnelt_default_prefix}" CACHE PATH
    "Install prefix of the pinned image libraries for this build")
unset(_varnelt_default_prefix)

set(_varnelt_lib "${VARNELT_THIRD_PARTY_PREFIX}/lib")
foreach(_varnelt_file libjpeg.a libz.a libpng16.a libwebp.a libwebpdemux.a libheif.a libde265.a libdav1d.a)
  if(NOT EXISTS "${_varnelt_lib}/${_varnelt_file}")
    message(FATAL_ERROR "${_varnelt_file} not found under VARNELT_THIRD_PARTY_PREFIX='${VARNELT_THIRD_PARTY_PREFIX}'; run scripts/test or scripts/run")
  endif()
endforeach()

foreach(_varnelt_target varnelt_jpeg varnelt_png varnelt_webp varnelt_heif)
  add_library(${_varnelt_target} INTERFACE)
  target_include_directories(${_varnelt_target} SYSTEM INTERFACE "${VARNELT_THIRD_PARTY_PREFIX}/include")
endforeach()
# Without these the headers would declare the functions as imported from DLLs.
target_compile_definitions(varnelt_heif INTERFACE LIBHEIF_STATIC_BUILD LIBDE265_STATIC_BUILD)
target_link_libraries(varnelt_jpeg INTERFACE "${_varnelt_lib}/libjpeg.a")
# Each library before the ones it calls: the static linker looks only forward.
target_link_libraries(varnelt_png INTERFACE "${_varnelt_lib}/libpng16.a" "${_varnelt_lib}/libz.a")
# libwebp holds libsharpyuv (used by its encoder only).
target_link_libraries(varnelt_webp INTERFACE "${_varnelt_lib}/libwebpdemux.a" "${_varnelt_lib}/libwebp.a")
# libheif is C++ (for Windows its runtime and winpthreads for std::thread come with the
# program's -static link); libde265 and dav1d use Windows' own threads there and POSIX
# threads natively.
target_link_libraries(varnelt_heif INTERFACE
  "${_varnelt_lib}/libheif.a" "${_varnelt_lib}/libde265.a" "${_varnelt_lib}/libdav1d.a")
if(NOT WIN32)
  find_package(Threads REQUIRED)
  target_link_libraries(varnelt_png INTERFACE m)
  target_link_libraries(varnelt_webp INTERFACE Threads::Threads m)
  target_link_libraries(varnelt_heif INTERFACE Threads::Threads ${CMAKE_DL_LIBS} m)
endif()
unset(_varnelt_lib)
