"""The site as a browser keeps it: cross-origin isolated with the server's
headers and, without them, through the site's service worker; working with
no network once opened, however the page comes back, and on a network that
never answers; one version of the site at a time; and installable, each
program from its manifest."""
import contextlib
import hashlib
import itertools
import os
import re
import shutil
import socket
import threading
import time
import urllib.parse

from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.by import By

from checks import check
from page import open_page, shows, start, status_after, until
from recorder import record
from browser import serve
import site_server  # found through browser's path

PROGRAMS = ["polvane", "polvane386"]
KEYS = " 15<Enter>30<Enter>x "
# Whether each server sends the isolation headers; without, the service worker adds them.
SERVERS = {"with the server's headers": True, "on a plain host": False}
START_READY = "const s = document.getElementById('start'); return s && !s.disabled"
DEAD_NETWORK_READY_SECONDS = 8


def isolated(driver):
    return driver.execute_script("return window.crossOriginIsolated === true")


def stop(server):
    server.shutdown()
    server.server_close()


@contextlib.contextmanager
def served(site, isolated_by_headers=True):
    """The site's address while a server serves it."""
    server = serve(site, isolated=isolated_by_headers)
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}"
    finally:
        stop(server)


def cut_network(driver, offline):
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions",
                           {"offline": offline, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})


@contextlib.contextmanager
def offline(driver):
    """No server at all (the caller has stopped it), and the browser told it has no network either."""
    cut_network(driver, True)
    try:
        yield
    finally:
        cut_network(driver, False)


def ends_as_recorded(driver, program, how, run):
    """The open page, typed by its link, ends as the recorder's run of the same keys and shows its last picture."""
    check(f"{program} {how}: crossOriginIsolated", isolated(driver))
    driver.find_element(By.ID, "start").click()
    status = status_after(driver, 30)
    check(f"{program} {how}: ends as the recorder's run, status {run.status}", status == run.status,
          f"status {status}")
    shows(driver, run.picture("final"), f"{program} {how}: the recorder's last picture")


def runs_as_recorded(driver, session, base, program, how):
    run = record(session.bin_dir, session.work, program, "site-" + how, keys=KEYS)
    if open_page(driver, base, program, "?keys=" + urllib.parse.quote(KEYS, safe="")):
        ends_as_recorded(driver, program, how, run)


def test_isolated_by_the_headers(driver, session):
    for program in PROGRAMS:
        runs_as_recorded(driver, session, session.base, program, "with the server's headers")


def test_isolated_by_the_service_worker(driver, session):
    with served(session.site, isolated_by_headers=False) as base:
        for program in PROGRAMS:
            runs_as_recorded(driver, session, base, program, "through the service worker")


def kept(driver):
    """Whether the service worker controls the page and has kept the whole site, which it does once the page
    is ready."""
    return until(driver, "return navigator.serviceWorker.controller !== null && caches.open('polvane records')"
                         ".then((records) => records.match('newest')).then((newest) => newest !== undefined)", 20)


def opened_once(driver, base, program, what):
    """The page opened, typed by its link, and kept by its service worker; whether it was."""
    return (open_page(driver, base, program, "?keys=" + urllib.parse.quote(KEYS, safe=""))
            and check(f"{what}: the service worker keeps the site", kept(driver)))


def test_offline(driver, session):
    with served(session.site) as base:
        if not opened_once(driver, base, "polvane386", "offline"):
            return
    with offline(driver):
        for program in PROGRAMS:
            runs_as_recorded(driver, session, base, program, "offline")
        version = driver.execute_script("return document.getElementById('version').textContent")
        check("offline: the page says which version it runs", re.fullmatch(r"polvane386 \d+\.\d+\.\d+", version),
              version)
        driver.get(f"{base}/index.html")
        check("offline: the index opens", "polvane386.html" in driver.page_source)


def reload(driver):
    driver.refresh()


def navigate(driver):
    driver.get(driver.current_url)


def hard_reload(driver):
    """As Ctrl+Shift+R: past the service worker, to the network."""
    driver.execute_cdp_cmd("Page.reload", {"ignoreCache": True})


def hard_reload_then_reload(driver):
    """Offline a hard reload can only show the browser's own error page, as nothing of the page's reaches it;
    reloaded from there, the page is the service worker's."""
    hard_reload(driver)
    check("a hard reload offline: the browser's error page",
          until(driver, "return location.protocol === 'chrome-error:'"))
    reload(driver)


# (server, offline, way of coming back). Online, a hard reload from a plain host brings the page
# un-isolated, though its service worker is there.
COMING_BACK = [(server, True, way) for server in SERVERS for way in (reload, navigate, hard_reload_then_reload)] + \
              [(server, False, hard_reload) for server in SERVERS]


def comes_back(driver, way, how, run):
    way(driver)
    if check(f"{how}: the page loads", until(driver, START_READY, 20)):
        ends_as_recorded(driver, "polvane", how, run)


def test_coming_back(driver, session):
    run = record(session.bin_dir, session.work, "polvane", "site-coming-back", keys=KEYS)
    for server, cut, way in COMING_BACK:
        how = f"{server}, {'offline' if cut else 'online'}, {way.__name__.replace('_', ' ')}"
        with served(session.site, SERVERS[server]) as base:
            if not opened_once(driver, base, "polvane", how):
                continue
            if not cut:
                comes_back(driver, way, how, run)
        if cut:
            with offline(driver):
                comes_back(driver, way, how, run)


@contextlib.contextmanager
def never_answering(port, seconds=60):
    """A listener on the port that takes each connection and never answers, for at most the seconds given."""
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen()
    listener.settimeout(0.2)
    done = threading.Event()
    taken = []

    def take():
        deadline = time.monotonic() + seconds
        while not done.is_set() and time.monotonic() < deadline:
            try:
                taken.append(listener.accept()[0])
            except socket.timeout:
                pass

    thread = threading.Thread(target=take, daemon=True)
    thread.start()
    try:
        yield
    finally:
        done.set()
        thread.join()
        for connection in taken:
            connection.close()
        listener.close()


def ready_within(driver, way, seconds):
    """Whether the page, come back by the way given, is ready and isolated within the seconds; the browser
    waits no longer than that for it to load, either."""
    deadline = time.monotonic() + seconds
    waits = driver.timeouts.page_load
    driver.set_page_load_timeout(seconds)
    try:
        way(driver)
    except TimeoutException:
        return False
    finally:
        driver.set_page_load_timeout(waits)
    return until(driver, START_READY, deadline - time.monotonic()) and isolated(driver)


def test_a_dead_network(driver, session):
    for server in SERVERS:
        for way in (reload, navigate):
            how = f"a dead network, {server}, {way.__name__}"
            with served(session.site, SERVERS[server]) as base:
                if not opened_once(driver, base, "polvane", how):
                    continue
            with never_answering(urllib.parse.urlsplit(base).port):
                check(f"{how}: ready within {DEAD_NETWORK_READY_SECONDS} s, isolated",
                      ready_within(driver, way, DEAD_NETWORK_READY_SECONDS))


NEW_MARK = "--site-build"


def new_version(site, folder):
    """A copy of the site as its next version: its pages' version lines, a mark in page.css, and the service
    worker's version, changed."""
    shutil.copytree(site, folder)

    def change(name, pattern, replacement):
        path = os.path.join(folder, name)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        changed = re.sub(pattern, replacement, text, count=1)
        assert changed != text, f"{name}: no {pattern}"
        with open(path, "w", encoding="utf-8") as f:
            f.write(changed)

    changed = [f"{program}.html" for program in PROGRAMS] + ["page.css"]
    for program in PROGRAMS:
        change(f"{program}.html", r'(<span id="version">[^<]*)', r"\1-new")
    change("page.css", r"\Z", f':root {{ {NEW_MARK}: "new"; }}\n')
    change("service_worker.js", r'(const kVersion = "[^"]*)', r"\1-new")
    for name in changed:  # the worker keeps a file only with its version's bytes
        with open(os.path.join(folder, name), "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        change("service_worker.js", rf'("{re.escape(name)}": ")[0-9a-f]+', rf"\g<1>{digest}")
    return folder


def without(folder, name, copy):
    shutil.copytree(folder, copy)
    os.remove(os.path.join(copy, name))
    return copy


def point(link, folder):
    """The server's folder, a link, now shows the folder given, at once."""
    os.symlink(folder, link + ".next")
    os.replace(link + ".next", link)


def version_shown(driver):
    """The page's version line and page.css's mark, which change together."""
    return driver.execute_script("return [document.getElementById('version').textContent, "
                                 "getComputedStyle(document.documentElement).getPropertyValue(arguments[0])]",
                                 NEW_MARK)


def style_fetched_is_new(driver):
    """Whether page.css, fetched now by the open page, is the new version's."""
    return driver.execute_async_script("const done = arguments[arguments.length - 1], mark = arguments[0];"
                                       "fetch('page.css').then((r) => r.text()).then((t) => done(t.includes(mark)))",
                                       NEW_MARK)


def checked_for_an_update(driver):
    """The browser asks for the service worker, as at a visit, and has kept what it found, or given it up."""
    driver.execute_async_script("const done = arguments[arguments.length - 1];"
                                "navigator.serviceWorker.getRegistration().then((r) => r.update())"
                                ".then(() => done(true), () => done(false))")
    return until(driver, "return navigator.serviceWorker.getRegistration().then((r) => r.installing === null)", 20)


def visit(driver, what, expected):
    reload(driver)
    ready = until(driver, START_READY, 20) and isolated(driver)
    shown = version_shown(driver)
    check(f"{what}: runs {expected[0]} whole", ready and shown == expected, f"ready {ready}, shows {shown}")


# Files of the new version that cannot be had: a page's style, a program's code.
MISSING = ["page.css", "polvane.wasm"]


def test_one_version_at_a_time(driver, session):
    new = new_version(session.site, os.path.join(session.work, "site-new"))
    for number, (server, missing) in enumerate(itertools.product(SERVERS, MISSING)):
        case = f"{server}, without {missing}"
        link = os.path.join(session.work, f"site-served-{number}")
        point(link, session.site)
        with served(link, SERVERS[server]) as base:
            if not opened_once(driver, base, "polvane", case):
                continue
            old = version_shown(driver)
            point(link, without(new, missing, os.path.join(session.work, f"site-new-without-{number}")))
            visit(driver, f"{case}: the new version", old)
            checked_for_an_update(driver)
            visit(driver, f"{case}: the new version, the update tried", old)
            point(link, new)
            reload(driver)
            checked_for_an_update(driver)
            check(f"{case}: the new version kept once the page is ready", until(driver, "return window.polvane.kept", 20))
            check(f"{case}: the page open still has its own version's files", not style_fetched_is_new(driver))
            visit(driver, f"{case}: the new version whole, at the next visit", [old[0] + "-new", '"new"'])


def test_installable(driver, session):
    for program in PROGRAMS:
        if not open_page(driver, session.base, program):
            continue
        kept(driver)  # a browser installs only a page its service worker controls
        manifest = driver.execute_cdp_cmd("Page.getAppManifest", {})
        check(f"{program}: the manifest has no errors", manifest.get("url", "").endswith(f"{program}.webmanifest")
              and not manifest.get("errors"), str(manifest.get("errors")))
        parsed = driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "fetch(document.querySelector('link[rel=manifest]').href).then((r) => r.json()).then(done)")
        check(f"{program}: the manifest names the program and starts it",
              parsed.get("name") == program and parsed.get("start_url") == f"{program}.html", str(parsed))
        for size in (192, 512):
            icons = [icon for icon in parsed.get("icons", []) if icon.get("sizes") == f"{size}x{size}"]
            drawn = icons and driver.execute_async_script(
                "const done = arguments[arguments.length - 1], image = new Image();"
                "image.onload = () => done([image.naturalWidth, image.naturalHeight]);"
                "image.onerror = () => done(null); image.src = arguments[0];", icons[0]["src"])
            check(f"{program}: the manifest's {size} px icon is {size} x {size}", drawn == [size, size], str(drawn))
        errors = driver.execute_cdp_cmd("Page.getInstallabilityErrors", {}).get("installabilityErrors", [])
        check(f"{program}: the browser can install it", errors == [], str(errors))


NO_STREAMING = "delete WebAssembly.compileStreaming; delete WebAssembly.instantiateStreaming;"
# how the code comes: the type the host sends it with, whether the service worker's script can be had, and a
# script that takes streaming compilation from the engine
CODE_COMES = [("sent as application/wasm", "application/wasm", False, ""),
              ("sent as application/octet-stream", "application/octet-stream", False, ""),
              ("to an engine that cannot compile it as it comes", "application/wasm", False, NO_STREAMING),
              ("through the service worker, from a host that sends application/octet-stream",
               "application/octet-stream", True, "")]


def wasm_type(driver):
    return driver.execute_async_script("const done = arguments[arguments.length - 1];"
                                       "fetch('polvane.wasm').then((r) => done(r.headers.get('Content-Type')))")


def test_code_compiled_however_it_comes(driver, session):
    """The program starts whether or not the engine or the host lets its code be compiled as it comes; what the
    service worker answers is application/wasm, whatever the host said."""
    for what, sent_as, worker, script in CODE_COMES:
        refused = () if worker else {"/service_worker.js"}
        server = site_server.serve_in_background(session.site, isolated=not worker, refused=refused,
                                                 wasm_type=sent_as)
        added = script and driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": script})
        try:
            if not open_page(driver, f"http://127.0.0.1:{server.server_address[1]}", "polvane"):
                continue
            if worker and check(f"{what}: the service worker keeps the site", kept(driver)):
                driver.refresh()
                until(driver, START_READY, 20)
                check(f"{what}: the service worker says application/wasm", wasm_type(driver) == "application/wasm",
                      wasm_type(driver))
            check(f"{what}: isolated", isolated(driver))
            check(f"{what}: the program starts", start(driver))
        finally:
            if added:
                driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", {"identifier": added["identifier"]})
            stop(server)


TESTS = [test_isolated_by_the_headers, test_isolated_by_the_service_worker, test_offline, test_coming_back,
         test_a_dead_network, test_one_version_at_a_time, test_installable, test_code_compiled_however_it_comes]
