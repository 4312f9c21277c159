#!/usr/bin/env bash
#SBATCH --job-name=vellora-trim
#SBATCH --cpus-per-task=1
#SBATCH --output=vellora-trim-%A_%a.log
# One part of a list of scans per array task: task K of N trims the K-th of
# N parts, skipping every source whose outputs are already there, so a task
# killed part way is simply submitted again.
#   sbatch --array=1-N vellora-trim.sbatch LIST OUT [OPTION...]
# LIST names the scans one a line (-0 among the options: NUL-separated), OUT
# is the folder of results, OPTION... go to vellora-trim (--rect, --frame...).
# Each task appends to its own report, REPORTS/report-K.jsonl: one file a task
# stays whole on NFS too, and a task submitted again appends to its own.
# Environment:
#   VELLORA_TRIM          the program (default: vellora-trim on PATH)
#   VELLORA_TRIM_PARTS    N, the number of parts (default: the array's task
#                         count); give it when submitting single tasks again:
#                         sbatch --array=3 --export=ALL,VELLORA_TRIM_PARTS=8 ...
#   VELLORA_TRIM_REPORTS  the folder of the reports (default: OUT)
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: sbatch --array=1-N vellora-trim.sbatch LIST OUT [OPTION...]" >&2
  exit 2
fi
list=$1
out=$2
shift 2
task=${SLURM_ARRAY_TASK_ID:?submit it as an array job, sbatch --array=1-N}
parts=${VELLORA_TRIM_PARTS:-${SLURM_ARRAY_TASK_COUNT:?set VELLORA_TRIM_PARTS}}
reports=${VELLORA_TRIM_REPORTS:-$out}
mkdir -p "$out" "$reports"
# A task gets only its own cores; the node's others belong to other tasks.
exec "${VELLORA_TRIM:-vellora-trim}" --files-from "$list" --out "$out" --shard "$task/$parts" \
  --skip-existing --report "$reports/report-$task.jsonl" --jobs "${SLURM_CPUS_PER_TASK:-1}" "$@"
