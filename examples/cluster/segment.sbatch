#!/usr/bin/env bash
#SBATCH --job-name=orbel-segment
# One task of the segment array: renders segment SLURM_ARRAY_TASK_ID of N into
# PARTS/part-KKKK.mkv (four digits, so that a shell glob lists the parts in order).
#
#   sbatch --array=0-$((N-1)) segment.sbatch TOOL PARTS N CONFIG BACKGROUND OVERLAY [RENDER_OPTION...]
#
# Every path is absolute and on storage the nodes share; render-slurm passes them so.
# The tool writes the part under a temporary name and renames it when it is whole, so
# a task that fails leaves no part behind.
set -euo pipefail

if [ $# -lt 6 ]; then
  echo "segment.sbatch: needs TOOL PARTS N CONFIG BACKGROUND OVERLAY [RENDER_OPTION...]" >&2
  exit 2
fi
tool=$1 parts=$2 count=$3 config=$4 background=$5 overlay=$6
shift 6

index=${SLURM_ARRAY_TASK_ID:?segment.sbatch runs as a task of a job array (sbatch --array)}
printf -v part '%s/part-%04d.mkv' "$parts" "$index"

# Codec threads follow the CPUs granted to the task; a --threads among the render
# options comes later and wins.
threads=()
[ -n "${SLURM_CPUS_PER_TASK:-}" ] && threads=(--threads "$SLURM_CPUS_PER_TASK")

exec "$tool" render "$config" --background "$background" --overlay "$overlay" \
  --segment "$index/$count" -o "$part" --quiet "${threads[@]}" "$@"
