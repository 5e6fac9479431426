#!/usr/bin/env bash
# One shard of a sweep, as a task of a Slurm job array (submit-sweep.sh
# submits it): flies shard SLURM_ARRAY_TASK_ID of SWEEP_SHARDS with the CPUs
# Slurm gave the task, into SWEEP_OUT/shards/I. The arguments are the
# sweep's (the scenario and its options).
#
# A shard whose runs all flew, some ending in an error (simhost's exit
# status 1), has written its outputs: the task succeeds, and the merge
# reports the errors. Any other failure fails the task, and the merge,
# which depends on every task, does not run until the shard is flown again.
set -uo pipefail

: "${SWEEP_SIMHOST:?} ${SWEEP_OUT:?} ${SWEEP_SHARDS:?} ${SLURM_ARRAY_TASK_ID:?}"
"$SWEEP_SIMHOST" sweep "$@" --shard "$SLURM_ARRAY_TASK_ID/$SWEEP_SHARDS" --jobs "${SLURM_CPUS_PER_TASK:-1}" \
    --out "$SWEEP_OUT/shards/$SLURM_ARRAY_TASK_ID"
status=$?
[[ $status -eq 1 ]] && exit 0
exit "$status"
