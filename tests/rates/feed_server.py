#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""A feed server on 127.0.0.1 for the rates roads: serves FEED at /feed, and at /gated once the
file DIR/release exists, after making DIR/requested. Writes its port to DIR/port.

Usage: feed_server.py FEED DIR
"""

import http.server
import pathlib
import sys
import time

FEED = pathlib.Path(sys.argv[1]).read_bytes()
CONTROL = pathlib.Path(sys.argv[2])


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path == "/gated":
            (CONTROL / "requested").touch()
            deadline = time.monotonic() + 60
            while not (CONTROL / "release").exists() and time.monotonic() < deadline:
                time.sleep(0.05)
        self.send_response(200 if self.path in ("/feed", "/gated") else 404)
        self.send_header("Content-Length", str(len(FEED)))
        self.end_headers()
        self.wfile.write(FEED)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
(CONTROL / "port.new").write_text(str(server.server_address[1]))
(CONTROL / "port.new").rename(CONTROL / "port")
server.serve_forever()
