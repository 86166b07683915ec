# Sourced by the end-to-end scripts that listen on ports of their own.
# random_base: sets $base to a random port below the range the kernel hands out to outgoing
# connections (above it when there is no room below). A port an outgoing socket holds cannot be
# listened on, and the tests running beside these ones open many connections.
random_base() {
  local low=32768 high=60999
  read -r low high </proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || true
  if [ $((low - 10100)) -ge 2000 ]; then
    base=$((10000 + RANDOM % (low - 10100)))
  else
    base=$((high + 1 + RANDOM % (65535 - 100 - high)))
  fi
}
