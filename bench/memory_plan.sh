#!/usr/bin/env bash
# The memory a run plans for against what it takes. Float (32-bit TIFF),
# 16-bit and 8-bit (PNG) panoramas of three contents:
#   photo           a photograph: a camera's grain on the default panorama
#   noise           uniform noise, which no coder makes smaller than its samples
#   flat            one colour, which codes to almost nothing
# each rendered
#   png, jpeg       as the identity to PNG and to JPEG (coded while rendered)
#   tiff, exr       as a Mollweide map to TIFF and to OpenEXR
#   psd             for a layered document alone (--save psd, the image's size)
#   jpeg-save       for the result as a JPEG file alone (--save jpeg)
#   cube-exr, cube-tif, cube-png
#                   for a cube map alone, faces of half the input's width
#   polymap-exr, polymap-tif
#                   for a polyhedron map alone, as high as the input
#   faces           for the polyhedron's face groups alone (a PSD document
#                   whose longer side is the input's height)
#   obj             for the polyhedron's model alone, its texture as high as
#                   the input
# Every run is made RUNS times (default 2); the plan (what --memory-report
# says), each run's peak resident size (ru_maxrss) and the peak over the
# plan are printed. The script fails if a peak lies outside 0.8 to 1.0 of
# its plan, whatever the picture codes to.
# With -x it also renders an 8000x4000 DWAA OpenEXR and tries a 30000x15000
# one (made here, a band of rows at a time), printing each run's status, its
# last line and its peak: the large one is refused unless the machine has
# what it plans for, and is then not run.
#
# usage: bench/memory_plan.sh [-b BUILD_DIR] [-s "WxH..."] [-d "DEPTHS"] [-p "CONTENTS"] [-c "CASES"] [-r RUNS]
#                             [-t THREADS] [-x] [-k]
#   -b  build tree that holds gyrelle and Gyrelle2.so (default: build)
#   -s  the sizes (default "2048x1024 4096x2048 8192x4096")
#   -d  the depths (default "float 16bit 8bit")
#   -p  the contents (default "photo noise flat")
#   -c  the cases (default: all of those above)
#   -r  runs of each case (default 2)
#   -t  worker threads (default: every core)
#   -x  the large OpenEXR files too
#   -k  keep the work folder and say where it is
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
sizes="2048x1024 4096x2048 8192x4096"
depths="float 16bit 8bit"
contents="photo noise flat"
cases="png jpeg tiff exr psd jpeg-save cube-exr cube-tif cube-png polymap-exr polymap-tif faces obj"
runs=2
threads=""
large=0
keep=0
while getopts "b:s:d:p:c:r:t:xkh" opt; do
  case $opt in
    b) build=$(cd "$OPTARG" && pwd) ;;
    s) sizes=$OPTARG ;;
    d) depths=$OPTARG ;;
    p) contents=$OPTARG ;;
    c) cases=$OPTARG ;;
    r) runs=$OPTARG ;;
    t) threads=$OPTARG ;;
    x) large=1 ;;
    k) keep=1 ;;
    *) sed -n '2,42p' "$0"; exit 2 ;;
  esac
done

. "$root/bench/bench_setup.sh"
bench_setup memory_plan "$build" "$keep"
export HOME="$work/home"
mkdir -p "$HOME"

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
lowest="" highest=""
printf '%-10s %-6s %-6s %-12s %9s' size depth content case "plan GB"
for ((i = 1; i <= runs; i++)); do printf ' %9s' "peak$i GB"; done
printf '  %s\n' "peak/plan"
for size in $sizes; do
  w=${size%x*} h=${size#*x}
  for content in $contents; do
    # A smooth picture scaled up codes to almost nothing; a camera's grain
    # does not, and noise codes to more than its samples.
    case $content in
      photo)
        convert "$root/resources/default_panorama.png" -resize "${size}!" -depth 16 -attenuate 0.5 \
          +noise Gaussian "$work/source.png" ;;
      noise) convert -size "$size" xc: +noise Random -depth 16 "$work/source.png" ;;
      flat) convert -size "$size" "xc:rgb(30.1%,40.2%,50.3%)" -depth 16 "$work/source.png" ;;
      *) echo "memory_plan: no content $content" >&2; exit 2 ;;
    esac
    convert "$work/source.png" -depth 32 -define quantum:format=floating-point "$work/float.tif"
    cp "$work/source.png" "$work/16bit.png"
    convert "$work/source.png" -depth 8 "$work/8bit.png"
    rm -f "$work/source.png"
    for depth in $depths; do
      in="$work/$depth.png"
      [ "$depth" = float ] && in="$work/float.tif"
      for case in $cases; do
        out="$work/out"
        case $case in
          png) args=("$in" "$out.png") ;;
          jpeg) args=("$in" "$out.jpg") ;;
          tiff) args=(--set Foky=mollweide "$in" "$out.tif") ;;
          exr) args=(--set Foky=mollweide "$in" "$out.exr") ;;
          psd) args=(--save "psd=$out.psd" "$in") ;;
          jpeg-save) args=(--save "jpeg=$out.jpg" "$in") ;;
          cube-exr) args=(--save "cubemap=$out.exr,face=$((w / 2))" "$in") ;;
          cube-tif) args=(--save "cubemap=$out.tif,face=$((w / 2))" "$in") ;;
          cube-png) args=(--save "cubemap=$out.png,face=$((w / 2))" "$in") ;;
          polymap-exr) args=(--set Foky=Fo07 --save "polymap=$out.exr,size=$h" "$in") ;;
          polymap-tif) args=(--set Foky=Fo07 --save "polymap=$out.tif,size=$h" "$in") ;;
          faces) args=(--set Foky=Fo07 --save "faces=$out.psd,size=$h" "$in") ;;
          obj) args=(--set Foky=Fo07 --save "obj=$out.obj,size=$h" "$in") ;;
          *) echo "memory_plan: no case $case" >&2; exit 2 ;;
        esac
        plan="" peaks=() worst=0 least=""
        for ((i = 1; i <= runs; i++)); do
          read -r status peak < <(measure "$gyrelle" -q --memory-report "${threads_args[@]}" "${args[@]}")
          if [ "$status" != 0 ]; then
            echo "memory_plan: $size $depth $content $case failed ($status):" >&2
            cat "$work/err.txt" >&2
            exit 1
          fi
          plan=$(sed -n 's/.*memory plan: peak \([0-9]*\) bytes.*/\1/p' "$work/err.txt")
          peaks+=("$(gb "$peak")")
          [ "$peak" -gt "$worst" ] && worst=$peak
          { [ -z "$least" ] || [ "$peak" -lt "$least" ]; } && least=$peak
          rm -rf "$work"/out*
        done
        printf '%-10s %-6s %-6s %-12s %9s' "$size" "$depth" "$content" "$case" "$(gb "$plan")"
        printf ' %9s' "${peaks[@]}"
        ratio_high=$(awk -v a="$worst" -v b="$plan" 'BEGIN {printf "%.3f", a / b}')
        ratio_low=$(awk -v a="$least" -v b="$plan" 'BEGIN {printf "%.3f", a / b}')
        printf '  %s\n' "$ratio_high"
        { [ -z "$highest" ] || awk -v a="$ratio_high" -v b="$highest" 'BEGIN {exit !(a > b)}'; } && highest=$ratio_high
        { [ -z "$lowest" ] || awk -v a="$ratio_low" -v b="$lowest" 'BEGIN {exit !(a < b)}'; } && lowest=$ratio_low
        if awk -v a="$ratio_high" -v b="$ratio_low" 'BEGIN {exit !(a > 1.0 || b < 0.8)}'; then
          echo "memory_plan: $size $depth $content $case: a peak lies outside 0.8 to 1.0 of the plan" >&2
          failed=1
        fi
      done
    done
  done
done
[ -n "$highest" ] && echo "peak/plan from $lowest to $highest"

if [ "$large" = 1 ]; then
  # The OpenEXR maker, built here with the system's OpenEXR.
  make_exr="$work/make_exr"
  c++ -O2 -std=c++20 "$root/bench/memory_plan/make_exr.cpp" $(pkg-config --cflags --libs OpenEXR) -o "$make_exr"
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
