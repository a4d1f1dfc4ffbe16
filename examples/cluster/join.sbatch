#!/usr/bin/env bash
#SBATCH --job-name=orbel-join
# The join after the segment array: joins PARTS/part-0000.mkv .. part-(N-1).mkv into OUT.
#
#   sbatch --dependency=afterok:ARRAY_JOB join.sbatch TOOL PARTS N OUT
#
# The parts are named one by one in segment order rather than by a glob, so that a part
# left in PARTS by an earlier render with more segments cannot join in. The tool checks
# the parts' own tags as well (same render, consecutive spans, each segment once).
set -euo pipefail

if [ $# -ne 4 ]; then
  echo "join.sbatch: needs TOOL PARTS N OUT" >&2
  exit 2
fi
tool=$1 parts=$2 count=$3 out=$4

files=()
for ((index = 0; index < count; index++)); do
  printf -v part '%s/part-%04d.mkv' "$parts" "$index"
  if [ ! -f "$part" ]; then
    echo "join.sbatch: $part: missing (did segment $index fail? see its log in $parts)" >&2
    exit 1
  fi
  files+=("$part")
done

exec "$tool" join "${files[@]}" -o "$out"
