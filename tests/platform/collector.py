#!/usr/bin/env python3
"""A small analytics collector for the tests, on the loopback address only.

Prints its port on the first line of standard output, then serves:
  POST /events   JSON lines; answered 200 (kept) or, in mode 500, 500 (dropped)
  POST /crashes  one crash report; same answers
  POST /mode     body "ok" or "500"
  POST /config   sets the remote configuration that GET /config answers with
  GET  /received everything kept so far: {"events": [...], "crashes": [...]}
  GET  /quit     stops the server
It stops by itself after --timeout seconds, so a failed test never leaves it behind.
"""
import argparse
import json
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

state = {"mode": "ok", "events": [], "crashes": [], "config": "{}"}
lock = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, code, body=b""):
        self.send_response(code)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0"))).decode("utf-8")
        with lock:
            if self.path == "/mode":
                state["mode"] = body.strip()
                return self.answer(200)
            if self.path == "/config":
                state["config"] = body
                return self.answer(200)
            if self.path not in ("/events", "/crashes"):
                return self.answer(404)
            if state["mode"] != "ok":
                return self.answer(500)
            if self.path == "/events":
                state["events"].extend(json.loads(l) for l in body.splitlines() if l.strip())
            else:
                state["crashes"].append(body)
        self.answer(200)

    def do_GET(self):
        if self.path == "/received":
            with lock:
                data = json.dumps({"events": state["events"], "crashes": state["crashes"]}).encode()
            return self.answer(200, data)
        if self.path == "/config":
            with lock:
                data = state["config"].encode()
            return self.answer(200, data)
        if self.path == "/quit":
            self.answer(200)
            threading.Thread(target=self.server.shutdown).start()
            return
        self.answer(404)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--timeout", type=float, default=60.0)
    args = ap.parse_args()
    ThreadingHTTPServer.allow_reuse_address = True
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    print(server.server_address[1], flush=True)
    timer = threading.Timer(args.timeout, server.shutdown)
    timer.daemon = True
    timer.start()
    server.serve_forever()
    server.server_close()


if __name__ == "__main__":
    main()
