#!/usr/bin/env bash
# Starts a private PostgreSQL server for the ODBC tests: a new cluster in a temporary folder,
# listening only on 127.0.0.1 on a free port, password (SCRAM) authentication everywhere,
# with the database zdmtest, two owners and their schemas (pg-schema.sql).
# Usage: pg-server-start.sh STATE_FOLDER
# Writes STATE_FOLDER/server.env (port, user names, password; mode 600) for the tests and for
# pg-server-stop.sh. initdb refuses to run as root, so as root the cluster belongs to the
# postgres user.
set -euo pipefail
state=$1
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$state"
"$here/pg-server-stop.sh" "$state" >/dev/null 2>&1 || true  # left over from an aborted run

bindir=$(pg_config --bindir 2>/dev/null || true)
if [ ! -x "$bindir/initdb" ]; then
  bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
fi
[ -x "$bindir/initdb" ] || { echo "PostgreSQL server programs not found" >&2; exit 1; }

run=()
if [ "$(id -u)" -eq 0 ]; then
  run=(runuser -u postgres --)
fi

data=$(mktemp -d /tmp/zdm-pg.XXXXXX)
chmod 700 "$data"
[ ${#run[@]} -eq 0 ] || chown postgres: "$data"
password=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)
umask 077
printf '%s\n' "$password" >"$data/pwfile"
[ ${#run[@]} -eq 0 ] || chown postgres: "$data/pwfile"

# Remember the folder at once, so that the stop script cleans up whatever happens next.
{
  echo "ZDM_PG_DATA=$data"
  echo "ZDM_PG_BIN=$bindir"
} >"$state/server.env"

"${run[@]}" "$bindir/initdb" -D "$data/cluster" -U zdm_admin --pwfile="$data/pwfile" \
  --auth=scram-sha-256 -E UTF8 --locale=C >"$data/initdb.log" 2>&1 ||
  { cat "$data/initdb.log" >&2; exit 1; }
rm -f "$data/pwfile"

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
started=""
for attempt in 1 2 3 4 5 6 7 8; do
  port=$((20000 + (RANDOM * 7 + attempt) % 30000))
  port_free "$port" || continue
  if "${run[@]}" "$bindir/pg_ctl" -D "$data/cluster" -l "$data/server.log" -w -t 60 \
      -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$data" \
      start >/dev/null; then
    started=$port
    break
  fi
done
[ -n "$started" ] || { cat "$data/server.log" >&2 || true; exit 1; }

{
  echo "ZDM_PG_PORT=$started"
  echo "ZDM_PG_ADMIN=zdm_admin"
  echo "ZDM_PG_PASSWORD=$password"
} >>"$state/server.env"

export PGPASSFILE="$data/pgpass"
printf '127.0.0.1:%s:*:zdm_admin:%s\n' "$started" "$password" >"$PGPASSFILE"
psql=("$bindir/psql" -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$started" -U zdm_admin)
"${psql[@]}" -d postgres -c "CREATE DATABASE zdmtest"
"${psql[@]}" -d zdmtest -v password="$password" -f "$here/pg-schema.sql" >/dev/null
echo "PostgreSQL test server on 127.0.0.1:$started"
