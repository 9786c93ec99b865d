#!/usr/bin/env bash
# The state of Slurm job $1 as Snakemake asks it: running, success or failed. Accounting
# (sacct) is asked first, the controller (scontrol) when the cluster keeps no accounting.
set -u
state=$(sacct -j "$1" -X -n -P -o State 2>/dev/null | head -n 1)
if [ -z "$state" ]; then
  state=$(scontrol show job "$1" -o 2>/dev/null | sed -n 's/.*JobState=\([A-Z_]*\).*/\1/p')
fi
case ${state%% *} in
  COMPLETED) echo success ;;
  PENDING | CONFIGURING | RUNNING | COMPLETING | SUSPENDED | REQUEUED | REQUEUE_HOLD | \
    REQUEUE_FED | RESIZING | SIGNALING | STAGE_OUT | RESV_DEL_HOLD) echo running ;;
  *) echo failed ;;
esac
