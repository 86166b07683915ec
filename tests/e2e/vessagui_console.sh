#!/usr/bin/env bash
# The UI family's console objects exist in the program from its start: a variable typed alone
# prints its value and help, and a capture writes the viewport's picture into the project's folder.
set -u
exe="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi; }

mkdir -p "$tmp/p/Config"
out=$("$exe" -ProjectDir="$tmp/p" -Frames=2 -FixedDeltaTime=0.01 -ExecCmds="r.VessaUI.RenderLayerDemoteFrames;VessaUI.Capture" </dev/null 2>&1); rc=$?
check "run exits 0" '[ $rc -eq 0 ]'
check "the variable prints its default" 'grep -q "r.VessaUI.RenderLayerDemoteFrames = \"60\"" <<<"$out"'
check "and its help" 'grep -qF "A render layer whose RenderLayer is Auto stops being one once its render transform has held still for this many frames, so that what is under it batches with the rest of its canvas again." <<<"$out"'
check "a capture writes the viewport's picture into the project's folder" 'f=$(sed -n "s/^VessaUI.Capture wrote \(.*Viewport.png\)$/\1/p" <<<"$out"); [ -n "$f" ] && [[ "$f" == "$tmp/p/Saved/VessaUI/Captures/"* ]] && [ -s "$f" ]'
out=$("$exe" -ProjectDir="$tmp/p" -Frames=1 -ExecCmds="VessaGUI.Text.ShapeCacheFlush" </dev/null 2>&1); rc=$?
check "the shape cache flush runs and says so in the log" '[ $rc -eq 0 ] && grep -q "LogVessaGUI: VessaGUI.Text.ShapeCacheFlush emptied the text shape cache" "$tmp/p/Saved/Logs/Marrowvale.log"'
exit $fail
