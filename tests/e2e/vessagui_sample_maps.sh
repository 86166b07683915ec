#!/usr/bin/env bash
# The samples' maps opened as a user opens them: the map URL first, a project folder of the run's
# own, a capture after the first frame. The picture must show the screen the map places in front
# of the player, the right way round: each screen's colours where its layout puts them.
set -u
exe="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi; }
# The checks below read the pictures through png_rows.py beside this script.
export PYTHONPATH="$(cd "$(dirname "$0")" && pwd)${PYTHONPATH:+:$PYTHONPATH}"

# Reads an 8-bit RGB(A) PNG and checks colour rows "name R G B share side": at least `share` of the
# picture within 6 of the colour in every channel, with the centre of those pixels in the named part
# of the picture (any, top, left, right, lower-left, lower-right). Other controls may be added to a
# screen in its free space, so nothing is read at fixed coordinates.
colours() {
	python3 - "$@" <<'EOF'
import sys
from png_rows import read_png

path, specs = sys.argv[1], sys.argv[2:]
width, height, bpp, rows = read_png(path)
wanted = []
for spec in specs:
    name, r, g, b, share, side = spec.split(':')
    wanted.append((name, (int(r), int(g), int(b)), float(share), side, [0, 0.0, 0.0]))
for y, line in enumerate(rows):
    for x in range(0, width * bpp, bpp):
        pixel = line[x], line[x + 1], line[x + 2]
        for _, colour, _, _, sums in wanted:
            if abs(pixel[0] - colour[0]) <= 6 and abs(pixel[1] - colour[1]) <= 6 and abs(pixel[2] - colour[2]) <= 6:
                sums[0] += 1
                sums[1] += x // bpp
                sums[2] += y
sides = {
    'any': lambda u, v: True, 'top': lambda u, v: v < 0.2, 'left': lambda u, v: u < 0.5, 'right': lambda u, v: u > 0.5,
    'lower-left': lambda u, v: u < 0.5 and v > 0.5, 'lower-right': lambda u, v: u > 0.5 and v > 0.5,
}
bad = 0
for name, colour, share, side, (count, sx, sy) in wanted:
    found = count / float(width * height)
    u, v = (sx / count / width, sy / count / height) if count else (-1.0, -1.0)
    good = found >= share and count > 0 and sides[side](u, v)
    bad += not good
    print('%s %s %s: %.1f%% of the picture, centred at (%.2f, %.2f), wanted %.1f%% %s'
          % ('ok' if good else 'FAIL', name, colour, found * 100, u, v, share * 100, side))
sys.exit(1 if bad else 0)
EOF
}

# The gallery's wheel: wedges in the lower left of the picture, found by their resting colour. Their
# arcs follow the compass: the gap between the last wedge and the first is straight up from the
# centre, and the double-width third wedge runs unbroken across straight down.
wheel() {
	python3 - "$@" <<'EOF'
import sys
from png_rows import read_png

width, height, bpp, rows = read_png(sys.argv[1])
wedge = tuple(int(c) for c in sys.argv[2].split(':'))
def is_wedge(x, y):
    line = rows[y]
    return all(abs(line[x * bpp + k] - wedge[k]) <= 6 for k in range(3))
points = [(x, y) for y in range(height // 2, height) for x in range(width // 2) if is_wedge(x, y)]
if not points:
    sys.exit('no wedge pixels in the lower left')
top, bottom = min(y for _, y in points), max(y for _, y in points)
radius = (bottom - top) / 2.0
# The rightmost wedge rests; the leftmost is disabled and has another colour.
cx, cy = int(round(max(x for x, _ in points) - radius)), int(round((top + bottom) / 2.0))
def wedge_share(y0, y1):
    cells = [(x, y) for y in range(int(y0), int(y1)) for x in range(cx - 1, cx + 2)]
    return sum(is_wedge(x, y) for x, y in cells) / float(len(cells))
up, down = wedge_share(cy - 0.9 * radius, cy - 0.7 * radius), wedge_share(cy + 0.7 * radius, cy + 0.9 * radius)
print('wheel centred at (%d, %d), radius %.0f: wedge colour %.0f%% straight up, %.0f%% straight down' % (cx, cy, radius, up * 100, down * 100))
sys.exit(0 if radius > 20 and up < 0.2 and down > 0.9 else 1)
EOF
}

# Runs the executable on a map as a user would and leaves the capture line in $line.
run_map() {
	local dir="$tmp/$1"
	out=$("$exe" "/VessaGUISamples/Maps/$1" -ProjectDir="$dir" -Frames=10 -FixedDeltaTime=0.0166667 -ExecCmds="VessaUI.Capture $dir/Captures" </dev/null 2>&1)
	rc=$?
	picture="$dir/Captures/Viewport.png"
}

check "python3 reads the pictures" 'command -v python3 >/dev/null'

run_map ControlsGallery
check "the gallery map runs and exits 0" '[ $rc -eq 0 ]'
check "the gallery's capture names its picture" 'grep -qxF "VessaUI.Capture wrote $picture" <<<"$out"'
check "the gallery's picture is written" '[ -s "$picture" ]'
check "the gallery shows its background, header, buttons, toggle and event log, unmirrored" 'colours "$picture" \
	background:24:28:44:0.10:any header:52:84:168:0.03:top "button A":224:120:40:0.02:left "button B":40:176:120:0.02:left \
	toggle:150:60:200:0.02:left "log panel":36:42:64:0.05:right'
check "the gallery's wheel draws its wedges where their compass angles put them" 'wheel "$picture" 50:55:67'
check "the gallery finds the UI's default content" '! grep -q "Missing some content" "$tmp/ControlsGallery/Saved/Logs/Marrowvale.log"'

run_map Showcase
check "the showcase map runs and exits 0" '[ $rc -eq 0 ]'
check "the showcase's capture names its picture" 'grep -qxF "VessaUI.Capture wrote $picture" <<<"$out"'
check "the showcase shows its background, now-playing bar, dialog button and drop well, unmirrored" 'colours "$picture" \
	background:40:22:58:0.20:any bar:230:70:120:0.05:top button:250:190:40:0.01:lower-left well:70:200:210:0.02:lower-right'
exit $fail
