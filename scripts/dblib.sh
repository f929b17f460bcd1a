# Functions to run a private MariaDB instance in a folder of its own.
# Never touches a system-wide server: own data folder, socket, pid file and port.

qz_mysqld() { command -v mariadbd || echo /usr/sbin/mariadbd; }

# qz_db_start DIR PORT: initialises DIR on first use and starts the server on 127.0.0.1:PORT.
qz_db_start() {
  local dir="$1" port="$2"
  mkdir -p "$dir"
  if [ ! -d "$dir/data/mysql" ]; then
    mariadb-install-db --no-defaults --datadir="$dir/data" --user="$(id -un)" \
      --auth-root-authentication-method=socket --skip-test-db >"$dir/install.log" 2>&1 \
      || { cat "$dir/install.log" >&2; return 1; }
  fi
  if qz_db_running "$dir"; then return 0; fi
  # A private temporary folder: the server's work files must not share /tmp with other runs.
  mkdir -p "$dir/tmp"
  "$(qz_mysqld)" --no-defaults --datadir="$dir/data" --socket="$dir/mysqld.sock" --tmpdir="$dir/tmp" \
    --pid-file="$dir/mysqld.pid" --port="$port" --bind-address=127.0.0.1 --user="$(id -un)" \
    --log-error="$dir/error.log" --skip-name-resolve --character-set-server=utf8mb4 \
    --collation-server=utf8mb4_unicode_ci --innodb-buffer-pool-size=256M \
    --innodb-flush-log-at-trx-commit=2 --max-connections=500 --log-bin-trust-function-creators=1 \
    >/dev/null 2>&1 &
  local i
  for i in $(seq 1 300); do
    if mariadb-admin --no-defaults --socket="$dir/mysqld.sock" -uroot ping >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  echo "MariaDB did not start; see $dir/error.log" >&2
  tail -20 "$dir/error.log" >&2 || true
  return 1
}

qz_db_running() {
  local dir="$1"
  [ -f "$dir/mysqld.pid" ] && kill -0 "$(cat "$dir/mysqld.pid")" 2>/dev/null
}

qz_db_stop() {
  local dir="$1" pid i
  qz_db_running "$dir" || return 0
  pid=$(cat "$dir/mysqld.pid")
  mariadb-admin --no-defaults --socket="$dir/mysqld.sock" -uroot shutdown >/dev/null 2>&1 || kill "$pid" 2>/dev/null || true
  for i in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
}

# qz_db_root DIR [args...]: a root client on the instance's socket.
qz_db_root() { local dir="$1"; shift; mariadb --no-defaults --socket="$dir/mysqld.sock" -uroot "$@"; }

# qz_db_load DIR DB USER PASSWORD: (re)creates DB and USER and loads schema, routines and seed.
qz_db_load() {
  local dir="$1" db="$2" user="$3" pass="$4" seed="${5:-yes}"
  local qpass=${pass//\'/\'\'}
  qz_db_root "$dir" <<SQL
DROP DATABASE IF EXISTS \`$db\`;
CREATE DATABASE \`$db\` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE USER IF NOT EXISTS '$user'@'%' IDENTIFIED BY '$qpass';
ALTER USER '$user'@'%' IDENTIFIED BY '$qpass';
GRANT ALL PRIVILEGES ON \`$db\`.* TO '$user'@'%';
SQL
  qz_db_root "$dir" "$db" < "$QZ_ROOT/db/schema.sql"
  qz_db_root "$dir" "$db" < "$QZ_ROOT/db/routines.sql"
  if [ "$seed" = yes ]; then qz_db_root "$dir" "$db" < "$QZ_ROOT/db/seed.sql"; fi
}

# qz_db_private USER TEMPLATE: starts a throw-away instance on a free port (its folder in QZ_PRIVATE_DB,
# stopped and removed on exit), creates USER (password = name) and loads the TEMPLATE database every
# test or benchmark database is cloned from; exports the QZ_TEST_DB_* variables the programs read.
qz_db_private() {
  local user="$1" template="$2" port
  QZ_PRIVATE_DB=$(mktemp -d "${TMPDIR:-/tmp}/qz-db.XXXXXX")
  trap 'qz_db_stop "$QZ_PRIVATE_DB"; rm -rf "$QZ_PRIVATE_DB"' EXIT INT TERM
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  qz_db_start "$QZ_PRIVATE_DB" "$port"
  qz_db_root "$QZ_PRIVATE_DB" <<SQL
CREATE USER '$user'@'%' IDENTIFIED BY '$user';
GRANT ALL PRIVILEGES ON *.* TO '$user'@'%' WITH GRANT OPTION;
SQL
  qz_db_load "$QZ_PRIVATE_DB" "$template" "$user" "$user"
  export QZ_TEST_DB_HOST=127.0.0.1 QZ_TEST_DB_PORT="$port" QZ_TEST_DB_USER="$user" \
         QZ_TEST_DB_PASSWORD="$user" QZ_TEST_DB_TEMPLATE="$template"
}
