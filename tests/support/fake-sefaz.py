#!/usr/bin/env python3
"""A local stand-in for a tax authority's SOAP 1.2 web services over HTTPS.

Listens on 127.0.0.1 at a free port and prints "PORT <n>" once it is ready; ends when its
standard input closes (the test that started it has ended). Answers by path:
  /echo          200, a SOAP 1.2 envelope telling what arrived (method, headers, client
                 certificate subject and the body in Base64)
  /status/<n>    status n with a small SOAP fault
  /garbage       200 with bytes that are no XML at all
  /hang          reads the request and never answers
  /file/<name>   the file of that name from --serve-dir (GET)
"""
import argparse
import base64
import http.server
import os
import socketserver
import ssl
import sys
import threading
import time

SOAP = ('<?xml version="1.0" encoding="utf-8"?>'
        '<soap:Envelope xmlns:soap="http://www.w3.org/2003/05/soap-envelope">'
        '<soap:Body>{}</soap:Body></soap:Envelope>')


def subject_of(cert):
    if not cert:
        return ""
    parts = []
    for rdn in cert.get("subject", ()):
        for key, value in rdn:
            parts.append(f"{key}={value}")
    return ", ".join(parts)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    serve_dir = None

    def log_message(self, fmt, *args):
        pass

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
        if path == "/echo":
            cert = self.connection.getpeercert() if hasattr(self.connection, "getpeercert") else None
            info = (f"<method>{self.command}</method>"
                    f"<contentType>{self.headers.get('Content-Type', '')}</contentType>"
                    f"<soapAction>{self.headers.get('SOAPAction', '')}</soapAction>"
                    f"<authorization>{self.headers.get('Authorization', '')}</authorization>"
                    f"<expect>{self.headers.get('Expect', '')}</expect>"
                    f"<client>{subject_of(cert)}</client>"
                    f"<tls>{self.connection.version() if hasattr(self.connection, 'version') else ''}</tls>"
                    f"<body>{base64.b64encode(body).decode()}</body>")
            self.send(200, SOAP.format(f'<retEcho xmlns="urn:teste">{info}</retEcho>'))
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
        else:
            self.send(404, SOAP.format("<erro>caminho desconhecido</erro>"))

    do_GET = route
    do_POST = route


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = False

    def __init__(self, context):
        self.context = context
        super().__init__(("127.0.0.1", 0), Handler)

    def get_request(self):
        sock, addr = self.socket.accept()
        # The handshake runs in the request's own thread, so a stalled client blocks nobody.
        return self.context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False), addr

    def handle_error(self, request, client_address):
        pass  # refused handshakes are expected in the tests


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--cert", required=True)
    p.add_argument("--key", required=True)
    p.add_argument("--ca", required=True, help="CA that client certificates must come from")
    p.add_argument("--client-cert", choices=["required", "none"], default="required")
    p.add_argument("--serve-dir")
    a = p.parse_args()

    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.minimum_version = ssl.TLSVersion.TLSv1_2
    ctx.load_cert_chain(a.cert, a.key)
    if a.client_cert == "required":
        ctx.verify_mode = ssl.CERT_REQUIRED
        ctx.load_verify_locations(a.ca)
    Handler.serve_dir = a.serve_dir
    server = Server(ctx)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(f"PORT {server.server_address[1]}", flush=True)
    sys.stdin.read()  # until the test closes the pipe or ends
    os._exit(0)


if __name__ == "__main__":
    main()
