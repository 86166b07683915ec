#!/usr/bin/env bash
# The lobby's operating surfaces with one warm room: the metrics documents it keeps writing,
# the status dump and the debug spawn typed on its console, and the clean-up of old room logs.
source "$(dirname "$0")/tarnnet_e2e.bash"

# A lobby on a block of its own, in a fresh folder each try. Another program may still hold the
# block's first port (a connection of an earlier lobby there can linger for a minute): the lobby
# then says it cannot listen and ends, and the next try takes another block.
start_status_lobby() {
  local try=$1
  pick_base
  a="$tmp/a$try"
  mkdir -p "$a/Config" "$a/Saved/TarnNet/Logs"
  cat >"$a/Config/DefaultGame.ini" <<CONF
[/Script/TarnNet.TarnNetSettings]
LobbyControlPort=$((base + 1))
LobbyControlAddress=127.0.0.1:$((base + 1))
GamePortRange=(X=$((base + 2)),Y=$((base + 20)))
HealthPortRange=(X=$((base + 21)),Y=$((base + 40)))
RoomMapPackage=/Game/Maps/PlotMap
ServerExePath=$server
bEnableWarmPool=True
WarmPoolSize=1
MetricsFormat=Both
MetricsIntervalSeconds=0.2
CONF
  logs="$a/Saved/TarnNet/Logs"
  for f in instance_57000_old.log instance_57001_old.log instance_57000.log; do echo x >"$logs/$f"; touch -d "4 days ago" "$logs/$f"; done
  echo x >"$logs/instance_57002_new.log"
  mkfifo "$tmp/in$try"
  "$server" -ProjectDir="$a" -PORT="$base" <"$tmp/in$try" >"$tmp/a$try.out" 2>&1 &
  lobby=$!
  pids+=($lobby)
  exec 3>"$tmp/in$try"
  await_listening "$lobby" "$base" 0 "$a/Saved/Logs/Marrowvale.log" && return 0
  exec 3>&-
  kill "$lobby" 2>/dev/null; wait "$lobby" 2>/dev/null
  echo "lobby on $base did not start:"; tail -n 3 "$tmp/a$try.out" "$a"/Saved/Logs/*.log
  return 1
}
for try in 1 2 3 4 5; do start_status_lobby $try && break; done

check "archived logs older than the retention go" 'wait_event "$a" Session "event=LogCleanup removed=2 retention=3d dir=" 20'
check "the live log and a new archive stay" '[ -e "$logs/instance_57000.log" ] && [ -e "$logs/instance_57002_new.log" ] && [ ! -e "$logs/instance_57000_old.log" ]'
metrics="$a/Saved/TarnNet/Metrics"
check "the warm room shows in the metrics" 'for _ in $(seq 400); do grep -qF "\"ready\":1," "$metrics/metrics.json" 2>/dev/null && break; sleep 0.1; done; grep -qF "\"ready\":1," "$metrics/metrics.json"'
check "metrics.json is one line" '[ "$(wc -l <"$metrics/metrics.json")" -eq 0 ] && grep -qxE "\{\"timestamp\":\"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}Z\",\"queue\":0,\"instances\":1,\"closed\":0,\"ready\":1,\"playing\":0,\"spawning\":0,\"activeSessions\":0,\"settlements\":0,\"duplicates\":0,\"missing\":0,\"reconnects\":0\}" "$metrics/metrics.json"'
# Each snapshot writes its two files by tasks of their own: the other one may come a moment later.
for _ in $(seq 100); do [ -s "$metrics/metrics.prom" ] && break; sleep 0.1; done
prom=$(cat "$metrics/metrics.prom")
check "metrics.prom holds 11 metrics" '[ "$(wc -l <<<"$prom")" -eq 22 ] && [ "$(head -n 2 <<<"$prom")" = "# TYPE tarn_queue gauge
tarn_queue 0" ] && [ "$(grep -c " counter$" <<<"$prom")" -eq 4 ] && [ "$(tail -n 2 <<<"$prom")" = "# TYPE tarn_reconnects counter
tarn_reconnects 0" ]'
# The snapshots keep coming, and no two are logged much less than a second apart (the interval
# asked for is a fifth of one; the margin is for the moment between the clock's reading and the
# stamp). Read from their own stamps, not counted over a sleep: a lobby the machine holds up
# writes fewer, never closer ones.
snapshot_times() {
  cat "$a"/Saved/Logs/TarnNet/Session/*-Session-*.log 2>/dev/null | tr -d '\r' | sed -n 's/^[0-9-]*T\([0-9:.]*\)Z | .*event=MetricsSnapshot .*/\1/p'
}
before=$(snapshot_times | wc -l)
for _ in $(seq 200); do [ "$(snapshot_times | wc -l)" -ge $((before + 3)) ] && break; sleep 0.1; done
snapshots_spaced() {
  local gaps
  gaps=$(snapshot_times | awk -F: '{ t = $1 * 3600 + $2 * 60 + $3; if (NR > 1) { d = t - last; if (d < 0) d += 86400; printf "%.3f\n", d } last = t }')
  [ "$(snapshot_times | wc -l)" -ge $((before + 3)) ] && awk '$1 < 0.8 { bad = 1 } END { exit bad }' <<<"$gaps" && return 0
  echo "seconds between the snapshots: $(tr '\n' ' ' <<<"$gaps")"; return 1
}
check "at most one snapshot a second" snapshots_spaced

echo TarnNet.Status >&3
check "the status dump" 'wait_event "$a" Status "event=Instance " 10'
status=$(events "$a" Status)
check "its lines" 'grep -qxF "[Status] event=Snapshot netmode=1 instances=1 queue=0" <<<"$status" && grep -qxE "\[Status\] event=Instance id=[A-Za-z0-9_-]{22} state=Ready reason=None pid=[0-9]+ game=[0-9]+ health=[0-9]+ players=0\+0/2 mode=1v1 map=/Game/Maps/PlotMap age=[0-9]+s winner=-1 rated=0" <<<"$status"'
echo TarnNet.DebugAssign >&3
check "a debug spawn" 'wait_event "$a" Session "event=DebugAssignSpawned instance=[0-9A-F]{32} port=[0-9]+ mode=1v1$" 10'
echo quit >&3
exec 3>&-
for _ in $(seq 100); do kill -0 "$lobby" 2>/dev/null || break; sleep 0.1; done

# Without a map the debug spawn says why.
pick_base
b="$tmp/b"
mkdir -p "$b/Config"
printf '[/Script/TarnNet.TarnNetSettings]\nLobbyControlPort=%d\nRoomMapPackage=\nServerExePath=%s\n' $((base + 1)) "$server" >"$b/Config/DefaultGame.ini"
# The command, then quit: the run ends once the command has run, however long the machine takes
# to read it (a count of frames could end first).
printf 'TarnNet.DebugAssign\nquit\n' | timeout 60 "$server" -ProjectDir="$b" -PORT="$base" >/dev/null 2>&1
check "a debug spawn without a map" 'wait_event "$b" Session "^\[Session\] event=DebugAssignFailed mode=1v1 error=房间地图未配置：" 5'
exit $fail
