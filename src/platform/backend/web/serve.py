#!/usr/bin/env python3
"""Serves the built web page on 127.0.0.1; no other site may show it in a
frame.

    serve.py FOLDER PORT    (port 0 takes a free one; the first line printed
                             names the address)
"""
import functools
import http.server
import sys


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.js': 'text/javascript', '.wasm': 'application/wasm'}

    def end_headers(self):
        self.send_header('Content-Security-Policy', "frame-ancestors 'none'")
        super().end_headers()


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: serve.py FOLDER PORT')
    folder, port = sys.argv[1], int(sys.argv[2])
    handler = functools.partial(PageHandler, directory=folder)
    with http.server.ThreadingHTTPServer(('127.0.0.1', port), handler) as server:
        print('serving the page on http://127.0.0.1:%d/ (Ctrl+C ends)' % server.server_address[1], flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


main()
