#!/usr/bin/env bash
# Measures the window of a live match (space view, default size) against a
# TCP player that draws debug items, from outside the program: frames a
# second counted through the X server (damage_fps), ticks counted by the
# client, and the window's resident memory.
#
#   measure_window.sh VELMORA_EXE CLIENT DISPLAY KIND ITEMS BYTES SECONDS
#
# Prints one line: "fps <median> ticks <n> rss_start_mib <m> rss_max_mib <m>
# rss_end_mib <m> cpu_ms_per_frame <c>". The last is the CPU time of all the
# window's threads over the frames counted: on a loaded machine the frame
# rate follows the CPU the window gets, while this follows what a frame costs.
# ITEMS 0 runs the client without items. The X server on DISPLAY must be running.
# TCP_PLAYERS=4 plays four such clients against each other (Finals) instead
# of one against a quick-start player (Round1). VARY=1 moves the items with
# every tick.
set -euo pipefail
exe=$1 client=$2 display=$3 kind=$4 items=$5 bytes=$6 seconds=$7
players=${TCP_PLAYERS:-1}
work=$(mktemp -d /tmp/measure_window.XXXXXX)
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
ports=()
for _ in $(seq "$players"); do ports+=("$(free_port)"); done
entries=$(printf '{"Tcp": {"port": %s}}, ' "${ports[@]}")
if [ "$players" -eq 1 ]; then
    echo "{\"seed\": 1, \"game\": {\"Create\": \"Round1\"}, \"players\": [${entries}\"QuickStart\"]}" >"$work/config.json"
else
    echo "{\"seed\": 1, \"game\": {\"Create\": \"Finals\"}, \"players\": [${entries%, }]}" >"$work/config.json"
fi
DISPLAY=$display "$exe" --config "$work/config.json" >"$work/window.log" 2>&1 &
window_pid=$!
client_pids=()
for i in "${!ports[@]}"; do
    "$client" --port "${ports[$i]}" --kind "$kind" --items "$items" --bytes "$bytes" --vary "${VARY:-0}" >"$work/ticks$i.txt" 2>&1 &
    client_pids+=($!)
done
cleanup() {
    kill "$window_pid" "${client_pids[@]}" 2>/dev/null || true
    wait "$window_pid" "${client_pids[@]}" 2>/dev/null || true
    [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
wid=$(DISPLAY=$display timeout 60 xdotool search --sync --onlyvisible --name '^Velmora$' | head -n1)
rss() { awk '/VmRSS/ {printf "%d", $2 / 1024}' "/proc/$window_pid/status"; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$window_pid/stat"; }
# Let the assets load and the match start.
sleep 4
rss_start=$(rss)
cpu_start=$(cpu_ticks)
start_ms=$(date +%s%3N)
DISPLAY=$display damage_fps "$wid" "$seconds" >"$work/frames.txt" &
frames_pid=$!
rss_max=$rss_start
while kill -0 "$frames_pid" 2>/dev/null; do
    now=$(rss); [ "$now" -gt "$rss_max" ] && rss_max=$now
    sleep 0.5
done
end_ms=$(date +%s%3N)
cpu_end=$(cpu_ticks)
rss_end=$(rss)
fps=$(awk '$4 > 0 { print $3 / ($4 * $5) }' "$work/frames.txt" | sort -g | awk '{ a[NR] = $1 } END { print (NR ? a[int((NR + 1) / 2)] : 0) }')
ticks=$(awk -v s="$start_ms" -v e="$end_ms" '$1 >= s && $1 <= e { n++ } END { print n + 0 }' "$work/ticks0.txt")
frames=$(awk '$4 > 0 { n += $3 / ($4 * $5) } END { print n + 0 }' "$work/frames.txt")
cpu_ms=$(awk -v c=$((cpu_end - cpu_start)) -v f="$frames" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f", f ? c * 1000 / hz / f : 0 }')
echo "fps $fps ticks $ticks rss_start_mib $rss_start rss_max_mib $rss_max rss_end_mib $rss_end cpu_ms_per_frame $cpu_ms"
