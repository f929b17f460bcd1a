#!/usr/bin/env bash
# The test command: setup when needed, build, one private MariaDB for the whole run, ctest.
set -euo pipefail
. "$(dirname "$0")/settings.sh"
cd "$QZ_ROOT"
. scripts/dblib.sh

scripts/setup.sh

dir=$(mktemp -d "${TMPDIR:-/tmp}/qz-testdb.XXXXXX")
cleanup() { qz_db_stop "$dir"; rm -rf "$dir"; }
trap cleanup EXIT INT TERM

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
qz_db_start "$dir" "$port"
qz_db_root "$dir" <<SQL
CREATE USER 'qz_test'@'%' IDENTIFIED BY 'qz_test';
GRANT ALL PRIVILEGES ON *.* TO 'qz_test'@'%' WITH GRANT OPTION;
SQL
# The template every test database is cloned from.
qz_db_load "$dir" qz_template qz_test qz_test

export QZ_TEST_DB_HOST=127.0.0.1 QZ_TEST_DB_PORT="$port" QZ_TEST_DB_USER=qz_test \
       QZ_TEST_DB_PASSWORD=qz_test QZ_TEST_DB_TEMPLATE=qz_template
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$QZ_ROOT/tests/support/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

ctest --test-dir "$QZ_BUILD_DIR" --output-on-failure -j "${QZ_JOBS:-$(nproc)}" "$@"
