# Shared by run-app-impl and run-demo-impl: starts the devserver with the demo seed on
# loopback ports the system picks (or DEVSERVER_HTTP_PORT and DEVSERVER_SOCKET_PORT when set,
# falling back to picked ones when those are taken), writes the deployment settings the app reads for this run
# (the local settings with the devserver's real address), and stops the devserver on exit.
# Sourced, not run; expects BUILD and RUN_DIR to be set.

DEVSERVER="$BUILD/devserver/torvcard-devserver"
DEVSERVER_PID=""

stop_devserver() {
  if [ -n "$DEVSERVER_PID" ] && kill -0 "$DEVSERVER_PID" 2>/dev/null; then
    kill "$DEVSERVER_PID" 2>/dev/null || true
    wait "$DEVSERVER_PID" 2>/dev/null || true
  fi
  DEVSERVER_PID=""
}

# Starts the devserver on the given ports (0: picked) and waits for its address lines; sets
# DEVSERVER_PID, DEVSERVER_HTTP and DEVSERVER_SOCKET. Quiet when it fails on a taken port.
launch_devserver() {
  local log=$1 http_port=$2 socket_port=$3
  (umask 077 && : > "$log")
  "$DEVSERVER" --config "$RUN_DEPLOYMENT" --db "$RUN_DIR/devserver.sqlite" --media "$RUN_DIR/media" \
    --http "127.0.0.1:$http_port" --socket "127.0.0.1:$socket_port" --seed demo >"$log" 2>&1 &
  DEVSERVER_PID=$!
  trap stop_devserver EXIT
  trap 'stop_devserver; exit 130' INT TERM
  DEVSERVER_HTTP=""
  DEVSERVER_SOCKET=""
  for _ in $(seq 1 100); do
    if ! kill -0 "$DEVSERVER_PID" 2>/dev/null; then
      wait "$DEVSERVER_PID" 2>/dev/null || true
      DEVSERVER_PID=""
      if [ "$http_port" = 0 ] && [ "$socket_port" = 0 ]; then
        echo "the devserver did not start:" >&2
        cat "$log" >&2
      fi
      return 1
    fi
    if grep -q '^demo account:' "$log"; then
      DEVSERVER_HTTP=$(sed -nE 's/^  http +127\.0\.0\.1:([0-9]+).*/\1/p' "$log" | head -n1)
      DEVSERVER_SOCKET=$(sed -nE 's/^  socket +127\.0\.0\.1:([0-9]+).*/\1/p' "$log" | head -n1)
      break
    fi
    sleep 0.1
  done
  if [ -z "$DEVSERVER_HTTP" ]; then
    echo "the devserver did not report its address:" >&2
    cat "$log" >&2
    stop_devserver
    return 1
  fi
}

start_devserver() {
  if [ ! -x "$DEVSERVER" ]; then
    echo "the devserver has not been built ($DEVSERVER is missing)" >&2
    return 1
  fi
  scripts/make-deployment >/dev/null
  # The folder holds this run's settings (shared key, salt) and the devserver's log.
  mkdir -p -m 700 "$RUN_DIR"
  mkdir -p "$RUN_DIR/media"
  RUN_DEPLOYMENT="$RUN_DIR/deployment.json"
  (umask 077 && cp config/deployment.local.json "$RUN_DEPLOYMENT")
  local log="$RUN_DIR/devserver.log"
  if ! launch_devserver "$log" "${DEVSERVER_HTTP_PORT:-0}" "${DEVSERVER_SOCKET_PORT:-0}"; then
    if [ "${DEVSERVER_HTTP_PORT:-0}" = 0 ] && [ "${DEVSERVER_SOCKET_PORT:-0}" = 0 ]; then
      return 1
    fi
    echo "ports ${DEVSERVER_HTTP_PORT:-0}/${DEVSERVER_SOCKET_PORT:-0} not usable; letting the system pick" >&2
    launch_devserver "$log" 0 0 || return 1
  fi
  local port="$DEVSERVER_HTTP"
  # The app finds the backend through the addresses in its settings.
  sed -E -i "s#\"https?://[^/\"]+/#\"http://127.0.0.1:$port/#g" "$RUN_DEPLOYMENT"
  sed -n -e 's/^  \(http\|socket\) /devserver \1 /p' "$log"
  DEVSERVER_LOG="$log"
}

# The demo account's mail address and this run's password, for signing in by hand.
print_demo_account() {
  grep '^demo account:' "$DEVSERVER_LOG" || true
}
