#!/usr/bin/env bash
# One entry for a fresh Debian 12 machine: installs what is missing, builds, and
#   ./build.sh demo    runs the program against its built-in simulated receiver
#   ./build.sh test    runs every test: the suite, the suite again under AddressSanitizer
#                      and UndefinedBehaviorSanitizer, and each fuzz target briefly
#   ./build.sh check   runs the suite once, without sanitizers or fuzzing (quick)
#   ./build.sh bench   runs the benchmarks
#   ./build.sh package builds the Debian package (a Release build of its own, in build-release)
#   ./build.sh windows cross-builds the Windows programs and tests (in build-windows)
#   ./build.sh windows-package  builds the Windows installer from that build
#   ./build.sh build   only builds
# `test` adds a Windows leg whenever a Windows Qt is at hand: the tests and the programs
# under wine, and the installer.
set -euo pipefail
cd "$(dirname "$0")"

what=${1:-build}
build_dir=${BUILD_DIR:-build}
windows_dir=${WINDOWS_BUILD_DIR:-build-windows}
windows_archive=../shared/windows/qt6.4.2-mingw64.tar.xz
jobs=$(nproc)

# A Windows Qt: the one DIZURO_WINDOWS_QT names, or the archive beside the clone.
have_windows_qt() {
  [ -n "${DIZURO_WINDOWS_QT:-}" ] || [ -f "$windows_archive" ] || [ -d "$windows_dir/qt6-mingw64" ]
}

# Wine, mingw-w64 and NSIS are large: installed only where they can be used.
if [[ $what == windows* ]] || { [ "$what" = test ] && have_windows_qt; }; then
  scripts/install-deps --windows
else
  scripts/install-deps
fi

# ctest keeps a passing test's output to itself: the matrices are shown from their files.
run_suite() {
  local dir=$1; shift
  local matrices="$dir/tests/matrix/fault_matrix.txt $dir/tests/matrix/interference_matrix.txt"
  rm -f $matrices
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
  for m in $matrices; do
    if [ -f "$m" ]; then
      cat "$m"
    fi
  done
}

configure_and_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDIZURO_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

windows_qt() {
  if [ -n "${DIZURO_WINDOWS_QT:-}" ]; then
    realpath "$DIZURO_WINDOWS_QT"
    return
  fi
  # Unpacked again whenever the archive is newer than the tree that came from it.
  local stamp=$windows_dir/qt6-mingw64.unpacked
  if [ ! -f "$stamp" ] || [ "$windows_archive" -nt "$stamp" ]; then
    if [ ! -f "$windows_archive" ]; then
      echo "No Windows Qt: build one with ../shared/windows/build-windows-qt.sh (about 20 minutes) and name it in DIZURO_WINDOWS_QT." >&2
      exit 1
    fi
    mkdir -p "$windows_dir"
    rm -rf "$windows_dir/qt6-mingw64"
    tar -xJf "$windows_archive" -C "$windows_dir"
    touch "$stamp"
  fi
  realpath "$windows_dir/qt6-mingw64"
}

# GCC 12 warns falsely at -O3 inside the C++ library (-Wrestrict, -Warray-bounds): -O2, as the
# Linux suite builds. No benchmarks: they measure Linux.
build_windows() {
  local qt
  qt=$(windows_qt)
  cmake -S . -B "$windows_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$qt/mingw64-toolchain.cmake" \
    -DCMAKE_PREFIX_PATH="$qt" -DQT_HOST_PATH=/usr -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
    -DDIZURO_WERROR=ON -DDIZURO_BUILD_BENCH=OFF >/dev/null
  cmake --build "$windows_dir" -j "$jobs"
}

package_windows() {
  build_windows
  (cd "$windows_dir" && cpack -G NSIS64 >/dev/null)
  installer=$(ls "$windows_dir"/dizuro-link-*-win64.exe)
  echo "The installer: $installer"
}

# A damaged Windows Qt is said in so many words: the checks it cannot carry do not run, and
# the rest of the leg does.
qt_damaged() {
  grep -qx "$1" "$windows_dir/qt-damaged" 2>/dev/null
}
check_windows_qt() {
  tests/windows/check-qt "$windows_dir" && return 0
  echo "== the Windows Qt is damaged: $(paste -sd ' ' "$windows_dir/qt-damaged"). What needs those parts" \
    "is not run; build a whole one with ../shared/windows/build-windows-qt.sh and name it in DIZURO_WINDOWS_QT."
  return 1
}

# The pure and device tests under wine, the programs against each other, the installer.
windows_leg() {
  local started=$SECONDS
  package_windows
  check_windows_qt || true
  local status=0
  if qt_damaged Qt6Test.dll; then
    echo "== the device tests are not run under wine: they load Qt6Test.dll"
    ctest --test-dir "$windows_dir" --output-on-failure -j "$jobs" --timeout 300 -L pure || status=1
  else
    ctest --test-dir "$windows_dir" --output-on-failure -j "$jobs" --timeout 300 || status=1
  fi
  local without_windows=
  if qt_damaged Qt6Widgets.dll; then
    without_windows=1
  fi
  DZ_QT_WITHOUT_WINDOWS=$without_windows tests/windows/check-programs "$windows_dir" "$build_dir" || status=1
  tests/windows/check-installer "$windows_dir" "$installer" || status=1
  echo "== the Windows leg took $((SECONDS - started)) s"
  return $status
}

case "$what" in
  build)
    configure_and_build "$build_dir"
    ;;
  demo)
    configure_and_build "$build_dir"
    if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
      echo "No display here: the demo needs a desktop to show its window on."
      echo "On a machine without one, run it under a virtual display:"
      echo "    xvfb-run -a ./build.sh demo"
      exit 1
    fi
    exec "$build_dir/bin/dizuro-link" --demo
    ;;
  check)
    configure_and_build "$build_dir"
    run_suite "$build_dir" --timeout 300
    ;;
  test)
    echo "== the test suite"
    configure_and_build "$build_dir"
    run_suite "$build_dir" --timeout 300
    echo "== the test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
    # -O1 with line tables: what the sanitizers recommend, and quicker to build than -O2 -g.
    configure_and_build "$build_dir-asan" -DDIZURO_SANITIZE=ON -DDIZURO_BUILD_BENCH=OFF \
      -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1"
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      ctest --test-dir "$build_dir-asan" --output-on-failure -j "$jobs" --timeout 600
    echo "== fuzz targets, ${FUZZ_SECONDS:-12} s each"
    FUZZ_BUILD_DIR="$build_dir-fuzz" fuzz/run "${FUZZ_SECONDS:-12}"
    if have_windows_qt; then
      echo "== the Windows build under wine"
      windows_leg
    else
      echo "== no Windows leg: no Windows Qt ($windows_archive, or DIZURO_WINDOWS_QT)"
    fi
    ;;
  windows)
    build_windows
    echo "The Windows programs are in $windows_dir/bin; tests/windows/wine-run runs them (see the README)."
    ;;
  windows-package)
    package_windows
    # An installer is for users: never one of a Windows Qt that does not work.
    if ! check_windows_qt; then
      rm -f "$installer"
      echo "No installer: it would carry the damaged parts of the Windows Qt." >&2
      exit 1
    fi
    ;;
  bench)
    configure_and_build "$build_dir"
    exec bench/run "$build_dir"
    ;;
  package)
    # Only what goes into the package is built; the tests need not be. Warnings stay warnings:
    # GCC 12 at -O3 warns falsely about std::string copies (-Wrestrict), and the suite's builds
    # already hold the code to no warnings.
    dir=${PACKAGE_BUILD_DIR:-build-release}
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDIZURO_WERROR=OFF \
      -DDIZURO_BUILD_TESTS=OFF -DDIZURO_BUILD_BENCH=OFF >/dev/null
    cmake --build "$dir" -j "$jobs"
    (cd "$dir" && cpack -G DEB)
    echo "Install it with:  sudo apt-get install ./$(ls "$dir"/dizuro-link_*.deb)"
    ;;
  *)
    echo "usage: ./build.sh [build|demo|test|check|bench|package|windows|windows-package]" >&2
    exit 2
    ;;
esac
