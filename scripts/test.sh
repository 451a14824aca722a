#!/usr/bin/env bash
# Sets up what is missing (building, running and testing), builds, and runs
# every test suite: the plain build, then AddressSanitizer +
# UndefinedBehaviorSanitizer over the unit and end-to-end tests, then the
# fuzzers in a tree of their own, then ThreadSanitizer over the threaded code.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
bash "$root/scripts/setup-debian.sh"

# The compiler cache stays in the user's own folder (the scratch home below
# goes at exit); paths below the checkout's parent are hashed relative, so
# another clone of the tree reuses what this one compiled.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$root")}"
export CCACHE_NOHASHDIR=1

# The suites keep to folders of their own: each test program runs in a home
# and XDG folders of its own, and each end-to-end run of gyrelle in its own
# again, so that suites running side by side never see each other's cached
# settings. Here the user's folders are stand-ins, a home holding a file and
# empty configuration and cache folders, that every suite must leave as
# they were.
user=$(mktemp -d)
trap 'rm -rf "$user"' EXIT
mkdir -p "$user/home" "$user/config" "$user/cache"
echo "the user's own" >"$user/home/notes.txt"
export HOME=$user/home XDG_CONFIG_HOME=$user/config XDG_CACHE_HOME=$user/cache
listing() { (cd "$user" && find . -printf '%p %s %T@\n' | sort); }
before=$(listing)
user_folders_unchanged() {
  local changes
  changes=$(diff <(echo "$before") <(listing) | grep '^[<>]' || true)
  [ -z "$changes" ] && return 0
  echo "the $1 changed the user's home or XDG folders (< before, > after):" >&2
  echo "$changes" >&2
  return 1
}

# Every tree CI builds treats a compiler warning as an error (GYRELLE_WERROR
# in CMakeLists.txt; the fuzz build sets it in tests/fuzz/run.sh).
werror=-DGYRELLE_WERROR=ON

echo "== build and test" >&2
bash "$root/scripts/build.sh" "$root/build" -DGYRELLE_TESTS=ON -DGYRELLE_BENCH=ON "$werror"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
user_folders_unchanged "plain suites"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer" >&2
bash "$root/scripts/build.sh" "$root/build-asan" -DGYRELLE_SANITIZE=address,undefined -DGYRELLE_BENCH=OFF "$werror"
# The sweep of every mode at one and eight threads checks thread-count
# determinism, which the plain build and ThreadSanitizer cover; under the
# sanitizers it alone would take most of CI's time. Leaks are checked in
# every run, those with a real window too: every program of the tree
# carries the list of tests/lsan.supp, the memory that the system's
# libraries loaded by the window library keep until exit, and gyrelle shows
# its windows without the system's GL driver, which would be unloaded before
# the check and leave what it kept nameless.
# intercept_tls_get_addr=0: this compiler's sanitizer runtime cannot tell
# the C library's version, so its record of the plug-in's thread-local
# blocks goes stale and the leak check at exit can crash reading it (seen in
# a batch of TIFF inputs); the blocks are found through the threads' own
# storage all the same.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  GTEST_FILTER=-*Determinism.EveryModeWithEveryOverlayOnOneAndEightThreads* \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
user_folders_unchanged "sanitized suites"

echo "== fuzzing the file and descriptor readers" >&2
FUZZ_SECONDS=${FUZZ_SECONDS:-45} sh "$root/tests/fuzz/run.sh" "$root/build-fuzz"
user_folders_unchanged "fuzzing"

echo "== ThreadSanitizer (worker pool, pyramids, renderer, the host's coder and freer)" >&2
bash "$root/scripts/build.sh" "$root/build-tsan" -DGYRELLE_SANITIZE=thread -DGYRELLE_BENCH=OFF "$werror"
# The sweep that builds the view of every output mode runs on one thread;
# the plain and AddressSanitizer runs cover it.
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  GTEST_FILTER=-ViewBuild.AModeRendersIffItsRouteOrItsSolidExists \
  ctest --test-dir "$root/build-tsan" --output-on-failure -j "$jobs" -L tsan
user_folders_unchanged "ThreadSanitizer suites"
