"""Links that show a run: ?keys= and ?pace= as the recorder's --keys runs
them, bad values told in a line while the page still works, and a page
opened as a file sent to a web server."""
import os
import urllib.parse

from selenium.webdriver.common.by import By

from checks import check
from page import open_page, passes_during, passes_run, shows, start, status_after, until
from recorder import record

KEYS = " 15<Enter>40<Enter>x "
BAD = ["?pace=abc", "?pace=0", "?pace=100001", "?keys=%3CNope%3E", "?pace=max&keys=15%3CEnter", "?mute=yes",
       "?pace=10&pace=20000", "?keys=&keys=x", "?mute&mute=0", "?keys=%00", "?keys=15%00x", "?pace=10%00"]
GOOD = ["", "?pace=max", "?pace=1", "?pace=100000", "?keys=%20", "?mute", "?mute=0"]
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


TESTS = [test_keys_reproduce_the_recorder, test_pace_holds_the_passes, test_link_values, test_link_settings,
         test_opened_as_a_file]
