#!/usr/bin/env python3
"""A stand-in for the game service's report server, for tests only.

Listens on loopback, accepts the statistics report (POST /r0005.asp), un-scrambles its
fields with the shared key and records each report as one JSON object per line. The
answer is chosen on the command line:

  answer  (default) the status on the first line and, with --page, the page number
          on the second
  raw     the text of --reply as it stands
  silent  accept the request and never answer
  garbage bytes that hold no number
  close   read the request and close the connection without a byte
  trickle the answer, one byte every --trickle-seconds

--http-status sets the HTTP status line of the answer (200 unless given).

The first line on standard output is "PORT <n>", the port it listens on (--port 0
picks a free one). Runs until killed.
"""
import argparse
import json
import socket
import socketserver
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler

DEFAULT_KEY = "5A3C9107E46B28D3"
FIELD_ORDER = ["f1", "f2", "f3", "f4", "f5", "f5b", "f6", "f7", "f8", "f9",
               "fa", "fb", "fc", "fd", "fe", "ff", "fg", "fh", "fi"]
PLAIN_FIELDS = {"f2"}


def unscramble(text, key):
    """Inverse of the program's hexScramble; None when the text is not its form."""
    if len(text) % 2 or any(c not in "0123456789ABCDEF" for c in text):
        return None
    data = bytes(int(text[i:i + 2], 16) ^ key[(i // 2) % len(key)]
                 for i in range(0, len(text), 2))
    return data.decode("latin-1")


def parse_body(body):
    """The fields in the order sent, without any percent-decoding (none is needed)."""
    pairs = []
    for part in body.split("&") if body else []:
        name, _, value = part.partition("=")
        pairs.append((name, value))
    return pairs


class ReportHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    server_version = "ServiceServer/1"

    def log_message(self, fmt, *args):  # keep test output quiet
        pass

    def do_POST(self):
        cfg = self.server.cfg
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length).decode("latin-1")
        pairs = parse_body(body)
        record = {"path": self.path,
                  "content_type": self.headers.get("Content-Type", ""),
                  "user_agent": self.headers.get("User-Agent", ""),
                  "order": ",".join(name for name, _ in pairs)}
        for name, value in pairs:
            if name in PLAIN_FIELDS:
                record[name] = value
            else:
                plain = unscramble(value, cfg.key)
                record[name] = plain if plain is not None else "!bad:" + value
        line = json.dumps(record)
        with self.server.lock:
            if cfg.record:
                with open(cfg.record, "a", encoding="ascii") as out:
                    out.write(line + "\n")
            else:
                print(line, flush=True)

        if self.path != "/r0005.asp":
            self.send_error(404)
            return
        if cfg.mode == "silent":
            time.sleep(cfg.silent_seconds)
            return
        if cfg.mode == "close":
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        if cfg.mode == "garbage":
            reply = b"\x00\xff<html>no numbers here</html>"
        elif cfg.mode == "raw":
            reply = cfg.reply.encode("latin-1").decode("unicode_escape").encode("latin-1")
        else:
            text = str(cfg.status)
            if cfg.page is not None:
                text += "\r\n" + str(cfg.page)
            reply = (text + "\r\n").encode("ascii")
        if cfg.mode == "trickle":
            whole = (b"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: %d\r\n\r\n"
                     % len(reply)) + reply
            try:
                for i in range(len(whole)):
                    self.wfile.write(whole[i:i + 1])
                    self.wfile.flush()
                    time.sleep(cfg.trickle_seconds)
            except OSError:
                pass  # the client gave up
            return
        self.send_response(cfg.http_status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)


class Server(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--key", default=DEFAULT_KEY, help="16 hex digits")
    parser.add_argument("--mode", choices=["answer", "raw", "silent", "garbage", "close", "trickle"],
                        default="answer")
    parser.add_argument("--http-status", type=int, default=200)
    parser.add_argument("--trickle-seconds", type=float, default=1.0)
    parser.add_argument("--status", type=int, default=0)
    parser.add_argument("--page", type=int)
    parser.add_argument("--reply", default="", help="raw mode; backslash escapes allowed")
    parser.add_argument("--record", help="append one JSON line per report to this file")
    parser.add_argument("--silent-seconds", type=float, default=60.0)
    cfg = parser.parse_args()
    cfg.key = bytes.fromhex(cfg.key)
    if len(cfg.key) != 8:
        parser.error("the key has 8 bytes")

    server = Server(("127.0.0.1", cfg.port), ReportHandler)
    server.cfg = cfg
    server.lock = threading.Lock()
    print("PORT %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
