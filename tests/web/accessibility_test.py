"""What a screen reader is given: the screen's text in a polite live region
and the end in words, read from Chromium's accessibility tree; and axe-core's
WCAG 2.1 A and AA rules on both pages in each state."""
import time
import urllib.parse

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from checks import check
from page import (emulate, emulate_touch, ends, key_leaves_title, open_page, passes_run, reach, type_keys, until,
                  waits_for_a_line, walk)
from recorder import header, record

TAGS = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"]


def words(text):
    return " ".join(text.split())


def in_live_region(node, nodes, politeness):
    while node is not None:
        if any(p["name"] == "live" and p["value"].get("value") == politeness for p in node.get("properties", [])):
            return True
        node = nodes.get(node.get("parentId"))
    return False


def unspoken(driver, texts, politeness="polite", seconds=5):
    """Those of the texts that no node of the accessibility tree says inside a live region of that
    politeness, once they all are or the time is up."""
    deadline = time.monotonic() + seconds
    while True:
        nodes = {n["nodeId"]: n for n in driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]}
        said = [words(n["name"]["value"]) for n in nodes.values() if not n.get("ignored") and "name" in n
                and in_live_region(n, nodes, politeness)]
        missing = [text for text in texts if not any(words(text) in name for name in said)]
        if not missing or time.monotonic() > deadline:
            return missing
        time.sleep(0.2)


def hears(driver, what, texts):
    missing = unspoken(driver, texts)
    return check(f"screen reader: {what}", not missing, f"not said in a polite live region: {missing}")


def text_rows(rows):
    """A screen's rows that are text alone, no picture drawn over them."""
    return [row.strip() for row in rows if row.strip() and "\ufffd" not in row]


def test_polvane_spoken(driver, session):
    run = record(session.bin_dir, session.work, "polvane", "spoken", [
        "wait", "snap title", "keys x", "wait", "keys 15<Enter>", "wait", "snap typed", "keys 20<Enter>",
        "passes 1", "snap first"])
    if not reach(driver, session.base, "polvane", "title"):
        return
    hears(driver, "the title's text", text_rows(run.rows("title")))
    key_leaves_title(driver)
    type_keys(driver, "15", Keys.ENTER)
    waits_for_a_line(driver)
    hears(driver, "the typed answer", [row for row in text_rows(run.rows("typed")) if row.endswith(":15")])
    type_keys(driver, "20", Keys.ENTER)
    if check("screen reader: the passes run", passes_run(driver)):
        hears(driver, "the count's header", [header(run.rows("first")[0])])
    type_keys(driver, " ")
    if check("screen reader: Space ends it", ends(driver)):
        hears(driver, "the end in words", ["ended normally"])


# 1500 grows to 1650: typed from a link, the run starts at the recorder's time of day and draws its
# polylines, whose lines cross the header's text.
CROSSING_KEYS = "x1500<Enter>1500<Enter>"
CROSSED_HEADER = " 1650  points  -> key...(SPACE=END)"


def test_header_heard_as_printed(driver, session):
    """While the line crosses the header and moves, its pixels garble the header's cells: the header is read
    as it was printed all the same."""
    run = record(session.bin_dir, session.work, "polvane", "crossed", ["wait", f"keys {CROSSING_KEYS}", "passes 300",
                                                                        "snap crossed"])
    crossed = run.rows("crossed")[0]
    check("screen reader: in the recorder's run the line crosses the header's text",
          not crossed.startswith(CROSSED_HEADER), crossed)
    if not open_page(driver, session.base, "polvane", "?mute&keys=" + urllib.parse.quote(CROSSING_KEYS, safe="")):
        return
    driver.find_element(By.ID, "start").click()
    if not check("screen reader: the passes of 1650 points run", passes_run(driver)):
        return
    # The screen reader hears the passes at most once a second: from the first time it hears the header on.
    until(driver, "return window.polvane.text[0].includes('points')", 5)
    heard = set()
    deadline = time.monotonic() + 4
    while time.monotonic() < deadline:
        heard.add(driver.execute_script("return window.polvane.text[0]"))
        time.sleep(0.2)
    check("screen reader: the header as printed while the line crosses it", heard == {CROSSED_HEADER},
          f"heard {sorted(heard)}")


LABEL_KEYS = "x<Ctrl+T>"  # at the first prompt, polvane's line editor shows its key labels on the last row


def test_last_row_heard(driver, session):
    """The screen's last row is heard too: polvane's key labels, shown there by Ctrl+T at a prompt."""
    run = record(session.bin_dir, session.work, "polvane", "labels", ["wait", f"keys {LABEL_KEYS}", "wait",
                                                                       "snap labels"])
    last = run.rows("labels")[29]
    labels = words("".join(c if " " <= c <= "~" else " " for c in last))
    if not check("screen reader: in the recorder's run the key labels fill the last row",
                 labels == "1 2 3 4 5 6 7 8 9 10", last):
        return
    if not open_page(driver, session.base, "polvane", "?mute&keys=" + urllib.parse.quote(LABEL_KEYS, safe="")):
        return
    driver.find_element(By.ID, "start").click()
    hears(driver, "the key labels on the screen's last row", [labels])


def test_polvane386_spoken(driver, session):
    run = record(session.bin_dir, session.work, "polvane386", "overflow", [
        "wait", "keys x", "wait", "keys 29790<Enter>29790<Enter>"])
    report = [line for line in run.terminal() if line.startswith("Error 6 at pgm-ctr")]
    check("screen reader: the recorder has polvane386's report", len(report) == 1, f"{run.terminal()}")
    if not reach(driver, session.base, "polvane386", "prompt"):
        return
    type_keys(driver, "29790", Keys.ENTER, "29790", Keys.ENTER)
    if check("screen reader: polvane386 stops", ends(driver)):
        hears(driver, "polvane386's report", report)
        hears(driver, "the end in words", ["stopped: overflow (error 6)"])


def test_pages_titled(driver, session):
    """Each page has a title of its own and says what it is to a search or a shared link."""
    titles = {}
    for page in ["index", "polvane", "polvane386"]:
        driver.get(f"{session.base}/{page}.html")
        titles[page] = driver.title
        described = driver.execute_script("const meta = document.querySelector('meta[name=description]');"
                                          "return meta ? meta.content : ''")
        check(f"{page}.html: described ({described[:40]!r}...)", len(described) > 20)
    check(f"the pages' titles differ: {titles}", len(set(titles.values())) == len(titles))


def violations(driver, axe):
    if not driver.execute_script("return typeof axe !== 'undefined'"):
        with open(axe, encoding="utf-8") as f:
            driver.execute_script(f.read())
    return driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        axe.run(document, {runOnly: {type: 'tag', values: arguments[0]}})
          .then((result) => done(result.violations.map((v) => ({id: v.id, targets: v.nodes.map((n) => n.target.join(' '))}))))
          .catch((error) => done([{id: 'axe failed: ' + error, targets: []}]));""", TAGS)


def test_axe_in_both_themes(driver, session):
    """The system's light or dark theme changes nothing a person could no longer read."""
    driver.set_script_timeout(60)
    for theme in ["light", "dark"]:
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                               {"features": [{"name": "prefers-color-scheme", "value": theme}]})
        if open_page(driver, session.base, "polvane"):
            found = violations(driver, session.axe)
            check(f"axe: polvane in a {theme} system theme: no violations", not found,
                  "; ".join(f"{v['id']} at {', '.join(v['targets'])}" for v in found))


def test_axe(driver, session):
    driver.set_script_timeout(60)
    for program, phone in [("polvane", False), ("polvane386", False), ("polvane", True)]:
        where = f"{program} on a phone" if phone else program
        if phone:
            emulate(driver, 390, 844, 3, mobile=True)
            emulate_touch(driver)

        def audit(state):
            found = violations(driver, session.axe)
            check(f"axe: {where}, {state}: no violations", not found,
                  "; ".join(f"{v['id']} at {', '.join(v['targets'])}" for v in found))
        walk(driver, session.base, program, audit)


TESTS = [test_polvane_spoken, test_header_heard_as_printed, test_last_row_heard, test_polvane386_spoken,
         test_pages_titled, test_axe_in_both_themes, test_axe]
