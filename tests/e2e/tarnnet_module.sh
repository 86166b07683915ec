#!/usr/bin/env bash
# The online module in the executable: its start-up lines in the "Module" event log, the
# network-version handshake, the start-up self-tests and the "TarnNet." console commands.
set -u
# Every server takes a free port of its own (-PORT=0): other runs may hold the default one.
exe="$1"
server="$(dirname "$exe")/MarrowvaleServer"
tmp=$(mktemp -d)
pids=()
# Running jobs only: an ended one's id may already be another test's process.
cleanup() { for p in $(jobs -pr); do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi; }
# The event lines of one category without their time stamps.
events() { cat "$1"/Saved/Logs/TarnNet/"$2"/*-"$2"-*.log 2>/dev/null | sed -e 's/^[^|]*| //' -e 's/\r$//'; }

"$server" -ProjectDir="$tmp/a" -PORT=0 -Frames=2 </dev/null >/dev/null 2>&1; rc=$?
check "a server run exits 0" '[ $rc -eq 0 ]'
module=$(events "$tmp/a" Module | sed -E 's/^(\[Module\] event=BuildInfo) build=[^ ]+ engine=[0-9]+\.[0-9]+\.[0-9]+-[0-9]+\+[^ ]+ (api=1 protocol=1)$/\1 \2/')
expected="[Module] event=ApiVersion version=1
[Module] event=BuildInfo api=1 protocol=1
[Module] 分组日志目录：$tmp/a/Saved/Logs/TarnNet
[Module] event=NetworkVersion api=1 forced=0 handshake=exact
[Module] event=JoinTokenKey id=dev rotation=0 hmac=sha256
[Module] event=MatchPolicy name=GreedyWindow registered=1"
check "the start-up lines, in order" '[ "$module" = "$expected" ]'
check "the log file is named after the project" 'ls "$tmp"/a/Saved/Logs/TarnNet/Module/Marrowvale-Module-*.log >/dev/null 2>&1'
engine_log=$(cat "$tmp"/a/Saved/Logs/*.log)
check "the development key is reported" 'grep -qF "production must replace JoinTokenSecret" <<<"$engine_log" && grep -qF "JoinTokenSecret should be 32+ chars (256-bit)" <<<"$engine_log"'
check "no self-test line without a switch" '! grep -q "SelfTest" <<<"$module" && ! grep -rqs "SelfTest" "$tmp/a/Saved/Logs/TarnNet/Session"'

"$server" -ProjectDir="$tmp/b" -PORT=0 -Frames=2 -TarnNetTokenSelfTest -TarnNetAdminSelfTest -TarnNetBehaviorSelfTest -TarnNetPartyEloSelfTest -TarnNetRecentOpponentSelfTest -TarnNetMatchPolicySelfTest -TarnNetSeriesSelfTest -TarnNetRankMapperSelfTest -TarnNetForcedApiVersion=7 </dev/null >/dev/null 2>&1; rc=$?
check "a self-test run exits 0" '[ $rc -eq 0 ]'
module=$(events "$tmp/b" Module)
check "a forced version still says api=1" 'grep -qxF "[Module] event=NetworkVersion api=1 forced=7 handshake=exact" <<<"$module"'
check "the rule self-tests in their fixed order after the policy line" \
  '[ "$(tail -n 8 <<<"$module")" = "[Module] event=MatchPolicy name=GreedyWindow registered=1
[Module] event=MatchPolicySelfTest ok=1
[Module] event=PartyEloSelfTest ok=1 max=1020 avg=1000 weighted=1014
[Module] event=SeriesSelfTest ok=1 points4=champion0 pairings=6 bo3=winner0
[Module] event=BehaviorSelfTest ok=1 penalty=75 negative=1 leaver=1 recovered=95
[Module] event=RecentOpponentSelfTest ok=1 hit=1 miss=0
[Module] event=RankMapperSelfTest ok=1 bronze=900 gold=1250 master=1900
[Module] event=AdminSelfTest ok=1 kick=1 ban=1 unban=1 settle=1 close=1" ]'
check "the token test passes under Session" 'grep -qxF "[Session] event=TokenSelfTest ok=1 error=" <<<"$(events "$tmp/b" Session)"'
check "no key, secret or token in any log" '! grep -rqE "tarnnet-selftest|tarnnet-dev-join|[0-9a-fA-F]{64}" "$tmp/b/Saved"'

count() { grep -cE '^TarnNet\.[A-Za-z]+ \(command\)' <<<"$1"; }
out=$("$exe" -ProjectDir="$tmp/c" -Frames=2 -ExecCmds="help" </dev/null 2>&1)
check "18 TarnNet commands" '[ "$(count "$out")" -eq 18 ]'
check "with their help texts" 'grep -qxF "TarnNet.DeviceBan (command): TarnNet.DeviceBan <deviceKey|playerGuid> [minutes] [reason]" <<<"$out" && grep -qxF "TarnNet.Status (command): 打印对局实例表与匹配队列（状态镜像）" <<<"$out"'
out=$("$server" -ProjectDir="$tmp/d" -PORT=0 -Frames=2 -TarnNetTextLog -ExecCmds="help" </dev/null 2>&1)
check "19 with the server text log" '[ "$(count "$out")" -eq 19 ] && grep -qxF "TarnNet.ServerLogPath (command): Print the current TarnNet server text log path" <<<"$out"'
# When the count is off, show the listing so that a failure names the command that was missing.
[ "$(count "$out")" -eq 19 ] || { echo "listing had $(count "$out") TarnNet commands:"; grep -E 'TarnNet' <<<"$out" | head -n 40; }
out=$("$server" -ProjectDir="$tmp/e" -PORT=0 -Frames=2 -TarnNetTextLog -TarnNetNoTextLog -ExecCmds="help" </dev/null 2>&1)
check "18 when the text log is switched off again" '[ "$(count "$out")" -eq 18 ] && ! ls "$tmp"/e/Saved/Logs/TarnServer_* >/dev/null 2>&1'
"$exe" -ProjectDir="$tmp/f" -Frames=2 -ExecCmds="TarnNet.LANList" </dev/null >/dev/null 2>&1
check "a client lists its LAN rooms, none before discovery" 'grep -qF "[LAN] rooms=0" "$tmp"/f/Saved/Logs/*.log'
# Typed lines act on the server's world: the operator's commands answer there and not on a client.
printf 'TarnNet.Ban\nTarnNet.Kick 00000000-0000-0001-0000-000000000002\nTarnNet.CloseInstance 00000000000000000000000000000000\nTarnNet.ForceSettle\n' |
  "$server" -ProjectDir="$tmp/g" -PORT=0 -Frames=20 >/dev/null 2>&1
admin=$(events "$tmp/g" Admin)
check "typed admin lines act on the server" '[ "$admin" = "[Admin] event=CommandFailed ban usage
[Admin] event=CommandFailed kick player=00000000000000010000000000000002 reason=not_online
[Admin] event=CommandFailed close_instance reason=no_session
[Admin] event=CommandFailed force_settle reason=no_active_match" ]'

# A server speaking version 7 refuses a client of version 1 and lets one forced to 7 join.
"$server" -ProjectDir="$tmp/s" -PORT=0 -log -TarnNetForcedApiVersion=7 </dev/null >"$tmp/server.out" 2>&1 &
pids+=($!)
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/.*Listening on port \([0-9]*\).*/\1/p' "$tmp/server.out" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.1
done
check "the server listens" '[ -n "$port" ]'
old=$(timeout 30 "$exe" -ProjectDir="$tmp/old" -Frames=120 -log "127.0.0.1:$port" </dev/null 2>&1)
new=$(timeout 30 "$exe" -ProjectDir="$tmp/new" -Frames=120 -log -TarnNetForcedApiVersion=7 "127.0.0.1:$port" </dev/null 2>&1)
check "a version 1 client is refused" '! grep -q "Joined the server" <<<"$old"'
check "a client forced to 7 joins" 'grep -q "Joined the server" <<<"$new"'
check "the server refused one and let one in" 'grep -q "Refused" "$tmp/server.out" && grep -q "Player joined" "$tmp/server.out"'
exit $fail
