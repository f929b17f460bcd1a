#!/usr/bin/env bash
# The private MariaDB of this checkout: data and socket under var/db, TCP on 127.0.0.1:$QZ_DB_PORT.
# usage: scripts/db.sh start|stop|reset|status
set -euo pipefail
. "$(dirname "$0")/settings.sh"
. "$QZ_ROOT/scripts/dblib.sh"
dir="$QZ_ROOT/var/db"

case "${1:-}" in
  start)  qz_db_start "$dir" "$QZ_DB_PORT"; echo "MariaDB running on 127.0.0.1:$QZ_DB_PORT" ;;
  stop)   qz_db_stop "$dir"; echo "MariaDB stopped" ;;
  reset)  qz_db_start "$dir" "$QZ_DB_PORT"
          qz_db_load "$dir" "$QZ_DB_NAME" "$QZ_DB_USER" "$QZ_DB_PASSWORD"
          qz_db_root "$dir" "$QZ_DB_NAME" < "$QZ_ROOT/db/demo.sql"
          touch "$dir/loaded"
          echo "database $QZ_DB_NAME loaded" ;;
  status) if qz_db_running "$dir"; then echo "running on 127.0.0.1:$QZ_DB_PORT"; else echo "stopped"; exit 3; fi ;;
  *) echo "usage: $0 start|stop|reset|status" >&2; exit 2 ;;
esac
