#!/usr/bin/env bash
# The README's own commands, read from README.md and run as a reader pastes them: the match on one
# machine (only its ports, folders and the built program replaced by this run's) and the command
# that captures the controls gallery. A README that no longer works fails here.
set -u
source "$(dirname "$0")/tarnnet_e2e.bash"
readme="$(cd "$(dirname "$0")/../.." && pwd)/README.md"

# block <heading>: the first fenced block after the heading, as it stands.
block() {
  awk -v heading="$1" '
    $0 == heading { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$readme"
}

# --- The match: a lobby, its room and two automated clients, to the settlement and back.
pick_base
match=$(block "## Play a match on one machine")
check "the README has the match block" '[ -n "$match" ] && grep -q "MarrowvaleServer /Game/Maps/Lobby" <<<"$match"'
# The README's ports 7800 to 7840 are the lobby's block: they move to this run's block. The first
# build is this test's program already, and the folders are this run's.
printf '%s\n' "$match" >"$tmp/readme-match.txt"
python3 - "$base" "$tmp" "$server" "$(dirname "$exe")" <<'EOF'
import re, sys
base, tmp, server, bin_dir = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
text = open(tmp + '/readme-match.txt').read()
text = re.sub(r'\b78([0-3][0-9]|40)\b', lambda m: str(base + int(m.group(1))), text)
text = text.replace('$PWD/build/release/Binaries/Linux/MarrowvaleServer', server)
text = re.sub(r'^scripts/run .*$', ':', text, flags=re.M)
text = text.replace('bin=build/release/Binaries/Linux', 'bin=' + bin_dir)
text = text.replace('/tmp/lobby', tmp + '/lobby').replace('/tmp/client', tmp + '/client')
open(tmp + '/match.sh', 'w').write(text)
EOF
check "the block names no port or folder of the README's any more" '! grep -qE "\b78[0-4][0-9]\b|/tmp/(lobby|client)|build/release" "$tmp/match.sh"'
# Sourced, so that what it starts in the background are this script's jobs, ended with it.
source "$tmp/match.sh"
lobby="$tmp/lobby"
check "the lobby listens before the clients start" 'grep -q "Listening on port $base$" "$tmp/lobby.out"'
check "the game starts with both players" 'wait_event "$lobby" Room "^\[Room\] event=GameStart players=2 max=2 bots=0 teams=2 \[team0=1 team1=1 \]$" 90'
check "the room ends it after 5 seconds" 'wait_event "$lobby" Room "^\[Room\] event=GameEnd reason=AutoEnd result=TeamWin match=[0-9A-F]{32}$" 20'
check "the settlement line" 'wait_event "$lobby" Room "^\[Room\] event=Settlement match=[0-9A-F]{32} result=TeamWin winner=0 " 15'
check "the lobby records it" 'wait_event "$lobby" Session "^\[Session\] event=SettlementRecorded match=[0-9A-F]{32} " 15'
check "the journal holds the line" '[ "$(wc -l <"$lobby/Saved/TarnNet/Settlements.log" 2>/dev/null)" = 1 ]'
check "both clients are back in the lobby" 'wait_event "$tmp/client1" Lobby "^\[Lobby\] event=ReturnToLobby url=127.0.0.1:$base$" 15 && wait_event "$tmp/client2" Lobby "^\[Lobby\] event=ReturnToLobby url=127.0.0.1:$base$" 15'
[ $fail -eq 0 ] || { echo "--- the block as run"; cat "$tmp/match.sh"; echo "--- lobby"; tail -n 30 "$tmp/lobby.out"; for c in 1 2; do echo "--- client $c"; tail -n 15 "$tmp/client$c.out"; done; }
for p in $(jobs -pr); do kill -9 "$p" 2>/dev/null; done
wait 2>/dev/null

# --- See the UI: the capture command writes the picture it names, in the project's Saved folder.
before=$fail
ui=$(block "## See the UI" | grep '^scripts/run ')
check "the README has the capture command" '[ -n "$ui" ]'
# scripts/run builds the release program first; this test runs the one it was given, in a project
# folder of its own.
# The words as the shell splits them, quotes and all.
eval "args=(${ui#scripts/run })"
out=$("$exe" "${args[@]}" -ProjectDir="$tmp/ui" </dev/null 2>&1); rc=$?
png=$(sed -n 's/^.*VessaUI.Capture wrote \(.*\.png\)$/\1/p' <<<"$out" | tail -n 1)
check "the command ends well and names its picture" '[ $rc -eq 0 ] && [ -n "$png" ]'
check "the picture is in the project's captures" '[[ "$png" == "$tmp/ui/Saved/VessaUI/Captures/"* ]] && [ -s "$png" ]'
# The header chunk: its name, then width and height as big-endian 32-bit numbers.
check "it is a 1280x720 PNG" '[ "$(od -An -tx1 -j12 -N12 "$png" 2>/dev/null | tr -d " \n")" = "4948445200000500000002d0" ]'
[ $fail -eq $before ] || { echo "--- ${args[*]}"; tail -n 20 <<<"$out"; }
exit $fail
