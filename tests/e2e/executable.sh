#!/usr/bin/env bash
# The executable as a user starts it: console listing, the project's log folder, "quit" on
# standard input, and a clear refusal of a bad option value.
set -u
exe="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi; }

out=$("$exe" -ProjectDir="$tmp/a" -Frames=3 -ExecCmds="help" </dev/null 2>&1); rc=$?
check "help run exits 0" '[ $rc -eq 0 ]'
check "help lists console objects" 'grep -q "quit (command)" <<<"$out" && grep -q "t.MaxFPS (float)" <<<"$out"'
check "log in the project Saved/Logs" 'grep -q "Cmd: help" "$tmp"/a/Saved/Logs/*.log'
check "no log outside the project" '[ ! -e "$tmp/Saved" ]'

start=$(date +%s)
echo quit | timeout 20 "$exe" -ProjectDir="$tmp/b" >/dev/null 2>&1; rc=$?
check "quit on standard input ends the run" '[ $rc -eq 0 ] && [ $(( $(date +%s) - start )) -lt 15 ]'

err=$("$exe" -ProjectDir="$tmp/c" -Frames=abc </dev/null 2>&1 >/dev/null); rc=$?
check "bad -Frames value is refused" '[ $rc -ne 0 ] && grep -q "bad value for -Frames=" <<<"$err"'
err=$("$exe" -ProjectDir="$tmp/c" -FixedDeltaTime=-1 </dev/null 2>&1 >/dev/null); rc=$?
check "negative -FixedDeltaTime is refused" '[ $rc -ne 0 ] && grep -q "FixedDeltaTime" <<<"$err"'

out=$("$(dirname "$exe")/MarrowvaleServer" -ProjectDir="$tmp/d" -Frames=2 -log -PORT=0 </dev/null 2>&1); rc=$?
check "started as MarrowvaleServer it is a dedicated server" '[ $rc -eq 0 ] && grep -q "Loaded map Entry (Dedicated Server)" <<<"$out"'
out=$("$exe" -ProjectDir="$tmp/e" -Frames=2 -log -PORT=0 /Game/Maps/Arena?listen </dev/null 2>&1); rc=$?
check "the first free word names the map, with its options" '[ $rc -eq 0 ] && grep -q "Loaded map Arena (Listen Server)" <<<"$out"'
# A map outside the project's content that names no package is told by its name; the run goes on
# in the default map, and stops with an error where the default map names no package either.
out=$("$exe" /VessaGUISamples/Maps/NoSuchMap -ProjectDir="$tmp/g" -nullrhi -Frames=3 -log </dev/null 2>&1); rc=$?
check "a missing map is an error naming it in the client, which opens its default map" '[ $rc -eq 0 ] && grep -q "The map /VessaGUISamples/Maps/NoSuchMap names no package" <<<"$out" && grep -q "Loaded map Entry (Standalone)" <<<"$out" && ! grep -q "Loaded map NoSuchMap" <<<"$out"'
out=$("$(dirname "$exe")/MarrowvaleServer" /VessaGUISamples/Maps/NoSuchMap -ProjectDir="$tmp/h" -Frames=2 -log -PORT=0 </dev/null 2>&1); rc=$?
check "and in a dedicated server" '[ $rc -eq 0 ] && grep -q "The map /VessaGUISamples/Maps/NoSuchMap names no package" <<<"$out" && grep -q "Loaded map Entry (Dedicated Server)" <<<"$out"'
mkdir -p "$tmp/i/Config"
printf '[/Script/EngineSettings.GameMapsSettings]\nServerDefaultMap=/VessaGUISamples/Maps/Gone\n' >"$tmp/i/Config/DefaultEngine.ini"
out=$("$(dirname "$exe")/MarrowvaleServer" "/VessaGUISamples/Maps/NoSuchMap?TarnMode=1v1" -ProjectDir="$tmp/i" -Frames=2 -log -PORT=0 -TarnMaxPlayers=2 </dev/null 2>&1); rc=$?
check "a room started on it whose default map is missing too stops with the error" '[ $rc -ne 0 ] && grep -q "could not start: The map /VessaGUISamples/Maps/NoSuchMap names no package" <<<"$out"'

# A second a frame: the client's tries of its first connection, a second apart, run out in 31 frames.
out=$("$exe" -ProjectDir="$tmp/f" -Frames=40 -FixedDeltaTime=1 -log "127.0.0.1:1?Password=hunter2" </dev/null 2>&1); rc=$?
check "an address nobody answers at is tried again for a while" '[ $rc -eq 0 ] && grep -q "Cannot connect to 127.0.0.1:1: trying again (1 of 30)" <<<"$out" && grep -q "Cannot connect to 127.0.0.1:1: trying again (30 of 30)" <<<"$out"'
check "then it is a travel failure, and its options stay out of the log" '[ $rc -eq 0 ] && grep -q "Travel failed: Cannot connect to 127.0.0.1:1" <<<"$out" && ! grep -q "hunter2" <<<"$out" && ! grep -rq "hunter2" "$tmp/f"'

exit $fail
