# The third-party libraries, from the Debian source packages that third-party.lock pins,
# built static into one prefix per target (.cache/third-party/<target>/{include,lib}):
#   i686-w64-mingw32, x86_64-w64-mingw32  the two Windows builds (cross-compiled)
#   native        the native tests, tools and benchmarks (plain and ASan+UBSan builds)
#   native-fuzz   the sanitizer build (unit tests under ASan and UBSan, and the fuzz
#                 targets): clang, AddressSanitizer and the fuzzer's coverage, so the
#                 fuzzer and the sanitizers see inside the libraries that ship
# Sourced by common.sh.
#
# A library is built again only when its pinned version, its build recipe (the function
# below that builds it), the target's compilers and flags or a library it builds against
# changed; .cache/third-party/<target>/VERSIONS records what each prefix holds.

TP_LIBS=(libjpeg-turbo zlib libpng1.6 libwebp dav1d libde265 libheif)   # in build order
declare -A TP_DEPS=([libpng1.6]="zlib" [libheif]="libde265 dav1d")
TP_TARGETS=(i686-w64-mingw32 x86_64-w64-mingw32 native native-fuzz)
TP_LOCK=${TP_LOCK:-$ROOT/third-party.lock}
TP_SRC="$CACHE/third-party-src"
TP_DOWNLOADS="$CACHE/third-party-downloads"
TP_WORK="$CACHE/third-party-build"
# Fixes of our own to a library, applied after Debian's: patches/PKG/*.patch, in name order.
TP_PATCHES="$ROOT/scripts/lib/patches"

# tp_patches PKG: the contents of our patches of a package (nothing when it has none).
tp_patches() { cat "$TP_PATCHES/$1"/*.patch 2>/dev/null || true; }

# tp_lock_entry PKG: the lock's entry for a package: a line "VERSION ARCHIVE POOL-FOLDER",
# then a line "SHA256 FILE" for each of its files. Fails when the lock has none.
tp_lock_entry() {
  awk -v pkg="$1" '
    $1 == "source" { inside = ($2 == pkg); if (inside) { print $3, $4, $5; found = 1 } next }
    /^[^ ]/ || /^$/ { inside = 0 }
    inside && NF == 2 { print $1, $2 }
    END { exit !found }' "$TP_LOCK"
}

# tp_archive_url ARCHIVE: where the lock's archive ("debian", "debian-security") is served:
# the mirror this machine's apt uses for it, or VARNELT_SOURCE_MIRROR/ARCHIVE when that is
# set (a local copy; the tests use one).
tp_archive_url() {
  local archive=$1 url=
  if [ -n "${VARNELT_SOURCE_MIRROR:-}" ]; then
    echo "$VARNELT_SOURCE_MIRROR/$archive"
    return 0
  fi
  case $archive in
    debian) url=$(apt_mirror bookworm); [ -n "$url" ] || url=$(apt_mirror trixie) ;;
    debian-security) url=$(apt_mirror bookworm-security); [ -n "$url" ] || url=$(apt_mirror trixie-security) ;;
  esac
  [ -n "$url" ] || { log "FAILED: no apt source in /etc/apt serves the archive '$archive'"; return 1; }
  echo "${url%/}"
}

# tp_sha256 FILE: the file's SHA-256, or nothing when it is not there.
tp_sha256() { [ -f "$1" ] && sha256sum "$1" | cut -d' ' -f1; }

# tp_fetch PKG: the locked source of PKG, unpacked with Debian's patches and then ours into
# $TP_SRC/PKG/src; $TP_SRC/PKG/LOCKED holds the lock entry it was made from and the hash
# of our patches. Each file is
# downloaded once into $TP_DOWNLOADS and its hash checked against the lock every time it is
# unpacked. A file the mirror does not serve or a hash that differs stops with a message.
tp_fetch() {
  local pkg=$1 dir="$TP_SRC/$1" entry version archive pool url sum file got
  entry=$(tp_lock_entry "$pkg") || { log "FAILED: $pkg has no entry in ${TP_LOCK#"$ROOT"/}"; return 1; }
  local stamp
  stamp=$(printf '%s\npatches %s\n' "$entry" "$(tp_patches "$pkg" | sha256sum | cut -d' ' -f1)")
  [ -d "$dir/src" ] && [ "$(cat "$dir/LOCKED" 2>/dev/null)" = "$stamp" ] && return 0
  read -r version archive pool <<<"$(head -n 1 <<<"$entry")"
  url=$(tp_archive_url "$archive") || return 1
  mkdir -p "$TP_DOWNLOADS" "$LOGS"
  log "fetching the source of $pkg $version"
  while read -r sum file; do
    got=$(tp_sha256 "$TP_DOWNLOADS/$file")
    if [ "$got" != "$sum" ]; then
      rm -f "$TP_DOWNLOADS/$file"
      if ! curl -fsSL --retry 3 -o "$TP_DOWNLOADS/$file.part" "$url/$pool/$file" 2>"$LOGS/third-party-source-$pkg.log"; then
        rm -f "$TP_DOWNLOADS/$file.part"
        log "FAILED: the mirror does not serve $file of $pkg $version ($url/$pool/$file; log: build/logs/third-party-source-$pkg.log)"
        return 1
      fi
      got=$(tp_sha256 "$TP_DOWNLOADS/$file.part")
      if [ "$got" != "$sum" ]; then
        rm -f "$TP_DOWNLOADS/$file.part"
        log "FAILED: $file of $pkg $version has SHA-256 $got, but ${TP_LOCK#"$ROOT"/} says $sum"
        return 1
      fi
      mv "$TP_DOWNLOADS/$file.part" "$TP_DOWNLOADS/$file"
    fi
  done < <(tail -n +2 <<<"$entry")
  rm -rf "$dir.new" && mkdir -p "$dir.new"
  file=$(tail -n +2 <<<"$entry" | awk '$2 ~ /\.dsc$/ { print $2; exit }')
  [ -n "$file" ] || { log "FAILED: the lock names no .dsc for $pkg"; return 1; }
  step "unpack $pkg $version" "$LOGS/third-party-source-$pkg.log" \
    dpkg-source --no-copy -x "$TP_DOWNLOADS/$file" "$dir.new/src" || { rm -rf "$dir.new"; return 1; }
  for file in "$TP_PATCHES/$pkg"/*.patch; do
    [ -f "$file" ] || continue
    step "apply ${file#"$ROOT"/} to $pkg" "$LOGS/third-party-source-$pkg.log" \
      patch -p1 -d "$dir.new/src" -i "$file" || { rm -rf "$dir.new"; return 1; }
  done
  echo "$stamp" >"$dir.new/LOCKED"
  rm -rf "$dir" && mv "$dir.new" "$dir"
}

# --- How each library is built. Called as tp_build_LIB TARGET SRC WORK PREFIX, with the
# build folder WORK empty, PKG_CONFIG_LIBDIR pointing into PREFIX only and the target's
# compilers and flags in the environment (tp_target_env). Release builds, static, with no
# tools, tests, examples or documentation.

# tp_target_env TARGET: exports the compilers and flags of a target (call it in a subshell).
# TP_OPTIMIZE, when set, replaces the release builds' optimisation: the fuzz prefix is
# built at -O1, as fuzzing wants it, which also takes a third off its build time.
tp_target_env() {
  local fuzz="-O1 -fsanitize=address,fuzzer-no-link -fno-omit-frame-pointer -gline-tables-only"
  unset CFLAGS CXXFLAGS LDFLAGS TP_OPTIMIZE
  case $1 in
    native) export CC=gcc CXX=g++ ;;
    native-fuzz)
      export CC=clang-14 CXX=clang++-14 CFLAGS="$fuzz" CXXFLAGS="$fuzz" LDFLAGS="$fuzz"
      export TP_OPTIMIZE="-O1 -DNDEBUG" ;;
    *) export CC="$1-gcc-posix" CXX="$1-g++-posix" ;;
  esac
}

# tp_is_windows TARGET: whether the target is one of the Windows builds.
tp_is_windows() { [[ $1 == *-mingw32 ]]; }

# tp_cmake TARGET SRC WORK PREFIX [cmake arguments]: configure, build (only the target
# TP_CMAKE_TARGET when that is set) and install.
tp_cmake() {
  local target=$1 src=$2 work=$3 prefix=$4; shift 4
  local target_args=()
  tp_is_windows "$target" && target_args=("-DCMAKE_TOOLCHAIN_FILE=$ROOT/cmake/toolchain-$target.cmake")
  [ -n "${TP_OPTIMIZE:-}" ] &&
    target_args+=("-DCMAKE_C_FLAGS_RELEASE=$TP_OPTIMIZE" "-DCMAKE_CXX_FLAGS_RELEASE=$TP_OPTIMIZE")
  cmake -S "$src" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release "${target_args[@]}" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_INCLUDEDIR=include \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF "$@" &&
    cmake --build "$work" -j "$JOBS" ${TP_CMAKE_TARGET:+--target "$TP_CMAKE_TARGET"} &&
    cmake --install "$work"
}

# A meson cross file for a Windows target (meson has no toolchain file of the project's own).
tp_meson_cross_file() {
  local target=$1 prefix=$2 file=$3 family cpu
  case $target in
    i686-*) family=x86 cpu=i686 ;;
    x86_64-*) family=x86_64 cpu=x86_64 ;;
  esac
  cat >"$file" <<CROSS
[binaries]
c = '$target-gcc-posix'
cpp = '$target-g++-posix'
ar = '$target-ar'
strip = '$target-strip'
windres = '$target-windres'
pkgconfig = 'pkg-config'

[properties]
pkg_config_libdir = '$prefix/lib/pkgconfig'

[host_machine]
system = 'windows'
cpu_family = '$family'
cpu = '$cpu'
endian = 'little'
CROSS
}

# tp_meson TARGET SRC WORK PREFIX [meson options]: configure, build and install.
tp_meson() {
  local target=$1 src=$2 work=$3 prefix=$4; shift 4
  local cross=()
  if tp_is_windows "$target"; then
    tp_meson_cross_file "$target" "$prefix" "$work.cross" || return 1
    cross=(--cross-file "$work.cross")
  fi
  # Plain: the optimisation comes from CFLAGS alone.
  local buildtype=release
  [ -n "${TP_OPTIMIZE:-}" ] && buildtype=plain
  meson setup "$work" "$src" "${cross[@]}" --prefix "$prefix" --libdir lib \
    --includedir include --buildtype "$buildtype" -Db_ndebug=true --default-library static \
    --wrap-mode nofallback "$@" &&
    ninja -C "$work" -j "$JOBS" &&
    meson install -C "$work" --no-rebuild
}

tp_build_libjpeg-turbo() {
  # The 6b interface the decoder uses, with the SIMD code (nasm) and arithmetic decoding.
  # Its own install-folder rules take relative folders as relative to where it runs.
  tp_cmake "$@" -DCMAKE_INSTALL_LIBDIR="$4/lib" -DCMAKE_INSTALL_INCLUDEDIR="$4/include" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF \
    -DWITH_ARITH_DEC=ON -DWITH_ARITH_ENC=OFF -DREQUIRE_SIMD=ON &&
    rm -rf "$4/bin" "$4/share" "$4/lib/cmake"
}

tp_build_zlib() {
  local target=$1 src=$2 work=$3 prefix=$4 chost=()
  tp_is_windows "$target" && chost=(CHOST="$target" AR="$target-ar" RANLIB="$target-ranlib")
  # zlib's own configure builds out of the source tree; only the static library is made.
  (cd "$work" && env "${chost[@]}" \
    "$src/configure" --static --prefix="$prefix" --libdir="$prefix/lib" --includedir="$prefix/include") &&
    make -C "$work" -j "$JOBS" libz.a &&
    make -C "$work" install &&
    rm -rf "$prefix/share/man"
}

tp_build_libpng1.6() {
  # libpng (faster here than libspng on photos and screenshots alike). zlib comes from the
  # prefix. Its x86 filter code needs SSE2 at compile time, so the 32-bit program, built for
  # the compiler's baseline, takes the plain C filters.
  local prefix=$4
  tp_cmake "$@" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" &&
    rm -rf "$prefix/share/man" "$prefix/lib/libpng" "$prefix/bin"
}

tp_build_libwebp() {
  # libwebp with libsharpyuv inside it, and libwebpdemux (WebPAnimDecoder); no tools.
  local opt args=()
  for opt in ANIM_UTILS CWEBP DWEBP GIF2WEBP IMG2WEBP VWEBP WEBPINFO LIBWEBPMUX WEBPMUX EXTRAS; do
    args+=("-DWEBP_BUILD_$opt=OFF")
  done
  tp_cmake "$@" "${args[@]}"
}

tp_build_dav1d() {
  # 8- and 16-bit pixel paths: 10-bit AV1 pictures are common in AVIF files.
  tp_meson "$@" -Denable_tools=false -Denable_tests=false -Denable_examples=false \
    -Denable_docs=false -Dbitdepths=8,16 -Dxxhash_muxer=disabled
}

tp_build_libde265() {
  # The decoder only (patches/libde265/decoder-only.patch leaves its encoder out).
  tp_cmake "$@" -DENABLE_SDL=OFF -DENABLE_DECODER=OFF -DENABLE_ENCODER=OFF
}

tp_build_libheif() {
  local prefix=$4 off=() opt
  # Built in: the HEVC (libde265) and AV1 (dav1d) decoders, nothing else; no plugins, no
  # encoders, no other codecs and nothing found on the machine by chance.
  for opt in X265 KVAZAAR UVG266 VVDEC VVENC OpenH264_DECODER AOM_DECODER AOM_ENCODER SvtEnc \
    RAV1E JPEG_DECODER JPEG_ENCODER OpenJPEG_DECODER OpenJPEG_ENCODER FFMPEG_DECODER \
    OPENJPH_ENCODER UNCOMPRESSED_CODEC LIBSHARPYUV EXAMPLES GDK_PIXBUF HEADER_COMPRESSION FUZZERS; do
    off+=("-DWITH_$opt=OFF")
  done
  # Only the library: its example programs' picture I/O library is built whatever
  # WITH_EXAMPLES says.
  TP_CMAKE_TARGET=heif tp_cmake "$@" "${off[@]}" -DENABLE_PLUGIN_LOADING=OFF \
    -DWITH_LIBDE265=ON -DWITH_LIBDE265_PLUGIN=OFF -DWITH_DAV1D=ON -DWITH_DAV1D_PLUGIN=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_Doxygen=ON -DCMAKE_CXX_FLAGS="${CXXFLAGS:-} -DLIBDE265_STATIC_BUILD" \
    -DLIBDE265_INCLUDE_DIR="$prefix/include" -DLIBDE265_LIBRARY="$prefix/lib/libde265.a" \
    -DDAV1D_INCLUDE_DIR="$prefix/include" -DDAV1D_LIBRARY="$prefix/lib/libdav1d.a" &&
    rm -rf "$prefix/share/thumbnailers" "$prefix/lib/libheif"
}

# --- Driving the builds.

# What a library's build depends on besides its source: its recipe, the target's compilers,
# flags and toolchain file, and the keys of the libraries it builds against.
tp_key() {
  local lib=$1 target=$2 version=$3 deps=$4
  local recipe
  recipe=$(printf '%s\n' "$(declare -f tp_build_"$lib" tp_cmake tp_meson tp_meson_cross_file tp_target_env)" \
    "$target" "$(cat "$ROOT/cmake/toolchain-$target.cmake" 2>/dev/null)" "$deps" "$(tp_patches "$lib")" |
    sha1sum | cut -c1-12)
  echo "$version $recipe"
}

# ensure_third_party [TARGET...]: the locked libraries, built for the given targets (default
# all of TP_TARGETS). The sources are read-only to the builds, so two targets build at a
# time: each build's configure steps run on one core, which the other target then uses.
ensure_third_party() {
  local targets=("$@")
  [ ${#targets[@]} -gt 0 ] || targets=("${TP_TARGETS[@]}")
  mkdir -p "$LOGS" "$CACHE"
  local lib target failed=0 lanes=() pid
  declare -A version
  for lib in "${TP_LIBS[@]}"; do
    tp_fetch "$lib" || return 1
    version[$lib]=$(head -n 1 "$TP_SRC/$lib/LOCKED" | cut -d' ' -f1)
  done
  # Two lanes of targets (only these jobs are waited for: the caller may have others).
  for ((lane = 0; lane < 2; lane++)); do
    (
      local i
      for ((i = lane; i < ${#targets[@]}; i += 2)); do
        tp_build_target "${targets[i]}" || exit 1
      done
    ) &
    lanes+=($!)
  done
  for pid in "${lanes[@]}"; do
    wait "$pid" || failed=1
  done
  record_third_party_versions
  [ $failed -eq 0 ]
}

# tp_build_target TARGET: every library for one target, in order, each only when its key
# changed (uses the caller's `version`).
tp_build_target() {
  local target=$1 lib prefix="$CACHE/third-party/$1" stamps dep deps key started seconds
  declare -A keys=()
  mkdir -p "$prefix"
  stamps="$prefix/VERSIONS"
  touch "$stamps"
  for lib in "${TP_LIBS[@]}"; do
    deps=
    for dep in ${TP_DEPS[$lib]:-}; do deps+="$dep ${keys[$dep]};"; done
    key=$(tp_key "$lib" "$target" "${version[$lib]}" "$deps")
    keys[$lib]=$key
    grep -q -F -x -e "$lib $key" "$stamps" && continue
    # Forget the old build before starting: a build that stops half-way is done again.
    { grep -v "^$lib " "$stamps" || true; } >"$stamps.new" && mv "$stamps.new" "$stamps"
    log "building $lib ${version[$lib]} for $target"
    local work="$TP_WORK/$target/$lib" out="$LOGS/third-party-$lib-$target.log"
    rm -rf "$work" "$work.cross" && mkdir -p "$work"
    started=$(date +%s)
    ( tp_target_env "$target"
      PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH='' \
        step "build $lib ${version[$lib]} for $target" "$out" \
        "tp_build_$lib" "$target" "$TP_SRC/$lib/src" "$work" "$prefix" ) || return 1
    seconds=$(($(date +%s) - started))
    log "built $lib for $target in ${seconds}s"
    echo "$lib $target ${version[$lib]} ${seconds}s" >>"$LOGS/third-party-times.txt"
    echo "$lib $key" >>"$stamps"
    rm -rf "$work" "$work.cross"
  done
}

# build/logs/third-party-versions.txt: a line "LIBRARY TARGET VERSION" for each library of
# each prefix built so far, as the prefix's own record says.
record_third_party_versions() {
  local file="$LOGS/third-party-versions.txt" target lib
  {
    echo "# The third-party libraries of each build's prefix (Debian source packages, static)."
    for target in "${TP_TARGETS[@]}"; do
      [ -f "$CACHE/third-party/$target/VERSIONS" ] || continue
      for lib in "${TP_LIBS[@]}"; do
        awk -v lib="$lib" -v target="$target" '$1 == lib { print lib, target, $2 }' \
          "$CACHE/third-party/$target/VERSIONS"
      done
    done
  } >"$file"
}
