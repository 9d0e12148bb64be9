#!/usr/bin/python3
"""The passes a second at N = 1001 in headless Chromium (the page's ?bench
mode), both ways the page runs the program (on a thread of its own, the page
isolated; on the page's thread, the page not), beside the native headless
benchmark of the same pass, run in turns on the same machine, so a busy machine
slows all alike. Each is timed for as long as the page counts (its
benchSeconds); medians of the rounds, and beside them the ratio of each side's
best round, the one a busy machine slowed least.

    web_bench.py BIN_DIR SITE_DIR [ROUNDS]
"""
import json
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser  # noqa: E402
import site_server  # noqa: E402  (found through browser's path)

# each way, what the page says of it, and how the site is served for it: the second without its service
# worker's script, which would isolate the page
WAYS = [("own thread", "Runs on a thread of its own.", {}),
        ("page's thread", "Runs on the page's thread: ", {"isolated": False, "refused": {"/service_worker.js"}})]


def page_rate(driver, base, program, said):
    """The page's passes a second, and for how many seconds it counted them."""
    driver.get(f"{base}/{program}.html?bench")
    for _ in range(300):
        rate, seconds, way = driver.execute_script("return [window.polvane.bench, window.polvane.benchSeconds,"
                                                   "document.getElementById('way').textContent]")
        if rate:
            if not way.startswith(said):
                raise RuntimeError(f"{program}.html?bench ran otherwise: {way}")
            return rate, seconds
        time.sleep(0.1)
    raise RuntimeError(f"{program}.html?bench gave no figure")


def native_rate(bin_dir, program, seconds):
    result = subprocess.run([os.path.join(bin_dir, f"polvane_bench_{program}"),
                             "--benchmark_filter=BM_SmoothingPass/1001/", f"--benchmark_min_time={seconds}",
                             "--benchmark_format=json"],
                            capture_output=True, text=True, check=True)
    return json.loads(result.stdout)["benchmarks"][0]["passes/s"]


def spread(rates):
    return f"{min(rates):,.0f}..{max(rates):,.0f}"


def main():
    bin_dir, site = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    servers = [site_server.serve_in_background(site, **serving) for _, _, serving in WAYS]
    bases = [f"http://127.0.0.1:{server.server_address[1]}" for server in servers]
    driver = browser.headless_chromium()
    try:
        for program in ("polvane", "polvane386"):
            web, native = [[] for _ in WAYS], []
            for _ in range(rounds):
                for (_, said, _), base, rates in zip(WAYS, bases, web):
                    rate, seconds = page_rate(driver, base, program, said)
                    rates.append(rate)
                native.append(native_rate(bin_dir, program, seconds))
            n = statistics.median(native)
            for (way, _, _), rates in zip(WAYS, web):
                w = statistics.median(rates)
                print(f"{program:10} {way:13} {w:8,.0f} passes/s   native {n:8,.0f} passes/s   ratio {w / n:.2f}"
                      f"   best rounds {max(rates) / max(native):.2f}"
                      f"   (browser {spread(rates)}, native {spread(native)})")
    finally:
        driver.quit()
        for server in servers:
            server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
