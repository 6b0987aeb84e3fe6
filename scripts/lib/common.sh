# Shared by scripts/run and scripts/test: where things live and how the machine is prepared.
# Every step checks first and does nothing when its work is already done. A step that fails
# says what failed and where its log is.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD="$ROOT/build"
CACHE="$ROOT/.cache"
LOGS="$BUILD/logs"
JOBS=$(nproc 2>/dev/null || echo 2)

# Debian packages of this machine that the builds and native tests need. The image libraries
# are not among them: every build takes the ones third-party.lock pins (third_party.sh).
# Wine and the X server come with the Debian 13 root (wine_root.sh), not from here.
PACKAGES=(
  cmake ninja-build g++ clang-14 libclang-rt-14-dev
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix nasm dpkg-dev
  libgtest-dev libbenchmark-dev googletest
  imagemagick libgif-dev giflib-tools libstb-dev libjpeg-turbo-progs netpbm python3 xxd
  debootstrap util-linux
  meson pkg-config curl xz-utils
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
  echo "-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=$ROOT/cmake/toolchain-$target.cmake -DVARNELT_THIRD_PARTY_PREFIX=$CACHE/third-party/$target"
}

# The third-party libraries of every build (ensure_third_party).
source "$ROOT/scripts/lib/third_party.sh"
