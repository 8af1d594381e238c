#!/usr/bin/env bash
# Fuzzes the record reader for SECONDS, starting from the kept inputs. What it finds goes to
# WORK/found (the kept inputs are not written to); a crash, a hang or a broken promise leaves
# its input in WORK and fails the run.
# Usage: run_record_fuzz.sh FUZZER KEPT_INPUTS SECONDS WORK
set -euo pipefail
fuzzer=$1 kept=$2 seconds=$3 work=$4
rm -rf "$work"
mkdir -p "$work/found"
"$fuzzer" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=8192 \
  -dict="$(dirname "$0")/record.dict" -print_final_stats=1 -artifact_prefix="$work/" \
  "$work/found" "$kept"
echo "record reader fuzz: $(find "$work/found" -type f | wc -l) new inputs in $work/found"
