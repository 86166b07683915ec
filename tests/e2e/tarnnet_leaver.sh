#!/usr/bin/env bash
# A player who leaves a rated game pays for it: two automated clients play 1v1 on a room the
# lobby spawned, one client process is killed mid-game, and when the room ends the game its
# player is settled as a forfeit, in the room's log and in the stored profile.
# Everything on 127.0.0.1, each process in its own project folder (the rooms share the lobby's).
set -u
source "$(dirname "$0")/tarnnet_e2e.bash"

pick_base
lobby_dir="$tmp/lobby"
mkdir -p "$lobby_dir/Config"
# The reconnect window outlasts the game, and no remake: the leaver is still away at the end.
cat >"$lobby_dir/Config/DefaultGame.ini" <<INI
[/Script/TarnNet.TarnNetSettings]
LobbyControlPort=$((base + 1))
LobbyControlAddress=127.0.0.1:$((base + 1))
LobbyAddress=127.0.0.1:$base
GamePortRange=(X=$((base + 2)),Y=$((base + 20)))
HealthPortRange=(X=$((base + 21)),Y=$((base + 40)))
ControlToken=secret$RANDOM
RoomMapPackage=/Game/Maps/PlotMap
ServerExePath=$server
ExtraServerArgs=-TarnNetAutoEndGame=8 -TarnNetAutoWinnerTeam=0
ReconnectWindowSeconds=60
bEnableRemake=False
INI
"$server" /Game/Maps/Lobby -PORT=$base -ProjectDir="$lobby_dir" -log </dev/null >"$lobby_dir.out" 2>&1 &
lobby_pid=$!
pids+=($lobby_pid)
await_listening "$lobby_pid" "$base" 0 "$lobby_dir.out" || { echo "lobby did not start on $base:"; tail -n 5 "$lobby_dir.out"; exit 1; }

client_pids=()
for slot in 1 2; do
  mkdir -p "$tmp/client$slot/Config"
  printf '[/Script/TarnNet.TarnNetSettings]\n' >"$tmp/client$slot/Config/DefaultGame.ini"
  "$exe" 127.0.0.1:$base -ProjectDir="$tmp/client$slot" -nullrhi -TarnNetGuestSlot=$slot -TarnNetMode=1v1 -TarnNetAutoMatch -TarnNetAutoReady \
    </dev/null >"$tmp/client$slot.out" 2>&1 &
  client_pids+=($!)
  pids+=($!)
done

check "the game starts" 'wait_event "$lobby_dir" Room "^\[Room\] event=GameStart players=2 max=2 bots=0 teams=2 \[team0=1 team1=1 \]$" 60'
# The second client's process dies as a crash or a pulled plug ends it: no goodbye.
kill -9 "${client_pids[1]}" 2>/dev/null
check "the room sees the player go" 'wait_event "$lobby_dir" Room "^\[Room\] event=PlayerDisconnected player=[0-9A-F]{32} seat=[01] team=[01] window=60s$" 20'
leaver=$(events "$lobby_dir" Room | sed -n 's/.*event=PlayerDisconnected player=\([0-9A-F]*\) .*/\1/p' | head -n 1)
check "the game still ends by its switch" 'wait_event "$lobby_dir" Room "^\[Room\] event=GameEnd reason=AutoEnd result=TeamWin match=[0-9A-F]{32}$" 20'
check "the leaver's seat expires with the match" 'wait_event "$lobby_dir" Room "^\[Room\] event=ReconnectExpired player=$leaver reason=match_end$" 5'
check "the settlement rates both and counts the forfeit" 'wait_event "$lobby_dir" Room "^\[Room\] event=Settlement match=[0-9A-F]{32} result=TeamWin winner=0 avg0=1000 avg1=1000 rated=1 forfeits=1 conceded=0 changes=2$" 10'
check "the leaver is settled as a forfeit" 'wait_event "$lobby_dir" Profile "^\[Profile\] event=EloChanged player=$leaver team=[01] outcome=Forfeit old=1000 new=[0-9]+ delta=-[0-9]+ rule=Elo$" 10'
check "the lobby records the result" 'wait_event "$lobby_dir" Session "^\[Session\] event=SettlementRecorded match=[0-9A-F]{32} instance=[0-9A-F]{32} winner=0 rated=1 changes=2$" 15'
dump="$(dirname "$exe")/TarnProfileDump"
profiles=$("$dump" "$lobby_dir/Saved/TarnNet/Profiles" 2>&1)
check "the leaver's stored rating fell" 'grep -qE "^player=$leaver elo=9[0-9]{2} matches=1 .*last=TeamWin,Forfeit,-[0-9]+$" <<<"$profiles"'
[ $fail -eq 0 ] || { echo "--- profiles"; echo "$profiles"; echo "--- lobby"; tail -n 30 "$lobby_dir.out"; for c in client1 client2; do echo "--- $c"; tail -n 15 "$tmp/$c.out"; done; }
exit $fail
