#!/usr/bin/env bash
# Sets up when needed, builds the optimised program (Release, its own build folder), starts the
# local database and the program.
set -euo pipefail
. "$(dirname "$0")/settings.sh"
cd "$QZ_ROOT"
scripts/setup.sh release QuenzaPDV
scripts/db.sh start
[ -f var/db/loaded ] || scripts/db.sh reset
bin="$QZ_RELEASE_DIR/bin"
# The program completes the file itself (the database password in its stored, encrypted form,
# from QZ_DB_PASSWORD); here only where the local database is and which company and terminal.
if [ ! -f "$bin/config.ini" ] || ! grep -q '^server=' "$bin/config.ini"; then
  cat > "$bin/config.ini" <<INI
[database]
server=127.0.0.1
port=$QZ_DB_PORT
dbname=$QZ_DB_NAME
username=$QZ_DB_USER

[session]
idempresa=1
idpdv_terminal=1
INI
fi
exec "$bin/QuenzaPDV" "$@"
