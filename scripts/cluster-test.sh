#!/usr/bin/env bash
# Starts a single-node Slurm on this machine (Debian's slurm-wlm and munge,
# with its own key, socket, ports, state and spool under a temporary folder),
# runs packaging/slurm/vellora-trim.sbatch as a 4-task array job over a folder
# of scans, cancels one task part way, submits that task again and checks:
# every output there once and whole, none written twice, no temporary left,
# every source written exactly once according to the reports together.
# Installs slurm-wlm and munge when missing; runs as root (slurmd starts the
# tasks as their user), through sudo otherwise.
#   scripts/cluster-test.sh [VELLORA_TRIM]   (default build/ui/vellora-trim)
# Every wait is bounded; the jobs, the daemons and the folder go on every path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$root/build/ui/vellora-trim}")
[ -x "$program" ] || { echo "cluster test: no program at $program" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || exec sudo "$0" "$program"

"$(dirname "$0")/install-packages.sh" slurm-wlm munge libtiff-tools

work=$(mktemp -d /tmp/vellora-cluster.XXXXXX)
chmod 755 "$work"
daemons=()
cleanup() {
  local pid
  # Once slurmctld runs: every job of this private cluster is ours.
  if [ ${#daemons[@]} -gt 1 ]; then
    scancel -u root 2>/dev/null || true
    for _ in $(seq 100); do [ -z "$(squeue -h 2>/dev/null)" ] && break; sleep 0.1; done
  fi
  for pid in "${daemons[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${daemons[@]}"; do
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
fail() {
  echo "cluster test: $*" >&2
  for log in "$work"/log/*; do [ -s "$log" ] && { echo "== $log" >&2; tail -n 20 "$log" >&2; }; done
  exit 1
}
wait_until() {  # SECONDS CONDITION...: polls the condition ten times a second
  local tenths=$(($1 * 10)); shift
  for _ in $(seq "$tenths"); do "$@" && return 0; sleep 0.1; done
  return 1
}

# A TCP port nobody on this machine listens on.
free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 30000))
    grep -qi ":$(printf %04X "$port") " /proc/net/tcp /proc/net/tcp6 2>/dev/null || { echo "$port"; return; }
  done
}

mkdir -p "$work/munge" "$work/state" "$work/spool" "$work/log" "$work/scans" "$work/out" "$work/reports" \
  "$work/reference"
chmod 711 "$work/munge"
head -c 1024 /dev/urandom >"$work/munge/munge.key"
chmod 400 "$work/munge/munge.key"
munged -F -f --socket="$work/munge/munge.socket" --key-file="$work/munge/munge.key" \
  --pid-file="$work/munge/munged.pid" --seed-file="$work/munge/munged.seed" \
  --log-file="$work/log/munged.log" 2>>"$work/log/munged.log" &
daemons+=("$!")
wait_until 10 test -S "$work/munge/munge.socket" || fail "munged did not start"

ctld_port=$(free_port)
slurmd_port=$(free_port)
while [ "$slurmd_port" = "$ctld_port" ]; do slurmd_port=$(free_port); done
export SLURM_CONF="$work/slurm.conf"
cat >"$SLURM_CONF" <<EOF
ClusterName=vellora
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$work/munge/munge.socket
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SlurmdParameters=config_overrides
ReturnToService=2
KillWait=5
MailProg=/bin/true
# A task starts as soon as a core is free, not at the next scheduling tick.
SchedulerParameters=sched_min_interval=100000,batch_sched_delay=0
NodeName=vellora NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=trim Nodes=vellora Default=YES MaxTime=INFINITE State=UP
EOF
slurmctld -D -f "$SLURM_CONF" >>"$work/log/slurmctld.log" 2>&1 &
daemons+=("$!")
slurmd -D -N vellora -f "$SLURM_CONF" >>"$work/log/slurmd.log" 2>&1 &
daemons+=("$!")
node_idle() { [ "$(sinfo -h -n vellora -o %T 2>/dev/null)" = idle ]; }
wait_until 60 node_idle || fail "the Slurm node did not come up"

. "$root/scripts/resume-test-roll.sh"
# The source is a Deflate copy, for Deflate is written back and costs time,
# not disk, so that a task lasts long enough to be cancelled part way.

write_scan "$work/plain.tif" 3000 2000
tiffcp -c zip "$work/plain.tif" "$work/scan.tif"
rect=16,8,2900,1900
"$program" --rect "$rect" --out "$work/reference" "$work/scan.tif" >/dev/null
make_roll "$work/scan.tif" "$work/scans" 32
printf '%s\n' "${sources[@]}" >"$work/list"
per_task=$((${#sources[@]} / 4))

export VELLORA_TRIM="$program" VELLORA_TRIM_REPORTS="$work/reports"
submit() {  # prints the job id
  local id
  id=$(timeout -k 5 120 sbatch --parsable --output="$work/log/task-%a.out" "$@" \
    "$root/packaging/slurm/vellora-trim.sbatch" "$work/list" "$work/out" --rect "$rect") || return 1
  echo "${id%%;*}"
}
state() { scontrol -o show job "$1" 2>/dev/null | grep -o 'JobState=[A-Z_]*' | cut -d= -f2; }
lines() { if [ -f "$1" ]; then grep -c '^' "$1" || true; else echo 0; fi; }

started=$SECONDS
job=$(submit --array=1-4) || fail "sbatch failed"
# Task 2 is cancelled once it has done its first source; the poll is quick
# for the task lasts about a second.
job_gone() { [ -z "$(squeue -h -j "$1" 2>/dev/null)" ]; }
for i in $(seq 6000); do
  [ -s "$work/reports/report-2.jsonl" ] && break
  [ $((i % 50)) -eq 0 ] && job_gone "$job" && break
  sleep 0.02
done
[ -s "$work/reports/report-2.jsonl" ] || fail "task 2 reported nothing"
scancel "${job}_2"
wait_until 120 job_gone "$job" || fail "the array job did not end"
for task in 1 2 3 4; do
  want=COMPLETED; [ "$task" = 2 ] && want=CANCELLED
  [ "$(state "${job}_$task")" = "$want" ] || fail "task $task ended $(state "${job}_$task"), not $want"
done
done2=$(lines "$work/reports/report-2.jsonl")
[ "$done2" -lt "$per_task" ] || fail "task 2 finished before it was cancelled"
first_outputs=$(listing "$work/out")
echo "first pass: task 2 cancelled after $done2 of $per_task sources," \
  "$((${#sources[@]} - $(grep -c . <<<"$first_outputs" || true))) outputs left"

# Task 2 again, alone: the number of parts must be given now.
again=$(submit --array=2 --export=ALL,VELLORA_TRIM_PARTS=4) || fail "sbatch failed for task 2 again"
wait_until 120 job_gone "$again" || fail "task 2 submitted again did not end"
[ "$(state "${again}_2")" = COMPLETED ] || fail "task 2 submitted again ended $(state "${again}_2")"
echo "array job and task 2 again: $((SECONDS - started)) s"

check_outputs "$work/out" "$work/reference/scan.tif" "$first_outputs"

reports=$(cat "$work"/reports/report-*.jsonl)
if grep -v '^{"path":".*}$' <<<"$reports" | grep -q .; then fail "torn report lines: $reports"; fi
for s in "${sources[@]}"; do
  written=$(grep -cF "{\"path\":\"$s\",\"status\":\"written\"," <<<"$reports" || true)
  [ "$written" -eq 1 ] || fail "$s written $written times according to the reports: $(grep -F "\"$s\"" <<<"$reports")"
done
echo "cluster test: passed"
