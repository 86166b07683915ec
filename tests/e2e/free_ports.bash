# Sourced by the end-to-end scripts that listen on ports of their own.
# random_base: sets $base to the first port of a block of 50 below the range the kernel hands out
# to outgoing connections (above it when there is no room below). A port an outgoing socket holds
# cannot be listened on, and the tests running beside these ones open many connections.
# The block is this run's alone: a lock file held open until the script and its children end
# keeps every other script off it, so no other lobby or room can be listening inside it. A
# caller that turns a block down keeps its lock; there are hundreds.
port_lock_dir="${TMPDIR:-/tmp}/marrowvale-e2e-ports"
random_base() {
  local low=32768 high=60999 first count block fd
  read -r low high </proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || true
  if [ $((low - 10100)) -ge 2000 ]; then
    first=10000 count=$(( (low - 10050) / 50 ))
  else
    first=$((high + 1)) count=$(( (65535 - 50 - high) / 50 ))
  fi
  mkdir -p "$port_lock_dir"
  while :; do
    block=$((RANDOM % count))
    exec {fd}>"$port_lock_dir/block-$((first + 50 * block))"
    flock -n "$fd" && break
    exec {fd}>&-
  done
  base=$((first + 50 * block))
}
