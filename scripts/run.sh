#!/usr/bin/env bash
# Sets up when needed, starts the local database and the program.
set -euo pipefail
. "$(dirname "$0")/settings.sh"
cd "$QZ_ROOT"
scripts/setup.sh
scripts/db.sh start
[ -f var/db/loaded ] || scripts/db.sh reset
bin="$QZ_BUILD_DIR/bin"
if [ ! -f "$bin/config.ini" ]; then
  cat > "$bin/config.ini" <<INI
[database]
hostname=127.0.0.1
port=$QZ_DB_PORT
database=$QZ_DB_NAME
user=$QZ_DB_USER
INI
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
exec "$bin/QuenzaPDV" "$@"
