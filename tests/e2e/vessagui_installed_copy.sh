#!/usr/bin/env bash
# The program installed in a folder of its own, as on a machine without the checkout: the
# executable under Binaries/Linux/ beside the descriptors, settings and content it ships. The
# sample gallery must open from the copy's content and draw. Where a private mount namespace can
# be made, the checkout's own UI content is hidden from the run (nothing of the checkout moves),
# so the copy cannot lean on the folders it was built from.
set -u
exe="$1"
src=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi; }
export PYTHONPATH="$(cd "$(dirname "$0")" && pwd)${PYTHONPATH:+:$PYTHONPATH}"

inst="$tmp/Installed"
mkdir -p "$inst/Binaries/Linux" "$inst/VessaGUI/Source/VessaGUISamples" "$inst/Online"
cp "$(readlink -f "$exe")" "$inst/Binaries/Linux/Marrowvale"
cp "$src/Marrowvale.uproject" "$inst/"
cp -r "$src/Config" "$src/Content" "$inst/"
cp "$src/VessaGUI/VessaGUI.uplugin" "$inst/VessaGUI/"
cp -r "$src/VessaGUI/Content" "$inst/VessaGUI/"
cp -r "$src/VessaGUI/Source/VessaGUISamples/Content" "$inst/VessaGUI/Source/VessaGUISamples/"
cp "$src/Online/TarnNet.uplugin" "$inst/Online/"

# Runs the copy; with the namespace, the checkout's UI content is an empty folder for that run only.
run_copy() {
	local cmd=("$inst/Binaries/Linux/Marrowvale" "$@")
	if [ "$hidden" = yes ]; then
		unshare -m --propagation private bash -c 'mount -t tmpfs none "$1" && mount -t tmpfs none "$2" && shift 2 && exec "$@"' _ \
			"$src/VessaGUI/Content" "$src/VessaGUI/Source/VessaGUISamples/Content" "${cmd[@]}"
	else
		"${cmd[@]}"
	fi
}
hidden=no
if unshare -m --propagation private bash -c "mount -t tmpfs none '$tmp/Installed/Online' && [ ! -e '$tmp/Installed/Online/TarnNet.uplugin' ]" 2>/dev/null; then
	hidden=yes
else
	echo "note: no private mount namespace here; the checkout's content stays visible to the copy"
fi

out=$(run_copy /VessaGUISamples/Maps/ControlsGallery -ResX=320 -ResY=180 -Frames=10 -FixedDeltaTime=0.0166667 -ExecCmds="VessaUI.Capture $tmp/Captures" </dev/null 2>&1)
rc=$?
picture="$tmp/Captures/Viewport.png"
check "the installed copy opens the gallery and exits 0" '[ $rc -eq 0 ] && grep -q "Loaded map ControlsGallery" "$inst/Saved/Logs/Marrowvale.log"'
check "its logs and stores are in the copy's own Saved folder" '[ -s "$inst/Saved/Logs/Marrowvale.log" ]'
check "it finds the UI's default content" '! grep -q "Missing some content" "$inst/Saved/Logs/Marrowvale.log"'
check "the capture is written" '[ -s "$picture" ]'
# The gallery's background colour over a tenth of the picture, and hardly any black.
check "the gallery draws, it is not black" 'python3 - "$picture" <<EOF
import sys
from png_rows import read_png
width, height, bpp, rows = read_png(sys.argv[1])
total = width * height
background = black = 0
for line in rows:
    for x in range(0, width * bpp, bpp):
        r, g, b = line[x], line[x + 1], line[x + 2]
        background += abs(r - 24) <= 6 and abs(g - 28) <= 6 and abs(b - 44) <= 6
        black += r < 8 and g < 8 and b < 8
print("background %.1f%%, black %.1f%%" % (100.0 * background / total, 100.0 * black / total))
sys.exit(0 if background >= 0.1 * total and black < 0.5 * total else 1)
EOF'

exit $fail
