#!/usr/bin/env bash
# Makes the certificates the fiscal tests use, into the folder given (default: ./testcerts):
#   ca.crt               test certification authority (issuer "AC TESTE QUENZA RFB v5")
#   server.crt/.key      server certificate for localhost / 127.0.0.1, by the test CA
#   outra-ca.crt         a CA nobody trusts, and server-outra.crt/.key signed by it
#   empresa.pfx          "CN=EMPRESA TESTE:11222333000181", password 1234
#   empresa-legacy.pfx   the same, with the old RC2-40 / 3DES encryption
#   expirada.pfx         the same company, expired in 2021
#   empresa15.pfx, empresa16.pfx   the same company, expiring in 15 and 16 days
#   outra.pfx            another company "CN=OUTRA EMPRESA:11444777000161"
#   sem-senha.pfx        the company certificate with an empty password
# Several test processes may call this at once: one makes the set, the others wait for it.
# The set is made again on another day, since some expiry dates are counted from today.
set -euo pipefail
out="${1:-testcerts}"
mkdir -p "$out"
exec 9>"$out.lock"
flock 9
today=$(date +%F)
if [ -f "$out/.made" ] && [ "$(cat "$out/.made")" = "$today" ]; then
  exit 0
fi
rm -rf "$out"
mkdir -p "$out"
cd "$out"
umask 077
pass=1234
subj_empresa="/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=EMPRESA TESTE:11222333000181"

serial() { echo "0x$(openssl rand -hex 8)"; }

# Certification authorities.
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.crt -days 3650 -sha256 \
  -subj "/C=BR/O=ICP-Brasil/OU=Secretaria da Receita Federal do Brasil - RFB/CN=AC TESTE QUENZA RFB v5" 2>/dev/null
openssl req -x509 -newkey rsa:2048 -nodes -keyout outra-ca.key -out outra-ca.crt -days 3650 -sha256 \
  -subj "/C=BR/O=Ninguem/CN=AC DESCONHECIDA" 2>/dev/null

cat > server.ext <<EXT
basicConstraints=CA:FALSE
keyUsage=digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=DNS:localhost,IP:127.0.0.1
EXT
cat > client.ext <<EXT
basicConstraints=CA:FALSE
keyUsage=digitalSignature,nonRepudiation,keyEncipherment
extendedKeyUsage=clientAuth,emailProtection
EXT

# Servers: one trusted, one by the unknown CA.
for s in server:ca server-outra:outra-ca; do
  name=${s%%:*}; ca=${s##*:}
  openssl req -newkey rsa:2048 -nodes -keyout "$name.key" -out "$name.csr" -subj "/C=BR/CN=localhost" 2>/dev/null
  openssl x509 -req -in "$name.csr" -CA "$ca.crt" -CAkey "$ca.key" -set_serial "$(serial)" -days 365 -sha256 \
    -extfile server.ext -out "$name.crt" 2>/dev/null
done

# Company certificates, signed by the test CA.
client_cert() { # name subject days
  openssl req -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.csr" -subj "$2" 2>/dev/null
  openssl x509 -req -in "$1.csr" -CA ca.crt -CAkey ca.key -set_serial "$(serial)" -days "$3" -sha256 \
    -extfile client.ext -out "$1.crt" 2>/dev/null
}
pfx() { # name out.pfx password [extra options]
  local n=$1 f=$2 p=$3; shift 3
  openssl pkcs12 -export -inkey "$n.key" -in "$n.crt" -certfile ca.crt -name "$n" \
    -passout "pass:$p" -out "$f" "$@"
}
client_cert empresa "$subj_empresa" 365
pfx empresa empresa.pfx "$pass"
pfx empresa empresa-legacy.pfx "$pass" -legacy
pfx empresa sem-senha.pfx ""
cat empresa.crt empresa.key > empresa.pem
client_cert empresa15 "$subj_empresa" 15
pfx empresa15 empresa15.pfx "$pass"
client_cert empresa16 "$subj_empresa" 16
pfx empresa16 empresa16.pfx "$pass"
client_cert outra "/C=BR/O=ICP-Brasil/CN=OUTRA EMPRESA:11444777000161" 365
pfx outra outra.pfx "$pass"

# An expired certificate needs explicit dates, which only the CA command sets.
mkdir -p ca-db
: > ca-db/index.txt
openssl rand -hex 8 > ca-db/serial
cat > ca.cnf <<CNF
[ ca ]
default_ca = teste
[ teste ]
database = ca-db/index.txt
serial = ca-db/serial
new_certs_dir = ca-db
certificate = ca.crt
private_key = ca.key
default_md = sha256
policy = livre
copy_extensions = none
unique_subject = no
[ livre ]
countryName = optional
organizationName = optional
organizationalUnitName = optional
commonName = supplied
CNF
openssl req -newkey rsa:2048 -nodes -keyout expirada.key -out expirada.csr -subj "$subj_empresa" 2>/dev/null
openssl ca -batch -config ca.cnf -notext -startdate 20200101000000Z -enddate 20210101000000Z \
  -extfile client.ext -in expirada.csr -out expirada.crt 2>/dev/null
pfx expirada expirada.pfx "$pass"

rm -f ./*.csr ./*.ext
echo "$today" > .made
