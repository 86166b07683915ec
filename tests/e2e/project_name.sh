#!/usr/bin/env bash
# The game module names the project: the program's log file carries the name "Marrowvale".
set -u
exe="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi; }

"$exe" -ProjectDir="$tmp/p" -Frames=2 </dev/null >/dev/null 2>&1; rc=$?
check "a short run exits 0" '[ $rc -eq 0 ]'
check "the log file is Saved/Logs/Marrowvale.log" '[ -s "$tmp/p/Saved/Logs/Marrowvale.log" ]'
check "no log under the engine default name" '[ ! -e "$tmp/p/Saved/Logs/UnrealGame.log" ]'
exit $fail
