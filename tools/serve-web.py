#!/usr/bin/python3
"""Serves the built web program on this computer: serve-web.py PORT FOLDER.

A port that is taken is said in one line, and the exit status is 1."""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".webmanifest": "application/manifest+json"})


def main():
    port, folder = int(sys.argv[1]), sys.argv[2]
    handler = functools.partial(Handler, directory=folder)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as error:
        print("Port %d on 127.0.0.1 cannot be used (%s); give another: bash tools/bootstrap.sh web %d"
              % (port, error.strerror or error, port + 1), file=sys.stderr)
        return 1
    print("Fråga Pellvik is served at http://127.0.0.1:%d/ (Ctrl+C stops it)" % port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
