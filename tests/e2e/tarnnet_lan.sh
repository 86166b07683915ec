#!/usr/bin/env bash
# Two games on one local network find each other's rooms through LAN discovery, typed commands
# only. Broadcast and multicast need a network of their own: both run in a private network
# namespace (root and iproute2), or the test says why it cannot and passes.
set -u
source "$(dirname "$0")/tarnnet_e2e.bash"
ns="mvlan$$"
if ! ip netns add "$ns" 2>/dev/null; then echo "skip: no private network namespace (needs root and iproute2)"; exit 0; fi
net_cleanup() { cleanup; ip netns del "$ns" 2>/dev/null; }
trap net_cleanup EXIT
ip -n "$ns" link set lo up && ip -n "$ns" link add mva type veth peer name mvb && ip -n "$ns" addr add 10.213.9.1/24 dev mva &&
  ip -n "$ns" link set mva up && ip -n "$ns" link set mvb up && ip -n "$ns" route add default dev mva ||
  { echo "skip: cannot build the private network"; exit 0; }

# start_game <name>: a client game without a server, its typed lines on fd 3 or 4.
start_game() {
  mkdir -p "$tmp/$1"
  mkfifo "$tmp/$1.in"
  ip netns exec "$ns" "$exe" -ProjectDir="$tmp/$1" -nullrhi <"$tmp/$1.in" >"$tmp/$1.out" 2>&1 &
  pids+=($!)
}
log_of() { cat "$tmp/$1/Saved/Logs/Marrowvale.log" 2>/dev/null; }
# Asks B for its list until the line matches (or up to $2 seconds).
listed() {
  for _ in $(seq $(( ${2:-5} * 4 ))); do
    echo TarnNet.LANList >&4
    sleep 0.25
    log_of b | grep -E '\[LAN\] (rooms=|room )' | tail -n 2 | grep -qE "$1" && return 0
  done
  return 1
}
start_game a
a=$!
exec 3>"$tmp/a.in"
start_game b
exec 4>"$tmp/b.in"
echo "TarnNet.LANAdvertise MyRoom 57123" >&3
echo "TarnNet.LANDiscover" >&4
check "B lists A's room at A's address and port" 'listed "room name=\"MyRoom\" address=10\.213\.9\.1:57123 host=\"ConsoleHost\" map=/Game/Maps/PlotMap mode=1v1 players=1/2 password=0 " 10'
check "A knows it advertises" 'echo TarnNet.LANInfo >&3; sleep 0.5; log_of a | grep -qE "\[LAN\] socket=open port=57350 advertising=1 pending=0 hostId=[0-9a-f]{32} gamePort=57123 room=\"MyRoom\" rooms=0"'
sleep 0.2
echo TarnNet.LANStop >&3
sleep 0.5
before=$(log_of b | grep -c "\[LAN\] rooms=0")
echo TarnNet.LANList >&4
sleep 0.5
check "A's stop takes the room off B's list at once" '[ "$(log_of b | grep -c "\[LAN\] rooms=0")" -gt "$before" ]'
echo "TarnNet.LANAdvertise MyRoom 57124" >&3
check "A advertises again" 'listed "address=10\.213\.9\.1:57124 " 10'
{ kill -9 "$a"; wait "$a"; } 2>/dev/null
killed=$(date +%s.%N)
# Six seconds after its last offer, which came up to 1.5 s before the kill.
check "a killed host's room lives out its time to live" 'listed "rooms=0" 10 && awk -v k="$killed" -v n="$(date +%s.%N)" "BEGIN { exit !(n - k >= 4.4) }"'
exit $fail
