#!/usr/bin/env bash
# The memory a run plans for against what it takes: float (half-float
# OpenEXR with DWAA compression, read as floats), 16-bit and 8-bit (PNG)
# panoramas of three sizes, each rendered as the identity (to PNG, coded
# while rendered), as a Mollweide map (to TIFF) and for a layered document
# alone (--save psd, the image's size). Every run is made RUNS times (default
# 2); the plan (what --memory-report says) and each run's peak resident size
# (ru_maxrss) are printed, and the script fails if a peak passes its plan.
# With -x it also renders an 8000x4000 DWAA OpenEXR and tries a 30000x15000
# one (made here, a band of rows at a time), printing each run's status, its
# last line and its peak: the large one is refused unless the machine has
# more than twice what it plans for, and is then not run.
#
# usage: bench/memory_plan.sh [-b BUILD_DIR] [-s "WxH..."] [-r RUNS] [-t THREADS] [-x] [-k]
#   -b  build tree that holds gyrelle and Gyrelle2.so (default: build)
#   -s  the sizes (default "2048x1024 4096x2048 8192x4096")
#   -r  runs of each case (default 2)
#   -t  worker threads (default: every core)
#   -x  the large OpenEXR files too
#   -k  keep the work folder and say where it is
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
sizes="2048x1024 4096x2048 8192x4096"
runs=2
threads=""
large=0
keep=0
while getopts "b:s:r:t:xkh" opt; do
  case $opt in
    b) build=$(cd "$OPTARG" && pwd) ;;
    s) sizes=$OPTARG ;;
    r) runs=$OPTARG ;;
    t) threads=$OPTARG ;;
    x) large=1 ;;
    k) keep=1 ;;
    *) sed -n '2,21p' "$0"; exit 2 ;;
  esac
done

. "$root/bench/bench_setup.sh"
bench_setup memory_plan "$build" "$keep"
export HOME="$work/home"
mkdir -p "$HOME"

# The OpenEXR maker, built here with the system's OpenEXR.
make_exr="$work/make_exr"
c++ -O2 -std=c++20 "$root/bench/memory_plan/make_exr.cpp" $(pkg-config --cflags --libs OpenEXR) -o "$make_exr"

# STATUS PEAK_BYTES of one command, its stderr in $work/err.txt.
measure() {
  python3 - "$work/err.txt" "$@" <<'EOF'
import os, subprocess, sys
with open(sys.argv[1], "wb") as err:
    child = subprocess.Popen(sys.argv[2:], stdout=subprocess.DEVNULL, stderr=err)
    _, status, usage = os.wait4(child.pid, 0)
print(os.waitstatus_to_exitcode(status), usage.ru_maxrss * 1024)
EOF
}

gb() { awk -v b="$1" 'BEGIN {printf "%.3f", b / 1e9}'; }

threads_args=()
[ -n "$threads" ] && threads_args=(--threads "$threads")
failed=0
printf '%-10s %-6s %-9s %10s' size depth case "plan GB"
for ((i = 1; i <= runs; i++)); do printf ' %9s' "peak$i GB"; done
printf '  %s\n' "peak/plan"
for size in $sizes; do
  w=${size%x*} h=${size#*x}
  "$make_exr" "$w" "$h" "$work/float.exr"
  convert "$root/resources/default_panorama.png" -resize "${size}!" -depth 16 "$work/16bit.png"
  convert "$root/resources/default_panorama.png" -resize "${size}!" -depth 8 "$work/8bit.png"
  for depth in float 16bit 8bit; do
    in="$work/$depth.exr"
    [ "$depth" = float ] || in="$work/$depth.png"
    for case in identity mollweide psd; do
      case $case in
        identity) args=("$in" "$work/out.png") ;;
        mollweide) args=(--set Foky=mollweide "$in" "$work/out.tif") ;;
        psd) args=(--save "psd=$work/out.psd" "$in") ;;
      esac
      plan="" peaks=() worst=0
      for ((i = 1; i <= runs; i++)); do
        read -r status peak < <(measure "$gyrelle" -q --memory-report "${threads_args[@]}" "${args[@]}")
        if [ "$status" != 0 ]; then
          echo "memory_plan: $size $depth $case failed ($status):" >&2
          cat "$work/err.txt" >&2
          exit 1
        fi
        plan=$(sed -n 's/.*memory plan: peak \([0-9]*\) bytes.*/\1/p' "$work/err.txt")
        peaks+=("$(gb "$peak")")
        [ "$peak" -gt "$worst" ] && worst=$peak
        rm -f "$work/out.png" "$work/out.tif" "$work/out.psd"
      done
      printf '%-10s %-6s %-9s %10s' "$size" "$depth" "$case" "$(gb "$plan")"
      printf ' %9s' "${peaks[@]}"
      printf '  %.2f\n' "$(awk -v a="$worst" -v b="$plan" 'BEGIN {print a / b}')"
      [ "$worst" -le "$plan" ] || { echo "memory_plan: the peak passed the plan" >&2; failed=1; }
    done
  done
done

if [ "$large" = 1 ]; then
  for size in 8000x4000 30000x15000; do
    w=${size%x*} h=${size#*x}
    "$make_exr" "$w" "$h" "$work/large.exr"
    for ((i = 1; i <= runs; i++)); do
      read -r status peak < <(measure "$gyrelle" -q --memory-report "${threads_args[@]}" "$work/large.exr" \
        "$work/large.png")
      plan=$(sed -n 's/.*memory plan: peak \([0-9]*\) bytes.*/\1/p' "$work/err.txt")
      said=$(grep -v 'memory plan\|host buffers\|host handles\|rectangles at' "$work/err.txt" | tail -n 1 || true)
      echo "$size DWAA ($(stat -c %s "$work/large.exr") bytes): exit $status, plan $(gb "$plan") GB," \
        "peak $(gb "$peak") GB${said:+, \"$said\"}"
      [ "$status" != 0 ] || [ "$peak" -le "$plan" ] || failed=1
      rm -f "$work/large.png"
    done
  done
fi
exit $failed
