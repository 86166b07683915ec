#!/usr/bin/env bash
# The lobby's own end-to-end self test (-TarnNetSelfTest): it starts one real room, sees it come
# up through its events, reports PASS with the room's ports and closes it again.
source "$(dirname "$0")/tarnnet_e2e.bash"

pick_base
a="$tmp/a"
mkdir -p "$a/Config"
cat >"$a/Config/DefaultGame.ini" <<CONF
[/Script/TarnNet.TarnNetSettings]
LobbyControlPort=$((base + 1))
LobbyControlAddress=127.0.0.1:$((base + 1))
GamePortRange=(X=$((base + 2)),Y=$((base + 20)))
HealthPortRange=(X=$((base + 21)),Y=$((base + 40)))
RoomMapPackage=/Game/Maps/PlotMap
ServerExePath=$server
CONF
"$server" -ProjectDir="$a" -PORT="$base" -TarnNetSelfTest </dev/null >"$tmp/a.out" 2>&1 &
pids+=($!)
lobby=$!
check "the self test closes its room" 'wait_event "$a" SelfTest "event=Closed instance=" 60'
out=$(events "$a" SelfTest)
id=$(sed -n 's/.*event=Spawned instance=\([0-9A-F]\{32\}\) port=.*/\1/p' <<<"$out" | head -n 1)
port=$(sed -n 's/.*event=Spawned instance=[0-9A-F]* port=\([0-9]*\).*/\1/p' <<<"$out" | head -n 1)
health=$(sed -n 's/.*event=PASS .* healthPort=\([0-9]*\).*/\1/p' <<<"$out" | head -n 1)
check "the lines come in order" '[ -n "$id" ] && [ "$out" = "[SelfTest] event=Armed waiting_for_server_world
[SelfTest] event=ListenerBound events=3
[SelfTest] event=Spawned instance=$id port=$port
[SelfTest] event=EventState instance=$id state=Ready reason=None
[SelfTest] event=PASS instance=$id port=$port healthPort=$health
[SelfTest] event=EventState instance=$id state=Closed reason=ClosedByOwner
[SelfTest] event=Closed instance=$id reason=ClosedByOwner" ]'
[ "$fail" = 0 ] || { echo "self test lines:"; echo "$out"; }
check "the status of the ready room is dumped" 'events "$a" Status | grep -qE "event=Instance id=.* state=Ready"'
check "the room ends" 'wait_event "$a" Session "event=ProcessExit instance=$id pid=[0-9]+ " 20 && wait_event "$a" Session "event=RoomReap instance=$id from=Ready reason=ClosedByOwner " 5'
exit $fail
