# Shared settings of the scripts. Every value can be overridden from the environment
# or from var/settings.sh (not committed). The password below is a demo value.
QZ_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ -f "$QZ_ROOT/var/settings.sh" ] && . "$QZ_ROOT/var/settings.sh"
: "${QZ_DB_PORT:=3307}"
: "${QZ_DB_NAME:=corvanta}"
: "${QZ_DB_USER:=corvanta}"
: "${QZ_DB_PASSWORD:=corvanta}"
: "${QZ_BUILD_DIR:=$QZ_ROOT/build}"
: "${QZ_RELEASE_DIR:=$QZ_ROOT/build-release}"
: "${QZ_NFE_SCHEMAS_VERSION:=1.1.7}"
export QZ_ROOT QZ_DB_PORT QZ_DB_NAME QZ_DB_USER QZ_DB_PASSWORD QZ_BUILD_DIR QZ_RELEASE_DIR
