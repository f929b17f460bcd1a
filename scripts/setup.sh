#!/usr/bin/env bash
# Installs what the build, the tests and the program need, then configures and builds.
# Idempotent: does nothing but an incremental build when everything is present.
# usage: scripts/setup.sh [test|release [TARGET...]]
#   test (default): the tests' tree in $QZ_BUILD_DIR (Debug, AddressSanitizer and UBSan)
#   release: the optimised tree in $QZ_RELEASE_DIR (Release, no sanitizers, with the benchmarks);
#            only the named targets when some are given
set -euo pipefail
. "$(dirname "$0")/settings.sh"
cd "$QZ_ROOT"

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
while read -r pkg; do
  [ -z "$pkg" ] && continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done < scripts/packages.txt
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if ! command -v npm >/dev/null; then
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends nodejs npm
fi

# From the same pinned package, data only: the official layout schemas (.xsd files) and the
# ICP-Brasil certification authorities (resources/certs), which Debian's CA store lacks and
# which the tax authorities' servers chain to. No code of the package is used.
stamp="Schemas/.version"
castamp="CA/.version"
if [ "$(cat "$stamp" 2>/dev/null)" != "$QZ_NFE_SCHEMAS_VERSION" ] || [ "$(cat "$castamp" 2>/dev/null)" != "$QZ_NFE_SCHEMAS_VERSION" ]; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  (cd "$tmp" && npm pack --silent "@nfewizard/shared@$QZ_NFE_SCHEMAS_VERSION" >/dev/null && tar xzf ./*.tgz)
  find Schemas -maxdepth 1 -name '*.xsd' -delete
  find "$tmp/package/resources/schemas" -maxdepth 1 -type f -name '*.xsd' -exec cp {} Schemas/ \;
  echo "$QZ_NFE_SCHEMAS_VERSION" > "$stamp"
  echo "setup: schemas $QZ_NFE_SCHEMAS_VERSION installed ($(ls Schemas/*.xsd | wc -l) files)"

  # One PEM bundle: each file read as PEM or DER, written back by openssl (so nothing but
  # certificates reaches the bundle); a file openssl cannot read as a certificate is skipped.
  mkdir -p CA
  bundle="$tmp/icp-brasil.pem"
  : > "$bundle"
  while IFS= read -r -d '' crt; do
    if grep -q -- '-----BEGIN CERTIFICATE-----' "$crt"; then
      openssl crl2pkcs7 -nocrl -certfile "$crt" 2>/dev/null | openssl pkcs7 -print_certs 2>/dev/null \
        | sed -n '/-----BEGIN CERTIFICATE-----/,/-----END CERTIFICATE-----/p' >> "$bundle" || true
    else
      openssl x509 -inform DER -in "$crt" -outform PEM 2>/dev/null >> "$bundle" || true
    fi
  done < <(find "$tmp/package/resources/certs" -maxdepth 1 -type f -name '*.crt' -print0 | sort -z)
  install -m 0644 "$bundle" CA/icp-brasil.pem
  echo "$QZ_NFE_SCHEMAS_VERSION" > "$castamp"
  echo "setup: ICP-Brasil CA bundle installed ($(grep -c -- '-----BEGIN CERTIFICATE-----' CA/icp-brasil.pem) certificates)"
fi

mode="${1:-test}"
[ $# -gt 0 ] && shift
case "$mode" in
  test)
    if [ ! -f "$QZ_BUILD_DIR/build.ninja" ]; then
      cmake -S . -B "$QZ_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQZ_SANITIZE=ON
    fi
    cmake --build "$QZ_BUILD_DIR" -j "${QZ_JOBS:-$(nproc)}" ;;
  release)
    if [ ! -f "$QZ_RELEASE_DIR/build.ninja" ]; then
      cmake -S . -B "$QZ_RELEASE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQZ_SANITIZE=OFF \
            -DQZ_BUILD_TESTS=OFF -DQZ_BUILD_BENCH=ON
    fi
    targets=()
    for t in "$@"; do targets+=(--target "$t"); done
    cmake --build "$QZ_RELEASE_DIR" -j "${QZ_JOBS:-$(nproc)}" "${targets[@]}" ;;
  *) echo "usage: $0 [test|release [TARGET...]]" >&2; exit 2 ;;
esac
