#!/usr/bin/env bash
# Stops the test server of maria-server-start.sh and removes its data folder.
# Usage: maria-server-stop.sh STATE_FOLDER
set -uo pipefail
state=$1
[ -f "$state/server.env" ] || exit 0
data=$(sed -n 's/^ZDM_MARIA_DATA=//p' "$state/server.env")
case "$data" in
  /tmp/zdm-maria.*)
    if [ -f "$data/server.pid" ]; then
      pid=$(cat "$data/server.pid")
      kill "$pid" 2>/dev/null
      for wait in $(seq 1 120); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.5
      done
      kill -9 "$pid" 2>/dev/null
    fi
    rm -rf "$data"
    ;;
esac
rm -f "$state/server.env"
echo "MariaDB test server stopped"
