# Shared by the TarnNet end-to-end scripts that run lobbies and clients (sourced, not run):
# the processes and folder of one run, checks, and waiting for event log lines.
# Sets: exe, server, tmp, pids, fail. Keeps the folder when KEEP is set.
exe="$1"
source "$(dirname "${BASH_SOURCE[0]}")/free_ports.bash"
server="$(dirname "$exe")/MarrowvaleServer"
tmp=$(mktemp -d)
pids=()
# Only the jobs still running are killed: the id of a process that has ended and been reaped may
# already belong to another test's lobby or room.
cleanup() {
  for p in $(jobs -pr); do kill -9 "$p" 2>/dev/null; done
  wait 2>/dev/null
  if [ -n "${KEEP:-}" ]; then echo "kept $tmp"; else rm -rf "$tmp"; fi
}
trap cleanup EXIT
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi; }
events() { cat "$1"/Saved/Logs/TarnNet/"$2"/*-"$2"-*.log 2>/dev/null | sed -e 's/^[^|]*| //' -e 's/\r$//'; }
listening() { (exec 9<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
# A base port whose first three ports are free (lobby, its control port, the first room).
pick_base() {
  while :; do
    random_base
    listening "$base" || listening $((base + 1)) || listening $((base + 2)) || break
  done
}
# await_listening <pid> <port> <lines before> <files...>: waits up to 20 s for the process's own
# "Listening on port" line in its logs, one beyond the <lines before> they held already; false when
# the process ends first or the line does not come. A connection would not do: a port that answers
# may be another process's.
await_listening() {
  local pid=$1 port=$2 before=$3; shift 3
  for _ in $(seq 200); do
    [ "$(cat "$@" 2>/dev/null | grep -c "Listening on port $port\$")" -gt "$before" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# Waits up to $4 seconds (default 40) for a line matching the pattern in a category's log.
wait_event() {
  for _ in $(seq $(( ${4:-40} * 10 ))); do
    events "$1" "$2" | grep -qE "$3" && return 0
    sleep 0.1
  done
  echo "never logged: $3"; return 1
}
