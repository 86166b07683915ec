#!/usr/bin/env bash
# A lobby that keeps one warm room: the real server executable starts a real room process, probes
# it, and stops it when the lobby quits or dies. Everything on 127.0.0.1; the lobby's game port is
# its own choice (-PORT=0), its control port a random one that nothing listens on.
set -u
exe="$1"
server="$(dirname "$exe")/MarrowvaleServer"
tmp=$(mktemp -d)
pids=()
cleanup() {
  exec 3>&- 2>/dev/null
  # Running jobs only: an ended one's id may already be another test's process.
  for p in $(jobs -pr); do kill -9 "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi; }
events() { cat "$1"/Saved/Logs/TarnNet/"$2"/*-"$2"-*.log 2>/dev/null | sed -e 's/^[^|]*| //' -e 's/\r$//'; }
listening() { (exec 9<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
# Waits up to 20 s for a line matching the pattern in a category's log.
wait_event() {
  for _ in $(seq 200); do
    events "$1" "$2" | grep -qE "$3" && return 0
    sleep 0.1
  done
  echo "never logged: $3"; return 1
}
source "$(dirname "$0")/free_ports.bash"
# A control port with nothing behind it; the rooms' ports follow it.
pick_base() {
  while :; do
    random_base
    listening "$base" || listening $((base + 1)) || break
  done
}
# The argument list a process was started with, one per line, the program dropped.
argv_of() { tr '\0' '\n' <"/proc/$1/cmdline" | tail -n +2; }

write_config() {
  mkdir -p "$1/Config"
  cat >"$1/Config/DefaultGame.ini" <<EOF
[/Script/TarnNet.TarnNetSettings]
LobbyControlPort=$base
LobbyControlAddress=127.0.0.1:$base
GamePortRange=(X=$((base + 1)),Y=$((base + 20)))
HealthPortRange=(X=$((base + 21)),Y=$((base + 40)))
ControlToken=$2
RoomMapPackage=/Game/Maps/PlotMap
ServerExePath=$server
bEnableWarmPool=True
WarmPoolSize=1
WarmPoolMode=$3
EOF
}

# --- A lobby with the token T, stopped with "quit".
pick_base
a="$tmp/a"
write_config "$a" T 1v1
mkfifo "$tmp/in"
"$server" -ProjectDir="$a" -PORT=0 -log <"$tmp/in" >"$tmp/a.out" 2>&1 &
lobby=$!
pids+=($lobby)
exec 3>"$tmp/in"
# The room is ready at its first good probe or its first READY push, whichever comes first.
check "the warm room reports ready" 'wait_event "$a" Session "event=(HealthFirstOK|PushReady) "'
session=$(events "$a" Session)
spawn=$(grep -m1 "event=SpawnStart " <<<"$session")
instance=$(sed -n 's/.* instance=\([0-9A-F]*\) .*/\1/p' <<<"$spawn")
room=$(sed -n 's/.* pid=\([0-9]*\) .*/\1/p' <<<"$spawn")
game=$(sed -n 's/.* port=\([0-9]*\) .*/\1/p' <<<"$spawn")
health=$(sed -n 's/.* healthPort=\([0-9]*\) .*/\1/p' <<<"$spawn")
order=$(grep -oE "event=(SpawnerSelected|ControlReady|SubsystemReady|SpawnStart|WarmPoolSpawn|HealthFirstOK|PushReady)" <<<"$session" | sed 's/PushReady/HealthFirstOK/' | tr '\n' ' ')
check "the lobby's lines in order" '[ "$order" = "event=SpawnerSelected event=ControlReady event=SubsystemReady event=SpawnStart event=WarmPoolSpawn event=HealthFirstOK " ]'
check "the lobby's start lines" 'grep -qxF "[Session] event=SpawnerSelected type=Process" <<<"$session" && grep -qxF "[Session] event=ControlReady port=$base bind=loopback" <<<"$session" && grep -qxF "[Session] event=SubsystemReady interval=1.00s" <<<"$session"'
check "the spawn line holds no token" '! grep -qF -- "-TarnControlToken" <<<"$spawn"'
check "the warm pool line" 'grep -qxF "[Session] event=WarmPoolSpawn instance=$instance port=$game mode=1v1 capacity=2 target=1" <<<"$session"'
check "the room is first seen ready and empty" 'grep -qE "^\[Session\] event=(HealthFirstOK instance=$instance gamePort=$game healthPort=$health players=0 state=READY elapsed=|PushReady instance=$instance players=0 version=0$)" <<<"$session"'
build=$(events "$a" Room | sed -n 's/.*event=BuildInfo build=\([^ ]*\) .*/\1/p' | head -n 1)
expected="/Game/Maps/PlotMap?TarnMode=1v1
-PORT=$game
-TarnHealthPort=$health
-TarnMaxPlayers=2
-TarnBotFill=0
-TarnTeamCount=2
-TarnApiVersion=1
-TarnBuildVersion=$build
-TarnMatchId=00000000000000000000000000000000
-TarnInstanceId=$instance
-TarnLobbyControl=127.0.0.1:$base
-log
-abslog=$a/Saved/TarnNet/Logs/instance_$game.log"
check "the room's arguments" '[ -n "$room" ] && [ "$(argv_of "$room")" = "$expected" ]'
# Every local user can read a command line; only the room's owner its environment.
check "the room gets the token in its environment" 'tr "\0" "\n" <"/proc/$room/environ" | grep -qxF "TARNNET_CONTROL_TOKEN=T"'
check "the room runs in the executable's folder" '[ "$(readlink -f "/proc/$room/cwd")" = "$(readlink -f "$(dirname "$server")")" ]'
roomlog=$(events "$a" Room)
check "the room's start lines" 'grep -qxF "[Room] event=HealthServerReady port=$health" <<<"$roomlog" && grep -qxF "[Room] event=BuildInfo build=$build api=1 protocol=1" <<<"$roomlog" && grep -qxF "[Room] event=LobbyLostArmed timeout=60s" <<<"$roomlog" && grep -qxF "[Room] event=PushArmed instance=$instance lobby=127.0.0.1:$base" <<<"$roomlog"'
check "the room writes its own log file" '[ -s "$a/Saved/TarnNet/Logs/instance_$game.log" ]'
echo quit >&3
exec 3>&-
for _ in $(seq 100); do kill -0 "$lobby" 2>/dev/null || break; sleep 0.1; done
check "quit ends the lobby" '! kill -0 "$lobby" 2>/dev/null'
session=$(events "$a" Session)
check "quit stops the room" 'grep -qxF "[Session] event=StopCommand instance=$instance healthPort=$health queued=1" <<<"$session" && grep -qE "^\[Session\] event=ProcessExit instance=$instance pid=$room exitCode=-1 aliveBeforeStop=1$" <<<"$session" && grep -qxF "[Session] event=RoomReap instance=$instance from=Ready reason=StopAll port=$game players=0" <<<"$session"'
for _ in $(seq 20); do kill -0 "$room" 2>/dev/null || break; sleep 0.1; done
check "the room is gone" '! kill -0 "$room" 2>/dev/null'

# --- A lobby without a token, whose warm mode carries options of its own; killed outright.
pick_base
b="$tmp/b"
write_config "$b" "" "1v1 -TarnLobbyControl=127.0.0.1:9"
"$server" -ProjectDir="$b" -PORT=0 -log </dev/null >"$tmp/b.out" 2>&1 &
lobby=$!
pids+=($lobby)
check "the second lobby's room answers" 'wait_event "$b" Session "event=(HealthFirstOK|PushReady) "'
spawn=$(events "$b" Session | grep -m1 "event=SpawnStart ")
room=$(sed -n 's/.* pid=\([0-9]*\) .*/\1/p' <<<"$spawn")
instance=$(sed -n 's/.* instance=\([0-9A-F]*\) .*/\1/p' <<<"$spawn")
args=$(argv_of "$room")
check "the mode stays inside the one map argument" '[ "$(head -n 1 <<<"$args")" = "/Game/Maps/PlotMap?TarnMode=1v1 -TarnLobbyControl=127.0.0.1:9" ] && [ "$(grep -c "^-TarnLobbyControl=" <<<"$args")" -eq 1 ]'
check "the room pushes to the real lobby" 'wait_event "$b" Room "event=PushArmed instance=$instance lobby=127.0.0.1:$base$"'
check "the lobby passes a token of its own, not on the command line" 'tr "\0" "\n" <"/proc/$room/environ" | grep -qE "^TARNNET_CONTROL_TOKEN=[0-9A-Fa-f]{32}$" && ! grep -q "TarnControlToken" <<<"$args"'
printf 'HEALTH;instance=%s;state=READY;players=0;version=1\n' "$instance" >"/dev/tcp/127.0.0.1/$base"
check "a push without the token is refused" 'wait_event "$b" Session "event=ControlAuthFailed remote=127.0.0.1:"'
{ kill -9 "$lobby"; wait "$lobby"; } 2>/dev/null
for _ in $(seq 20); do kill -0 "$room" 2>/dev/null || break; sleep 0.1; done
check "killing the lobby ends the room within 2 s" '! kill -0 "$room" 2>/dev/null'
exit $fail
