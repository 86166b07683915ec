#!/usr/bin/env bash
# The operator's commands on real lobbies with real clients: a ban typed on the lobby's console
# drops the banned player, the same line typed on a client does nothing, and the lobby's test
# switches run the commands by themselves. The three lobbies run side by side.
set -u
source "$(dirname "$0")/tarnnet_e2e.bash"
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
# start_lobby <name> <extra config lines> <switches...>: typed lines go to fd 3 (lobby a only).
start_lobby() {
  local name="$1" extra="$2"; shift 2
  pick_base
  local dir="$tmp/$name"
  mkdir -p "$dir/Config"
  cat >"$dir/Config/DefaultGame.ini" <<INI
[/Script/TarnNet.TarnNetSettings]
LobbyControlPort=$((base + 1))
LobbyControlAddress=127.0.0.1:$((base + 1))
GamePortRange=(X=$((base + 2)),Y=$((base + 20)))
HealthPortRange=(X=$((base + 21)),Y=$((base + 40)))
RoomMapPackage=/Game/Maps/PlotMap
ServerExePath=$server
$extra
INI
  mkfifo "$tmp/$name.in"
  "$server" /Game/Maps/Lobby -PORT=$base -ProjectDir="$dir" "$@" <"$tmp/$name.in" >"$tmp/$name.out" 2>&1 &
  pids+=($!)
}
# start_client <name> <lobby base> <guest secret>: typed lines go to $tmp/<name>.in.
start_client() {
  mkdir -p "$tmp/$1"
  mkfifo "$tmp/$1.in"
  "$exe" 127.0.0.1:$2 -ProjectDir="$tmp/$1" -nullrhi -TarnNetTestGuestId=$3 <"$tmp/$1.in" >"$tmp/$1.out" 2>&1 &
  pids+=($!)
}
public_id() { printf 'TarnNet:guest:%s' "$1" | sha256sum | cut -c1-32 | tr a-f A-F; }

start_lobby a ""
base_a=$base
exec 3>"$tmp/a.in"
start_lobby b "" -TarnNetTestAdminKick -TarnNetTestAdminBan
base_b=$base
exec 4>"$tmp/b.in"
gate=000000000000000000000000000000AB
start_lobby c "bEnableWarmPool=True
WarmPoolSize=1" -TarnNetTestAdminClose -TarnNetTestAdminBanId=$gate
exec 5>"$tmp/c.in"

s1=AD000000000000000000000000000001
s2=AD000000000000000000000000000002
s3=AD000000000000000000000000000003
p1=$(public_id $s1)
p2=$(public_id $s2)
for _ in $(seq 100); do listening "$base_a" && listening "$base_b" && break; sleep 0.1; done
start_client c1 "$base_a" $s1
exec 6>"$tmp/c1.in"
start_client c2 "$base_a" $s2
exec 7>"$tmp/c2.in"
start_client c3 "$base_b" $s3
exec 8>"$tmp/c3.in"

check "both players of lobby A are in" 'wait_event "$tmp/a" Profile "event=GuestIdResumed .* id=$p1$" 30 && wait_event "$tmp/a" Profile "event=GuestIdResumed .* id=$p2$" 10'
# Typed on a client, an operator's command does nothing.
echo "TarnNet.Ban $p1 from_a_client" >&7
sleep 1
check "a client cannot ban" '! events "$tmp/a" Admin | grep -q . && ! events "$tmp/c2" Admin | grep -q .'
echo "TarnNet.Ban $p1 cheating twice" >&3
check "the lobby bans" 'wait_event "$tmp/a" Admin "^\[Admin\] event=Ban player=$p1 ok=1 reason=console_ban cheating twice$" 10'
check "and drops the player" 'wait_event "$tmp/a" Admin "^\[Admin\] event=Kick player=$p1 reason=banned$" 5 && for _ in $(seq 100); do grep -q "Connection to the server closed" "$tmp/c1/Saved/Logs/Marrowvale.log" && break; sleep 0.1; done; grep -q "Connection to the server closed" "$tmp/c1/Saved/Logs/Marrowvale.log"'
check "the other player stays" '! grep -q "Connection to the server closed" "$tmp/c2/Saved/Logs/Marrowvale.log"'

# The switches act on the first tick that sees the player, under the id it has at that moment.
check "B: the kick and ban switches act on the connected player" 'wait_event "$tmp/b" Admin "^\[Admin\] event=TestCommand cmd=TarnNet.Ban [0-9A-F]{32} audit_test$" 30'
admin_b=$(events "$tmp/b" Admin)
p3=$(sed -n "s/^\[Admin\] event=TestCommand cmd=TarnNet.Kick \([0-9A-F]\{32\}\)$/\1/p" <<<"$admin_b" | head -n 1)
check "B: kicked, then banned with the test reason" '[ -n "$p3" ] && [ "$(head -n 4 <<<"$admin_b")" = "[Admin] event=TestCommand cmd=TarnNet.Kick $p3
[Admin] event=Kick player=$p3 reason=console_kick
[Admin] event=TestCommand cmd=TarnNet.Ban $p3 audit_test
[Admin] event=Ban player=$p3 ok=1 reason=console_ban audit_test" ]'
check "B: and unbanned 2 s later" 'wait_event "$tmp/b" Admin "^\[Admin\] event=TestCommand cmd=TarnNet.Unban $p3$" 5 && events "$tmp/b" Admin | grep -qxF "[Admin] event=Unban player=$p3 ok=1"'

check "C: the gate ban needs no player" 'wait_event "$tmp/c" Admin "^\[Admin\] event=TestCommand cmd=TarnNet.Ban $gate audit_gate$" 10'
check "C: the close switch waits for a ready room and closes it" 'wait_event "$tmp/c" Admin "^\[Admin\] event=TestCommand cmd=TarnNet.CloseInstance [0-9A-F]{32}$" 40'
instance=$(events "$tmp/c" Admin | sed -n "s/.*cmd=TarnNet.CloseInstance \([0-9A-F]*\)$/\1/p")
check "C: the room goes" 'wait_event "$tmp/c" Session "event=RoomReap instance=$instance from=Ready reason=ClosedByOwner" 10'
exit $fail
