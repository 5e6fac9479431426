#!/usr/bin/env bash
# slurm-cluster-test.sh [--no-failure] [RUNS] [SHARDS] [CPUS]: a sweep through Slurm, checked
# byte for byte against the same sweep flown here. Brings up a one-node
# Slurm cluster on 127.0.0.1 in a scratch folder (munged with its own key
# and socket; slurmctld and slurmd with a generated slurm.conf on free
# ports, no accounting), submits a sweep of RUNS runs (default 300) of the
# default scenario over three wind speeds as SHARDS shards (default 4) plus
# the merge (scripts/slurm/submit-sweep.sh --wait; CPUS per shard, default
# 2, on a node of up to 4) with shard 2 made to fail (unless --no-failure,
# for a timing), checks that the merge does not run without it, flies shard
# 2 again on its own (--only 2), compares the merged
# runs.csv, outliers.txt, summary.txt and sweep.png with a local sweep's,
# and stops every daemon it started by its process id. Needs the native
# build and the slurm-wlm and munge packages; run as root or as a user that
# may run the daemons.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd)
drill=true
if [[ ${1:-} == --no-failure ]]; then
    drill=false
    shift
fi
runs=${1:-300}
shards=${2:-4}
shard_cpus=${3:-2}
simhost=$root/build/native/host/simhost
[[ -x $simhost ]] || { echo "slurm-cluster-test: build the native preset first ($simhost is missing)" >&2; exit 2; }
for program in munged mungekey slurmctld slurmd sbatch sinfo; do
    command -v "$program" > /dev/null ||
        { echo "slurm-cluster-test: $program is missing (scripts/install-deps.sh installs it)" >&2; exit 2; }
done

scratch=$(mktemp -d)
pids=()
stop_daemons() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2> /dev/null || true; done
    pids=()
}
show_logs() {
    local log
    for log in "$scratch"/*.log; do
        [[ -f $log ]] && { echo "--- $log"; tail -n 20 "$log"; }
    done
}
finish() {
    local status=$?
    stop_daemons
    [[ $status -eq 0 ]] || show_logs >&2
    rm -rf "$scratch"
    exit "$status"
}
trap finish EXIT
trap 'exit 130' INT TERM

# A loopback port nothing listens on.
free_port() {
    local port
    while true; do
        port=$((20000 + RANDOM % 40000))
        (exec 3<> "/dev/tcp/127.0.0.1/$port") 2> /dev/null || { echo "$port"; return; }
    done
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
    local limit=$1 start=$SECONDS
    shift
    until "$@" > /dev/null 2>&1; do
        ((SECONDS - start < limit)) || return 1
        sleep 0.2
    done
}

# munge: its own key, socket and files.
mungekey --create --keyfile="$scratch/munge.key" --bits=1024
chmod 400 "$scratch/munge.key"
munged --foreground --force --key-file="$scratch/munge.key" --socket="$scratch/munge.socket" \
    --pid-file="$scratch/munged.pid" --seed-file="$scratch/munge.seed" --log-file="$scratch/munged.log" \
    > "$scratch/munged.out.log" 2>&1 &
pids+=($!)
wait_for 10 test -S "$scratch/munge.socket" || { echo "slurm-cluster-test: munged did not start" >&2; exit 1; }

cpus=$(nproc)
((cpus > 4)) && cpus=4
user=$(id -un)
node=thermixnode
mkdir -p "$scratch/state" "$scratch/spool"
cat > "$scratch/slurm.conf" << CONF
ClusterName=thermixtest
SlurmctldHost=$(hostname -s)(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$scratch/munge.socket
StateSaveLocation=$scratch/state
SlurmdSpoolDir=$scratch/spool
SlurmctldPidFile=$scratch/slurmctld.pid
SlurmdPidFile=$scratch/slurmd.pid
SlurmctldLogFile=$scratch/slurmctld.log
SlurmdLogFile=$scratch/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SwitchType=switch/none
MpiDefault=none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
JobCompType=jobcomp/none
ReturnToService=2
SlurmctldTimeout=30
SlurmdTimeout=30
InactiveLimit=0
KillWait=5
MinJobAge=300
NodeName=$node NodeHostname=$(hostname -s) NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=test Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$scratch/slurm.conf

slurmctld -D -i -f "$SLURM_CONF" > "$scratch/slurmctld.out.log" 2>&1 &
pids+=($!)
slurmd -D -N "$node" -f "$SLURM_CONF" > "$scratch/slurmd.out.log" 2>&1 &
pids+=($!)
node_idle() { [[ $(sinfo -h -n "$node" -o %t) == idle ]]; }
wait_for 60 node_idle || { echo "slurm-cluster-test: the node did not come up" >&2; sinfo >&2 || true; exit 1; }
echo "slurm-cluster-test: one node of $cpus CPUs up (slurm.conf in $scratch)"

sweep=(data/scenarios/default.toml --data "$root/data" --runs "$runs" --first-calendar-time 1700000000
    --vary wind.speed_kt=0:10:5)
submit() {
    scripts/slurm/submit-sweep.sh --out "$scratch/cluster" --shards "$shards" --cpus "$shard_cpus" \
        --simhost "$simhost" "$@" -- "${sweep[@]}"
}
printed=$(submit --print)
[[ $printed == *"--array=1-$shards"* && $printed == *"--dependency=afterok:"* ]] ||
    { echo "slurm-cluster-test: --print printed no array and merge:" >&2; echo "$printed" >&2; exit 1; }

started=$SECONDS
if $drill && [[ $shards -ge 2 ]]; then
    # Shard 2 fails (a file holds its folder's name): the merge must not
    # run; shard 2 flown again on its own, the merge then must.
    mkdir -p "$scratch/cluster/shards"
    : > "$scratch/cluster/shards/2"
    if submit --wait; then
        echo "slurm-cluster-test: the merge ran though shard 2 failed" >&2
        exit 1
    fi
    [[ ! -e $scratch/cluster/runs.csv ]] || { echo "slurm-cluster-test: a merge without shard 2" >&2; exit 1; }
    rm "$scratch/cluster/shards/2"
    submit --only 2 --wait
else
    submit --wait
fi
cluster_seconds=$((SECONDS - started))
started=$SECONDS
"$simhost" sweep "${sweep[@]}" --jobs "$cpus" --out "$scratch/local" > /dev/null
local_seconds=$((SECONDS - started))

for name in runs.csv outliers.txt summary.txt sweep.png; do
    cmp "$scratch/local/$name" "$scratch/cluster/$name" ||
        { echo "slurm-cluster-test: $name through Slurm differs from the local sweep's" >&2; exit 1; }
done
rows=$(($(wc -l < "$scratch/cluster/runs.csv") - 1))
echo "slurm-cluster-test: $runs runs in $shards shards through Slurm (${cluster_seconds} s) and flown here" \
    "(${local_seconds} s): runs.csv ($rows rows), outliers.txt, summary.txt and sweep.png byte-identical"

stop_daemons
for pidfile in "$scratch"/*.pid; do
    [[ -f $pidfile ]] || continue
    pid=$(cat "$pidfile")
    if kill -0 "$pid" 2> /dev/null; then
        echo "slurm-cluster-test: process $pid ($pidfile) still runs" >&2
        exit 1
    fi
done
echo "slurm-cluster-test: every daemon stopped"
