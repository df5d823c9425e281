#!/usr/bin/env bash
# The game in location1 under a software X server: starts Xvfb (1024 x 768 x 24)
# and the game from a build tree's runtime folder with a fresh user folder,
# walks into the level with XTEST clicks (new player, Play, the map's dialogs,
# location1, the goals' OK), then measures SECONDS seconds: frames a second from
# the frame counter and processor time from /proc/PID/stat (utime + stime).
# A private instance name keeps it apart from any other copy of the game.
# Extra arguments are environment settings for the game (LP_NUM_THREADS=1).
#
#   bench/level/xvfb/level_under_xvfb.sh build/test [SECONDS] [VAR=VALUE...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game="$(cd "$1/game" && pwd)"
seconds="${2:-20}"
shift $(( $# >= 2 ? 2 : 1 ))
work="$(mktemp -d)"
# The game is asked to close first, then made to: it does not end by itself
# once its X server is gone.
stop() {
  kill "$game_pid" 2>/dev/null || true
  for _ in 1 2 3 4 5 6; do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.5; done
  kill -9 "$game_pid" 2>/dev/null || true
  kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
game_pid=0
server_pid=0
trap stop EXIT
cc -shared -fPIC -O2 -o "$work/frame_counter.so" "$here/frame_counter.c" -ldl
display=":$(( 90 + RANDOM % 100 ))"
mkdir -p "$work/fb" "$work/user"
Xvfb "$display" -screen 0 1024x768x24 -fbdir "$work/fb" >/dev/null 2>&1 &
server_pid=$!
sleep 1
export DISPLAY="$display"
(cd "$game" && exec env "$@" ENGINE_INSTANCE_NAME="xvfb_level_$$" XDG_DATA_HOME="$work/user" FRAME_COUNTER_OUT="$work/frames.txt" \
  LD_PRELOAD="$work/frame_counter.so" SDL_AUDIODRIVER=dummy ./pl >"$work/game.log" 2>&1) &
game_pid=$!
x="$here/x_input.py"
sleep 10
"$x" click 560 400; "$x" key b e n c h Return; sleep 3   # the new player's name
"$x" click 562 330; sleep 4                                 # Play
for _ in 1 2 3 4 5 6 7 8; do "$x" click 150 650; sleep 0.5; done
"$x" click 780 750; sleep 1.5; "$x" click 150 650; sleep 0.7 # the map's help and assistant
"$x" click 362 465; sleep 6                                 # location1
"$x" click 562 636; sleep 3                                 # the goals' OK
"$x" shot "${SHOT:-/tmp/level_under_xvfb.png}" "$work/fb/Xvfb_screen0"
pid="$game_pid" # the subshell became the game
: >"$work/frames.txt"
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks); start=$(date +%s.%N)
sleep "$seconds"
after=$(ticks); end=$(date +%s.%N)
awk -v t0="$start" -v t1="$end" -v a="$before" -v b="$after" -v hz="$(getconf CLK_TCK)" \
  'END { printf "%.1f fps over %d s, %.1f %% of a core (/proc, %.1f s), load %s\n",
         f / n, n, 100 * (b - a) / hz / (t1 - t0), t1 - t0, load }
   { f += $1; n++ }' load="$(cut -d' ' -f1 /proc/loadavg)" "$work/frames.txt"
