#!/bin/sh
# A MariaDB server of the register's tests' own, in a temporary folder,
# listening on a free port of 127.0.0.1 (password logins) and on a Unix
# socket in its folder (root's, without a password).
#
#   test_server_mariadb.sh start STATE          make and start it; STATE records where
#   test_server_mariadb.sh stop STATE           stop it and remove it and STATE
#   test_server_mariadb.sh halt STATE           stop it, keeping its data: a server gone down
#   test_server_mariadb.sh resume STATE         start it again, on the same port
#   test_server_mariadb.sh database STATE NAME  a new database the register's owner may use, and grant on
#   test_server_mariadb.sh sql STATE NAME ...   the mariadb client on that database as root
#   test_server_mariadb.sh sql-as STATE NAME LOGIN PASSWORD ...  the same as that login, over TCP
#
# The sql commands take -c SQL or -f FILE, as test_server.sh's, and print
# each row as a line, its columns split by "|", NULL as nothing; an error
# goes to standard error, and the exit status says so. STATE holds lines
# name=value, as test_server.sh writes them. mariadbd refuses to run as root: as root it
# runs as mysql. Any arguments after STATE for start go to the server as
# options (--innodb-flush-log-at-trx-commit=0, say).
set -eu

OWNER=register_owner
command=$1
state=$2
shift 2

value() { sed -n "s/^$1=//p" "$state"; }

server_user() {
  if [ "$(id -u)" = 0 ]; then echo "--user=mysql"; fi
}

client() {
  mariadb --no-defaults --default-character-set=utf8mb4 --socket="$(value folder)/server.sock" -u root "$@"
}

# Runs the client with the connection's arguments ($1 of them) and then -c
# SQL or -f FILE, rows printed as psql -tA prints them.
rows() {
  count=$1
  shift
  connection=""
  while [ "$count" -gt 0 ]; do
    connection="$connection $(printf '%s' "$1" | sed "s/'/'\\\\''/g; s/^/'/; s/$/'/")"
    shift
    count=$((count - 1))
  done
  output=$(mktemp "$(value folder)/rows.XXXXXX")
  case "$1" in
    -c) printf '%s\n' "$2" >"$output.sql" ;;
    -f) cp "$2" "$output.sql" ;;
    *) echo "test_server_mariadb.sh: -c SQL or -f FILE" >&2; exit 2 ;;
  esac
  status=0
  eval "mariadb --no-defaults --default-character-set=utf8mb4 -N -B $connection" <"$output.sql" >"$output" || status=$?
  awk -F '\t' -v OFS='|' '{ for (i = 1; i <= NF; i++) if ($i == "NULL") $i = ""; $1 = $1; print }' "$output"
  rm -f "$output" "$output.sql"
  return $status
}

# Starts the server in the background and waits until it answers on its
# socket; false where it ended first (its port taken, say).
start_server() {
  folder=$(value folder)
  # shellcheck disable=SC2046
  mariadbd --no-defaults $(server_user) --datadir="$folder/data" --port="$(value port)" \
    --bind-address=127.0.0.1 --socket="$folder/server.sock" --pid-file="$folder/server.pid" \
    --log-error="$folder/server.log" --skip-name-resolve $(value settings) >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1 600); do
    if mariadb-admin --no-defaults --socket="$folder/server.sock" -u root ping >/dev/null 2>&1; then
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

stop_server() {
  folder=$(value folder)
  if [ -f "$folder/server.pid" ]; then
    pid=$(cat "$folder/server.pid")
    kill "$pid" 2>/dev/null || true
    while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
  fi
}

case "$command" in
  start)
    folder=$(mktemp -d "${TMPDIR:-/tmp}/tarnix-register-mariadb.XXXXXX")
    [ "$(id -u)" = 0 ] && chown mysql: "$folder"
    # shellcheck disable=SC2046
    mariadb-install-db --no-defaults $(server_user) --datadir="$folder/data" \
      --auth-root-authentication-method=socket >"$folder/install.log" 2>&1
    owner_password=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
    # A free port, as test_server.sh finds one.
    for attempt in 1 2 3 4 5 6 7 8; do
      port=$(( $(od -An -N2 -tu2 /dev/urandom | tr -d ' ') % 20000 + 30000 ))
      printf 'engine=mariadb\nscript=%s\nfolder=%s\nport=%s\nowner=%s\nowner_password=%s\nsettings=%s\n' \
        "$(realpath "$0")" "$folder" "$port" "$OWNER" "$owner_password" "$*" >"$state"
      if start_server; then
        client -e "CREATE USER '$OWNER'@'127.0.0.1' IDENTIFIED BY '$owner_password'"
        exit 0
      fi
    done
    echo "test_server_mariadb.sh: the server did not start; see $folder/server.log" >&2
    exit 1
    ;;
  stop)
    if [ -f "$state" ]; then
      stop_server
      rm -rf "$(value folder)" "$state"
    fi
    ;;
  halt)
    stop_server
    ;;
  resume)
    start_server
    ;;
  database)
    client -e "CREATE DATABASE \`$1\`; GRANT ALL ON \`$1\`.* TO '$OWNER'@'127.0.0.1' WITH GRANT OPTION"
    ;;
  sql)
    database=$1
    shift
    rows 5 --socket="$(value folder)/server.sock" -u root -D "$database" "$@"
    ;;
  sql-as)
    database=$1 login=$2 password=$3
    shift 3
    rows 9 -h 127.0.0.1 -P "$(value port)" -u "$login" -p"$password" -D "$database" "$@"
    ;;
  *)
    echo "test_server_mariadb.sh: unknown command $command" >&2
    exit 2
    ;;
esac
