#!/usr/bin/env bash
# Runs one scenario script headless on a fresh data folder. A line "# seed: N" in the script
# picks the seed (else its own "setup seed" line, else 1); "# expect-exit: N" the exit status
# the run must end with (default 0).
set -uo pipefail
bin="$1"
script="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
seed=$(sed -n 's/^# seed: *\([0-9]*\).*/\1/p' "$script" | head -n1)
want=$(sed -n 's/^# expect-exit: *\([0-9]*\).*/\1/p' "$script" | head -n1)
seedArgs=()
[ -n "$seed" ] && seedArgs=(--seed "$seed")
"$bin" --headless --script "$script" --data-dir "$dir" "${seedArgs[@]}" --trace "$dir/trace.jsonl"
rc=$?
if [ "$rc" -ne "${want:-0}" ]; then
  echo "exit status $rc, expected ${want:-0}; trace tail:" >&2
  tail -n 15 "$dir/trace.jsonl" >&2
  exit 1
fi
