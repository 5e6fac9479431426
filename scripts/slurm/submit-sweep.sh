#!/usr/bin/env bash
# submit-sweep.sh [OPTIONS] -- SCENARIO [SWEEP OPTIONS...]: a sweep on a
# Slurm cluster. Submits a job array of shards (each task `simhost sweep
# ... --shard I/N` with the CPUs Slurm gives it) and a merge job that starts
# once every shard succeeded (--dependency=afterok) and writes OUT/runs.csv,
# outliers.txt, summary.txt and sweep.png: the bytes of the same sweep flown
# on one machine. Prints the two job ids.
#
# Options:
#   --out DIR        the sweep's folder (required; shared by the nodes): the
#                    shards go to DIR/shards/I, the logs to DIR/logs/
#   --shards N       shards (array tasks), default 10
#   --cpus C         CPUs per shard, each flying C runs at once; default 4
#   --simhost PATH   the simhost to run (default: this tree's native build)
#   --only LIST      submit only these shards again (Slurm's array syntax,
#                    "3,7" or "2-5"), and a new merge: a failed shard is
#                    flown again on its own, the others are kept
#   --wait           wait for the merge job to end; 0 when it ran and
#                    succeeded, 1 otherwise (a shard failed, a run erred)
#   --print          print the sbatch commands instead of running them
#   --sbatch OPTION  one more option for every sbatch (a --partition, an
#                    --account, a --time); may be repeated
#
# The sweep options are simhost sweep's, without --out, --shard and --jobs
# (set here); --first-calendar-time is set to now when not given, so that
# every shard flies the same sweep (the time is printed). Example:
#   scripts/slurm/submit-sweep.sh --out /shared/sweep --shards 50 --cpus 8 -- \
#       data/scenarios/default.toml --runs 100000 --vary wind.speed_kt=0:20:5
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
usage() { sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d' | sed 's/^# \{0,1\}//' >&2; exit 2; }
fail() { echo "submit-sweep.sh: $*" >&2; exit 2; }

out="" shards=10 cpus=4 simhost="$here/../../build/native/host/simhost" only="" wait=false print=false
extra=()
while [[ $# -gt 0 ]]; do
    case $1 in
        --out) out=${2:?}; shift 2 ;;
        --shards) shards=${2:?}; shift 2 ;;
        --cpus) cpus=${2:?}; shift 2 ;;
        --simhost) simhost=${2:?}; shift 2 ;;
        --only) only=${2:?}; shift 2 ;;
        --wait) wait=true; shift ;;
        --print) print=true; shift ;;
        --sbatch) extra+=("${2:?}"); shift 2 ;;
        --) shift; break ;;
        -h | --help) usage ;;
        *) fail "unknown option $1 (the sweep's own options follow --)" ;;
    esac
done
[[ $# -gt 0 ]] || fail "no scenario: give the sweep's arguments after --"
[[ -n $out ]] || fail "--out DIR is required"
[[ $shards =~ ^[1-9][0-9]*$ ]] || fail "--shards $shards: not a whole number of at least 1"
[[ $cpus =~ ^[1-9][0-9]*$ ]] || fail "--cpus $cpus: not a whole number of at least 1"
[[ -x $simhost ]] || fail "$simhost is not an executable simhost (--simhost PATH)"
for argument in "$@"; do
    case $argument in
        --out | --out=* | --shard | --shard=* | --jobs | --jobs=*) fail "$argument is set by submit-sweep.sh" ;;
    esac
done
sweep=("$@")
if [[ " ${sweep[*]} " != *" --first-calendar-time "* ]]; then
    sweep+=(--first-calendar-time "$(date +%s)")
    echo "submit-sweep.sh: --first-calendar-time ${sweep[-1]}" >&2
fi

# The nodes see the same paths: everything absolute.
mkdir -p "$out/logs"
out=$(cd "$out" && pwd)
simhost=$(cd "$(dirname "$simhost")" && pwd)/$(basename "$simhost")
export SWEEP_SIMHOST=$simhost SWEEP_OUT=$out SWEEP_SHARDS=$shards

array=(sbatch --parsable "${extra[@]}" --job-name=sweep-shards --array="${only:-1-$shards}"
    --cpus-per-task="$cpus" --output="$out/logs/shard-%a.log" --export=ALL "$here/sweep-shard.sbatch" "${sweep[@]}")
merge=(sbatch --parsable "${extra[@]}" --job-name=sweep-merge --kill-on-invalid-dep=yes
    --output="$out/logs/merge.log" --export=ALL)
$wait && merge+=(--wait)
if $print; then
    echo "export SWEEP_SIMHOST=$(printf '%q' "$simhost") SWEEP_OUT=$(printf '%q' "$out") SWEEP_SHARDS=$shards"
    printf '%q ' "${array[@]}"
    echo
    printf '%q ' "${merge[@]}" --dependency=afterok:ARRAY_JOB_ID "$here/sweep-merge.sbatch"
    echo
    exit 0
fi
array_job=$("${array[@]}")
array_job=${array_job%%;*}
echo "shards: job $array_job (array ${only:-1-$shards}), logs in $out/logs/"
if $wait; then
    # sbatch --wait answers 0 for a merge cancelled because a shard failed:
    # the job's own state says whether it ran to the end.
    merge_status=0
    merge_job=$("${merge[@]}" --dependency=afterok:"$array_job" "$here/sweep-merge.sbatch") || merge_status=$?
    merge_job=${merge_job%%;*}
    state=$(scontrol show job "$merge_job" -o 2> /dev/null | grep -o 'JobState=[A-Z_]*' || true)
    echo "merge: job $merge_job ended (${state:-JobState unknown}, status $merge_status), log $out/logs/merge.log"
    [[ $merge_status -eq 0 && $state == JobState=COMPLETED ]] || exit 1
    exit 0
fi
merge_job=$("${merge[@]}" --dependency=afterok:"$array_job" "$here/sweep-merge.sbatch")
echo "merge: job ${merge_job%%;*}, once every shard succeeded; outputs in $out/"
