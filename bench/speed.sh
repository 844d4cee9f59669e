#!/usr/bin/env bash
# Whole-process figures of `zdm` beside their floors, in one run on one machine:
#   zdm --help                  beside an empty C++ program
#   zdm resave (1000 tables)    beside cp of the same file
#   zdm sql, txt, html of it    beside cp of what each writes (cp -r of the report's folder)
#   zdm reverse of MySQL dumps of 700, 1000, 2000 and 5000 tables, with the grid of the run
#   (and arranged for 700 and 5000), beside one pass that reads the script and splits it into
#   words and statements
# Each figure is the median wall time of RUNS runs (default 31). The ODBC import and the model
# file figures inside one process come from the benchmark programs zdm_odbc_import_bench and
# zdm_files_bench.
# Usage: bench/speed.sh [BUILD_FOLDER] (default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${RUNS:-31}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The median wall time in milliseconds of running the command RUNS times.
median_ms() {
  local times=() start end
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true # a model that is full ends with 3
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk -v n="$runs" \
    '{ a[NR] = $1 } END { printf "%.2f", a[int((n + 1) / 2)] / 1000 }'
}

row() { # job, figure, floor name, floor figure
  awk -v job="$1" -v a="$2" -v floor="$3" -v b="$4" \
    'BEGIN { printf "| %s | %s ms | %s: %s ms | %.1f x |\n", job, a, floor, b, a / b }'
}

printf 'int main() { return 0; }\n' >"$work/empty.cpp"
c++ -O2 "$work/empty.cpp" -o "$work/empty"
"$build/bench/files/zdm_files_bench" --write-model "$work/model.zer"
export ZORVUDM_CONFIG="$work/zorvudm.ini"

help=$(median_ms "$build/cli/zdm" --help)
empty=$(median_ms "$work/empty")
resave=$(median_ms "$build/cli/zdm" resave "$work/model.zer" -o "$work/out.zer")
copy=$(median_ms cp "$work/model.zer" "$work/copy.zer")

# Each generator beside a copy of the bytes it wrote.
generator_rows=()
mkdir -p "$work/report"
for kind in sql txt html; do
  out="$work/out.$kind"
  [[ $kind == html ]] && out="$work/report/out.htm"
  made=$(median_ms "$build/cli/zdm" "$kind" "$work/model.zer" -o "$out")
  if [[ $kind == html ]]; then
    copied=$(median_ms cp -rT "$work/report" "$work/report-copy")
    bytes=$(du -sb "$work/report" | cut -f1)
  else
    copied=$(median_ms cp "$out" "$work/copy.$kind")
    bytes=$(stat -c %s "$out")
  fi
  generator_rows+=("$(row "zdm $kind of that model ($bytes bytes written)" "$made" "cp of what it wrote" "$copied")")
done

# Peak resident memory in MiB of one run of the command.
peak_mib() {
  { /usr/bin/time -f %M "$@" 2>&1 >/dev/null || true; } | tail -1 | awk '{ printf "%.0f", $1 / 1024 }'
}

reverse_rows=()
for tables in 700 1000 2000 5000; do
  script="$work/mysql$tables.sql"
  "$build/bench/reverse/zdm_reverse_bench" --write-mysql-script "$tables" "$script"
  bytes=$(stat -c %s "$script")
  floor=$(median_ms "$build/bench/reverse/zdm_script_floor" "$script")
  grid=$(median_ms "$build/cli/zdm" reverse "$script" -o "$work/rev.zer" --server 256 --keep-grid)
  peak=$(peak_mib "$build/cli/zdm" reverse "$script" -o "$work/rev.zer" --server 256 --keep-grid)
  reverse_rows+=("$(row "zdm reverse --keep-grid of a $tables-table MySQL dump ($bytes bytes), peak $peak MiB" \
    "$grid" "reading and splitting it into words and statements" "$floor")")
  if [[ $tables == 700 || $tables == 5000 ]]; then
    arranged=$(median_ms "$build/cli/zdm" reverse "$script" -o "$work/rev.zer" --server 256)
    peak=$(peak_mib "$build/cli/zdm" reverse "$script" -o "$work/rev.zer" --server 256)
    reverse_rows+=("$(row "zdm reverse of the same, arranged (boxes measured without Qt), peak $peak MiB" \
      "$arranged" "the same floor" "$floor")")
  fi
done

echo "| job | now | its floor | ratio |"
echo "|---|---|---|---|"
row "zdm --help" "$help" "an empty C++ program" "$empty"
row "zdm resave of a 1000-table model ($(stat -c %s "$work/model.zer") bytes)" "$resave" \
  "cp of the file" "$copy"
printf '%s\n' "${generator_rows[@]}"
printf '%s\n' "${reverse_rows[@]}"
