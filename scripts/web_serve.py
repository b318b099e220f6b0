#!/usr/bin/env python3
"""A small web server for the browser build: serves one folder on one address and sends the
compressed copy the build wrote beside a file (NAME.br, NAME.gz) with Content-Encoding when the
browser's Accept-Encoding takes it. Python's own http.server sends files as they are.

  web_serve.py FOLDER [--port N] [--bind ADDRESS]

Port 0 takes a free one; the address served is printed on the first line, flushed. Requests
resolve inside FOLDER only: a path that would leave it (.., a link out of it) is not found.
"""
import argparse
import email.utils
import http.server
import os
import posixpath
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".txt": "text/plain; charset=utf-8",
}
# Preferred first: brotli is the smaller where the browser takes both.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The codings of an Accept-Encoding header with a weight above zero."""
    taken = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for p in params.split(";"):
            k, _, v = p.strip().partition("=")
            if k == "q":
                try:
                    q = float(v)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            taken.add(name.strip().lower())
    return taken


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    server_version = "relic-serve"

    def log_message(self, fmt, *args):
        if os.environ.get("RELIC_SERVE_LOG"):
            super().log_message(fmt, *args)

    def resolve(self):
        """The file a request names, inside the root, or None."""
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if "\0" in path:
            return None
        parts = [p for p in posixpath.normpath("/" + path).split("/") if p not in ("", ".")]
        if ".." in parts:
            return None
        file = os.path.join(self.root, *parts)
        if os.path.isdir(file):
            file = os.path.join(file, "index.html")
        real = os.path.realpath(file)
        if os.path.commonpath([real, self.root]) != self.root or not os.path.isfile(real):
            return None
        return real

    def do_HEAD(self):
        self.send(head=True)

    def do_GET(self):
        self.send(head=False)

    def send(self, head):
        file = self.resolve()
        if not file:
            self.send_error(404)
            return
        body_file, coding = file, None
        taken = accepted(self.headers.get("Accept-Encoding"))
        for name, suffix in ENCODINGS:
            copy = file + suffix
            # A copy older than its file is left over from an earlier build.
            if name in taken and os.path.isfile(copy) and os.path.getmtime(copy) >= os.path.getmtime(file):
                body_file, coding = copy, name
                break
        st = os.stat(body_file)
        tag = '"%x-%x%s"' % (st.st_mtime_ns, st.st_size, "-" + coding if coding else "")
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.end_headers()
            return
        self.send_response(200)
        ext = posixpath.splitext(file)[1]
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(st.st_size))
        if coding:
            self.send_header("Content-Encoding", coding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", email.utils.formatdate(st.st_mtime, usegmt=True))
        # Asked again on every visit (answered 304 when unchanged): the service worker, not the
        # HTTP cache, is what keeps the game for offline play.
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        if head:
            return
        with open(body_file, "rb") as f:
            try:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)
            except (BrokenPipeError, ConnectionResetError):
                pass


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("folder")
    ap.add_argument("--port", type=int, default=8015)
    ap.add_argument("--bind", default="127.0.0.1")
    a = ap.parse_args()
    Handler.root = os.path.realpath(a.folder)
    server = http.server.ThreadingHTTPServer((a.bind, a.port), Handler)
    server.daemon_threads = True
    host = a.bind if ":" not in a.bind else "[" + a.bind + "]"
    print("Relic Skirmish: http://%s:%d/" % (host, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
