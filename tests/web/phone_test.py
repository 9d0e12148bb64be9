"""The page on the phones, tablets and desktops people hold: the picture as
large as the room allows in each state, never under a device pixel a pixel,
in view with the on-screen keys and the same size from the title to the
passes; the Pixels control; the phone's own keyboard and its composing; the
focus ring; and the habits of phone browsers."""
import subprocess
import time

from selenium.webdriver.common.by import By
from selenium.webdriver.support.select import Select

from checks import check
from page import (RANGE_SCRIPT, WIDTH, HEIGHT, differing, emulate, emulate_touch,
                  open_page, polvane, reach, shows, tap, touch_keys, until, walk, whole_multiple)
from recorder import header, record

# name, width, height, device pixel ratio, a touch screen, the Pixels it opens with, and the picture's
# least share of the width ("width") or the height ("height")
DEVICES = [
    ("phone 360 x 800", 360, 800, 3, True, "fill", "width", 0.9),
    ("phone 390 x 844", 390, 844, 3, True, "fill", "width", 0.9),
    ("phone 412 x 915", 412, 915, 2.625, True, "fill", "width", 0.9),
    # Whole device pixels fill its width already.
    ("phone 320 x 568", 320, 568, 2, True, "whole", "width", 0.9),
    ("phone held sideways, 844 x 390", 844, 390, 3, True, "fill", "height", 0.8),
    ("tablet 768 x 1024", 768, 1024, 2, True, "fill", "width", 0.9),
    # Twice 640 x 480 would not fit its height.
    ("desktop 1366 x 768", 1366, 768, 1, False, "whole", "height", 0.62),
    ("desktop 1920 x 1080 at 150 %", 1920, 1080, 1.5, False, "whole", "height", 0.8),
]
SHOWN = ["ready", "title", "prompt", "passes"]


def recording(session):
    return record(session.bin_dir, session.work, "polvane", "devices", [
        "wait", "snap title", "keys x", "wait", "snap prompt", RANGE_SCRIPT, "passes 1", "snap passes"])


def placement(driver):
    """The canvas's and the on-screen keys' boxes in CSS px, the window's size and the Pixels chosen, as the
    next frame paints them: a change the page just made is fitted by its observers before that frame."""
    driver.execute_script("window.framed = false;"
                          " requestAnimationFrame(() => requestAnimationFrame(() => { window.framed = true; }))")
    until(driver, "return window.framed === true", 5)
    return driver.execute_script("""
        const box = (id) => { const r = document.getElementById(id).getBoundingClientRect();
                              return [r.left, r.top, r.right, r.bottom]; };
        const keys = document.getElementById('touch-keys');
        return {screen: box('screen'), keys: keys.hidden ? null : box('touch-keys'), width: innerWidth,
                height: innerHeight, ratio: devicePixelRatio, pixels: document.getElementById('pixels').value,
                scrollWidth: document.documentElement.scrollWidth};""")


def in_view(box, place):
    return box[0] >= -0.01 and box[1] >= -0.01 and box[2] <= place["width"] + 0.01 and box[3] <= place["height"] + 0.01


def size_of(box):
    return box[2] - box[0], box[3] - box[1]


def check_placement(where, place, pixels, direction, least):
    width, height = size_of(place["screen"])
    ratio = place["ratio"]
    check(f"{where}: opens with Pixels {pixels}", place["pixels"] == pixels, f"it shows {place['pixels']}")
    share = width / place["width"] if direction == "width" else height / place["height"]
    check(f"{where}: the picture takes {share:.0%} of the {direction}, at least {least:.0%}", share >= least)
    check(f"{where}: at least one device pixel a pixel ({width * ratio:.1f} x {height * ratio:.1f})",
          width * ratio >= WIDTH - 0.05 and height * ratio >= HEIGHT - 0.05)
    if place["pixels"] == "whole":
        check(f"{where}: whole device pixels", whole_multiple((width * ratio, height * ratio), ratio))
    check(f"{where}: the picture in view", in_view(place["screen"], place), f"at {place['screen']}")
    if place["keys"] is not None:
        check(f"{where}: the on-screen keys in view with it", in_view(place["keys"], place), f"at {place['keys']}")
        if direction == "height":
            keys, screen = place["keys"], place["screen"]
            check(f"{where}: the keys beside the picture, not under it", keys[2] <= screen[0] or keys[0] >= screen[2],
                  f"keys at {keys}, the picture at {screen}")
    check(f"{where}: nothing to scroll sideways", place["scrollWidth"] <= place["width"],
          f"{place['scrollWidth']} px wide")


def test_devices_in_each_state(driver, session):
    run = recording(session)
    expected = {"title": run.picture("title"), "prompt": run.picture("prompt")}
    # The page draws other polylines than the recorder, at another time of day: the header is compared.
    counted = header(run.rows("passes")[0])
    for name, width, height, ratio, touch, pixels, direction, least in DEVICES:
        emulate(driver, width, height, ratio, touch)
        emulate_touch(driver, touch)
        sizes = {}

        def visit(state):
            if state not in SHOWN:
                return
            place = placement(driver)
            sizes[state] = size_of(place["screen"])
            check_placement(f"{name}, {state}", place, pixels, direction, least)
            if state == "passes":
                shown = until(driver, "return window.polvane.text[0].includes(arguments[0])", 5, counted)
                check(f"{name}, passes: the header {counted!r}", shown, f"{polvane(driver, 'text')[0]!r}")
            elif state in expected:
                shows(driver, expected[state], f"{name}, {state}: the canvas is the recorder's picture")
        if walk(driver, session.base, "polvane", visit, "passes", "?mute"):
            check(f"{name}: the picture keeps its size from the page's opening to the passes",
                  len(set(sizes.values())) == 1, f"{sizes}")


def choose_pixels(driver, value):
    Select(driver.find_element(By.ID, "pixels")).select_by_value(value)


def test_pixels_control(driver, session):
    """Whole chosen on a phone: whole device pixels from the title to the passes, and kept for the next visit."""
    emulate(driver, 390, 844, 3, mobile=True)
    emulate_touch(driver)
    if not open_page(driver, session.base, "polvane", "?mute"):
        return
    choose_pixels(driver, "whole")
    sizes = set()

    def visit(state):
        if state not in SHOWN:
            return
        place = placement(driver)
        width, height = size_of(place["screen"])
        sizes.add((width, height))
        check(f"Pixels Whole on a phone, {state}: whole device pixels ({width * 3:.1f} x {height * 3:.1f})",
              place["pixels"] == "whole" and whole_multiple((width * 3, height * 3), 3))
        check(f"Pixels Whole on a phone, {state}: picture and keys in view",
              in_view(place["screen"], place) and place["keys"] is not None and in_view(place["keys"], place))
    walk(driver, session.base, "polvane", visit, "passes", "?mute")
    check("Pixels Whole on a phone: kept for the next visit, the same size throughout", len(sizes) == 1, f"{sizes}")
    choose_pixels(driver, "fill")
    width = size_of(placement(driver)["screen"])[0]
    check(f"Pixels Fill on a phone: the picture {width:.0f} px wide of 390", width >= 0.9 * 390)


def test_too_small_for_a_device_pixel(driver, session):
    """A window smaller than the picture at one device pixel a pixel: the page scrolls, no row is dropped."""
    emulate(driver, 500, 360, 1)
    if not reach(driver, session.base, "polvane", "title", "?mute"):
        return
    for pixels in ["whole", "fill"]:
        choose_pixels(driver, pixels)
        place = placement(driver)
        width, height = size_of(place["screen"])
        check(f"500 x 360, Pixels {pixels}: the picture stays 640 x 480 ({width:.1f} x {height:.1f})",
              abs(width - WIDTH) < 0.05 and abs(height - HEIGHT) < 0.05)
        check(f"500 x 360, Pixels {pixels}: the page scrolls to it", place["scrollWidth"] >= WIDTH)


def phone_at_prompt(driver, session):
    emulate(driver, 390, 844, 3, mobile=True)
    emulate_touch(driver)
    return reach(driver, session.base, "polvane", "prompt", "?mute")


def typed_line(driver):
    """The last row with text: the prompt and what is typed after it."""
    rows = [row for row in (polvane(driver, "text") or []) if row.strip()]
    return rows[-1] if rows else ""


def types(driver, what, wanted):
    typed = until(driver, "const rows = window.polvane.text.filter((row) => row.trim());"
                  "return rows.length > 0 && rows[rows.length - 1].endsWith(arguments[0])", 5, wanted)
    return check(f"phone keyboard: {what} types {wanted!r}", typed, f"the line is {typed_line(driver)!r}")


def test_phone_keyboard(driver, session):
    if not phone_at_prompt(driver, session):
        return
    before = driver.execute_script("return scrollY")
    keyboard = driver.find_element(By.ID, "phone-keyboard")
    tap(driver, keyboard)
    focused = until(driver, "return document.activeElement.id === 'text-input'", 3)
    check("phone keyboard: a tap on Keyboard gives its field the focus", focused)
    place = placement(driver)
    after = driver.execute_script("return scrollY")
    check(f"phone keyboard: the picture stays in view (scrolled from {before} to {after})",
          in_view(place["screen"], place))
    field = driver.execute_script("const r = document.getElementById('text-input').getBoundingClientRect();"
                                  "return [r.left, r.top, r.right, r.bottom]")
    screen = place["screen"]
    check("phone keyboard: its field lies over the picture",
          screen[0] <= field[0] and field[2] <= screen[2] and screen[1] <= field[1] <= screen[3], f"at {field}")
    size = driver.execute_script("return parseFloat(getComputedStyle(document.getElementById('text-input')).fontSize)")
    check(f"phone keyboard: its field's font is {size} px, at least 16", size >= 16)
    # A keyboard that composes: "1", then "15", then "15" committed.
    for text in ["1", "15"]:
        driver.execute_cdp_cmd("Input.imeSetComposition", {"text": text, "selectionStart": len(text),
                                                           "selectionEnd": len(text)})
    driver.execute_cdp_cmd("Input.insertText", {"text": "15"})
    if types(driver, "composing 1, 15 and committing 15", ":15"):
        check("phone keyboard: composing typed it once", not typed_line(driver).endswith("1515"), typed_line(driver))
    driver.execute_cdp_cmd("Input.insertText", {"text": "0"})
    types(driver, "a key typed straight in", ":150")
    # The keyboard comes up over the bottom of the window, with the page scrolled away from the picture.
    width = size_of(placement(driver)["screen"])
    driver.execute_script("window.scrollTo(0, document.documentElement.scrollHeight)")
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {"width": 390, "height": 500, "deviceScaleFactor": 3,
                                                                  "mobile": True})
    row = ("const s = document.getElementById('screen').getBoundingClientRect(), v = visualViewport;"
           "const rows = window.polvane.text; let r = rows.length - 1; while (r > 0 && !rows[r]) r--;"
           "const top = s.top + r * s.height / 30;"
           "return top >= v.offsetTop && top + s.height / 30 <= v.offsetTop + v.height")
    check("phone keyboard: with the keyboard up, the page brings the prompt's row into view", until(driver, row, 3))
    check("phone keyboard: and the picture keeps its size", size_of(placement(driver)["screen"]) == width,
          f"{width} before, {size_of(placement(driver)['screen'])} after")


def test_ring_outside_the_picture(driver, session):
    """The focused screen's ring, seen on the screen: all of the picture shows, and the ring around it."""
    run = record(session.bin_dir, session.work, "polvane", "ring", ["wait", "snap title"])
    emulate(driver, 1280, 800, 1)
    if not reach(driver, session.base, "polvane", "title", "?mute"):
        return
    shows(driver, run.picture("title"), "ring: the title is shown")
    check("ring: the screen has the focus", driver.execute_script("return document.activeElement.id") == "screen")
    ring = bytes([0xff, 0xff, 0x55])
    # A loaded machine may show the page's last layout or paint a moment late: screenshots until both
    # hold, or the time is up.
    deadline = time.monotonic() + 10
    while True:
        left, top, right, bottom = [round(v) for v in placement(driver)["screen"]]
        shot = subprocess.run(["convert", "png:-", "-alpha", "off", "rgb:-"], input=driver.get_screenshot_as_png(),
                              capture_output=True, check=True).stdout
        across = len(shot) // 3 // 800

        def pixel(x, y):
            at = (y * across + x) * 3
            return shot[at:at + 3]
        seen = b"".join(pixel(x, y) for y in range(top, bottom) for x in range(left, right))
        sides = {"left": pixel(left - 3, (top + bottom) // 2), "right": pixel(right + 2, (top + bottom) // 2),
                 "top": pixel((left + right) // 2, top - 3), "bottom": pixel((left + right) // 2, bottom + 2)}
        ringed = all(colour == ring for colour in sides.values())
        if seen == run.picture("title") and ringed or time.monotonic() > deadline:
            break
        time.sleep(0.2)
    check("ring: the picture on the screen is the recorder's, to its outermost pixels",
          seen == run.picture("title"), f"{differing(seen, run.picture('title'))} pixels differ")
    check("ring: drawn around the picture on every side", ringed,
          f"{ {side: colour.hex() for side, colour in sides.items()} }")


# As on an iPhone: neither the standard nor Safari's own names offer it.
NO_FULLSCREEN = """
    for (const name of ['fullscreenEnabled', 'webkitFullscreenEnabled'])
      Object.defineProperty(Document.prototype, name, {get: () => false});
    delete Element.prototype.requestFullscreen;
    delete Element.prototype.webkitRequestFullscreen;"""


def test_phone_habits(driver, session):
    emulate(driver, 390, 844, 3, mobile=True)
    emulate_touch(driver)
    if not reach(driver, session.base, "polvane", "passes", "?mute"):
        return
    breaks = [key for key in driver.find_elements(By.XPATH, "//button[normalize-space()='Break']") if key.is_displayed()]
    check(f"phone: Break is shown once ({len(breaks)} times)", len(breaks) == 1)
    action = driver.find_element(By.ID, "screen").value_of_css_property("touch-action")
    check(f"phone: a double tap on the screen does not zoom (touch-action {action})", action == "manipulation")
    for key in touch_keys(driver).values():
        if key.is_displayed():
            check(f"phone: the {key.accessible_name} key takes no double-tap zoom",
                  key.value_of_css_property("touch-action") == "manipulation")
            break
    check("phone: with fullscreen there, the Fullscreen control is shown and the hint is not",
          driver.find_element(By.ID, "fullscreen").is_displayed()
          and not driver.find_element(By.ID, "fullscreen-how").is_displayed())
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": NO_FULLSCREEN})
    if open_page(driver, session.base, "polvane"):
        check("phone without fullscreen (an iPhone): no Fullscreen control",
              not driver.find_element(By.ID, "fullscreen").is_displayed())
        how = driver.find_element(By.ID, "fullscreen-how")
        check("phone without fullscreen: the page says how to have the whole screen",
              how.is_displayed() and "Add to Home" in how.text, how.text)


TESTS = [test_devices_in_each_state, test_pixels_control, test_too_small_for_a_device_pixel, test_phone_keyboard,
         test_ring_outside_the_picture, test_phone_habits]
