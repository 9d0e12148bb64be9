"""The site as a browser keeps it: cross-origin isolated with the server's
headers and, without them, through the site's service worker; working with
no network once opened, however the page comes back; and installable, each
program from its manifest."""
import contextlib
import re
import urllib.parse

from selenium.webdriver.common.by import By

from checks import check
from page import open_page, shows, status_after, until
from recorder import record
from browser import serve

PROGRAMS = ["polvane", "polvane386"]
KEYS = " 15<Enter>30<Enter>x "
# Whether each server sends the isolation headers; without, the service worker adds them.
SERVERS = {"with the server's headers": True, "on a plain host": False}
START_READY = "const s = document.getElementById('start'); return s && !s.disabled"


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
    """Whether the service worker controls the page and has kept the site's files."""
    return until(driver, "return navigator.serviceWorker.controller !== null && "
                         "caches.keys().then((names) => names.some((name) => name.startsWith('polvane-')))", 20)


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


TESTS = [test_isolated_by_the_headers, test_isolated_by_the_service_worker, test_offline, test_coming_back,
         test_installable]
