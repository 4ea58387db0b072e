#!/bin/sh
# A PostgreSQL 15 cluster of the register's tests' own, in a temporary
# folder, listening on a free port of 127.0.0.1 (password logins) and on a
# Unix socket in its folder (the administrator's, without a password).
#
#   test_server.sh start STATE          make and start it; STATE records where
#   test_server.sh stop STATE           stop it and remove it and STATE
#   test_server.sh halt STATE           stop it, keeping its data: a server gone down
#   test_server.sh resume STATE         start it again, on the same port
#   test_server.sh database STATE NAME  a new database owned by the register's owner
#   test_server.sh sql STATE NAME ...   psql on that database as the superuser
#   test_server.sh sql-as STATE NAME LOGIN PASSWORD ...  the same as that login, over TCP
#
# The sql commands take psql's -c SQL or -f FILE and print each row as a
# line, its columns split by "|", NULL as nothing, as test_server_mariadb.sh
# does; an error goes to standard error, and the exit status says so.
# STATE holds lines name=value: engine, script, folder, port, owner,
# owner_password, settings.
# initdb and pg_ctl refuse to run as root: as root they run as postgres.
# Any arguments after STATE for start go to the server as settings
# (-c fsync=off for the tests, nothing for the benchmark).
set -eu

PG_BIN=${TARNIX_PG_BIN:-/usr/lib/postgresql/15/bin}
OWNER=register_owner
command=$1
state=$2
shift 2

as_server() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

value() { sed -n "s/^$1=//p" "$state"; }

server_options() {
  echo "-p $(value port) -k $(value folder) -c listen_addresses=127.0.0.1 $(value settings)"
}

start_server() {
  as_server "$PG_BIN/pg_ctl" -D "$(value folder)/data" -l "$(value folder)/server.log" -w -t 60 \
    -o "$(server_options)" start >/dev/null
}

psql_on() {
  database=$1
  shift
  "$PG_BIN/psql" -h "$(value folder)" -p "$(value port)" -U postgres -d "$database" -X -q -v ON_ERROR_STOP=1 "$@"
}

case "$command" in
  start)
    folder=$(mktemp -d "${TMPDIR:-/tmp}/tarnix-register-server.XXXXXX")
    [ "$(id -u)" = 0 ] && chown postgres: "$folder"
    as_server "$PG_BIN/initdb" -D "$folder/data" -U postgres -A trust --auth-host=scram-sha-256 \
      -E UTF8 --locale=C >"$folder/initdb.log"
    owner_password=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
    # A free port: one where nothing answers, and where the server then
    # starts; another program may take it in between, so a few are tried.
    for attempt in 1 2 3 4 5 6 7 8; do
      port=$(( $(od -An -N2 -tu2 /dev/urandom | tr -d ' ') % 20000 + 30000 ))
      printf 'engine=postgresql\nscript=%s\nfolder=%s\nport=%s\nowner=%s\nowner_password=%s\nsettings=%s\n' \
        "$(realpath "$0")" "$folder" "$port" "$OWNER" "$owner_password" "$*" >"$state"
      if start_server 2>/dev/null; then
        psql_on postgres -c "CREATE ROLE $OWNER LOGIN PASSWORD '$owner_password'"
        exit 0
      fi
    done
    echo "test_server.sh: the server did not start; see $folder/server.log" >&2
    exit 1
    ;;
  stop)
    if [ -f "$state" ]; then
      folder=$(value folder)
      as_server "$PG_BIN/pg_ctl" -D "$folder/data" -m immediate stop >/dev/null 2>&1 || true
      rm -rf "$folder" "$state"
    fi
    ;;
  halt)
    as_server "$PG_BIN/pg_ctl" -D "$(value folder)/data" -m fast -w stop >/dev/null
    ;;
  resume)
    start_server
    ;;
  database)
    psql_on postgres -c "CREATE DATABASE \"$1\" OWNER $OWNER"
    ;;
  sql)
    database=$1
    shift
    psql_on "$database" -tA "$@"
    ;;
  sql-as)
    database=$1 login=$2
    PGPASSWORD=$3
    export PGPASSWORD
    shift 3
    "$PG_BIN/psql" -h 127.0.0.1 -p "$(value port)" -U "$login" -d "$database" -X -q -v ON_ERROR_STOP=1 -tA "$@"
    ;;
  *)
    echo "test_server.sh: unknown command $command" >&2
    exit 2
    ;;
esac
