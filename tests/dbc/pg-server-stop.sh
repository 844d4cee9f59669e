#!/usr/bin/env bash
# Stops the test server of pg-server-start.sh and removes its cluster folder.
# Usage: pg-server-stop.sh STATE_FOLDER
set -uo pipefail
state=$1
[ -f "$state/server.env" ] || exit 0
ZDM_PG_DATA=$(sed -n 's/^ZDM_PG_DATA=//p' "$state/server.env")
ZDM_PG_BIN=$(sed -n 's/^ZDM_PG_BIN=//p' "$state/server.env")
run=()
if [ "$(id -u)" -eq 0 ]; then
  run=(runuser -u postgres --)
fi
case "$ZDM_PG_DATA" in
  /tmp/zdm-pg.*)
    if [ -f "$ZDM_PG_DATA/cluster/postmaster.pid" ]; then
      "${run[@]}" "$ZDM_PG_BIN/pg_ctl" -D "$ZDM_PG_DATA/cluster" -m fast -w -t 60 stop >/dev/null
    fi
    rm -rf "$ZDM_PG_DATA"
    ;;
esac
rm -f "$state/server.env"
echo "PostgreSQL test server stopped"
