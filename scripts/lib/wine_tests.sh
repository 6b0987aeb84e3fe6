#!/usr/bin/env bash
# The Windows tests, run inside the Debian 13 root under Wine 10 on a private Xvfb:
#   wine_tests.sh BUILD...    (x86 for the product's build, x64 for the 64-bit one)
# For the product (x86): the Windows-layer unit tests and the end-to-end suite against the
# 32-bit varnelt.exe, in the Chinese locale and then in an English one; for x64: the
# end-to-end suite in the Chinese locale. The end-to-end driver is the x86-64 build's.
# The x64 suite runs beside the product's, on a display, a prefix and a work folder of its
# own: the suites mostly wait on the program, so two of them share the machine well.
# Writes its counts to build/logs/wine-tests.results for scripts/test.
set -uo pipefail
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/wine.sh"
source "$(dirname "$0")/results.sh"

RESULTS="$LOGS/wine-tests.results"
finish() {
  wineserver -k 2>/dev/null
  stop_xvfb
  save_results "$RESULTS"
}
trap finish EXIT

if ! start_xvfb; then
  record_fail "Xvfb start in the Debian 13 root"
  exit 1
fi
log "$(cat /.varnelt-wine-version) on display $DISPLAY"

E2E_FIXTURES="$BUILD/e2e/fixtures"
DRIVER="$BUILD/windows-x64/tests/e2e/e2e_tests.exe"
E2E_WORK="$BUILD/e2e/work"
mkdir -p "$E2E_WORK"

# probe ARCH: whether a program of that build draws under this Wine.
probe() {
  local arch=$1 out="$LOGS/wine-draw-probe-$1.log"
  if timeout 60 wine "$BUILD/windows-$arch/tests/win/wine_draw_probe.exe" >"$out" 2>&1; then
    record_pass
    return 0
  fi
  record_fail "the $arch build's programs draw nothing under $(cat /.varnelt-wine-version): its $arch tests are not run. For x86, Wine's WoW64 mode needs the i386 PE DLLs of the same version in /usr/lib/x86_64-linux-gnu/wine/i386-windows of the root; remove .cache/wine-root to make it anew (log: ${out#"$ROOT"/})"
  return 1
}

# e2e ARCH LOCALE [gtest arguments]: the end-to-end suite against that build's program.
e2e() {
  local arch=$1 locale=$2; shift 2
  local win="$BUILD/windows-$arch"
  local machine=14c
  [ "$arch" = x64 ] && machine=8664
  [ -f "$DRIVER" ] || { record_fail "e2e $arch $locale: no driver $DRIVER"; return; }
  VARNELT_E2E_WORK=$(winepath -w "$E2E_WORK") \
  VARNELT_E2E_FIXTURES=$(winepath -w "$E2E_FIXTURES") \
  VARNELT_EXE=$(winepath -w "$win/app/varnelt.exe") \
  VARNELT_EXPECT_MACHINE=$machine \
  VARNELT_BROKEN_TABLE_EXE=$(winepath -w "$win/tests/e2e/varnelt_broken_table.exe") \
  VARNELT_UNREADABLE_BLOCK_EXE=$(winepath -w "$win/tests/e2e/varnelt_unreadable_block.exe") \
  VARNELT_FAILING_ALLOCATION_EXE=$(winepath -w "$win/tests/e2e/varnelt_failing_allocation.exe") \
  VARNELT_CAPTION_OUT="$(winepath -w "$BUILD/e2e")\\caption-$arch-$locale.bmp" \
  VARNELT_CAPTION_REFERENCE=$([ "$locale" != zh_CN.UTF-8 ] && echo "$(winepath -w "$BUILD/e2e")\\caption-$arch-zh_CN.UTF-8.bmp") \
    run_gtest "wine-$arch-$locale/e2e_tests.exe" timeout 900 wine "$DRIVER" "$@"
}

# unit ARCH LOCALE [only]: the Windows-layer test programs of that build (all of them, or
# only the one named).
unit() {
  local arch=$1 locale=$2 only=${3:-} program
  while read -r program; do
    [ -n "$program" ] || continue
    case "$(basename "$program")" in
      e2e_tests.exe) continue ;;
    esac
    [ -n "$only" ] && [ "$(basename "$program")" != "$only" ] && continue
    VARNELT_E2E_FIXTURES=$(winepath -w "$E2E_FIXTURES") VARNELT_FIXTURES=$(winepath -w "$BUILD/native-asan/fixtures") \
      run_gtest "wine-$arch-$locale/$(basename "$program")" timeout 900 wine "$program"
  done <"$BUILD/windows-$arch/test-programs.txt"
}

builds=" $* "
X64_LANE_RESULTS="$LOGS/wine-x64-lane.results"

# The 64-bit build's suite, less the out-of-memory rounds, which are the product's; in the
# background, with its counts in a file of its own.
start_x64_lane() {
  rm -f "$X64_LANE_RESULTS"
  (
    PASSED=0 FAILED=0 FAILURES=()
    trap 'wineserver -k 2>/dev/null; stop_xvfb; save_results "$X64_LANE_RESULTS"' EXIT
    if ! start_xvfb; then
      record_fail "Xvfb start for the x64 suite"
      exit 1
    fi
    use_wine_prefix zh_CN.UTF-8 test-x64
    E2E_WORK="$BUILD/e2e/work-x64"
    mkdir -p "$E2E_WORK"
    e2e x64 zh_CN.UTF-8 --gtest_filter='-OutOfMemory*'
  ) &
  X64_LANE_PID=$!
}

# Waits for the x64 suite, once, and adds up its counts.
finish_x64_lane() {
  [ -n "${X64_LANE_PID:-}" ] || return 0
  wait "$X64_LANE_PID"
  X64_LANE_PID=
  load_results "$X64_LANE_RESULTS" || record_fail "the x64 suite ended without its results"
}

for locale in zh_CN.UTF-8 en_US.UTF-8; do
  # The English locale's Windows-layer tests time animation frames too: alone again.
  [ "$locale" = en_US.UTF-8 ] && finish_x64_lane
  use_wine_prefix "$locale" test
  if [ "$locale" = zh_CN.UTF-8 ]; then
    can_x86=0 can_x64=0
    [[ $builds == *" x86 "* ]] && probe x86 && can_x86=1
    [[ $builds == *" x64 "* ]] && probe x64 && can_x64=1
  fi
  # Everything runs in the Chinese locale. The English one repeats what depends on the
  # locale: the Windows layer's tests and what the main window draws. The Windows layer's
  # tests time animation frames, so they run before the x64 suite starts beside.
  if [ "$can_x86" = 1 ]; then
    if [ "$locale" = zh_CN.UTF-8 ]; then
      unit x86 "$locale"
      [ "$can_x64" = 1 ] && start_x64_lane
      [ "$can_x64" = 1 ] && e2e x86 "$locale"
    else
      unit x86 "$locale" win_tests.exe
      [ "$can_x64" = 1 ] && e2e x86 "$locale" --gtest_filter='MainWindow*:Rendering*:*FatalError*'
    fi
  fi
  if [ "$locale" = zh_CN.UTF-8 ] && [ "$can_x64" = 1 ] && [ -z "${X64_LANE_PID:-}" ]; then
    start_x64_lane
  fi
  wineserver -k 2>/dev/null
done

finish_x64_lane
