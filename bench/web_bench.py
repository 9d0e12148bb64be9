#!/usr/bin/python3
"""The passes a second at N = 1001 in headless Chromium (the page's ?bench
mode) beside the native headless benchmark of the same pass, run in turns on
the same machine, so a busy machine slows both alike. Each side is timed for
as long as the page counts (its benchSeconds); medians of the rounds, and beside
them the ratio of each side's best round, the one a busy machine slowed least.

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


def page_rate(driver, base, program):
    """The page's passes a second, and for how many seconds it counted them."""
    driver.get(f"{base}/{program}.html?bench")
    for _ in range(300):
        rate, seconds = driver.execute_script("return [window.polvane.bench, window.polvane.benchSeconds]")
        if rate:
            return rate, seconds
        time.sleep(0.1)
    raise RuntimeError(f"{program}.html?bench gave no figure")


def native_rate(bin_dir, program, seconds):
    result = subprocess.run([os.path.join(bin_dir, f"polvane_bench_{program}"),
                             "--benchmark_filter=BM_SmoothingPass/1001/", f"--benchmark_min_time={seconds}",
                             "--benchmark_format=json"],
                            capture_output=True, text=True, check=True)
    return json.loads(result.stdout)["benchmarks"][0]["passes/s"]


def main():
    bin_dir, site = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    server = browser.serve(site)
    base = f"http://127.0.0.1:{server.server_address[1]}"
    driver = browser.headless_chromium()
    try:
        for program in ("polvane", "polvane386"):
            web, native = [], []
            for _ in range(rounds):
                rate, seconds = page_rate(driver, base, program)
                web.append(rate)
                native.append(native_rate(bin_dir, program, seconds))
            w, n = statistics.median(web), statistics.median(native)
            print(f"{program:10} browser {w:8,.0f} passes/s   native {n:8,.0f} passes/s   ratio {w / n:.2f}"
                  f"   best rounds {max(web) / max(native):.2f}"
                  f"   (browser {min(web):,.0f}..{max(web):,.0f}, native {min(native):,.0f}..{max(native):,.0f})")
    finally:
        driver.quit()
        server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
