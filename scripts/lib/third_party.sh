# The image libraries of the Windows builds: zlib, libpng, libwebp, dav1d, libde265 and
# libheif, from Debian's source packages, cross-compiled static into one prefix per target
# (.cache/third-party/<target>/{include,lib}). Sourced by common.sh.
#
# A library is built again only when its source version, its build recipe (the function
# below that builds it), the target's toolchain file or a library it builds against
# changed; .cache/third-party/<target>/VERSIONS records what each prefix holds.

TP_LIBS=(zlib libpng1.6 libwebp dav1d libde265 libheif)   # in build order
declare -A TP_DEPS=([libpng1.6]="zlib" [libheif]="libde265 dav1d")
TP_TARGETS=(i686-w64-mingw32 x86_64-w64-mingw32)
TP_SRC="$CACHE/third-party-src"
TP_WORK="$CACHE/third-party-build"
# A version whose files the mirror does not have (security updates whose sources are not
# there) is tried again after this many seconds, not at every run.
TP_RETRY_SECONDS=$((12 * 3600))

# Versions of a source package that the deb-src entries offer, newest first.
tp_offered_versions() {
  local v sorted=() i
  for v in $(apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -u); do
    # Insertion by Debian's own ordering (sort -V does not know epochs and tildes).
    for ((i = ${#sorted[@]}; i > 0; i--)); do
      dpkg --compare-versions "${sorted[i - 1]}" gt "$v" && break
      sorted[i]=${sorted[i - 1]}
    done
    sorted[i]=$v
  done
  printf '%s\n' "${sorted[@]}"
}

# tp_fetch PKG: unpacks (with Debian's patches) the newest offered version of a source
# package that the mirror serves into $TP_SRC/PKG/src and records it in $TP_SRC/PKG/VERSION.
# Keeps what is there when no newer version can be fetched.
tp_fetch() {
  local pkg=$1 dir="$TP_SRC/$1" have v now versions
  have=$(cat "$dir/VERSION" 2>/dev/null || true)
  [ -d "$dir/src" ] || have=
  versions=$(tp_offered_versions "$pkg")
  [ -n "$versions" ] || { log "FAILED: no source package $pkg in the deb-src entries"; return 1; }
  now=$(date +%s)
  # Forget failures old enough to be tried again.
  if [ -f "$dir.unfetchable" ]; then
    awk -v t=$((now - TP_RETRY_SECONDS)) '$2 > t' "$dir.unfetchable" >"$dir.unfetchable.new"
    mv "$dir.unfetchable.new" "$dir.unfetchable"
  fi
  for v in $versions; do
    if [ -n "$have" ] && dpkg --compare-versions "$v" le "$have"; then
      return 0
    fi
    grep -q -F -x -e "$v" <(cut -d' ' -f1 "$dir.unfetchable" 2>/dev/null) && continue
    log "fetching the source of $pkg $v"
    rm -rf "$dir.new" && mkdir -p "$dir.new"
    if step "apt-get source $pkg=$v" "$LOGS/third-party-source-$pkg.log" \
      sh -c 'cd "$1" && apt-get source --download-only -q "$2=$3" && dpkg-source -x ./*.dsc src && rm -f ./*.dsc ./*.tar.*' \
      sh "$dir.new" "$pkg" "$v" 2>/dev/null; then
      echo "$v" >"$dir.new/VERSION"
      rm -rf "$dir" && mv "$dir.new" "$dir"
      return 0
    fi
    log "the mirror does not serve $pkg $v (log: build/logs/third-party-source-$pkg.log); trying older versions"
    rm -rf "$dir.new"
    echo "$v $now" >>"$dir.unfetchable"
  done
  [ -n "$have" ] && return 0
  log "FAILED: no offered version of the source package $pkg could be fetched"
  return 1
}

# --- How each library is built. Called as tp_build_LIB TARGET SRC WORK PREFIX, with the
# build folder WORK empty and PKG_CONFIG_LIBDIR pointing into PREFIX only. Release builds,
# static, with no tools, tests, examples or documentation.

# tp_cmake TARGET SRC WORK PREFIX [cmake arguments]: configure, build and install.
tp_cmake() {
  local target=$1 src=$2 work=$3 prefix=$4; shift 4
  cmake -S "$src" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-$target.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_INCLUDEDIR=include \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF "$@" &&
    cmake --build "$work" -j "$JOBS" &&
    cmake --install "$work"
}

# A meson cross file for the target (meson has no toolchain file of the project's own).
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
  tp_meson_cross_file "$target" "$prefix" "$work.cross" &&
    meson setup "$work" "$src" --cross-file "$work.cross" --prefix "$prefix" --libdir lib \
      --includedir include --buildtype release -Db_ndebug=true --default-library static \
      --wrap-mode nofallback "$@" &&
    ninja -C "$work" -j "$JOBS" &&
    meson install -C "$work" --no-rebuild
}

tp_build_zlib() {
  local target=$1 src=$2 work=$3 prefix=$4
  # zlib's own configure builds out of the source tree; only the static library is made.
  (cd "$work" && CHOST=$target CC=$target-gcc-posix AR=$target-ar RANLIB=$target-ranlib \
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
  local src=$2
  # The library holds an H.265 encoder whatever ENABLE_ENCODER says; only the decoder is
  # compiled (a third of the build's time less). What the decoder uses is all still there.
  sed -i -e '/^ *en265\.cc$/d' -e '/^ *add_subdirectory (encoder)$/d' \
    -e 's/ \${ENCODER_OBJECTS}//' "$src/libde265/CMakeLists.txt" &&
    tp_cmake "$@" -DENABLE_SDL=OFF -DENABLE_DECODER=OFF -DENABLE_ENCODER=OFF
}

tp_build_libheif() {
  local src=$2 prefix=$4
  # libheif makes every warning an error; a newer compiler than its authors' must not stop
  # the build.
  sed -i 's/^\( *add_definitions(-Werror)\)/# \1/' "$src/CMakeLists.txt" &&
    tp_cmake "$@" -DENABLE_PLUGIN_LOADING=OFF -DWITH_EXAMPLES=OFF -DWITH_FUZZERS=OFF \
      -DWITH_LIBDE265=ON -DWITH_LIBDE265_PLUGIN=OFF -DWITH_DAV1D=ON -DWITH_DAV1D_PLUGIN=OFF \
      -DWITH_X265=OFF -DWITH_AOM_DECODER=OFF -DWITH_AOM_ENCODER=OFF -DWITH_RAV1E=OFF \
      -DWITH_SvtEnc=OFF -DWITH_DEFLATE_HEADER_COMPRESSION=OFF \
      -DCMAKE_CXX_FLAGS="-DLIBDE265_STATIC_BUILD" \
      -DLIBDE265_INCLUDE_DIR="$prefix/include" -DLIBDE265_LIBRARY="$prefix/lib/libde265.a" \
      -DDAV1D_INCLUDE_DIR="$prefix/include" -DDAV1D_LIBRARY="$prefix/lib/libdav1d.a" &&
    rm -rf "$prefix/share/thumbnailers"
}

# --- Driving the builds.

# What a library's build depends on besides its source: its recipe, the toolchain file and
# the keys of the libraries it builds against.
tp_key() {
  local lib=$1 target=$2 version=$3 deps=$4
  local recipe
  recipe=$(printf '%s\n' "$(declare -f tp_build_"$lib" tp_cmake tp_meson tp_meson_cross_file)" \
    "$(cat "$ROOT/cmake/toolchain-$target.cmake")" "$deps" | sha1sum | cut -c1-12)
  echo "$version $recipe"
}

# ensure_third_party_cross [TARGET...]: the libraries for the given targets (default both).
ensure_third_party_cross() {
  local targets=("$@")
  [ ${#targets[@]} -gt 0 ] || targets=("${TP_TARGETS[@]}")
  mkdir -p "$LOGS" "$CACHE"
  ensure_deb_src || return 1
  local lib target
  declare -A version
  for lib in "${TP_LIBS[@]}"; do
    tp_fetch "$lib" || return 1
    version[$lib]=$(cat "$TP_SRC/$lib/VERSION")
  done
  for target in "${targets[@]}"; do
    local prefix="$CACHE/third-party/$target" stamps dep deps key started seconds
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
      PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH='' \
        step "build $lib ${version[$lib]} for $target" "$out" \
        "tp_build_$lib" "$target" "$TP_SRC/$lib/src" "$work" "$prefix" || return 1
      seconds=$(($(date +%s) - started))
      log "built $lib for $target in ${seconds}s"
      echo "$lib $target ${version[$lib]} ${seconds}s" >>"$LOGS/third-party-times.txt"
      echo "$lib $key" >>"$stamps"
      rm -rf "$work" "$work.cross"
    done
  done
  for lib in "${TP_LIBS[@]}"; do
    record_third_party_version "$lib" "${version[$lib]} (Debian source package $lib, static)"
  done
}
