# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""A stand-in for a user's upload endpoint on 127.0.0.1, for the custom-endpoint tests.

Each POST is read by the standard library's email package (a multipart reader that is not ours); what it
saw is printed as one JSON line on stdout: the path, the headers and every part's name, file name, type,
size and SHA-256. The answer is {"data": {"url": "http://127.0.0.1:<port>/files/<sha256>"}}, and a GET
of that address returns the file. Prints "port <n>" once it listens; stops when stdin closes.
"""
import hashlib
import http.server
import json
import sys
import threading
from email import policy
from email.parser import BytesParser

files = {}


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, status, body, content_type="application/json"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        head = b"Content-Type: " + self.headers.get("Content-Type", "").encode() + b"\r\n\r\n"
        message = BytesParser(policy=policy.default).parsebytes(head + body)
        parts = []
        for part in message.iter_parts() if message.is_multipart() else []:
            payload = part.get_payload(decode=True) or b""
            digest = hashlib.sha256(payload).hexdigest()
            files[digest] = payload
            parts.append({
                "name": part.get_param("name", header="content-disposition"),
                "filename": part.get_filename(),
                "content_type": part.get_content_type(),
                "size": len(payload),
                "sha256": digest,
            })
        seen = {"path": self.path, "headers": {k.lower(): v for k, v in self.headers.items()}, "parts": parts}
        print(json.dumps(seen), flush=True)
        if not parts:
            self.answer(400, b"no file part", "text/plain")
            return
        link = "http://127.0.0.1:%d/files/%s" % (self.server.server_port, parts[0]["sha256"])
        self.answer(200, json.dumps({"data": {"url": link}}).encode())

    def do_GET(self):
        digest = self.path.rsplit("/", 1)[-1]
        if digest in files:
            self.answer(200, files[digest], "application/octet-stream")
        else:
            self.answer(404, b"not found", "text/plain")


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    print("port %d" % server.server_port, flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
