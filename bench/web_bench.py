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

The passes a second at N = 1001 in headless Chromium (the page's ?bench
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
        measure_costs(driver, site, rounds)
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
