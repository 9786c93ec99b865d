#!/usr/bin/env bash
# The workflow on a real Slurm cluster, as a user runs it: a private single-node cluster (its own
# slurm.conf, state, spool and logs, munge with its own key and socket, free ports) is started in
# a temporary folder, the workflow runs through workflow/profiles/slurm on two bundled tables,
# and then:
#   - every fold, merge and report ran as a Slurm job of its own (the cluster's job log);
#   - the merged folders equal single geneclust-cv runs byte for byte, and summary.tsv holds
#     their figures;
#   - a cancelled fold job fails the workflow with its table named, and a rerun completes only
#     what is missing, with the same bytes.
# Every daemon it started is stopped by its PID at the end, also when a check fails, and the
# test checks that none is left. Nothing system-wide is used: no /etc/slurm, no system munged.
# Skipped (status 77) where Slurm, munge or snakemake is missing.
# Usage: run_slurm_test.sh SOURCE_DIR GENECLUST_CV GENECLUST_REPORT
set -euo pipefail
source_dir=$1
cv=$2
report=$3
for tool in slurmctld slurmd munged sbatch scontrol scancel squeue snakemake python3; do
  if ! command -v "$tool" >/dev/null 2>&1 && [ ! -x "/usr/sbin/$tool" ]; then
    echo "$tool is not installed (Debian: apt-get install slurm-wlm munge snakemake):" \
      "the Slurm workflow test is skipped"
    exit 77
  fi
done
PATH=$PATH:/usr/sbin

work=$(mktemp -d)
# The processes of the private cluster: those started with its slurm.conf in their environment
# (the daemons, their helpers and the jobs' steps), or with its munge socket.
cluster_processes() {
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    [ "$pid" = $$ ] && continue
    if grep -qs -z -x "SLURM_CONF=$work/slurm.conf" "$environ" ||
      grep -qs -F "$work/munge/socket" "/proc/$pid/cmdline"; then
      echo "$pid"
    fi
  done
}
stop_daemons() {
  local pid
  for pid in $(cluster_processes); do kill "$pid" 2>/dev/null || true; done
  for _ in $(seq 100); do [ -z "$(cluster_processes)" ] && break; sleep 0.1; done
  for pid in $(cluster_processes); do kill -9 "$pid" 2>/dev/null || true; done
}
trap 'stop_daemons; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP
# Should this script itself be killed outright (a test timeout), a watchdog stops the cluster.
(
  while kill -0 $$ 2>/dev/null; do sleep 1; done
  stop_daemons
  rm -rf "$work"
) </dev/null >/dev/null 2>&1 &

fail() {
  echo "$*"
  for log in "$work"/log/*.log "$work"/run/*.log; do
    [ -f "$log" ] && { echo "--- $log"; tail -n 30 "$log"; }
  done
  exit 1
}

# --- the private cluster
mkdir -p "$work"/{munge,state,spool,log,run}
chmod 700 "$work/munge"
head -c 1024 /dev/urandom >"$work/munge/munge.key"
chmod 600 "$work/munge/munge.key"
munged --force --socket="$work/munge/socket" --key-file="$work/munge/munge.key" \
  --pid-file="$work/munge/munged.pid" --seed-file="$work/munge/seed" \
  --log-file="$work/log/munged.log"

read -r ctld_port node_port < <(python3 -c '
import socket
sockets = [socket.socket() for _ in range(2)]
for s in sockets: s.bind(("127.0.0.1", 0))
print(*(s.getsockname()[1] for s in sockets))')
user=$(id -un)
memory=$(awk '/MemTotal/ { m = int($2 / 2048); print (m > 2000 ? 2000 : m) }' /proc/meminfo)
export SLURM_CONF=$work/slurm.conf
cat >"$SLURM_CONF" <<CONF
ClusterName=geneclusttest
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$node_port
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
AuthInfo=socket=$work/munge/socket
CredType=cred/munge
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
JobCompType=jobcomp/filetxt
JobCompLoc=$work/log/jobs.txt
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU_Memory
MpiDefault=none
ReturnToService=2
SchedulerParameters=sched_interval=1
NodeName=geneclust-node NodeHostname=$(hostname -s) NodeAddr=127.0.0.1 CPUs=2 RealMemory=$memory State=UNKNOWN
PartitionName=test Nodes=geneclust-node Default=YES MaxTime=INFINITE State=UP
CONF
slurmctld -D -i >"$work/log/slurmctld.out" 2>&1 &
slurmd -D -N geneclust-node >"$work/log/slurmd.out" 2>&1 &
for _ in $(seq 120); do
  [ "$(sinfo -h -n geneclust-node -o %T 2>/dev/null)" = idle ] && break
  sleep 0.5
done
[ "$(sinfo -h -n geneclust-node -o %T 2>/dev/null)" = idle ] || fail "the private Slurm node did not come up"

# --- the workflow's input: two bundled tables, one with gene names, each with settings of its own
cp "$source_dir/examples/all_leukaemia_b_vs_t_top2000.txt" "$source_dir/examples/noise_40x500.txt" "$work/"
for gene in $(seq 500); do printf '%d\tprobe_%d\n' "$gene" "$gene"; done >"$work/noise.names"
write_config() { # OUTPUT_FOLDER
  cat >"$work/config.yaml" <<CONFIG
tables:
  leukaemia:
    path: $work/all_leukaemia_b_vs_t_top2000.txt
    folds: 4
    seed: 7
    repeats: 2
    permutations: 2
  noise:
    path: $work/noise_40x500.txt
    threshold: 0.8
    names: $work/noise.names
defaults:
  folds: 3
  seed: 2
  threshold: 0.9
  runtime: 10
output: $1
geneclust_cv: $cv
geneclust_report: $report
CONFIG
}
# A copy of the profile whose jobs wait on hold until the test releases them.
cp -r "$source_dir/workflow/profiles/slurm" "$work/held-profile"
sed -i 's/sbatch --parsable/sbatch --hold --parsable/' "$work/held-profile/config.yaml"
run_workflow() { # PROFILE LOG
  (cd "$work" && snakemake -s "$source_dir/workflow/Snakefile" --configfile "$work/config.yaml" \
    --profile "$1" >"$2" 2>&1)
}
jobs_named() { # RULE: completed jobs of that rule in the cluster's job log
  grep -c "Name=geneclust-$1-[a-z]* JobState=COMPLETED" "$work/log/jobs.txt" || true
}

# Single runs, for the bytes the merged folders must hold.
single_run() { # TABLE FOLDS SEED THRESHOLD [OPTIONS...]
  local table=$1 folds=$2 seed=$3 threshold=$4
  shift 4
  "$cv" -f "$work/$table" -k "$folds" -s "$seed" -t "$threshold" -j 2 -o "$work/single/$table" "$@" >/dev/null
}
single_run all_leukaemia_b_vs_t_top2000.txt 4 7 0.9 --repeats 2 --permutations 2
single_run noise_40x500.txt 3 2 0.8 -n "$work/noise.names"
compare_with_single_runs() { # OUTPUT_FOLDER
  local table input status=0
  for table in leukaemia noise; do
    input=all_leukaemia_b_vs_t_top2000.txt
    [ "$table" = noise ] && input=noise_40x500.txt
    for file in "$work/single/$input"/*; do
      name=$(basename "$file")
      [ "$name" = run.json ] && continue
      cmp -s "$file" "$1/$table/$name" || { echo "$table: $name differs from a single run"; status=1; }
    done
    [ -s "$1/$table/report.html" ] || { echo "$table: no report"; status=1; }
  done
  # The summary, rebuilt here from the single runs' accuracy files.
  {
    printf 'table\tsamples\tfull\trelevant_inside_folds\tmean_inside_folds\trelevant_all_samples\tmean_all_samples\n'
    for table in leukaemia noise; do
      input=all_leukaemia_b_vs_t_top2000.txt
      [ "$table" = noise ] && input=noise_40x500.txt
      awk -v t="$table" 'NR > 1 { s = $4; a = a "\t" $5 } END { print t "\t" s a }' \
        "$work/single/$input/cv_accuracy.tsv"
    done
  } >"$work/expected-summary.tsv"
  cmp -s "$work/expected-summary.tsv" "$1/summary.tsv" || { echo "summary.tsv differs"; status=1; }
  return $status
}

# --- 1. the whole workflow through the Slurm profile
write_config "$work/merged"
run_workflow "$source_dir/workflow/profiles/slurm" "$work/run/first.log" ||
  fail "the workflow failed on the Slurm cluster"
compare_with_single_runs "$work/merged" || fail "the merged results differ from single runs"
# 5 + 4 fold jobs (fold 0 included), the leukaemia table's second split and two permutations,
# a merge and a report per table, each a job of its own.
[ "$(jobs_named fold)" = 9 ] || fail "$(jobs_named fold) fold jobs completed on the cluster, expected 9"
[ "$(jobs_named split_or_permutation)" = 3 ] ||
  fail "$(jobs_named split_or_permutation) repeat and permutation jobs, expected 3"
[ "$(jobs_named merge)" = 2 ] || fail "$(jobs_named merge) merge jobs, expected 2"
[ "$(jobs_named report)" = 2 ] || fail "$(jobs_named report) report jobs, expected 2"
echo "the workflow ran as 16 Slurm jobs and its merged folders equal single runs"

# --- 2. a cancelled fold job: the workflow fails naming the table, and a rerun completes it
write_config "$work/cancelled"
run_workflow "$work/held-profile" "$work/run/cancelled.log" &
workflow=$!
for _ in $(seq 600); do
  [ "$(squeue -h -t PD -o %i | wc -l)" -ge 12 ] && break
  sleep 0.2
done
victim=$(squeue -h -t PD -o '%i %j' | grep -m1 ' geneclust-fold-' || true)
[ -n "$victim" ] || fail "no fold job is waiting on the cluster"
victim_table=${victim##* geneclust-fold-}
victim=${victim%% *}
scancel "$victim"
# Every other job is let go, those Snakemake submits after the failure too, until it ends.
while kill -0 "$workflow" 2>/dev/null; do
  for job in $(squeue -h -t PD -o %i); do scontrol release "$job" 2>/dev/null || true; done
  sleep 0.5
done
if wait "$workflow"; then
  fail "the workflow succeeded although fold job $victim was cancelled"
fi
grep -q "a fold job of table $victim_table failed" "$work/run/cancelled.log" ||
  fail "the failed workflow does not name the table ($victim_table) of the cancelled fold"
before=$(wc -l <"$work/log/jobs.txt")
run_workflow "$source_dir/workflow/profiles/slurm" "$work/run/rerun.log" ||
  fail "the rerun after the cancelled job failed"
compare_with_single_runs "$work/cancelled" || fail "the rerun's results differ from single runs"
# Only what was missing ran again: the cancelled fold, and no other fold, split or permutation.
rerun_folds=$(tail -n +"$((before + 1))" "$work/log/jobs.txt" |
  grep -o 'Name=geneclust-\(fold\|split_or_permutation\)-[^ ]*' || true)
[ "$rerun_folds" = "Name=geneclust-fold-$victim_table" ] ||
  fail "the rerun ran the jobs '$rerun_folds' instead of the one fold cancelled ($victim_table)"
echo "a cancelled fold failed the workflow with its table named, and the rerun completed only it"

# --- every daemon stopped, none left behind
stop_daemons
left=$(cluster_processes)
if [ -n "$left" ]; then
  echo "processes of the private cluster still run after the test: $left"
  exit 1
fi
echo "the private cluster's daemons are stopped"
