#!/usr/bin/env bash
# Whole matches on real processes: a lobby spawns its rooms, two automated clients play 1v1,
# the room ends the game by its test switch, rates both players, delivers the result line to
# the lobby's journal and sends the clients back. Variants: a journal that fails once, and a
# player who drops out and reclaims the seat a takeover bot held.
# Everything on 127.0.0.1, each process in its own project folder (the rooms share the lobby's).
set -u
source "$(dirname "$0")/tarnnet_e2e.bash"

# start_lobby <name> <extra room switches> <extra config lines> [lobby switches...]
start_lobby() {
  local name="$1" room_args="$2" config="$3"; shift 3
  pick_base
  lobby_dir="$tmp/$name"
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
ExtraServerArgs=$room_args
$config
INI
  relaunch_lobby "$@"
}
relaunch_lobby() {
  # The output gathers every launch of the lobby: only a line beyond the earlier ones is this one's.
  local before
  before=$(grep -c "Listening on port $base\$" "$lobby_dir.out" 2>/dev/null)
  "$server" /Game/Maps/Lobby -PORT=$base -ProjectDir="$lobby_dir" -log "$@" </dev/null >>"$lobby_dir.out" 2>&1 &
  lobby_pid=$!
  pids+=($lobby_pid)
  await_listening "$lobby_pid" "$base" "${before:-0}" "$lobby_dir.out" && return 0
  echo "lobby $lobby_dir did not start on $base:"; tail -n 5 "$lobby_dir.out"; fail=1
}
start_clients() {
  for slot in 1 2; do
    mkdir -p "$tmp/$1$slot/Config"
    printf '[/Script/TarnNet.TarnNetSettings]\n' >"$tmp/$1$slot/Config/DefaultGame.ini"
    "$exe" 127.0.0.1:$base -ProjectDir="$tmp/$1$slot" -nullrhi -TarnNetGuestSlot=$slot -TarnNetMode=1v1 -TarnNetAutoMatch -TarnNetAutoReady \
      </dev/null >"$tmp/$1$slot.out" 2>&1 &
    pids+=($!)
  done
}
room_player() { events "$lobby_dir" Room | sed -n "s/.*event=$1 player=\([0-9A-F]*\) .*/\1/p" | head -n 1; }

# --- The full match.
start_lobby full "-TarnNetAutoEndGame=5 -TarnNetAutoWinnerTeam=0" ""
start_clients full
check "the game starts" 'wait_event "$lobby_dir" Room "^\[Room\] event=GameStart players=2 max=2 bots=0 teams=2 \[team0=1 team1=1 \]$" 60'
check "the auto end is armed" 'wait_event "$lobby_dir" Room "^\[Room\] event=AutoEndArmed seconds=5.0$" 5'
check "the game ends for team 0" 'wait_event "$lobby_dir" Room "^\[Room\] event=GameEnd reason=AutoEnd result=TeamWin match=[0-9A-F]{32}$" 15'
match=$(events "$lobby_dir" Room | sed -n 's/.*event=GameEnd reason=AutoEnd result=TeamWin match=\([0-9A-F]*\)$/\1/p' | head -n 1)
# The rating and the settlement follow the game's end in the room, and each category's log
# reaches its file on its own: wait for every line rather than read once.
check "the rule is announced" 'wait_event "$lobby_dir" Room "^\[Room\] event=RatingRuleReady rule=Elo version=1$" 10'
check "the winner gains 20" 'wait_event "$lobby_dir" Profile "^\[Profile\] event=EloChanged player=[0-9A-F]{32} team=0 outcome=Win old=1000 new=1020 delta=20 rule=Elo$" 10'
check "the loser loses 20" 'wait_event "$lobby_dir" Profile "^\[Profile\] event=EloChanged player=[0-9A-F]{32} team=1 outcome=Loss old=1000 new=980 delta=-20 rule=Elo$" 10'
check "the settlement line" 'wait_event "$lobby_dir" Room "^\[Room\] event=Settlement match=$match result=TeamWin winner=0 avg0=1000 avg1=1000 rated=1 forfeits=0 conceded=0 changes=2$" 10'
check "the first attempt is acknowledged" 'wait_event "$lobby_dir" Room "^\[Room\] event=SettlementAcked reply=match=$match;ok=1$" 10 && [ "$(events "$lobby_dir" Room | grep -c "event=SettlementPush ")" = 1 ] && events "$lobby_dir" Room | grep -qxF "[Room] event=SettlementPush attempt=1"'
# Read once the lobby has acknowledged, so that the line is there.
instance=$(events "$lobby_dir" Session | sed -n "s/.*event=SettlementRecorded match=$match instance=\([0-9A-F]*\) .*/\1/p" | head -n 1)
check "the lobby records the result" '[ -n "$instance" ] && events "$lobby_dir" Session | grep -qxF "[Session] event=SettlementRecorded match=$match instance=$instance winner=0 rated=1 changes=2"'
check "the journal holds the one line" '[ "$(wc -l <"$lobby_dir/Saved/TarnNet/Settlements.log")" = 1 ] && tr -d "\r" <"$lobby_dir/Saved/TarnNet/Settlements.log" | grep -qE "^$match\|$instance\|0\|1\|2\|[0-9]+$"'
check "both clients return to the lobby" 'wait_event "$tmp/full1" Lobby "^\[Lobby\] event=ReturnToLobby url=127.0.0.1:$base$" 10 && wait_event "$tmp/full2" Lobby "^\[Lobby\] event=ReturnToLobby url=127.0.0.1:$base$" 10'
dump="$(dirname "$exe")/TarnProfileDump"
profiles=$("$dump" "$lobby_dir/Saved/TarnNet/Profiles" 2>&1)
check "the stored winner" 'grep -qE "^player=[0-9A-F]{32} elo=1020 matches=1 wins=1 losses=0 records=1 last=TeamWin,Win,20$" <<<"$profiles"'
check "the stored loser" 'grep -qE "^player=[0-9A-F]{32} elo=980 matches=1 wins=0 losses=1 records=1 last=TeamWin,Loss,-20$" <<<"$profiles"'
[ $fail -eq 0 ] || { echo "--- profiles"; echo "$profiles"; echo "--- lobby"; tail -n 30 "$lobby_dir.out"; }

# --- A journal that fails once: the room's second attempt is acknowledged. The operator's forced
# settlement ends this game, a second after its start.
before=$fail
start_lobby journal "-TarnNetTestAdminSettle" "" -TarnNetTestJournalFailOnce
start_clients journal
check "the test switch forces the settlement" 'wait_event "$lobby_dir" Admin "^\[Admin\] event=ForceSettle winner=0$" 70 && events "$lobby_dir" Admin | grep -qxF "[Admin] event=TestCommand cmd=TarnNet.ForceSettle 0"'
check "the game ends by it" 'wait_event "$lobby_dir" Room "^\[Room\] event=GameEnd reason=AdminForceSettle result=TeamWin match=[0-9A-F]{32}$" 5'
check "the lobby fails to persist once" 'wait_event "$lobby_dir" Session "^\[Session\] event=SettlementPersistFailed match=[0-9A-F]{32} error=test_fail_once \(test hook\)" 30'
check "the room's first attempt times out" 'wait_event "$lobby_dir" Room "^\[Room\] event=SettlementAckTimeout attempt=1$" 5'
check "the second attempt is acknowledged" 'wait_event "$lobby_dir" Room "^\[Room\] event=SettlementAcked reply=match=" 10 && events "$lobby_dir" Room | grep -qxF "[Room] event=SettlementPush attempt=2"'
check "one journal line" '[ "$(wc -l <"$lobby_dir/Saved/TarnNet/Settlements.log")" = 1 ]'
kill "$lobby_pid" 2>/dev/null; wait "$lobby_pid" 2>/dev/null
relaunch_lobby
check "a restarted lobby loads the journal" 'wait_event "$lobby_dir" Session "^\[Session\] event=SettlementJournalLoaded count=1( |$)" 20'
[ $fail -eq $before ] || { echo "--- journal lobby"; tail -n 30 "$lobby_dir.out"; for c in journal1 journal2; do echo "--- $c"; tail -n 15 "$tmp/$c.out"; done; }

before=$fail

# --- A drop and a reclaim: a takeover bot holds the seat meanwhile.
start_lobby reconnect "-TarnNetAutoEndGame=10 -TarnNetTestReconnectTeam=1" "bBotTakeoverOnDisconnect=True"
start_clients reconnect
check "the player of team 1 drops" 'wait_event "$lobby_dir" Room "^\[Room\] event=PlayerDisconnected player=[0-9A-F]{32} seat=1 team=1 window=120s$" 70'
dropped=$(room_player PlayerDisconnected)
check "a takeover bot sits down" 'wait_event "$lobby_dir" Room "^\[Room\] event=BotSpawned name=Bot_Reconnect_1 seat=1 team=1 reason=takeover$" 10'
check "the lobby holds the seat" 'wait_event "$lobby_dir" Session "event=ReconnectRegistered player=$dropped " 5'
check "the bot leaves on the reclaim" 'wait_event "$lobby_dir" Room "^\[Room\] event=BotRemoved name=Bot_Reconnect_1 seat=1 reason=reconnect$" 10'
check "the player is back" 'wait_event "$lobby_dir" Room "^\[Room\] event=Reconnected player=$dropped seat=1 team=1$" 10'
check "the lobby hears the return" 'wait_event "$lobby_dir" Session "^\[Session\] event=Reconnected player=$dropped$" 5'

[ $fail -eq $before ] || { echo "--- reconnect lobby"; tail -n 30 "$lobby_dir.out"; }
exit $fail
