#!/usr/bin/python3
"""The web site served on 127.0.0.1, as a static host would serve it: with the
two headers that make the pages cross-origin isolated (their shared memory
needs it), or without them, as a host that cannot set headers does, where the
site's own service worker adds them. A test may have some of its paths refused
(404), as a host without the service worker's script would, the code sent
with another type, as a host that does not know it would, and a content
security policy, as a host may send.

    site_server.py SITE_DIR [PORT] [--plain]
"""
import functools
import http.server
import sys
import threading
import urllib.parse

ISOLATION_HEADERS = {
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Embedder-Policy": "require-corp",
}


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    isolated = True
    quiet = True
    refused = frozenset()  # paths answered 404, as "/service_worker.js"
    policy = None  # a Content-Security-Policy to send, if any
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript"}

    def send_head(self):
        if urllib.parse.urlsplit(self.path).path in self.refused:
            self.send_error(404)
            return None
        return super().send_head()

    def end_headers(self):
        if self.isolated:
            for name, value in ISOLATION_HEADERS.items():
                self.send_header(name, value)
        if self.policy:
            self.send_header("Content-Security-Policy", self.policy)
        # A browser asks again each visit, so an update of the site is seen at the next one.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *arguments):
        if not self.quiet:
            super().log_message(*arguments)


def make_server(site, port=0, isolated=True, quiet=True, refused=(), wasm_type="application/wasm", policy=None):
    """wasm_type: the type the code is sent with; a test gives another, as a host that does not know it."""
    types = {**SiteHandler.extensions_map, ".wasm": wasm_type}
    handler = functools.partial(type("Handler", (SiteHandler,), {"isolated": isolated, "quiet": quiet,
                                                                 "refused": frozenset(refused), "policy": policy,
                                                                 "extensions_map": types}),
                                directory=site)
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)


def serve_in_background(site, isolated=True, refused=(), wasm_type="application/wasm", policy=None):
    server = make_server(site, isolated=isolated, refused=refused, wasm_type=wasm_type, policy=policy)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    arguments = [a for a in sys.argv[1:] if a != "--plain"]
    if not arguments or len(arguments) > 2:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    site = arguments[0]
    port = int(arguments[1]) if len(arguments) > 1 else 8640
    isolated = "--plain" not in sys.argv[1:]
    server = make_server(site, port, isolated, quiet=False)
    how = "with the isolation headers" if isolated else "without headers (the service worker adds them)"
    print(f"serving {site} at http://127.0.0.1:{port}/ {how}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
