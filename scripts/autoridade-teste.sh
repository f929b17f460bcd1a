#!/usr/bin/env bash
# The test tax authority for trying the NFC-e road by hand: the local stand-in of the tests,
# over mutual TLS with the test certificates, answering SP's NFC-e services (homologation) as
# the scenario says.
#
# usage: scripts/autoridade-teste.sh start [SCENARIO]   default "autorizado"
#        scripts/autoridade-teste.sh stop      the authority is down: sales are issued offline
#        scripts/autoridade-teste.sh remove    stop, and the program speaks to the real authorities
#
# start makes the test certificates (var/testcerts), starts the authority on 127.0.0.1 port
# QZ_SEFAZ_PORT (default 8443), points the program at it (a services file beside the optimised
# program, the test CA as the authority chain in config.ini) and gives the demo company the test
# certificate, its CSC and homologation.
# Scenarios of the authorization service: autorizado, rejeicao-539, rejeicao-204, http500, vazio,
# malformado, hang (see tests/support/fake-sefaz.py).
set -euo pipefail
. "$(dirname "$0")/settings.sh"
cd "$QZ_ROOT"

port="${QZ_SEFAZ_PORT:-8443}"
certs="$QZ_ROOT/var/testcerts"
pidfile="$QZ_ROOT/var/autoridade-teste.pid"
bin="$QZ_RELEASE_DIR/bin"
servicos="$bin/QzNFeServicos.ini"

case "${1:-}" in
start)
  cenario="${2:-autorizado}"
  mkdir -p "$QZ_ROOT/var" "$bin"
  [ -f "$certs/empresa.pfx" ] || bash tests/support/make-test-certs.sh "$certs" >/dev/null
  if [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; then
    kill "$(cat "$pidfile")"
    sleep 1
  fi
  mkdir -p "$QZ_ROOT/var/autoridade-teste"
  nohup python3 tests/support/fake-sefaz.py --cert "$certs/server.crt" --key "$certs/server.key" \
    --ca "$certs/ca.crt" --schemas "$QZ_ROOT/Schemas" --record-dir "$QZ_ROOT/var/autoridade-teste" \
    --port "$port" --forever </dev/null >"$QZ_ROOT/var/autoridade-teste.log" 2>&1 &
  echo $! >"$pidfile"
  url="https://127.0.0.1:$port/nfe"
  cat >"$servicos" <<INI
[NFCe_SP_H]
NfeAutorizacao_4.00=$url/aut/$cenario
NfeRetAutorizacao_4.00=$url/retaut/105-104
NfeConsultaProtocolo_4.00=$url/sit/desconhecida
NfeInutilizacao_4.00=$url/inu/102
NfeStatusServico_4.00=$url/sta/107
RecepcaoEvento_4.00=$url/eve/135
URL-QRCode_2.00=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode
URL-ConsultaNFCe_2.00=https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica
INI
  ini="$bin/config.ini"
  touch "$ini"
  python3 - "$ini" "$certs/ca.crt" "$QZ_DB_PORT" "$QZ_DB_NAME" "$QZ_DB_USER" <<'PY'
import configparser, sys
ini, ca, port, name, user = sys.argv[1:6]
c = configparser.RawConfigParser()
c.optionxform = str
c.read(ini, encoding="utf-8")
# A new terminal: the database and session run.sh would write.
if not c.has_option("database", "server"):
    c["database"] = {"server": "127.0.0.1", "port": port, "dbname": name, "username": user}
    c["session"] = {"idempresa": "1", "idpdv_terminal": "1"}
for sec, key, val in (("Certificado", "ArquivoCA", ca), ("Certificado", "CryptLib", "1"),
                      ("Certificado", "HttpLib", "3"), ("Certificado", "XmlSignLib", "4"),
                      ("Geral", "GerarNFCeVenda", "1")):
    if not c.has_section(sec):
        c.add_section(sec)
    c.set(sec, key, val)
with open(ini, "w", encoding="utf-8") as f:
    c.write(f, space_around_delimiters=False)
PY
  scripts/db.sh start >/dev/null
  pfx=$(python3 -c "import sys; print(open(sys.argv[1], 'rb').read().hex())" "$certs/empresa.pfx")
  . scripts/dblib.sh
  qz_db_root "$QZ_ROOT/var/db" "$QZ_DB_NAME" <<SQL
UPDATE empresa SET inscestadual = '110042490114' WHERE idempresa = 1;
UPDATE empresa_parametro SET nf_webservice_ambiente = 2, nfce_serieh = 1, nfce_versaodf = 3, nfce_versaoqrcode = 2,
  nfce_idcsch = '000001', nfce_csch = '0123456789ABCDEF0123456789ABCDEF', nf_certificado_senha = '1234',
  nf_certificado_arquivopfx = 0x$pfx WHERE idempresa = 1;
UPDATE fin_formapagto SET gerarnfe = 1;
SQL
  echo "test authority on $url (scenario $cenario); requests kept in var/autoridade-teste"
  ;;
stop | remove)
  if [ -f "$pidfile" ]; then
    kill "$(cat "$pidfile")" 2>/dev/null || true
    rm -f "$pidfile"
  fi
  [ "$1" = remove ] && rm -f "$servicos"
  echo "test authority stopped"
  ;;
*)
  sed -n '2,17p' "$0"
  exit 2
  ;;
esac
