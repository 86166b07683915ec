#!/usr/bin/env bash
# What goes wrong on the way from the queue to a seat, with real processes on 127.0.0.1, each
# in its own project folder: a ready check nobody answers, a travel that cannot arrive, a room
# that loses its lobby, and around a running match: a connection that never submits its token,
# a token for another room, a reconnect entry pushed to the lobby and claimed, a guest id taken
# from another player, and a client that floods the lobby with calls. The four lobbies run side
# by side.
set -u
source "$(dirname "$0")/tarnnet_e2e.bash"
# Each lobby takes 41 ports from its base; bases stay 50 apart.
bases=()
pick_base() {
  while :; do
    random_base
    local near=0
    for b in "${bases[@]}"; do [ $(( base > b ? base - b : b - base )) -lt 50 ] && near=1; done
    [ $near -eq 0 ] || continue
    listening "$base" || listening $((base + 1)) || listening $((base + 2)) || break
  done
  bases+=("$base")
}
# start_lobby <name> <extra config lines>: sets $base for it.
start_lobby() {
  pick_base
  local dir="$tmp/$1"
  mkdir -p "$dir/Config"
  cat >"$dir/Config/DefaultGame.ini" <<INI
[/Script/TarnNet.TarnNetSettings]
LobbyControlPort=$((base + 1))
LobbyControlAddress=127.0.0.1:$((base + 1))
LobbyAddress=127.0.0.1:$base
GamePortRange=(X=$((base + 2)),Y=$((base + 20)))
HealthPortRange=(X=$((base + 21)),Y=$((base + 40)))
ControlToken=secret$1
RoomMapPackage=/Game/Maps/PlotMap
ServerExePath=$server
$2
INI
  "$server" /Game/Maps/Lobby -PORT=$base -ProjectDir="$dir" -log </dev/null >"$tmp/$1.out" 2>&1 &
  pids+=($!)
  await_listening $! "$base" 0 "$tmp/$1.out" && return 0
  echo "lobby $1 did not start on $base:"; tail -n 5 "$tmp/$1.out"; fail=1
}
# start_client <name> <address> <extra config> <switches...>
start_client() {
  local name="$1" address="$2" config="$3"; shift 3
  mkdir -p "$tmp/$name/Config"
  printf '[/Script/TarnNet.TarnNetSettings]\n%s\n' "$config" >"$tmp/$name/Config/DefaultGame.ini"
  "$exe" "$address" -ProjectDir="$tmp/$name" -nullrhi "$@" </dev/null >"$tmp/$name.out" 2>&1 &
  pids+=($!)
}
# The id a lobby gives a client that restores the guest secret $1.
public_id() { printf 'TarnNet:guest:%s' "$1" | sha256sum | cut -c1-32 | tr a-f A-F; }

# --- Lobby A: a match that starts, for the checks around a running room.
start_lobby a ""
base_a=$base
start_client a1 127.0.0.1:$base_a "" -TarnNetGuestSlot=1 -TarnNetAutoMatch -TarnNetAutoReady
start_client a2 127.0.0.1:$base_a "" -TarnNetGuestSlot=2 -TarnNetAutoMatch -TarnNetAutoReady
# --- Lobby B: one of the two never answers its ready check.
start_lobby b ""
base_b=$base
start_client b1 127.0.0.1:$base_b "bAutoAcceptReadyCheck=False" -TarnNetGuestSlot=1 -TarnNetAutoMatch
start_client b2 127.0.0.1:$base_b "" -TarnNetGuestSlot=2 -TarnNetAutoMatch
# --- Lobby C: one client's travel is sent to a port where no room listens.
start_lobby c ""
base_c=$base
start_client c1 127.0.0.1:$base_c "TravelTimeoutSeconds=1" -TarnNetGuestSlot=1 -TarnNetAutoMatch -TarnNetForceTravelFail
start_client c2 127.0.0.1:$base_c "" -TarnNetGuestSlot=2 -TarnNetAutoMatch
# --- Lobby D: its warm room acts as if the lobby went silent 3 s after its start.
start_lobby d "bEnableWarmPool=True
ExtraServerArgs=-TarnNetTestLobbyLostAfter=3"

# Lobby B.
check "B: the silent player's check times out with 6007" 'wait_event "$tmp/b" Ready "event=ReadyCheckTimeout .*code=6007 ReadyTimeout" 45'
check "B: the silent client hears why" 'wait_event "$tmp/b1" Assign "^\[Assign\] event=Failed code=6007 ReadyTimeout message=ready check timeout$" 10'
check "B: the silent player gets the dodge penalty" 'wait_event "$tmp/b" Match "event=DodgePenalty player=[0-9A-F]{32} cooldown=60s$" 5'
check "B: the match is rejected" 'wait_event "$tmp/b" Match "event=MatchRejected match=[0-9A-F]{32} reason=readyCheckFailed code=6007 ReadyTimeout" 5'
check "B: the player who accepted keeps the assignment it was given" 'wait_event "$tmp/b2" Assign "event=Received .* role=0 token=1$" 5 && ! events "$tmp/b2" Assign | grep -q "code=6007"'

# Lobby C.
check "C: the travel goes to the wrong port" 'wait_event "$tmp/c1" Travel "^\[Travel\] event=ForceFail trace=[0-9A-F]{32} instance=[0-9A-F]{32} port=59999$" 40'
check "C: the time limit is 3 s at least" 'events "$tmp/c1" Travel | grep -qE "event=Pending .* timeout=3.0s$"'
check "C: the travel times out" 'wait_event "$tmp/c1" Travel "event=Failed trace=[0-9A-F]{32} code=2001 ConnectTimeout target=127.0.0.1:59999 elapsed=" 10'
check "C: the client returns to the lobby" 'wait_event "$tmp/c1" Travel "^\[Travel\] event=Return trace=[0-9A-F]{32} lobby=127.0.0.1:$base_c$" 5'
check "C: back on the lobby it reports the failure" 'wait_event "$tmp/c1" Travel "^\[Travel\] event=ReportFailed trace=" 15'
check "C: the lobby releases the place" 'wait_event "$tmp/c" Travel "^\[Travel\] event=ReportFailedHandled instance=[0-9A-F]{32} player=" 10'

# Lobby D.
check "D: the warm room loses its lobby" 'wait_event "$tmp/d" Room "^\[Room\] event=LobbyLost instance=[0-9A-F]{32} last=61s timeout=60s$" 40'
check "D: and exits normally" 'wait_event "$tmp/d" Session "event=ProcessExit instance=[0-9A-F]{32} pid=[0-9]+ exitCode=0 " 15'

# Lobby A: the match runs.
check "A: the game starts" 'wait_event "$tmp/a" Room "^\[Room\] event=GameStart players=2 max=2 bots=0 " 45'
assigned=$(events "$tmp/a" Assign | grep -m1 "event=Assigned ")
game=$(sed -n 's/.* port=\([0-9]*\)$/\1/p' <<<"$assigned")
# The room's push reaches the lobby a moment after the game starts.
wait_event "$tmp/a" Session "event=PushEvent instance=[0-9A-F]{32} to=PLAYING" 15 || fail=1
instance=$(events "$tmp/a" Session | sed -n 's/.*event=PushEvent instance=\([0-9A-F]*\) to=PLAYING.*/\1/p' | head -n 1)
secret=5EC2E7000000000000000000000000A5
player=$(public_id $secret)
# A connection that names a trace but never submits a token.
start_client a3 "127.0.0.1:$game?TarnMeta=0123456789ABCDEF0123456789ABCDEF" ""
# A direct join with a token made for another room.
start_client a4 127.0.0.1:$base_a "" -TarnNetTestDirectAfter=2 -TarnNetTestDirectRoom=127.0.0.1:$game \
  -TarnNetTestTokenInstance=00000000000000000000000000000001 -TarnNetTestTokenPlayer=00000000000000000000000000000002
# A player whose seat the room reports held comes back to claim it.
start_client a5 127.0.0.1:$base_a "" -TarnNetTestGuestId=$secret -TarnNetAutoReconnect
# Another sends a5's public id as its guest id, and floods the lobby with calls.
start_client a6 127.0.0.1:$base_a "" -TarnNetTestGuestId=$player -TarnNetTestRpcSpam
printf 'DISCONNECT;instance=%s;player=%s;expires=0;token=secreta\n' "$instance" "$player" >"/dev/tcp/127.0.0.1/$((base_a + 1))"
check "A: the lobby registers the reconnect entry" 'wait_event "$tmp/a" Session "^\[Session\] event=ReconnectRegistered player=$player instance=$instance expires=0$" 10'
check "A: the direct join is refused for its instance" 'wait_event "$tmp/a" Room "event=JoinTokenRejectedLate player=[^ ]+ error=token_instance$" 20'
check "A: the direct joiner hears 4002" 'wait_event "$tmp/a4" Assign "^\[Assign\] event=Failed code=4002 [A-Za-z]+ message=token_instance$" 10'
check "A: the flood is armed" 'wait_event "$tmp/a6" Client "^\[Client\] event=RpcSpamArmed interval=0.1s count=25$" 10'
check "A: exactly 25 calls go out" 'wait_event "$tmp/a6" Client "^\[Client\] event=RpcSpamDone count=25$" 10'
check "A: the lobby's throttle drops some" 'wait_event "$tmp/a" Client "^\[Client\] event=RpcThrottled key=allowbots min=0.5s$" 5'
spam=$(events "$tmp/a" Match | grep -c "event=BotPreference .* allowBots=1$")
check "A: and applies only the others ($spam)" '[ "$spam" -ge 1 ] && [ "$spam" -lt 25 ]'
check "A: the silent connection is sent back after 15 s" 'wait_event "$tmp/a" Room "^\[Room\] event=JoinTokenTimeout player=[^ ]+ timeout=15s$" 25'
check "A: the returning player restores its id" 'wait_event "$tmp/a" Profile "^\[Profile\] event=GuestIdResumed player=[^ ]+ id=$player$" 30'
check "A: the thief gets an id of its own" 'wait_event "$tmp/a" Profile "^\[Profile\] event=GuestIdResumed player=[^ ]+ id=$(public_id $player)$" 10'
check "A: and takes nothing from the player" '! events "$tmp/a" Profile | grep -qE "event=Session(Replaced|DuplicateAllowed) "'
check "A: the reconnect is assigned" 'wait_event "$tmp/a" Assign "^\[Assign\] event=ReconnectAssigned player=$player instance=$instance port=$game$" 15'
check "A: as role 3" 'wait_event "$tmp/a5" Assign "event=Received .* port=$game .* role=3 token=1$" 10'
check "A: no secret in any lobby log" '! grep -rqi "$secret" "$tmp/a/Saved/Logs"'

[ $fail -eq 0 ] || for n in a b c d; do
  echo "--- lobby $n"; grep -v "Module .* started" "$tmp/$n.out" | tail -n 15
  # Its rooms write to the same folder: what was matched, spawned and pushed shows where it stopped.
  for c in Match Ready Session Room; do events "$tmp/$n" "$c" | grep -v "event=Metrics\|event=Ping" | tail -n 8; done
done
exit $fail
