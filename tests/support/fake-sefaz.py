#!/usr/bin/env python3
"""A local stand-in for a tax authority's SOAP 1.2 web services over HTTPS.

Listens on 127.0.0.1 at a free port and prints "PORT <n>" once it is ready; ends when its
standard input closes (the test that started it has ended). Answers by path:
  /echo          200, a SOAP 1.2 envelope telling what arrived (method, headers, client
                 certificate subject, the number of the TCP connection it came on and the
                 body in Base64)
  /echo-fechar   the same, then the connection is closed without telling the client
  /status/<n>    status n with a small SOAP fault
  /garbage       200 with bytes that are no XML at all
  /hang          reads the request and never answers
  /file/<name>   the file of that name from --serve-dir (GET)
  /nfe/<service>/<scenario>
                 an NF-e service (aut, retaut, sit, inu, eve, sta) answering as the scenario
                 says (see SCENARIOS below). Each request is first checked: client certificate,
                 content type, SOAP action, envelope, body valid against the published schema
                 (--schemas) and, for signed messages, the signature (xmlsec1 against --ca).
                 A request that fails a check gets HTTP 400 with the reason. With --record-dir
                 every request is written there as <n>-<service>.xml and every failed check
                 as <n>-<service>.erro.
"""
import argparse
import base64
import gzip
import datetime
import http.server
import itertools
import os
import re
import socket
import socketserver
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import xml.etree.ElementTree as ET

SOAP = ('<?xml version="1.0" encoding="utf-8"?>'
        '<soap:Envelope xmlns:soap="http://www.w3.org/2003/05/soap-envelope">'
        '<soap:Body>{}</soap:Body></soap:Envelope>')
NS = "http://www.portalfiscal.inf.br/nfe"
SOAP12 = "http://www.w3.org/2003/05/soap-envelope"

# service -> (wsdl name, action suffix, root element of the message, schema file, signed element)
SERVICES = {
    "aut": ("NFeAutorizacao4", "/nfeAutorizacaoLote", "enviNFe", "enviNFe_v4.00.xsd", "infNFe"),
    "retaut": ("NFeRetAutorizacao4", "/nfeRetAutorizacaoLote", "consReciNFe", "consReciNFe_v4.00.xsd", None),
    "sit": ("NFeConsultaProtocolo4", "/nfeConsultaNF", "consSitNFe", "consSitNFe_v4.00.xsd", None),
    "inu": ("NFeInutilizacao4", "/nfeInutilizacaoNF", "inutNFe", "inutNFe_v4.00.xsd", "infInut"),
    "eve": ("NFeRecepcaoEvento4", "/nfeRecepcaoEvento", "envEvento", "envEvento_v1.00.xsd", "infEvento"),
    "sta": ("NFeStatusServico4", "/nfeStatusServicoNF", "consStatServ", "consStatServ_v4.00.xsd", None),
    "cad": ("CadConsultaCadastro4", "/consultaCadastro", "ConsCad", "consCad_v2.00.xsd", None),
    # no published schema of this message in the pinned package: checked by its structure only
    "csc": ("CscNFCe", "/admCscNFCe", "admCscNFCe", None, None),
    "dist": ("NFeDistribuicaoDFe", "/nfeDistDFeInteresse", "distDFeInt", "distDFeInt_v1.01.xsd", None),
}
# services whose message sits one element deeper: body element -> nfeDadosMsg -> message
BODY = {"dist": "nfeDistDFeInteresse"}

SCENARIOS = """
aut:    autorizado (104 + 100 with the document's digVal), digval (100 with another digVal),
        rejeicao-<cStat> (104 + that protocol status), lote-<cStat> (batch refused),
        recibo (103 and a receipt for retaut), http500, vazio, malformado, hang
retaut: 105-104 (first query 105, then 104 with the authorisation), 105 (always in processing)
sit:    autorizada (100 with a protocol for the key asked), desconhecida (217)
inu:    102, 563, rejeicao (241)
eve:    135 (batch 128, each event registered), 573 and 580 (each event refused)
sta:    107
cad:    encontrado (111 with the registration asked for), naoencontrado (259)
csc:    consulta (150 with two codes), novo (151 with the new code), revoga (152), rejeicao (290)
dist:   zero (137), um (138: one document summary), varios (138: two documents per answer out
        of a summary, a processed document and a processed event, up to NSU 4; then 137),
        rejeicao (656)
"""

MOTIVOS = {
    100: "Autorizado o uso da NF-e", 104: "Lote processado", 103: "Lote recebido com sucesso",
    105: "Lote em processamento", 204: "Rejeição: Duplicidade de NF-e",
    539: "Rejeição: Duplicidade de NF-e com diferença na Chave de Acesso",
    225: "Rejeição: Falha no Schema XML do lote de NFe", 217: "Rejeição: NF-e não consta na base de dados da SEFAZ",
    102: "Inutilização de número homologado", 563: "Rejeição: Já existe pedido de Inutilização com a mesma faixa",
    241: "Rejeição: Um número da faixa já foi utilizado", 128: "Lote de Evento Processado",
    111: "Consulta cadastro com uma ocorrência", 259: "Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF",
    135: "Evento registrado e vinculado a NF-e", 573: "Rejeição: Duplicidade de Evento",
    580: "Rejeição: O evento exige uma NF-e autorizada", 107: "Serviço em Operação",
}



def now():
    """Receipt time as the authority writes it: its own clock, in Brasília time."""
    return datetime.datetime.now(datetime.timezone(datetime.timedelta(hours=-3))).strftime("%Y-%m-%dT%H:%M:%S-03:00")


def subject_of(cert):
    if not cert:
        return ""
    parts = []
    for rdn in cert.get("subject", ()):
        for key, value in rdn:
            parts.append(f"{key}={value}")
    return ", ".join(parts)


def raw_element(text, name):
    """The first element of that local name exactly as it arrived (bytes of the text kept)."""
    m = re.search(r"<(?:\w+:)?%s[\s>].*?</(?:\w+:)?%s>" % (name, name), text, re.S)
    return m.group(0) if m else None


def all_raw(text, name):
    return re.findall(r"<(?:\w+:)?%s[\s>].*?</(?:\w+:)?%s>" % (name, name), text, re.S)


def tag(text, name):
    m = re.search(r"<%s>(.*?)</%s>" % (name, name), text, re.S)
    return m.group(1) if m else ""


class State:
    lock = threading.Lock()
    counter = itertools.count(1)
    connections = itertools.count(1)
    protocols = itertools.count(135260000000001)
    receipts = {}  # nRec -> {"queries": n, "docs": [(key, digVal)]}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    serve_dir = None
    schemas = None
    ca = None
    record_dir = None
    checks = True

    def log_message(self, fmt, *args):
        pass

    def setup(self):
        super().setup()
        with State.lock:
            self.connection_number = next(State.connections)

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def send(self, status, body, content_type="application/soap+xml; charset=utf-8"):
        data = body.encode("utf-8") if isinstance(body, str) else body
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def route(self):
        body = self.read_body()
        path = self.path.split("?", 1)[0]
        if path in ("/echo", "/echo-fechar"):
            cert = self.connection.getpeercert() if hasattr(self.connection, "getpeercert") else None
            info = (f"<method>{self.command}</method>"
                    f"<contentType>{self.headers.get('Content-Type', '')}</contentType>"
                    f"<soapAction>{self.headers.get('SOAPAction', '')}</soapAction>"
                    f"<authorization>{self.headers.get('Authorization', '')}</authorization>"
                    f"<expect>{self.headers.get('Expect', '')}</expect>"
                    f"<client>{subject_of(cert)}</client>"
                    f"<tls>{self.connection.version() if hasattr(self.connection, 'version') else ''}</tls>"
                    f"<connection>{self.connection_number}</connection>"
                    f"<body>{base64.b64encode(body).decode()}</body>")
            self.send(200, SOAP.format(f'<retEcho xmlns="urn:teste">{info}</retEcho>'))
            if path == "/echo-fechar":
                self.close_connection = True
        elif path.startswith("/status/"):
            code = int(path.rsplit("/", 1)[1])
            self.send(code, SOAP.format(f"<soap:Fault><erro>{code}</erro></soap:Fault>"))
        elif path == "/garbage":
            self.send(200, b"\x00\xff@@ isto nao e XML <<<", "text/plain")
        elif path == "/hang":
            time.sleep(3600)
        elif path.startswith("/file/") and self.serve_dir:
            name = os.path.basename(path[len("/file/"):])
            full = os.path.join(self.serve_dir, name)
            if os.path.isfile(full):
                with open(full, "rb") as f:
                    self.send(200, f.read(), "application/x-pkcs12")
            else:
                self.send(404, "")
        elif path.startswith("/nfe/"):
            parts = path.split("/")
            if len(parts) != 4 or parts[2] not in SERVICES:
                self.send(404, SOAP.format("<erro>serviço desconhecido</erro>"))
            else:
                self.nfe(parts[2], parts[3], body)
        else:
            self.send(404, SOAP.format("<erro>caminho desconhecido</erro>"))

    do_GET = route
    do_POST = route

    # --- NF-e services -------------------------------------------------------------------

    def record(self, n, service, suffix, data):
        if not self.record_dir:
            return
        with open(os.path.join(self.record_dir, f"{n:04d}-{service}.{suffix}"), "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode("utf-8"))

    def check(self, service, body):
        """The reason the request is refused, or None with the message text."""
        wsdl, action, root, schema, signed = SERVICES[service]
        cert = self.connection.getpeercert() if hasattr(self.connection, "getpeercert") else None
        if not cert:
            return "sem certificado de cliente", None
        ctype = self.headers.get("Content-Type", "")
        if not ctype.startswith("application/soap+xml"):
            return f"content type {ctype!r}", None
        expected = f"{NS}/wsdl/{wsdl}{action}"
        if self.headers.get("SOAPAction", "").strip('"') != expected:
            return f"SOAPAction {self.headers.get('SOAPAction')!r}, esperado {expected!r}", None
        try:
            text = body.decode("utf-8")
            env = ET.fromstring(body)
        except (UnicodeDecodeError, ET.ParseError) as e:
            return f"envelope ilegível: {e}", None
        if env.tag != f"{{{SOAP12}}}Envelope":
            return f"raiz {env.tag}", None
        corpo = f"{{{NS}/wsdl/{wsdl}}}{BODY[service]}/" if service in BODY else ""
        dados = env.find(f"{{{SOAP12}}}Body/{corpo}{{{NS}/wsdl/{wsdl}}}nfeDadosMsg")
        if dados is None or len(dados) != 1 or dados[0].tag != f"{{{NS}}}{root}":
            return "corpo sem nfeDadosMsg/" + root, None
        message = raw_element(text, root)
        with tempfile.NamedTemporaryFile("w", suffix=".xml", delete=False, encoding="utf-8") as f:
            f.write(message)
            name = f.name
        try:
            if schema:
                r = subprocess.run(["xmllint", "--noout", "--schema", os.path.join(self.schemas, schema), name],
                                   capture_output=True, text=True)
                if r.returncode != 0:
                    return "schema: " + r.stderr.strip()[-800:], None
            elif service == "csc":
                problem = self.check_csc(message)
                if problem:
                    return problem, None
            if signed:
                r = subprocess.run(["xmlsec1", "--verify", "--trusted-pem", self.ca,
                                    "--id-attr:Id", f"{NS}:{signed}", name], capture_output=True, text=True)
                if r.returncode != 0:
                    return "assinatura: " + r.stderr.strip()[-800:], None
        finally:
            os.unlink(name)
        return None, text

    def nfe(self, service, scenario, body):
        with State.lock:
            n = next(State.counter)
        self.record(n, service, "xml", body)
        if scenario == "hang":
            time.sleep(3600)
            return
        problem, text = self.check(service, body) if self.checks else (None, body.decode("utf-8", "replace"))
        if problem:
            self.record(n, service, "erro", problem)
            self.send(400, SOAP.format(f"<soap:Fault><erro>fake-sefaz: {problem}</erro></soap:Fault>"))
            return
        answer = getattr(self, "answer_" + service)(scenario, text)
        if answer is None:
            self.record(n, service, "erro", "cenário desconhecido: " + scenario)
            self.send(404, SOAP.format(f"<erro>cenário desconhecido: {scenario}</erro>"))
        elif isinstance(answer, tuple):
            self.send(*answer)
        else:
            wsdl = SERVICES[service][0]
            self.send(200, SOAP.format(f'<nfeResultMsg xmlns="{NS}/wsdl/{wsdl}">{answer}</nfeResultMsg>'))

    @staticmethod
    def prot(key, cstat, digval, with_number):
        nprot = f"<nProt>{next(State.protocols)}</nProt>" if with_number else ""
        dig = f"<digVal>{digval}</digVal>" if digval else ""
        return (f'<protNFe versao="4.00"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic>'
                f"<chNFe>{key}</chNFe><dhRecbto>{now()}</dhRecbto>{nprot}{dig}"
                f"<cStat>{cstat}</cStat><xMotivo>{MOTIVOS.get(cstat, 'Rejeição')}</xMotivo></infProt></protNFe>")

    @staticmethod
    def documents(text):
        docs = []
        for nfe in all_raw(text, "NFe"):
            key = re.search(r'Id="NFe(\d{44})"', nfe).group(1)
            docs.append((key, tag(nfe, "DigestValue")))
        return docs

    def answer_aut(self, scenario, text):
        if scenario == "http500":
            return 500, SOAP.format("<soap:Fault><erro>Erro interno</erro></soap:Fault>")
        if scenario == "vazio":
            return 200, b""
        if scenario == "malformado":
            return 200, SOAP.format(f'<nfeResultMsg xmlns="{NS}/wsdl/NFeAutorizacao4"><retEnviNFe><cStat>10')
        head = (f'<retEnviNFe versao="4.00" xmlns="{NS}"><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic>'
                "<cStat>{c}</cStat><xMotivo>{m}</xMotivo><cUF>35</cUF><dhRecbto>" + now() + "</dhRecbto>")
        docs = self.documents(text)
        if scenario in ("autorizado", "digval") or scenario.startswith("rejeicao-"):
            out = head.format(c=104, m=MOTIVOS[104])
            for key, digval in docs:
                if scenario == "autorizado":
                    out += self.prot(key, 100, digval, True)
                elif scenario == "digval":
                    out += self.prot(key, 100, base64.b64encode(b"outro digest de vinte!").decode(), True)
                else:
                    out += self.prot(key, int(scenario.split("-")[1]), None, False)
            return out + "</retEnviNFe>"
        if scenario.startswith("lote-"):
            c = int(scenario.split("-")[1])
            return head.format(c=c, m=MOTIVOS.get(c, "Rejeição")) + "</retEnviNFe>"
        if scenario == "recibo":
            with State.lock:
                nrec = f"35{next(State.protocols)}"[:15]
                State.receipts[nrec] = {"queries": 0, "docs": docs}
            return (head.format(c=103, m=MOTIVOS[103])
                    + f"<infRec><nRec>{nrec}</nRec><tMed>1</tMed></infRec></retEnviNFe>")
        return None

    def answer_retaut(self, scenario, text):
        nrec = tag(text, "nRec")
        with State.lock:
            pending = State.receipts.get(nrec)
            if pending is not None:
                pending["queries"] += 1
        if pending is None:
            return None
        head = (f'<retConsReciNFe versao="4.00" xmlns="{NS}"><tpAmb>2</tpAmb>'
                f"<verAplic>SP_NFCE_PL_009_V400</verAplic><nRec>{nrec}</nRec>")
        if scenario == "105" or (scenario == "105-104" and pending["queries"] == 1):
            return head + f"<cStat>105</cStat><xMotivo>{MOTIVOS[105]}</xMotivo><cUF>35</cUF></retConsReciNFe>"
        if scenario == "105-104":
            out = head + f"<cStat>104</cStat><xMotivo>{MOTIVOS[104]}</xMotivo><cUF>35</cUF><dhRecbto>{now()}</dhRecbto>"
            for key, digval in pending["docs"]:
                out += self.prot(key, 100, digval, True)
            return out + "</retConsReciNFe>"
        return None

    def answer_sit(self, scenario, text):
        key = tag(text, "chNFe")
        head = (f'<retConsSitNFe versao="4.00" xmlns="{NS}"><tpAmb>2</tpAmb>'
                "<verAplic>SP_NFCE_PL_009_V400</verAplic>")
        if scenario == "autorizada":
            return (head + f"<cStat>100</cStat><xMotivo>{MOTIVOS[100]}</xMotivo><cUF>35</cUF>"
                    f"<dhRecbto>{now()}</dhRecbto><chNFe>{key}</chNFe>"
                    + self.prot(key, 100, base64.b64encode(b"digest do documento!").decode(), True)
                    + "</retConsSitNFe>")
        if scenario == "desconhecida":
            return (head + f"<cStat>217</cStat><xMotivo>{MOTIVOS[217]}</xMotivo><cUF>35</cUF>"
                    f"<dhRecbto>{now()}</dhRecbto><chNFe>{key}</chNFe></retConsSitNFe>")
        return None

    def answer_inu(self, scenario, text):
        codes = {"102": 102, "563": 563, "rejeicao": 241}
        if scenario not in codes:
            return None
        c = codes[scenario]
        nprot = f"<nProt>{next(State.protocols)}</nProt>" if c == 102 else ""
        fields = "".join(f"<{t}>{tag(text, t)}</{t}>" for t in ("ano", "CNPJ", "mod", "serie", "nNFIni", "nNFFin"))
        return (f'<retInutNFe versao="4.00" xmlns="{NS}"><infInut><tpAmb>2</tpAmb>'
                f"<verAplic>SP_NFCE_PL_009_V400</verAplic><cStat>{c}</cStat><xMotivo>{MOTIVOS[c]}</xMotivo>"
                f"<cUF>35</cUF>{fields}<dhRecbto>{now()}</dhRecbto>{nprot}</infInut></retInutNFe>")

    def answer_eve(self, scenario, text):
        if scenario not in ("135", "573", "580"):
            return None
        out = (f'<retEnvEvento versao="1.00" xmlns="{NS}"><idLote>{tag(text, "idLote")}</idLote><tpAmb>2</tpAmb>'
               f"<verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao><cStat>128</cStat>"
               f"<xMotivo>{MOTIVOS[128]}</xMotivo>")
        for ev in all_raw(text, "infEvento"):
            c = int(scenario)
            nprot = f"<nProt>{next(State.protocols)}</nProt>" if c == 135 else ""
            out += (f'<retEvento versao="1.00"><infEvento><tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic>'
                    f"<cOrgao>35</cOrgao><cStat>{c}</cStat><xMotivo>{MOTIVOS[c]}</xMotivo>"
                    f"<chNFe>{tag(ev, 'chNFe')}</chNFe><tpEvento>{tag(ev, 'tpEvento')}</tpEvento>"
                    f"<nSeqEvento>{tag(ev, 'nSeqEvento')}</nSeqEvento><dhRegEvento>{now()}</dhRegEvento>"
                    f"{nprot}</infEvento></retEvento>")
        return out + "</retEnvEvento>"

    def answer_cad(self, scenario, text):
        if scenario not in ("encontrado", "naoencontrado"):
            return None
        c = 111 if scenario == "encontrado" else 259
        doc = "".join(f"<{t}>{tag(text, t)}</{t}>" for t in ("IE", "CNPJ", "CPF") if tag(text, t))
        cad = (f"<infCad>{doc}<UF>{tag(text, 'UF')}</UF><cSit>1</cSit><indCredNFe>1</indCredNFe>"
               "<indCredCTe>4</indCredCTe><xNome>EMPRESA CONSULTADA LTDA</xNome><xRegApur>NORMAL</xRegApur>"
               "<ender><xLgr>RUA DAS FLORES</xLgr><nro>10</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun>"
               "<xMun>SAO PAULO</xMun><CEP>01001000</CEP></ender></infCad>") if c == 111 else ""
        return (f'<retConsCad versao="2.00" xmlns="{NS}"><infCons><verAplic>SP-CAD-1</verAplic><cStat>{c}</cStat>'
                f"<xMotivo>{MOTIVOS[c]}</xMotivo><UF>{tag(text, 'UF')}</UF>{doc}<dhCons>{now()}</dhCons>"
                f"<cUF>35</cUF>{cad}</infCons></retConsCad>")

    @staticmethod
    def check_csc(message):
        root = ET.fromstring(message)
        kids = [c.tag.split("}")[1] for c in root]
        if root.get("versao") is None or kids[:3] != ["tpAmb", "indOp", "raizCNPJ"]:
            return f"admCscNFCe: {kids}"
        if not re.fullmatch(r"[12]", root[0].text or "") or not re.fullmatch(r"[123]", root[1].text or ""):
            return "admCscNFCe: tpAmb/indOp"
        if not re.fullmatch(r"\d{8}", root[2].text or ""):
            return "admCscNFCe: raizCNPJ"
        revoga = root[1].text == "3"
        if revoga != (kids[3:] == ["dadosCsc"]) or len(kids) > 4:
            return "admCscNFCe: dadosCsc"
        if revoga:
            dados = [(c.tag.split("}")[1], c.text or "") for c in root[3]]
            if len(dados) != 2 or dados[0][0] != "idCsc" or not re.fullmatch(r"\d{6}", dados[0][1]) \
                    or dados[1][0] != "codigoCsc" or len(dados[1][1]) != 16:
                return "admCscNFCe: dadosCsc"
        return None

    def answer_csc(self, scenario, text):
        codes = {"consulta": 150, "novo": 151, "revoga": 152, "rejeicao": 290}
        if scenario not in codes:
            return None
        c = codes[scenario]
        motivos = {150: "Consulta ao CSC realizada", 151: "Solicitação de novo CSC realizada",
                   152: "Revogação de CSC realizada", 290: "Rejeição: Raiz do CNPJ não confere com o certificado"}
        dados = {150: [(1, "0123456789ABCDEF"), (2, "FEDCBA9876543210")], 151: [(3, "A1B2C3D4E5F6A7B8")]}.get(c, [])
        grupos = "".join(f"<dadosCsc><idCsc>{i:06d}</idCsc><codigoCsc>{k}</codigoCsc></dadosCsc>" for i, k in dados)
        return (f'<retAdmCscNFCe versao="1.00" xmlns="{NS}"><tpAmb>2</tpAmb><indOp>{tag(text, "indOp")}</indOp>'
                f"<cStat>{c}</cStat><xMotivo>{motivos[c]}</xMotivo>{grupos}</retAdmCscNFCe>")

    DIST_KEY = "35261210542191000177550010000000071000000077"

    @classmethod
    def dist_docs(cls):
        k = cls.DIST_KEY
        res = (f'<resNFe versao="1.01" xmlns="{NS}"><chNFe>{k}</chNFe><CNPJ>10542191000177</CNPJ>'
               "<xNome>FORNECEDOR TESTE LTDA</xNome><IE>110042490114</IE><dhEmi>2026-12-17T10:00:00-03:00</dhEmi>"
               "<tpNF>1</tpNF><vNF>150.00</vNF><digVal>ZGlnZXN0</digVal><dhRecbto>2026-12-17T10:00:05-03:00</dhRecbto>"
               "<nProt>135260000000777</nProt><cSitNFe>1</cSitNFe></resNFe>", "resNFe_v1.01.xsd")
        proc = (f'<nfeProc versao="4.00" xmlns="{NS}"><NFe><infNFe Id="NFe{k}" versao="4.00"><ide><tpNF>1</tpNF>'
                "<dhEmi>2026-12-17T10:00:00-03:00</dhEmi></ide><emit><CNPJ>10542191000177</CNPJ>"
                "<xNome>FORNECEDOR TESTE LTDA</xNome><IE>110042490114</IE></emit><total><ICMSTot><vNF>150.00</vNF>"
                "</ICMSTot></total></infNFe></NFe><protNFe versao=\"4.00\"><infProt><chNFe>" + k + "</chNFe>"
                "<dhRecbto>2026-12-17T10:00:05-03:00</dhRecbto><nProt>135260000000777</nProt><digVal>ZGlnZXN0</digVal>"
                "<cStat>100</cStat></infProt></protNFe></nfeProc>", "procNFe_v4.00.xsd")
        eve = (f'<procEventoNFe versao="1.00" xmlns="{NS}"><evento versao="1.00"><infEvento Id="ID110111{k}01">'
               f"<cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>10542191000177</CNPJ><chNFe>{k}</chNFe>"
               "<dhEvento>2026-12-17T11:00:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
               '<verEvento>1.00</verEvento><detEvento versao="1.00"><descEvento>Cancelamento</descEvento>'
               "<nProt>135260000000777</nProt><xJust>Pedido cancelado pelo cliente</xJust></detEvento></infEvento>"
               '</evento><retEvento versao="1.00"><infEvento><tpAmb>2</tpAmb><verAplic>AN_1</verAplic>'
               f"<cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>{MOTIVOS[135]}</xMotivo><chNFe>{k}</chNFe>"
               "<tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>2026-12-17T11:00:02-03:00"
               "</dhRegEvento><nProt>135260000000778</nProt></infEvento></retEvento></procEventoNFe>",
               "procEventoNFe_v1.00.xsd")
        return [res, proc, eve, res]

    def answer_dist(self, scenario, text):
        if scenario == "rejeicao":
            return (f'<retDistDFeInt versao="1.01" xmlns="{NS}"><tpAmb>2</tpAmb><verAplic>AN_1.0</verAplic>'
                    f"<cStat>656</cStat><xMotivo>Rejeição: Consumo Indevido</xMotivo><dhResp>{now()}</dhResp>"
                    "<ultNSU>000000000000000</ultNSU><maxNSU>000000000000000</maxNSU></retDistDFeInt>")
        if scenario not in ("zero", "um", "varios"):
            return None
        ult = int(tag(text, "ultNSU") or "0")
        docs = self.dist_docs()
        if scenario == "um":
            chosen, maximo = ([(1, docs[0])] if ult < 1 else []), 1
        elif scenario == "varios":
            chosen, maximo = [(n, docs[n - 1]) for n in range(ult + 1, min(ult + 2, 4) + 1)], 4
        else:
            chosen, maximo = [], ult
        c = 138 if chosen else 137
        last = chosen[-1][0] if chosen else ult
        zips = "".join(f'<docZip NSU="{n:015d}" schema="{schema}">'
                       f"{base64.b64encode(gzip.compress(xml.encode('utf-8'))).decode()}</docZip>"
                       for n, (xml, schema) in chosen)
        motivo = "Documento(s) localizado(s)" if c == 138 else "Nenhum documento localizado"
        body = (f'<retDistDFeInt versao="1.01" xmlns="{NS}"><tpAmb>2</tpAmb><verAplic>AN_1.0</verAplic>'
                f"<cStat>{c}</cStat><xMotivo>{motivo}</xMotivo><dhResp>{now()}</dhResp>"
                f"<ultNSU>{last:015d}</ultNSU><maxNSU>{maximo:015d}</maxNSU>")
        return body + (f"<loteDistDFeInt>{zips}</loteDistDFeInt>" if zips else "") + "</retDistDFeInt>"

    def answer_sta(self, scenario, text):
        if scenario != "107":
            return None
        return (f'<retConsStatServ versao="4.00" xmlns="{NS}"><tpAmb>2</tpAmb>'
                f"<verAplic>SP_NFCE_PL_009_V400</verAplic><cStat>107</cStat><xMotivo>{MOTIVOS[107]}</xMotivo>"
                f"<cUF>35</cUF><dhRecbto>{now()}</dhRecbto><tMed>1</tMed></retConsStatServ>")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = False

    def __init__(self, context, port=0):
        self.context = context
        super().__init__(("127.0.0.1", port), Handler)

    def get_request(self):
        sock, addr = self.socket.accept()
        # Headers and body go out as two writes: without this a small answer waits for the
        # client's delayed acknowledgement.
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        # The handshake runs in the request's own thread, so a stalled client blocks nobody.
        return self.context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False), addr

    def handle_error(self, request, client_address):
        pass  # refused handshakes are expected in the tests


def main():
    p = argparse.ArgumentParser(epilog="NF-e scenarios:" + SCENARIOS,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--cert", required=True)
    p.add_argument("--key", required=True)
    p.add_argument("--ca", required=True, help="CA that client certificates must come from")
    p.add_argument("--client-cert", choices=["required", "none"], default="required")
    p.add_argument("--serve-dir")
    p.add_argument("--schemas", help="folder of the published schemas the NF-e services check against")
    p.add_argument("--record-dir", help="folder where every NF-e request is written")
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--forever", action="store_true", help="keep running after standard input closes")
    p.add_argument("--no-checks", action="store_true", help="answer NF-e requests without checking them")
    a = p.parse_args()

    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.minimum_version = ssl.TLSVersion.TLSv1_2
    ctx.load_cert_chain(a.cert, a.key)
    if a.client_cert == "required":
        ctx.verify_mode = ssl.CERT_REQUIRED
        ctx.load_verify_locations(a.ca)
    Handler.serve_dir = a.serve_dir
    Handler.schemas = a.schemas or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Schemas")
    Handler.ca = a.ca
    Handler.record_dir = a.record_dir
    Handler.checks = not a.no_checks
    server = Server(ctx, a.port)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(f"PORT {server.server_address[1]}", flush=True)
    if a.forever:
        threading.Event().wait()
    sys.stdin.read()  # until the test closes the pipe or ends
    os._exit(0)


if __name__ == "__main__":
    main()
