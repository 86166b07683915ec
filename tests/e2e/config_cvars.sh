#!/usr/bin/env bash
# Console variables from the project's DefaultEngine.ini, a Saved/Config override over it, and
# -ExecCmds typed later winning over both.
set -u
exe="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi; }

mkdir -p "$tmp/p/Config" "$tmp/p/Saved/Config"
printf '[ConsoleVariables]\r\nt.MaxFPS=42\r\n' >"$tmp/p/Config/DefaultEngine.ini"
out=$("$exe" -ProjectDir="$tmp/p" -Frames=2 -FixedDeltaTime=0.01 -ExecCmds="t.MaxFPS" </dev/null 2>&1); rc=$?
check "run exits 0" '[ $rc -eq 0 ]'
check "DefaultEngine.ini sets the variable" 'grep -q "t.MaxFPS = \"42\"      LastSetBy: SystemSettingsIni" <<<"$out"'

printf '[ConsoleVariables]\nt.MaxFPS=50\n' >"$tmp/p/Saved/Config/Engine.ini"
out=$("$exe" -ProjectDir="$tmp/p" -Frames=2 -FixedDeltaTime=0.01 -ExecCmds="t.MaxFPS" </dev/null 2>&1)
check "Saved/Config overrides the default file" 'grep -q "t.MaxFPS = \"50\"" <<<"$out"'

out=$("$exe" -ProjectDir="$tmp/p" -Frames=2 -FixedDeltaTime=0.01 -ExecCmds="t.MaxFPS 60;t.MaxFPS" </dev/null 2>&1)
check "-ExecCmds wins over the files" 'grep -q "t.MaxFPS = \"60\"      LastSetBy: Console" <<<"$out"'

exit $fail
