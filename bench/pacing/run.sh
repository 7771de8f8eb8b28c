#!/usr/bin/env bash
# Frame pacing of the real game in its real window: for each X screen size, a
# private Xvfb server under a window manager (so the window fills the screen),
# about 60 s of scripted play with the spinning frame wait and again with
# --save-power, and the figures from the frame timestamps the game records
# (--frame-stats): frames per second, median and 99th percentile frame period,
# the share of frames over 10.5 ms, the median time the game's thread spends in
# the present, and the whole process's CPU time over the play. At the first size
# the window is also minimized for 5 s and the game's CPU share over that time
# is measured.
# The figures leave out the first 2 s of each game (the window coming up) and
# everything from the first half-second without a frame on (the minimized stretch).
# After the sizes the first one is played again beside PACING_BUSY (8) processes that
# each keep a core busy: there the sleeping wait must keep pace no worse than spinning.
# Usage: bench/pacing/run.sh [BUILD] [SECONDS]   (default build-rel, 60)
#   PACING_SIZES="1024x768 1920x1080 3840x2160" chooses the screens;
#   PACING_TABLE=FILE also appends the figures to FILE as rows of bench/run-all.sh's table.
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build-rel}" && pwd)
seconds=${2:-60}
kelmar=$build/kelmar
[ -x "$kelmar" ] || { echo "no $kelmar: cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build build-rel" >&2; exit 1; }
sizes=${PACING_SIZES:-1024x768 1920x1080 3840x2160}
table=${PACING_TABLE:-}
dir=$(mktemp -d)

# Figures of one stats file: fps p50 p99 over10.5 present_p50 (ms, % for the share).
figures() {
  awk '!/^#/ { print $1, $2 }' "$1" | awk '
    NR == 1 { t0 = $1 }
    n > 0 && $1 - b[n] > 5e8 { stop = 1 }
    !stop && $1 - t0 >= 2e9 { n++; b[n] = $1; p[n] = ($2 - $1) / 1e6 }
    END {
      if (n < 3) { print "none"; exit }
      for (i = 2; i <= n; i++) print "period", (b[i] - b[i-1]) / 1e6
      for (i = 1; i < n; i++) print "present", p[i]
      print "fps", (n - 1) / ((b[n] - b[1]) / 1e9)
    }' | sort -k1,1 -k2,2g | awk '
    $1 == "fps" { fps = $2 }
    $1 == "period" { np++; period[np] = $2; if ($2 > 10.5) over++ }
    $1 == "present" { nq++; present[nq] = $2 }
    END {
      if (np == 0) { print "none"; exit }
      printf "%.2f %.3f %.3f %.2f %.3f\n", fps, period[int((np + 1) / 2)], period[int(np * 0.99 + 0.999)],
             100 * over / np, present[int((nq + 1) / 2)]
    }'
}

# The sleeping wait's CPU goal at each size (share of one core); other sizes take the largest.
cpu_goal() {
  case $1 in
    1024x768) echo 0.05 ;;
    1920x1080) echo 0.06 ;;
    *) echo 0.08 ;;
  esac
}

# Busy processes beside the game for the loaded pass: each a shell spinning on nothing.
busy_pids=()
start_busy() {
  local i
  for i in $(seq "$1"); do
    sh -c 'while :; do :; done' &
    busy_pids+=($!)
  done
}
stop_busy() {
  local pid
  for pid in "${busy_pids[@]}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  busy_pids=()
}
trap 'stop_busy; rm -rf "$dir"' EXIT

printf "%-10s %-9s %8s %10s %10s %12s %12s %10s\n" screen wait fps "p50 ms" "p99 ms" "over 10.5" "present ms" "CPU %"
first=1
# Each size at rest, then (PACING_BUSY processes, default 8, beside it; 0: none) the first size again.
passes=""
for size in $sizes; do passes="$passes $size:0"; done
busy=${PACING_BUSY:-8}
[ "$busy" -gt 0 ] && passes="$passes ${sizes%% *}:$busy"
for pass in $passes; do
  size=${pass%%:*} load=${pass##*:}
  label=$size
  [ "$load" -gt 0 ] && label="$size beside $load busy processes"
  [ "$load" -gt 0 ] && start_busy "$load"
  spin_fps="" spin_p99=""
  for wait in spinning sleeping; do
    stats=$dir/stats-$size-$load-$wait.txt
    minimized=""
    [ "$first" = 1 ] && minimized=$dir/minimized.txt
    options=""
    [ "$wait" = sleeping ] && options=--save-power
    if ! PLAY_OPTIONS=$options bash "$here/tests/support/with-xvfb.sh" --screen "$size" --wm \
         bash "$here/bench/pacing/play.sh" "$kelmar" "$here/data" "$stats" "$seconds" $minimized >"$dir/play.log" 2>&1; then
      echo "$size, $wait: the scripted game failed" >&2
      cat "$dir/play.log" >&2
      continue
    fi
    read -r fps p50 p99 over present <<<"$(figures "$stats")"
    read -r cpu wall <"$stats.cpu"
    share=$(awk -v c="$cpu" -v w="$wall" 'BEGIN { printf "%.1f", 100 * c / w }')
    shown=$size
    [ "$load" -gt 0 ] && shown="$size+$load"
    printf "%-10s %-9s %8s %10s %10s %11s%% %12s %10s\n" "$shown" "$wait" "$fps" "$p50" "$p99" "$over" "$present" "$share"
    if [ "$wait" = spinning ]; then
      spin_fps=$fps spin_p99=$p99
    fi
    if [ -n "$table" ]; then
      awk -v s="$label" -v w="$wait" -v fps="$fps" -v p99="$p99" -v pr="$present" -v cpu="$share" -v load="$load" \
          -v goal="$(cpu_goal "$size")" -v sfps="$spin_fps" -v sp99="$spin_p99" \
        'function row(what, value, bound, peer, kind, goal,   r, ok) {
          r = value / peer
          ok = kind == "" || (kind == "<=" ? r <= goal : r >= goal)
          printf "| pacing %s, %s wait: %s | %s | %s | %.3f | %s | %s |\n", s, w, what, value, bound, r,
                 kind == "" ? "" : sprintf("%s %.3f", kind, goal), kind == "" ? "" : ok ? "met" : "MISSED"
        }
        BEGIN {
          if (load > 0) {
            # Beside busy processes the sleeping wait must do no worse than the spinning one, to
            # the figures'"'"' resolution (half a percent of the frames, a tenth of a millisecond).
            if (w == "sleeping" && sfps != "") {
              row("frames per second against the spinning wait'"'"'s", fps, sfps " (spinning)", sfps, ">=", 0.995)
              row("99th percentile frame period (ms) against the spinning wait'"'"'s", p99, sp99 " + 0.1 (spinning)",
                  sp99 + 0.1, "<=", 1)
            }
            if (w == "sleeping") row("the process'"'"'s CPU time (% of a core)", cpu, "100 (one core)", 100, "", 0)
            exit
          }
          row("frames per second", fps, "100 (the game'"'"'s pace)", 100, ">=", 0.99)
          if (w == "sleeping" && sp99 != "")
            row("99th percentile frame period (ms) against the spinning wait'"'"'s", p99, sp99 " + 1 (spinning)",
                sp99 + 1, "<=", 1)
          else
            row("99th percentile frame period (ms)", p99, "10 ms (the frame)", 10, "<=", 1.05)
          row("present on the game'"'"'s thread, median (ms)", pr, "10 ms (the frame)", 10, "<=", 0.015)
          # The spinning wait keeps a core busy by design; the sleeping one must give it back.
          if (w == "sleeping") row("the process'"'"'s CPU time (% of a core)", cpu, "100 (one core)", 100, "<=", goal)
          else row("the process'"'"'s CPU time (% of a core)", cpu, "100 (one core)", 100, "", 0)
        }' >>"$table"
    fi
    if [ -n "$minimized" ] && [ -s "$minimized" ]; then
      read -r cpu wall <"$minimized"
      share=$(awk -v c="$cpu" -v w="$wall" 'BEGIN { printf "%.1f", 100 * c / w }')
      echo "           minimized for ${wall%.*} s: ${share}% of a core"
      [ -n "$table" ] && awk -v s="$share" 'BEGIN {
        printf "| minimized: the game'"'"'s CPU time (%% of a core) | %s | 100 (one core) | %.3f | < 0.050 | %s |\n", s, s / 100,
               s < 5 ? "met" : "MISSED" }' >>"$table"
    fi
    first=0
  done
  [ "$load" -gt 0 ] && stop_busy
done
