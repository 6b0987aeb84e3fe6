# The image libraries besides libjpeg, as three INTERFACE targets:
#   varnelt_png   libpng with zlib
#   varnelt_webp  libwebp and libwebpdemux (WebPAnimDecoder)
#   varnelt_heif  libheif with its built-in decoders libde265 (HEIC) and dav1d (AVIF)
# Natively Debian's packages through pkg-config; for Windows the static builds that
# scripts/lib/third_party.sh cross-compiles into one prefix per target in the cache folder
# (VARNELT_THIRD_PARTY_PREFIX).
add_library(varnelt_png INTERFACE)
add_library(varnelt_webp INTERFACE)
add_library(varnelt_heif INTERFACE)
if(WIN32)
  set(VARNELT_THIRD_PARTY_PREFIX "" CACHE PATH "Install prefix of the cross-compiled image libraries")
  # Build folders configured before this option existed: the scripts' own place for the
  # toolchain's target.
  if(NOT VARNELT_THIRD_PARTY_PREFIX AND TOOLCHAIN_PREFIX)
    set(VARNELT_THIRD_PARTY_PREFIX "${PROJECT_SOURCE_DIR}/.cache/third-party/${TOOLCHAIN_PREFIX}"
        CACHE PATH "Install prefix of the cross-compiled image libraries" FORCE)
  endif()
  set(_varnelt_lib "${VARNELT_THIRD_PARTY_PREFIX}/lib")
  foreach(_varnelt_file libz.a libpng16.a libwebp.a libwebpdemux.a libheif.a libde265.a libdav1d.a)
    if(NOT EXISTS "${_varnelt_lib}/${_varnelt_file}")
      message(FATAL_ERROR "${_varnelt_file} not found under VARNELT_THIRD_PARTY_PREFIX='${VARNELT_THIRD_PARTY_PREFIX}'; run scripts/test or scripts/run")
    endif()
  endforeach()
  foreach(_varnelt_target varnelt_png varnelt_webp varnelt_heif)
    target_include_directories(${_varnelt_target} SYSTEM INTERFACE "${VARNELT_THIRD_PARTY_PREFIX}/include")
  endforeach()
  # Without these the headers would declare the functions as imported from DLLs.
  target_compile_definitions(varnelt_heif INTERFACE LIBHEIF_STATIC_BUILD LIBDE265_STATIC_BUILD)
  # Each library before the ones it calls: the static linker looks only forward.
  target_link_libraries(varnelt_png INTERFACE "${_varnelt_lib}/libpng16.a" "${_varnelt_lib}/libz.a")
  # libwebp holds libsharpyuv (used by its encoder only).
  target_link_libraries(varnelt_webp INTERFACE "${_varnelt_lib}/libwebpdemux.a" "${_varnelt_lib}/libwebp.a")
  # libheif is C++ (its runtime and winpthreads for std::thread come with the program's
  # -static link); libde265 and dav1d use Windows' own threads.
  target_link_libraries(varnelt_heif INTERFACE
    "${_varnelt_lib}/libheif.a" "${_varnelt_lib}/libde265.a" "${_varnelt_lib}/libdav1d.a")
  unset(_varnelt_lib)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(VARNELT_PNG REQUIRED IMPORTED_TARGET libpng zlib)
  pkg_check_modules(VARNELT_WEBP REQUIRED IMPORTED_TARGET libwebp libwebpdemux)
  pkg_check_modules(VARNELT_HEIF REQUIRED IMPORTED_TARGET libheif)
  target_link_libraries(varnelt_png INTERFACE PkgConfig::VARNELT_PNG)
  target_link_libraries(varnelt_webp INTERFACE PkgConfig::VARNELT_WEBP)
  target_link_libraries(varnelt_heif INTERFACE PkgConfig::VARNELT_HEIF)
endif()
