#!/usr/bin/env bash
# A client draws its viewport every frame; with -nullrhi, or as a dedicated server, it draws nothing.
set -u
exe="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi; }

out=$("$exe" -ProjectDir="$tmp/a" -Frames=3 -ResX=320 -ResY=200 -log </dev/null 2>&1); rc=$?
check "a client draws its viewport" '[ $rc -eq 0 ] && grep -q "The game viewport (320x200) is drawn each frame" <<<"$out"'
out=$("$exe" -ProjectDir="$tmp/b" -Frames=3 -nullrhi -log </dev/null 2>&1); rc=$?
check "-nullrhi draws nothing" '[ $rc -eq 0 ] && grep -q -- "-nullrhi: frames render nothing" <<<"$out" && ! grep -q "The game viewport" <<<"$out"'
out=$("$(dirname "$exe")/MarrowvaleServer" -ProjectDir="$tmp/c" -Frames=3 -log </dev/null 2>&1); rc=$?
check "a dedicated server draws nothing" '[ $rc -eq 0 ] && ! grep -q "The game viewport" <<<"$out"'
exit $fail
