#!/usr/bin/env bash
# The whole `--save faces` export of the solids with many face groups: by
# default every output mode whose solid exports as faces with 100 groups or
# more (bench_face_plan --faces-modes lists them; geodesic 12 I 5, mode 194,
# has the most, 1,500), from a 256x128 panorama, size=256, one layer per
# face group. Each mode runs RUNS times (default 2); every run's wall and CPU
# (user + system) seconds are printed with the mode's groups, and a check
# that all runs of a mode wrote the same bytes. A run that has not finished
# after LIMIT seconds is stopped and said to be so. On a machine that others
# load the wall times vary from run to run, the CPU times far less.
#
# usage: bench/faces_export.sh [-b BUILD_DIR] [-m "MODE..."] [-g GROUPS] [-r RUNS] [-t THREADS] [-l LIMIT] [-k]
#   -b  build tree that holds gyrelle, Gyrelle2.so and bench/bench_face_plan (default: build)
#   -m  output modes, codes or numbers (default: every mode with GROUPS groups or more)
#   -g  the least number of groups of the default modes (default 100)
#   -r  runs per mode (default 2)
#   -t  worker threads (default: every core)
#   -l  seconds a run may take before it is stopped (default 600)
#   -k  keep the work folder and say where it is
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
modes=""
least=100
runs=2
threads=""
limit=600
keep=0
while getopts "b:m:g:r:t:l:kh" opt; do
  case $opt in
    b) build=$(cd "$OPTARG" && pwd) ;;
    m) modes=$OPTARG ;;
    g) least=$OPTARG ;;
    r) runs=$OPTARG ;;
    t) threads=$OPTARG ;;
    l) limit=$OPTARG ;;
    k) keep=1 ;;
    *) sed -n '2,19p' "$0"; exit 2 ;;
  esac
done

. "$root/bench/bench_setup.sh"
bench_setup faces_export "$build" "$keep"
export HOME="$work/home"
mkdir -p "$HOME"
lister="$build/bench/bench_face_plan"
if [ ! -x "$lister" ]; then
  # A tree built for gyrelle alone has the benchmarks configured but not
  # built: the one this script needs is built here. A tree without them
  # (-DGYRELLE_BENCH=OFF, or a sanitizer's) is not changed.
  cache=$(cat "$build/CMakeCache.txt" 2>/dev/null || true)
  if grep -q '^GYRELLE_BENCH:BOOL=ON$' <<<"$cache" && ! grep -q '^GYRELLE_SANITIZE:[A-Z]*=.' <<<"$cache"; then
    echo "faces_export: building bench_face_plan in $build (cmake --build $build --target bench_face_plan)" >&2
    if ! cmake --build "$build" --target bench_face_plan >"$work/build.log" 2>&1 || [ ! -x "$lister" ]; then
      tail -n 20 "$work/build.log" >&2
      echo "faces_export: bench_face_plan did not build in $build" >&2
      exit 2
    fi
  else
    plain=$build
    grep -q '^GYRELLE_SANITIZE:[A-Z]*=.' <<<"$cache" && plain="$root/build"
    echo "faces_export: $build is configured without the benchmarks; build them in a plain tree with" >&2
    echo "  cmake -S $root -B $plain -DGYRELLE_BENCH=ON && cmake --build $plain --target bench_face_plan" >&2
    echo "and pass it with -b if it is not $root/build" >&2
    exit 2
  fi
fi

# Mode numbers and their codes, from the output modes' part of the list.
"$gyrelle" --list | awk '/^Output modes/ { on = 1; next } /^[A-Z]/ { on = 0 } on && NF >= 2 { print $2, $1 }' \
  >"$work/codes"
"$lister" --faces-modes=0 >"$work/groups"
codeOf() { awk -v m="$1" '$1 == m || $2 == m { print $2; exit }' "$work/codes"; }
numberOf() { awk -v m="$1" '$1 == m || $2 == m { print $1; exit }' "$work/codes"; }
groupsOf() { awk -v m="$1" '$1 == m { print $2; exit }' "$work/groups"; }
if [ -z "$modes" ]; then
  modes=$(awk -v g="$least" '$2 >= g { print $1 }' "$work/groups")
fi

input="$work/p256.png"
convert "$root/resources/default_panorama.png" -resize '256x128!' "$input"
threadArgs=()
[ -n "$threads" ] && threadArgs=(--threads "$threads")

printf '%-6s %5s %6s %4s %9s %9s\n' code mode groups run wall_s cpu_s
for mode in $modes; do
  code=$(codeOf "$mode")
  number=$(numberOf "$mode")
  if [ -z "$code" ]; then
    echo "faces_export: no output mode $mode" >&2
    exit 2
  fi
  groups=$(groupsOf "$number")
  first=""
  for ((r = 1; r <= runs; r++)); do
    out="$work/m$code-r$r"
    mkdir -p "$out"
    tfile="$work/time"
    status=0
    timeout -s TERM "$limit" /usr/bin/time -f '%e %U %S' -o "$tfile" "$gyrelle" -q "${threadArgs[@]}" \
      --set "Foky=$code" --save "faces=$out/faces.psd,size=256" "$input" "$out/render.png" || status=$?
    read -r wall user sys <"$tfile"
    cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
    note=""
    if [ "$status" -eq 143 ] || [ "$status" -eq 124 ]; then
      note="  stopped: not done after $limit s"
    elif [ "$status" -ne 0 ]; then
      note="  failed (exit $status)"
    fi
    printf '%-6s %5s %6s %4d %9s %9s%s\n' "$code" "$number" "${groups:-?}" "$r" "$wall" "$cpu" "$note"
    if [ "$status" -eq 0 ]; then
      # Documents of hundreds of layers are large: each run's is kept as its
      # checksum only.
      sum=$(md5sum <"$out/faces.psd")
      if [ -z "$first" ]; then
        first=$sum
      elif [ "$sum" != "$first" ]; then
        echo "faces_export: mode $code run $r wrote other bytes than run 1" >&2
        exit 1
      fi
    fi
    rm -rf "$out"
  done
done
