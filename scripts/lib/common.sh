# Shared by scripts/run and scripts/test: where things live and how the machine is prepared.
# Every step checks first and does nothing when its work is already done. A step that fails
# says what failed and where its log is.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD="$ROOT/build"
CACHE="$ROOT/.cache"
LOGS="$BUILD/logs"
JOBS=$(nproc 2>/dev/null || echo 2)

# Debian packages of this machine that the builds and native tests need. Wine and the X
# server come with the Debian 13 root (wine_root.sh), not from here.
PACKAGES=(
  cmake ninja-build g++ clang-14 libclang-rt-14-dev
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix nasm dpkg-dev
  libjpeg62-turbo-dev libgtest-dev libbenchmark-dev googletest
  imagemagick libgif-dev giflib-tools libstb-dev libjpeg-turbo-progs netpbm python3 xxd
  debootstrap util-linux
  meson pkg-config zlib1g-dev libpng-dev libwebp-dev libheif-dev
  webp libheif-examples libavif-bin
)

log() { printf '== %s\n' "$*" >&2; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# step NAME LOG COMMAND...: runs a command with its output in LOG; on failure says which
# step failed, shows the end of its log and where the whole log is.
step() {
  local name=$1 out=$2; shift 2
  mkdir -p "$(dirname "$out")"
  if "$@" >"$out" 2>&1; then return 0; fi
  log "FAILED: $name (log: ${out#"$ROOT"/})"
  tail -n 25 "$out" | sed 's/^/   /' >&2
  return 1
}

ensure_packages() {
  local missing=() p
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing: ${missing[*]}"
  step "apt-get update" "$LOGS/apt.log" as_root apt-get update -q || return 1
  step "apt-get install ${missing[*]}" "$LOGS/apt.log" \
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The mirror this machine's apt uses for a suite, read from its own sources (one-line and
# deb822 forms), so that no repository host is written into the repository.
#   apt_mirror SUITE
apt_mirror() {
  local suite=$1
  {
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk -v s="$suite" '$1 == "deb" { i = 2; if ($2 ~ /^\[/) while ($i !~ /\]$/) i++; if ($2 ~ /^\[/) i++;
                           if ($(i + 1) == s) { print $i; exit } }'
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk -v s="$suite" '
        /^[[:space:]]*#/ { next }
        /^[[:space:]]*$/ { if (deb && hit) { print uri; exit } deb = hit = 0; uri = ""; next }
        tolower($1) == "types:" { for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1 }
        tolower($1) == "uris:" { uri = $2 }
        tolower($1) == "suites:" { for (i = 2; i <= NF; i++) if ($i == s) hit = 1 }
        tolower($1) == "enabled:" && tolower($2) == "no" { deb = 0 }
        END { if (deb && hit) print uri }' "$f"
    done
  } | head -n 1
}

# Source packages of the third-party libraries come from Debian's bookworm with its updates
# and security fixes, from the mirrors this machine already uses.
ensure_deb_src() {
  local list=/etc/apt/sources.list.d/varnelt-deb-src.sources main security want
  main=$(apt_mirror bookworm)
  security=$(apt_mirror bookworm-security)
  if [ -z "$main" ] || [ -z "$security" ]; then
    log "FAILED: no apt source for bookworm and bookworm-security found in /etc/apt"
    return 1
  fi
  want=$(printf 'Types: deb-src\nURIs: %s\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\nTypes: deb-src\nURIs: %s\nSuites: bookworm-security\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$main" "$security")
  if [ "$(cat "$list" 2>/dev/null)" != "$want" ] || ! apt-cache showsrc libjpeg-turbo >/dev/null 2>&1; then
    log "adding deb-src entries for bookworm, bookworm-updates and bookworm-security"
    printf '%s\n' "$want" | as_root tee "$list" >/dev/null
    step "apt-get update (deb-src)" "$LOGS/apt.log" as_root apt-get update -q
  fi
}

# The newest version of a source package that the deb-src entries offer.
source_version() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ {print $2}' |
    sort -V | tail -n 1
}

# libjpeg-turbo for the Windows builds: Debian's source package, cross-compiled once, static,
# into the ignored cache folder, and again when Debian has a newer version.
ensure_libjpeg_cross() {
  mkdir -p "$LOGS" "$CACHE"
  ensure_deb_src || return 1
  local version target prefix src_root="$CACHE/libjpeg-turbo-src" src
  version=$(source_version libjpeg-turbo)
  [ -n "$version" ] || { log "FAILED: no source package libjpeg-turbo in the deb-src entries"; return 1; }
  if [ "$(cat "$CACHE/libjpeg-turbo/VERSION" 2>/dev/null)" != "$version" ]; then
    rm -rf "$src_root" "$CACHE/libjpeg-turbo" "$CACHE/libjpeg-turbo-build"
  fi
  for target in i686-w64-mingw32 x86_64-w64-mingw32; do
    prefix="$CACHE/libjpeg-turbo/$target"
    [ -f "$prefix/lib/libjpeg.a" ] && continue
    src=$(find "$src_root" -mindepth 1 -maxdepth 1 -type d -name 'libjpeg-turbo-*' 2>/dev/null | head -n 1 || true)
    if [ -z "$src" ]; then
      log "fetching the source of libjpeg-turbo $version"
      rm -rf "$src_root" && mkdir -p "$src_root"
      step "apt-get source libjpeg-turbo=$version" "$LOGS/libjpeg-turbo-source.log" \
        sh -c 'cd "$1" && apt-get source --download-only -q "libjpeg-turbo=$2" && dpkg-source -x ./*.dsc' \
        sh "$src_root" "$version" || return 1
      src=$(find "$src_root" -mindepth 1 -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1 || true)
      [ -n "$src" ] || { log "FAILED: the libjpeg-turbo source did not unpack (log: build/logs/libjpeg-turbo-source.log)"; return 1; }
    fi
    log "building libjpeg-turbo $version for $target"
    local work="$CACHE/libjpeg-turbo-build/$target" out="$LOGS/libjpeg-turbo-$target.log"
    rm -rf "$work" && mkdir -p "$work"
    step "configure libjpeg-turbo for $target" "$out" \
      cmake -S "$src" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-$target.cmake" \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
      -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF -DWITH_ARITH_DEC=ON -DWITH_ARITH_ENC=OFF \
      -DREQUIRE_SIMD=ON || return 1
    step "build libjpeg-turbo for $target" "$out.build" cmake --build "$work" --target install -j "$JOBS" || return 1
  done
  printf '%s\n' "$version" >"$CACHE/libjpeg-turbo/VERSION"
  record_third_party_version libjpeg-turbo "$version (Debian source package libjpeg-turbo, static)"
}

# record_third_party_version NAME TEXT: puts the line "NAME TEXT" in
# build/logs/third-party-versions.txt in place of the one there for NAME.
record_third_party_version() {
  local file="$LOGS/third-party-versions.txt"
  { grep -v "^$1 " "$file" 2>/dev/null || true; echo "$1 $2"; } >"$file.new" && mv "$file.new" "$file"
}

# Configure (once) and build one of the project's builds; TARGETS, when set, limits the
# build to those targets.
#   build_tree NAME [extra cmake arguments]
build_tree() {
  local name=$1; shift
  local dir="$BUILD/$name"
  mkdir -p "$LOGS"
  if [ ! -f "$dir/build.ninja" ]; then
    step "configure $name" "$LOGS/$name.configure.log" cmake -S "$ROOT" -B "$dir" -G Ninja "$@" || return 1
  fi
  local targets=()
  [ -n "${TARGETS:-}" ] && read -r -a targets <<<"--target $TARGETS"
  if ! cmake --build "$dir" -j "$JOBS" "${targets[@]}" >"$LOGS/$name.build.log" 2>&1; then
    grep -E -A12 'error|FAILED' "$LOGS/$name.build.log" | head -n 60 >&2
    log "FAILED: build $name (log: build/logs/$name.build.log)"
    return 1
  fi
}

windows_build_args() {
  local target=$1
  echo "-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=$ROOT/cmake/toolchain-$target.cmake -DVARNELT_JPEG_PREFIX=$CACHE/libjpeg-turbo/$target -DVARNELT_THIRD_PARTY_PREFIX=$CACHE/third-party/$target"
}

# The other image libraries of the Windows builds (ensure_third_party_cross).
source "$ROOT/scripts/lib/third_party.sh"
