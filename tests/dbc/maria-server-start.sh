#!/usr/bin/env bash
# Starts a private MariaDB server for the ODBC tests: a new data folder in a temporary
# folder, listening only on 127.0.0.1 on a free port (and on a socket in that folder), with
# the database zdmtest and its user zdm_maria, whose password is made for this run.
# Usage: maria-server-start.sh STATE_FOLDER
# Writes STATE_FOLDER/server.env (port, user, password, socket; mode 600) for the tests and
# for maria-server-stop.sh. The server refuses to run as root, so as root its files belong to
# the mysql user.
set -euo pipefail
state=$1
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$state"
"$here/maria-server-stop.sh" "$state" >/dev/null 2>&1 || true  # left over from an aborted run

server=$(command -v mariadbd || ls /usr/sbin/mariadbd 2>/dev/null || true)
[ -x "$server" ] || { echo "MariaDB server program not found" >&2; exit 1; }

user=()
if [ "$(id -u)" -eq 0 ]; then
  user=(--user=mysql)
fi

umask 077
data=$(mktemp -d /tmp/zdm-maria.XXXXXX)
[ ${#user[@]} -eq 0 ] || chown mysql: "$data"
password=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)

# Remember the folder at once, so that the stop script cleans up whatever happens next.
echo "ZDM_MARIA_DATA=$data" >"$state/server.env"

mariadb-install-db --no-defaults --datadir="$data/db" "${user[@]}" --skip-test-db \
  --auth-root-authentication-method=socket >"$data/install.log" 2>&1 ||
  { cat "$data/install.log" >&2; exit 1; }

# Temporary tables go into the server's own folder: a server that starts removes every "#sql"
# file of its temporary folder, so servers of other test runs sharing /tmp would take away
# the tables this one is working with ("Error on delete of '/tmp/#sql-temptable-...'").
mkdir "$data/tmp"
[ ${#user[@]} -eq 0 ] || chown mysql: "$data/tmp"

# A loaded machine runs many tests at once, each with a few connections, and may keep a client
# from its socket for a while: the server takes many connections and waits long for a client
# (its defaults, 151 connections and 10 seconds for a login, close connections the tests
# still use).
port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
socket="$data/server.sock"
# The install made an administrator of the user running it (root, or the developer), who logs
# in through the socket without a password.
client=(mariadb --no-defaults --protocol=socket --socket="$socket" -u "$(id -un)")
started=""
for attempt in 1 2 3 4 5 6 7 8; do
  port=$((20000 + (RANDOM * 7 + attempt) % 30000))
  port_free "$port" || continue
  "$server" --no-defaults --datadir="$data/db" "${user[@]}" --bind-address=127.0.0.1 \
    --port="$port" --socket="$socket" --pid-file="$data/server.pid" \
    --tmpdir="$data/tmp" \
    --log-error="$data/server.log" --innodb-buffer-pool-size=64M --innodb-log-file-size=16M \
    --innodb-flush-log-at-trx-commit=2 --skip-name-resolve --character-set-server=utf8mb4 \
    --max-connections=500 --connect-timeout=60 --net-read-timeout=300 \
    --net-write-timeout=300 >/dev/null 2>&1 &
  for wait in $(seq 1 120); do
    "${client[@]}" -e "SELECT 1" >/dev/null 2>&1 && { started=$port; break; }
    kill -0 $! 2>/dev/null || break
    sleep 0.5
  done
  [ -n "$started" ] && break
done
[ -n "$started" ] || { cat "$data/server.log" >&2 || true; exit 1; }

{
  echo "ZDM_MARIA_PORT=$started"
  echo "ZDM_MARIA_SOCKET=$socket"
  echo "ZDM_MARIA_USER=zdm_maria"
  echo "ZDM_MARIA_PASSWORD=$password"
} >>"$state/server.env"

"${client[@]}" <<SQL
CREATE DATABASE zdmtest CHARACTER SET utf8mb4;
CREATE USER 'zdm_maria'@'127.0.0.1' IDENTIFIED BY '$password';
CREATE USER 'zdm_maria'@'localhost' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO 'zdm_maria'@'127.0.0.1';
GRANT ALL PRIVILEGES ON *.* TO 'zdm_maria'@'localhost';
SQL
echo "MariaDB test server on 127.0.0.1:$started"
