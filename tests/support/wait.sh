# Sourced by the test scripts that start a server of their own.

# wait_while_running PID TRIES TEST...: runs the command TEST every 0.05 s, at most TRIES times,
# until it succeeds or the process PID has ended; succeeds when TEST does in its last run.
wait_while_running() {
  local pid=$1 tries=$2
  shift 2
  for _ in $(seq 1 "$tries"); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  "$@"
}
