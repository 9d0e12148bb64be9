#!/usr/bin/python3
"""How soon and how small the page loads, beside the floor: a minimal
Emscripten page on a thread of its own built with the same toolchain
(bench/web_floor), in headless Chromium.

- navigation to title: from the navigation's start to the first picture put on
  the canvas, Start pressed as soon as it can be; for the page on a thread of
  its own (the server's isolation headers) and on the page's thread (no
  headers, no service worker). Each round a first visit (an origin never seen),
  the floor and the pages in turns, every other round the other way round;
  medians of the rounds.
- cold-load bytes: what the server sent until the title, raw and gzipped as a
  host would (gzip -6), and what the service worker fetched after it.
- memory: the WebAssembly memory, and its 4 KiB pages ever written (any byte
  not zero), with the largest count's arrays in use, both ways.

    web_load.py SITE_DIR FLOOR_DIR [ROUNDS]
"""
import functools
import gzip
import http.server
import os
import statistics
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser  # noqa: E402
import site_server  # noqa: E402  (found through browser's path)

# Put on a new document before its own scripts: the time of the first picture, and Start pressed at once.
WATCH = """
(() => {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...picture) {
    if (window.titleShown_ms === undefined) window.titleShown_ms = performance.now();
    return put.apply(this, picture);
  };
  const press = () => {
    const start = document.getElementById("start");
    if (!start || start.disabled) return false;
    start.click();
    return true;
  };
  new MutationObserver((_, observer) => { if (press()) observer.disconnect(); })
    .observe(document, {subtree: true, childList: true, attributes: true, attributeFilter: ["disabled"]});
})();
"""

# The largest count: 29 788 grows by a tenth to 32 766, the last whose passes run.
LARGEST_KEYS = " 29788<Enter>29788<Enter>"
PAGE_SIZE = 4096
MEMORY = """
const bytes = new Uint8Array(wasmMemory.buffer);
let written = 0;
for (let page = 0; page < bytes.length; page += arguments[0]) {
  for (let i = page; i < page + arguments[0]; i++) if (bytes[i] !== 0) { written++; break; }
}
return [bytes.length, written];
"""


class Counted(site_server.SiteHandler):
    """Notes each body it sends: when (ms since the epoch), the path, the bytes."""
    sent = None

    def copyfile(self, source, outputfile):
        data = source.read()
        self.sent.append((time.time() * 1000, urllib.parse.urlsplit(self.path).path, data))
        outputfile.write(data)


def serve(folder, isolated, refused=()):
    sent = []
    handler = functools.partial(type("Handler", (Counted,), {"isolated": isolated, "sent": sent,
                                                             "refused": frozenset(refused)}), directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}", sent


def until(driver, script, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = driver.execute_script(script)
        if value:
            return value
        time.sleep(0.02)
    raise RuntimeError(f"never: {script}")


def sizes(sent):
    return sum(len(data) for _, _, data in sent), sum(len(gzip.compress(data, 6)) for _, _, data in sent)


def first_visit(driver, folder, page, isolated=True, refused=()):
    """Navigation to title in ms, and the bodies sent until then."""
    server, base, sent = serve(folder, isolated, refused)
    try:
        driver.get(f"{base}/{page}")
        shown = until(driver, "return window.titleShown_ms !== undefined && "
                              "[window.titleShown_ms, performance.timeOrigin + window.titleShown_ms]")
        return shown[0], [s for s in sent if s[0] <= shown[1]]
    finally:
        server.shutdown()


def memory_at_largest(driver, folder, isolated, refused=()):
    server, base, _ = serve(folder, isolated, refused)
    try:
        driver.get(f"{base}/polvane.html?keys=" + urllib.parse.quote(LARGEST_KEYS, safe=""))
        until(driver, "return window.polvane.running && window.polvane.passes > 0", 60)
        return driver.execute_script(MEMORY, PAGE_SIZE)
    finally:
        server.shutdown()


def mib(n):
    return f"{n / 1048576:.1f} MiB"


def main():
    site, floor = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    driver = browser.headless_chromium()
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH})
    # each page, the folder, whether the server isolates it, and what it refuses
    pages = [("floor", floor, "floor.html", True, ()),
             ("own thread", site, "polvane.html", True, ()),
             ("page's thread", site, "polvane.html", False, ("/service_worker.js",))]
    titles = {name: [] for name, *_ in pages}
    before = {}
    try:
        for round_number in range(rounds):
            # Every other round the other way round: a page loads beside the last one's leaving, not always
            # the same one's.
            for name, folder, page, isolated, refused in (pages if round_number % 2 == 0 else pages[::-1]):
                ms, until_title = first_visit(driver, folder, page, isolated, refused)
                titles[name].append(ms)
                before[name] = sizes(until_title)
        floor_ms = statistics.median(titles["floor"])
        print(f"navigation to title, median of {rounds} first visits (ms), against the floor's {floor_ms:.0f} ms:")
        for name, *_ in pages:
            ms = statistics.median(titles[name])
            print(f"  {name:14} {ms:6.0f} ms   ratio {ms / floor_ms:.2f}   ({min(titles[name]):.0f}..{max(titles[name]):.0f})")
        floor_raw, floor_gzip = before["floor"]
        print(f"bytes sent until the title, raw / gzip, against the floor's {floor_raw:,} / {floor_gzip:,}:")
        for name, *_ in pages[1:]:
            raw, packed = before[name]
            print(f"  {name:14} {raw:8,} / {packed:8,}   ratio {raw / floor_raw:.2f} / {packed / floor_gzip:.2f}")
        # the rest, as the service worker keeps it after the title
        server, base, sent = serve(site, True)
        try:
            driver.get(f"{base}/polvane.html")
            until(driver, "return window.polvane.kept", 60)
            raw, packed = sizes(sent)
            print(f"  the whole site, kept by the service worker after the title: {raw:,} / {packed:,}")
        finally:
            server.shutdown()
        print("WebAssembly memory at the largest count (N = 32 766), and its 4 KiB pages ever written:")
        for name, isolated, refused in (("own thread", True, ()), ("page's thread", False, ("/service_worker.js",))):
            total, written = memory_at_largest(driver, site, isolated, refused)
            print(f"  {name:14} {mib(total)}, {mib(written * PAGE_SIZE)} written")
    finally:
        driver.quit()
    return 0


if __name__ == "__main__":
    sys.exit(main())
