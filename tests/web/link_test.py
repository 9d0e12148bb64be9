"""Links that show a run: ?keys= (waits among them), ?pace= and ?time= as
the recorder's --keys runs them, the link to a run a person typed, bad values
told in a line while the page still works, and a page opened as a file sent
to a web server."""
import os
import urllib.parse

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from checks import check
from page import (canvas, key_leaves_title, open_page, passes_during, passes_run, polvane, shows, start, status_after,
                  type_keys, until)
from recorder import record

KEYS = " 15<Enter>40<Enter>x "
# Keys that wait, as a link and the recorder type them, at 200 passes a second.
WAITS = [("polvane", " 15<Enter>40<Enter><passes 300>x<passes 300> "),
         ("polvane", "<advance 1.5> <wait>150<Enter>400<Enter><passes 40>x<passes 3> "),
         ("polvane", " <advance 0.3>20<Enter>20<Enter><passes 1>x"),
         ("polvane386", " 15<Enter>40<Enter><passes 50>x<passes 50> ")]
BAD = ["?pace=abc", "?pace=0", "?pace=100001", "?keys=%3CNope%3E", "?pace=max&keys=15%3CEnter", "?mute=yes",
       "?pace=10&pace=20000", "?keys=&keys=x", "?mute&mute=0", "?keys=%00", "?keys=15%00x", "?pace=10%00",
       "?keys=x%3Cpasses%200%3E", "?keys=%3Cadvance%203601%3Ex", "?keys=%3Cpause%201%3E", "?time=86400", "?time=-1",
       "?time=noon", "?time=1e3x"]
GOOD = ["", "?pace=max", "?pace=1", "?pace=100000", "?keys=%20", "?mute", "?mute=0", "?time=0", "?time=86399.99",
        "?keys=%3Cwait%3Ex%3Cpasses%203%3E%3Cadvance%200.5%3E"]
# query, whether the page opens muted, and the pace it shows
SETTINGS = [("?mute", True, "0"), ("?mute=1", True, "0"), ("?mute=true", True, "0"), ("?mute=0", False, "0"),
            ("?mute=false", False, "0"), ("?mute=yes", False, "0"), ("?pace=10&pace=20000", False, "10"),
            ("?mute=1&mute=0", True, "0")]
FILE_MESSAGE = "open this page through a web server, for example ./dev.sh web serve"


def link_problem(driver):
    return driver.execute_script("const line = document.getElementById('link-problem');"
                                 "return line.hidden ? '' : line.textContent.trim()")


def test_keys_reproduce_the_recorder(driver, session):
    run = record(session.bin_dir, session.work, "polvane", "link", keys=KEYS)
    query = "?pace=200&keys=" + urllib.parse.quote(KEYS, safe="")
    if not open_page(driver, session.base, "polvane", query):
        return
    check(f"link {query}: no problem told", link_problem(driver) == "", link_problem(driver))
    driver.find_element(By.ID, "start").click()
    status = status_after(driver, 30)
    check(f"link {query}: ends as the recorder's run, status {run.status}", status == run.status, f"status {status}")
    shows(driver, run.picture("final"), f"link {query}: the recorder's last picture")


def test_keys_that_wait(driver, session):
    for number, (program, keys) in enumerate(WAITS):
        run = record(session.bin_dir, session.work, program, f"waits-{number}", keys=keys, options=["--pace", "200"])
        query = "?pace=200&keys=" + urllib.parse.quote(keys, safe="")
        if not open_page(driver, session.base, program, query):
            continue
        check(f"link {query}: no problem told", link_problem(driver) == "", link_problem(driver))
        driver.find_element(By.ID, "start").click()
        status = status_after(driver, 60)
        check(f"link {query}: ends as the recorder's run, status {run.status}", status == run.status,
              f"status {status}")
        shows(driver, run.picture("final"), f"link {query}: the recorder's last picture")


def query_values(link):
    query = urllib.parse.parse_qs(urllib.parse.urlsplit(link).query, keep_blank_values=True)
    return {name: values[0] for name, values in query.items()}


def test_link_to_this_run(driver, session):
    """A person's run at full speed, keys between its passes: its link, opened in a fresh page and given to
    the recorder, ends on the person's last picture."""
    if not open_page(driver, session.base, "polvane") or not start(driver) or not key_leaves_title(driver):
        return
    type_keys(driver, "150", Keys.ENTER, "400", Keys.ENTER)
    for key in ["x", "x", " "]:
        until(driver, "return window.polvane.passes > arguments[0]", 10, polvane(driver, "passes") + 500)
        type_keys(driver, key)
    if not check("a person's run ends", status_after(driver, 30) == 0, f"status {polvane(driver, 'status')}"):
        return
    seen = canvas(driver)
    driver.find_element(By.ID, "link-run").click()
    link = polvane(driver, "runLink")
    shown = driver.execute_script("const field = document.getElementById('run-link');"
                                  "return [field.value, document.activeElement === field, field.selectionStart,"
                                  " field.selectionEnd, document.getElementById('run-link-row').hidden]")
    if not check("Link to this run: the link, in its field, selected", link is not None and
                 shown == [link, True, 0, len(link), False], f"runLink {link}, the field {shown}"):
        return
    values = query_values(link)
    check("the link: a time and the keys", set(values) == {"time", "keys"}, str(values))
    run = record(session.bin_dir, session.work, "polvane", "linked", keys=values["keys"],
                 options=["--time", values["time"]])
    check("the link in the recorder: status 0", run.status == 0, f"status {run.status}")
    shows(driver, run.picture("final"), "the person's last picture is the recorder's from the link")
    if not open_page(driver, link.split("/polvane.html")[0], "polvane", "?" + urllib.parse.urlsplit(link).query,
                     " from the link to the run"):
        return
    check("the link: no problem told", link_problem(driver) == "", link_problem(driver))
    driver.find_element(By.ID, "start").click()
    check("the link's run ends", status_after(driver, 60) == 0, f"status {polvane(driver, 'status')}")
    shows(driver, seen, "the link's run ends on the person's last picture")


def test_a_long_run_has_no_link(driver, session):
    keys = " " + "<x1B>" * 2000
    if not open_page(driver, session.base, "polvane", "?keys=" + urllib.parse.quote(keys, safe=""),
                     " with 2000 Esc keys"):
        return
    driver.find_element(By.ID, "start").click()
    # The link grows with each key the program takes, and is refused once it would pass 8000 characters.
    check("a run of 2000 Esc keys: no link to it", until(driver, "const p = window.polvane; return p.running &&"
                                                          " p.waiting && p.expecting === 'typed_line' &&"
                                                          " p.runLink === null", 30),
          f"runLink of {len(polvane(driver, 'runLink') or '')} characters")
    driver.find_element(By.ID, "link-run").click()
    said = driver.execute_script("return document.getElementById('run-link-said').textContent")
    hidden = driver.execute_script("return document.getElementById('run-link-row').hidden")
    check("Link to this run: a line says the link would be too long, and shows none",
          "more than 8000" in said and hidden, f"said '{said}', the field hidden: {hidden}")


def test_pace_holds_the_passes(driver, session):
    query = "?pace=10&keys=" + urllib.parse.quote("x15<Enter>20<Enter>", safe="")
    if not open_page(driver, session.base, "polvane", query):
        return
    check(f"link {query}: the Pace control shows 10", driver.find_element(By.ID, "pace").get_attribute("value") == "10")
    driver.find_element(By.ID, "start").click()
    if check(f"link {query}: the keys start the passes", passes_run(driver)):
        passes = passes_during(driver, 2)
        check(f"link {query}: at most 10 passes a second ({passes} in 2 s)", 1 <= passes <= 22)


def test_link_values(driver, session):
    for query in BAD:
        if open_page(driver, session.base, "polvane", query):
            check(f"link {query}: a line tells the problem", link_problem(driver) != "")
            check(f"link {query}: the page still starts", start(driver))
    if open_page(driver, session.base, "polvane", "?pace=100001"):
        said = link_problem(driver)
        check("link ?pace=100001: the line names the paces there are",
              "is no pace (1 to 100000 passes a second, or max)" in said, said)
    for query in GOOD:
        if open_page(driver, session.base, "polvane", query):
            check(f"link {query or 'without parameters'}: no problem told", link_problem(driver) == "",
                  link_problem(driver))


def test_link_settings(driver, session):
    for query, muted, pace in SETTINGS:
        if open_page(driver, session.base, "polvane", query):
            shown = driver.execute_script("return [document.getElementById('mute').checked,"
                                          "document.getElementById('pace').value]")
            check(f"link {query}: {'muted' if muted else 'not muted'}, at the pace {pace}", shown == [muted, pace],
                  f"muted {shown[0]}, pace {shown[1]}")


def test_opened_as_a_file(driver, session):
    driver.get("file://" + os.path.join(session.site, "polvane.html"))
    said = until(driver, "const line = document.getElementById('loading');"
                 "return line.textContent.includes(arguments[0]) && !line.hidden", 10, FILE_MESSAGE)
    check("file://: the page says to open it through a web server", said,
          driver.execute_script("return document.getElementById('loading').textContent"))


TESTS = [test_keys_reproduce_the_recorder, test_keys_that_wait, test_link_to_this_run, test_a_long_run_has_no_link,
         test_pace_holds_the_passes, test_link_values, test_link_settings, test_opened_as_a_file]
