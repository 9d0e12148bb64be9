#!/usr/bin/python3
"""The web site served on 127.0.0.1, as a static host would serve it: with the
two headers that make the pages cross-origin isolated (their shared memory
needs it), or without them, as a host that cannot set headers does, where the
site's own service worker adds them.

    site_server.py SITE_DIR [PORT] [--plain]
"""
import functools
import http.server
import sys
import threading

ISOLATION_HEADERS = {
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Embedder-Policy": "require-corp",
}


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    isolated = True
    quiet = True
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript"}

    def end_headers(self):
        if self.isolated:
            for name, value in ISOLATION_HEADERS.items():
                self.send_header(name, value)
        # A browser asks again each visit, so an update of the site is seen at the next one.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *arguments):
        if not self.quiet:
            super().log_message(*arguments)


def make_server(site, port=0, isolated=True, quiet=True):
    handler = functools.partial(type("Handler", (SiteHandler,), {"isolated": isolated, "quiet": quiet}),
                                directory=site)
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)


def serve_in_background(site, isolated=True):
    server = make_server(site, isolated=isolated)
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
