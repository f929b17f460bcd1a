#!/usr/bin/env bash
# The test command: setup when needed, build, one private MariaDB for the whole run, ctest.
set -euo pipefail
. "$(dirname "$0")/settings.sh"
cd "$QZ_ROOT"
. scripts/dblib.sh

scripts/setup.sh

# One private MariaDB for the whole run, with the template every test database is cloned from.
qz_db_private qz_test qz_template
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$QZ_ROOT/tests/support/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

ctest --test-dir "$QZ_BUILD_DIR" --output-on-failure -j "${QZ_JOBS:-$(nproc)}" "$@"
