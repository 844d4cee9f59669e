#!/usr/bin/env bash
# The round trip of a 1000-table model on each of today's servers, one run each:
#   zdm sql of the model for PostgreSQL, SQLite and MariaDB / MySQL 8,
#   that script run on the server (psql, sqlite3, mariadb),
#   zdm reverse --odbc of the database it made.
# The model is read from a script of 1000 tables (9 columns, as the model holds 10000
# attributes: a key, a foreign key to the table before and an index a table). The servers are private ones, started for the run in
# folders under /tmp on 127.0.0.1 and stopped after (tests/dbc/*-server-start.sh).
# Usage: bench/servers-roundtrip.sh [BUILD_FOLDER] (default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
zdm=$build/cli/zdm
work=$(mktemp -d)
cleanup() {
  "$root/tests/dbc/pg-server-stop.sh" "$work/pg" >/dev/null 2>&1 || true
  "$root/tests/dbc/maria-server-stop.sh" "$work/maria" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
"$root/tests/dbc/pg-server-start.sh" "$work/pg" >/dev/null
"$root/tests/dbc/maria-server-start.sh" "$work/maria" >/dev/null
pg_port=$(sed -n 's/^ZDM_PG_PORT=//p' "$work/pg/server.env")
pg_password=$(sed -n 's/^ZDM_PG_PASSWORD=//p' "$work/pg/server.env")
maria_port=$(sed -n 's/^ZDM_MARIA_PORT=//p' "$work/maria/server.env")
maria_user=$(sed -n 's/^ZDM_MARIA_USER=//p' "$work/maria/server.env")
maria_password=$(sed -n 's/^ZDM_MARIA_PASSWORD=//p' "$work/maria/server.env")

odbc=/usr/lib/$(gcc -print-multiarch)/odbc
cat >"$work/odbcinst.ini" <<INI
[PostgreSQL Unicode]
Driver=$odbc/psqlodbcw.so
[SQLite3]
Driver=$odbc/libsqlite3odbc.so
[MariaDB Unicode]
Driver=$odbc/libmaodbc.so
INI
cat >"$work/odbc.ini" <<INI
[bench_pg]
Driver=PostgreSQL Unicode
Servername=127.0.0.1
Port=$pg_port
Database=zdmtest
[bench_sqlite]
Driver=SQLite3
Database=$work/bench.sqlite
[bench_maria]
Driver=MariaDB Unicode
Server=127.0.0.1
Port=$maria_port
Database=bench
INI
export ODBCSYSINI=$work ODBCINI=$work/odbc.ini

awk 'BEGIN {
  for (t = 0; t < 1000; t++) {
    printf "CREATE TABLE T%d (\n  T%d_ID INTEGER NOT NULL,\n", t, t
    for (c = 1; c < 8; c++) printf "  T%d_C%d %s,\n", t, c, (c % 3 == 0) ? "DECIMAL(10,2)" : (c % 3 == 1) ? "VARCHAR(40)" : "DATE"
    if (t > 0) printf "  T%d_ID INTEGER,\n  FOREIGN KEY (T%d_ID) REFERENCES T%d (T%d_ID),\n", t - 1, t - 1, t - 1, t - 1
    printf "  PRIMARY KEY (T%d_ID)\n);\nCREATE INDEX IX_T%d ON T%d (T%d_C1);\n", t, t, t, t
  }
}' >"$work/model.sql"

ms() { echo $((($2 - $1) / 1000000)); }
printf '%-20s %10s %10s %12s %8s\n' server "zdm sql" "run" "reverse" tables
for server in 512 1024 2048; do
  "$zdm" reverse "$work/model.sql" --server $server --keep-grid -o "$work/m$server.zer" >/dev/null
  t0=$(date +%s%N)
  "$zdm" sql "$work/m$server.zer" -o "$work/m$server.sql" 2>/dev/null
  t1=$(date +%s%N)
  case $server in
    512)
      PGPASSWORD=$pg_password psql -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$pg_port" \
        -U zdm_admin -d zdmtest -f "$work/m$server.sql" >/dev/null
      t2=$(date +%s%N)
      ZDM_PASSWORD=$pg_password "$zdm" reverse --odbc bench_pg --user zdm_admin --owner public \
        --keep-grid -o "$work/back$server.zer" >"$work/back$server.txt" 2>/dev/null
      name=PostgreSQL ;;
    1024)
      sqlite3 -bail "$work/bench.sqlite" <"$work/m$server.sql" >/dev/null
      t2=$(date +%s%N)
      "$zdm" reverse --odbc bench_sqlite --keep-grid -o "$work/back$server.zer" \
        >"$work/back$server.txt" 2>/dev/null
      name=SQLite ;;
    2048)
      MYSQL_PWD=$maria_password mariadb --no-defaults -h 127.0.0.1 -P "$maria_port" \
        -u "$maria_user" -e "CREATE DATABASE bench"
      MYSQL_PWD=$maria_password mariadb --no-defaults -h 127.0.0.1 -P "$maria_port" \
        -u "$maria_user" bench <"$work/m$server.sql"
      t2=$(date +%s%N)
      ZDM_PASSWORD=$maria_password "$zdm" reverse --odbc bench_maria --user "$maria_user" \
        --owner bench --keep-grid -o "$work/back$server.zer" >"$work/back$server.txt" 2>/dev/null
      name="MariaDB / MySQL 8" ;;
  esac
  t3=$(date +%s%N)
  printf '%-20s %8s ms %8s ms %10s ms %8s\n' "$name" "$(ms "$t0" "$t1")" "$(ms "$t1" "$t2")" \
    "$(ms "$t2" "$t3")" "$(cut -d' ' -f1 "$work/back$server.txt")"
done
