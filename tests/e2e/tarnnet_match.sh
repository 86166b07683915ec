#!/usr/bin/env bash
# Two automated clients queue for 1v1 on a real lobby, accept the ready check, travel to the
# room the lobby spawned, submit their join tokens, sit down, get ready and start the game.
# Everything on 127.0.0.1, each process in its own project folder (the rooms share the lobby's).
set -u
source "$(dirname "$0")/tarnnet_e2e.bash"

# The lobby listens on base, its control port is base+1, rooms take ports above.
start_lobby() {
  pick_base
  lobby_dir="$tmp/lobby$1"
  mkdir -p "$lobby_dir/Config"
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
$2
INI
  "$server" /Game/Maps/Lobby -PORT=$base -ProjectDir="$lobby_dir" -log </dev/null >"$tmp/lobby$1.out" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do listening "$base" && break; sleep 0.1; done
}
# A client in its own project folder: start_client <name> <extra config> <switches...>
start_client() {
  local name="$1" config="$2"; shift 2
  mkdir -p "$tmp/$name/Config"
  printf '[/Script/TarnNet.TarnNetSettings]\n%s\n' "$config" >"$tmp/$name/Config/DefaultGame.ini"
  "$exe" 127.0.0.1:$base -ProjectDir="$tmp/$name" -nullrhi "$@" </dev/null >"$tmp/$name.out" 2>&1 &
  pids+=($!)
}

# --- Two clients meet, travel and start the game.
start_lobby 1 ""
start_client c1 "" -TarnNetGuestSlot=1 -TarnNetMode=1v1 -TarnNetAutoMatch -TarnNetAutoReady
start_client c2 "" -TarnNetGuestSlot=2 -TarnNetMode=1v1 -TarnNetAutoMatch -TarnNetAutoReady
check "the client's configuration line" 'wait_event "$tmp/c1" Client "^\[Client\] event=Config mode=1v1 guestSlot=1$" 20'
check "the automatic queueing is armed" 'wait_event "$tmp/c1" Match "^\[Match\] event=AutoMatchArmed delay=8s$" 5'
check "the lobby starts a ready check" 'wait_event "$lobby_dir" Ready "event=ReadyCheckStart .* timeout=12.0s$" 40'
check "the lobby hears the acceptance and passes the check" 'wait_event "$lobby_dir" Ready "event=ReadyCheckPassed " 10 && events "$lobby_dir" Ready | grep -q "event=ReadyCheckAccept "'
check "the lobby assigns the room" 'wait_event "$lobby_dir" Assign "^\[Assign\] event=Assigned .* address=127.0.0.1 port=[0-9]+$" 5'
game=$(events "$lobby_dir" Assign | sed -n 's/.*event=Assigned .* port=\([0-9]*\)$/\1/p' | head -n 1)
check "the client receives the assignment with a token" 'wait_event "$tmp/c1" Assign "event=Received .* port=$game .* role=0 token=1$" 5'
check "the client travels with the time limit" 'wait_event "$tmp/c1" Travel "event=Pending .* timeout=20.0s$" 5'
check "the client arrives" 'wait_event "$tmp/c1" Travel "event=Arrived " 20'
check "the room waits for the token" 'wait_event "$lobby_dir" Room "event=JoinTokenPendingSeat .* waiting_for_rpc timeout=15s$" 10 && events "$lobby_dir" Room | grep -q "event=JoinTokenPending "'
check "the room binds the late token" 'wait_event "$lobby_dir" Room "event=JoinTokenBoundLate " 10'
check "the first player takes seat 0 as room master" 'wait_event "$lobby_dir" Room "event=SeatAssigned .* seat=0 team=0 master=1 " 10'
check "the client hears its token accepted" 'wait_event "$tmp/c1" Room "event=JoinTokenAccepted " 10'
check "the game starts with one player on each team" 'wait_event "$lobby_dir" Room "^\[Room\] event=GameStart players=2 max=2 bots=0 teams=2 \[team0=1 team1=1 \]$" 20'
check "the lobby sees the room playing" 'wait_event "$lobby_dir" Session "event=PushEvent .* to=PLAYING " 10'

[ $fail -eq 0 ] || { echo "--- lobby"; tail -n 30 "$tmp/lobby1.out"; echo "--- c1"; tail -n 20 "$tmp/c1.out"; }
exit $fail
