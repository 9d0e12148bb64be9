"""The site as a browser keeps it: cross-origin isolated with the server's
headers and, without them, through the site's service worker; working with
no network once opened; and installable, each program from its manifest."""
import re
import urllib.parse

from selenium.webdriver.common.by import By

from checks import check
from page import open_page, shows, status_after, until
from recorder import record
from browser import serve

PROGRAMS = ["polvane", "polvane386"]
KEYS = " 15<Enter>30<Enter>x "


def isolated(driver):
    return driver.execute_script("return window.crossOriginIsolated === true")


def runs_as_recorded(driver, session, base, program, how):
    """The page typed by a link ends as the recorder's run of the same keys, and shows its last picture."""
    run = record(session.bin_dir, session.work, program, "site-" + how, keys=KEYS)
    if not open_page(driver, base, program, "?keys=" + urllib.parse.quote(KEYS, safe="")):
        return
    check(f"{program} {how}: crossOriginIsolated", isolated(driver))
    driver.find_element(By.ID, "start").click()
    status = status_after(driver, 30)
    check(f"{program} {how}: ends as the recorder's run, status {run.status}", status == run.status,
          f"status {status}")
    shows(driver, run.picture("final"), f"{program} {how}: the recorder's last picture")


def test_isolated_by_the_headers(driver, session):
    for program in PROGRAMS:
        runs_as_recorded(driver, session, session.base, program, "with the server's headers")


def test_isolated_by_the_service_worker(driver, session):
    server = serve(session.site, isolated=False)
    base = f"http://127.0.0.1:{server.server_address[1]}"
    try:
        for program in PROGRAMS:
            runs_as_recorded(driver, session, base, program, "through the service worker")
    finally:
        server.shutdown()
        server.server_close()


def kept(driver):
    """Whether the service worker controls the page and has kept the site's files."""
    return until(driver, "return navigator.serviceWorker.controller !== null && "
                         "caches.keys().then((names) => names.some((name) => name.startsWith('polvane-')))", 20)


def test_offline(driver, session):
    server = serve(session.site)
    base = f"http://127.0.0.1:{server.server_address[1]}"
    try:
        if not open_page(driver, base, "polvane386"):
            return
        if not check("offline: the service worker keeps the site", kept(driver)):
            return
    finally:
        # No server at all, and the browser told it has no network either.
        server.shutdown()
        server.server_close()
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions",
                           {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    try:
        for program in PROGRAMS:
            runs_as_recorded(driver, session, base, program, "offline")
        version = driver.execute_script("return document.getElementById('version').textContent")
        check("offline: the page says which version it runs", re.fullmatch(r"polvane386 \d+\.\d+\.\d+", version),
              version)
        driver.get(f"{base}/index.html")
        check("offline: the index opens", "polvane386.html" in driver.page_source)
    finally:
        driver.execute_cdp_cmd("Network.emulateNetworkConditions",
                               {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})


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


TESTS = [test_isolated_by_the_headers, test_isolated_by_the_service_worker, test_offline, test_installable]
