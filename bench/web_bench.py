#!/usr/bin/python3
"""What the page costs while nothing moves, and the passes a second.

The costs: a still page (the page's own document and stylesheet, served
alike, with no script), the page at the title and the page redrawing a
settled polyline, measured in turns in one headless Chromium of one window
size, each left alone for REST_SECONDS and then measured for COST_SECONDS:
the page's thread (its tasks' time, from Performance.getMetrics), the whole
browser's CPU time and wake-ups (its processes' time and context switches,
from /proc), and the pictures the page put on its canvas. The still page is
the floor.

The passes a second at N = 1001 in headless Chromium, on the benchmark page
(bench-site beside SITE_DIR, no part of the site): both ways the site's page
runs the program (on a thread of its own, the page isolated; on the page's
thread, the page not), each beside its floor, the bare loop of the native
benchmark built as WebAssembly and run the same way (in a worker; on the
page's thread), and beside the native headless benchmark of the same pass,
all run in turns on the same machine, so a busy machine slows all alike. Each
is timed for BENCH_SECONDS after warming up. A ratio is the time of the page's
pass over the other's, of the medians of the rounds, and beside it of each
side's best round, the one a busy machine slowed least.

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

COST_SECONDS = 10  # long enough that a tenth of a millisecond a second is a whole millisecond of tasks
REST_SECONDS = 3  # after a page is reached: its load, or the rate's last change, is not counted
SETTLED_KEYS = "x15%3CEnter%3E20%3CEnter%3E"
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
SWITCHES = ("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")


def browser_processes(driver):
    """The processes under chromedriver: the browser and its helpers."""
    parents = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                with open(f"/proc/{name}/stat") as f:
                    parents[int(name)] = int(f.read().rsplit(")", 1)[1].split()[1])
            except OSError:
                pass
    found, todo = set(), [driver.service.process.pid]
    while todo:
        pid = todo.pop()
        children = [child for child, parent in parents.items() if parent == pid]
        found.update(children)
        todo.extend(children)
    return found


def process_usage(pid):
    """A process's CPU seconds and its threads' context switches, or None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        switches = 0
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/status") as f:
                switches += sum(int(line.split()[1]) for line in f if line.split(":")[0] in SWITCHES)
        return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS, switches
    except (OSError, IndexError, ValueError):
        return None


def browser_usage(driver):
    return {pid: usage for pid in browser_processes(driver) if (usage := process_usage(pid)) is not None}


def page_task_seconds(driver):
    metrics = driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]
    return next(m["value"] for m in metrics if m["name"] == "TaskDuration")


def pictures(driver):
    return driver.execute_script("return window.polvane ? window.polvane.pictures : 0")


def cost(driver):
    """Over COST_SECONDS of the page as it stands: the page's thread and the whole browser in ms a second,
    the browser's wake-ups a second and the pictures put on the canvas a second."""
    before, task, shown, started = browser_usage(driver), page_task_seconds(driver), pictures(driver), time.monotonic()
    time.sleep(COST_SECONDS)
    after, task_after, shown_after = browser_usage(driver), page_task_seconds(driver), pictures(driver)
    seconds = time.monotonic() - started
    cpu = sum(a[0] - before.get(pid, (0, 0))[0] for pid, a in after.items())
    wakes = sum(a[1] - before.get(pid, (0, 0))[1] for pid, a in after.items())
    return {"page thread": (task_after - task) * 1000 / seconds, "browser": cpu * 1000 / seconds,
            "wake-ups": wakes / seconds, "pictures": (shown_after - shown) / seconds}


def until(driver, script, seconds=30):
    deadline = time.monotonic() + seconds
    while not driver.execute_script(script):
        if time.monotonic() > deadline:
            raise RuntimeError(f"never so: {script}")
        time.sleep(0.1)


def still_page(driver, base):
    """The page's document as it is before its script runs: served by a server that refuses the script."""
    driver.get(f"{base}/polvane.html")


def at_title(driver, base):
    driver.get(f"{base}/polvane.html?mute")
    until(driver, "const s = document.getElementById('start'); return s && !s.disabled")
    driver.find_element("id", "start").click()
    until(driver, "return window.polvane.text.some((row) => row.includes('Key...'))")


def settled_polyline(driver, base):
    driver.get(f"{base}/polvane.html?mute&keys={SETTLED_KEYS}")
    until(driver, "const s = document.getElementById('start'); return s && !s.disabled")
    driver.find_element("id", "start").click()
    until(driver, "return window.polvane.passes > 0")
    deadline = time.monotonic() + 30
    while True:  # settled: a second of passes with no picture
        shown = pictures(driver)
        time.sleep(1)
        if pictures(driver) == shown:
            return
        if time.monotonic() > deadline:
            raise RuntimeError("the polyline never settled")


SUBJECTS = [("a still page", still_page), ("the title", at_title), ("a settled polyline", settled_polyline)]


def measure_costs(driver, site, rounds):
    # The still page from a server of its own, the same but for the script, which it refuses.
    servers = {name: site_server.serve_in_background(site, refused={"/page.js"} if reach is still_page else ())
               for name, reach in SUBJECTS}
    driver.execute_cdp_cmd("Performance.enable", {})
    figures = {name: [] for name, _ in SUBJECTS}
    try:
        for _ in range(rounds):
            for name, reach in SUBJECTS:
                reach(driver, f"http://127.0.0.1:{servers[name].server_address[1]}")
                time.sleep(REST_SECONDS)  # the title's tone over too, and the sound's second after it
                figures[name].append(cost(driver))
    finally:
        for server in servers.values():
            server.shutdown()
    floor = {key: statistics.median(f[key] for f in figures["a still page"]) for key in figures["a still page"][0]}
    for name, _ in SUBJECTS:
        median = {key: statistics.median(f[key] for f in figures[name]) for key in floor}
        print(f"{name:19}" + "   ".join(
            f"{key} {median[key]:7.1f}" + (f" (floor {floor[key]:.1f}, {median[key] / floor[key]:.2f})"
                                           if name != "a still page" and floor[key] > 0 else "")
            for key in ("page thread", "browser", "wake-ups", "pictures")))
    print("  (page thread and browser in ms a second, wake-ups and pictures a second; medians of "
          f"{rounds} rounds of {COST_SECONDS} s, each after {REST_SECONDS} s)")


BENCH_SECONDS = 5

# each way, what the page says of it, where its bare loop runs, and whether the site is served isolated for it:
# if not, without its service worker's script too, which would isolate the page
WAYS = [("own thread", "Runs on a thread of its own.", "worker", True),
        ("page's thread", "Runs on the page's thread: ", "page", False)]


def bench_rate(driver, url):
    """What the benchmark page at url measured: passes a second, and what the site's page said of its way."""
    driver.get(url)
    deadline = time.monotonic() + BENCH_SECONDS + 90
    while time.monotonic() < deadline:
        rate, way, error = driver.execute_script("return [bench.rate, bench.way, bench.error]")
        if error:
            raise RuntimeError(f"{url}: {error}")
        if rate:
            return rate, way
        time.sleep(0.1)
    raise RuntimeError(f"{url} gave no figure")


def native_rate(bin_dir, program):
    result = subprocess.run([os.path.join(bin_dir, f"polvane_bench_{program}"),
                             "--benchmark_filter=BM_SmoothingPass/1001/", f"--benchmark_min_time={BENCH_SECONDS}",
                             "--benchmark_format=json"],
                            capture_output=True, text=True, check=True)
    return json.loads(result.stdout)["benchmarks"][0]["passes/s"]


def spread(rates):
    return f"{min(rates):,.0f}..{max(rates):,.0f}"


def compared(rates, floor):
    """The time of a pass over the floor's, as the native table has it: of the medians, and of the best rounds."""
    return f"{statistics.median(floor) / statistics.median(rates):.2f} (best rounds {max(floor) / max(rates):.2f})"


def measure_passes(driver, bin_dir, bench_bases, site_path, rounds):
    for program in ("polvane", "polvane386"):
        page, bare, native = [[] for _ in WAYS], [[] for _ in WAYS], []
        for _ in range(rounds):
            for (_, said, on, _), base, page_rates, bare_rates in zip(WAYS, bench_bases, page, bare):
                url = f"{base}/bench.html?program={program}&site={site_path}&seconds={BENCH_SECONDS}"
                rate, way = bench_rate(driver, f"{url}&measure=page")
                if not way.startswith(said):
                    raise RuntimeError(f"{program}'s page ran otherwise: {way}")
                page_rates.append(rate)
                bare_rates.append(bench_rate(driver, f"{url}&measure=bare-loop&on={on}")[0])
            native.append(native_rate(bin_dir, program))
        for (way, _, _, _), page_rates, bare_rates in zip(WAYS, page, bare):
            print(f"{program:10} {way:13} page {statistics.median(page_rates):7,.0f} passes/s"
                  f"   bare loop {statistics.median(bare_rates):7,.0f}   ratio {compared(page_rates, bare_rates)}"
                  f"   native pass {statistics.median(native):7,.0f}   ratio {compared(page_rates, native)}"
                  f"   (page {spread(page_rates)}, bare loop {spread(bare_rates)}, native {spread(native)})")
    print(f"  (passes a second at N = 1001; medians of {rounds} rounds of {BENCH_SECONDS} s)")


def main():
    bin_dir, site = sys.argv[1], os.path.abspath(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    # The site and the benchmark page beside it, served from their folder; the costs serve the site alone.
    root, site_name = os.path.split(site)
    bench_name = "bench-site"
    if not os.path.isfile(os.path.join(root, bench_name, "bench.html")):
        raise SystemExit(f"web_bench.py: no benchmark page in {os.path.join(root, bench_name)}")
    servers = [site_server.serve_in_background(root, isolated,
                                               () if isolated else {f"/{site_name}/service_worker.js"})
               for _, _, _, isolated in WAYS]
    roots = [f"http://127.0.0.1:{server.server_address[1]}" for server in servers]
    driver = browser.headless_chromium()
    try:
        measure_costs(driver, site, rounds)
        measure_passes(driver, bin_dir, [f"{r}/{bench_name}" for r in roots], f"../{site_name}/", rounds)
    finally:
        driver.quit()
        for server in servers:
            server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
