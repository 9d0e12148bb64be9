"""Driving a page as a person would (keys, clicks, taps, an emulated device)
and reading what it shows: the canvas, window.polvane, the browser's log."""
import base64
import time

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from checks import check

WIDTH, HEIGHT = 640, 480
STATES = ["ready", "title", "prompt", "passes", "ended"]
RANGE_KEYS = ("15", Keys.ENTER, "20", Keys.ENTER)
RANGE_SCRIPT = "keys 15<Enter>20<Enter>"
TITLE_TONE_OVER = 0.5  # seconds after the title is shown


def until(driver, script, seconds=10, *arguments):
    """Evaluates the script until it gives something true, or the time is up; its last value."""
    deadline = time.monotonic() + seconds
    while True:
        value = driver.execute_script(script, *arguments)
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.1)


def polvane(driver, field):
    return driver.execute_script("return window.polvane[arguments[0]]", field)


def open_page(driver, base, program, query="", called=None):
    """The page, once it can start; `called` names a query too long to tell."""
    driver.get(f"{base}/{program}.html{query}")
    ready = until(driver, "const s = document.getElementById('start'); return s && !s.disabled")
    check(f"{program}{called or query}: the page loads", ready, "the start control never became ready")
    return ready


def waits_for_a_key(driver):
    return until(driver, "return window.polvane.running && window.polvane.expecting === 'any_key'")


def waits_for_a_line(driver):
    return until(driver, "return window.polvane.running && window.polvane.expecting === 'typed_line'")


def passes_run(driver):
    return until(driver, "return window.polvane.running && window.polvane.passes > 0")


def status_after(driver, seconds=10):
    until(driver, "return window.polvane.status !== null", seconds)
    return polvane(driver, "status")


def type_keys(driver, *keys):
    driver.send_keys_to_page(*keys)


def start(driver):
    driver.find_element(By.ID, "start").click()
    return waits_for_a_key(driver)


def leave_title(driver, press):
    """Presses (a key, a tap) once the title's wait has begun. The title takes only a key pressed after
    its tone, and keeps one pressed during it for the prompt; window.polvane does not tell when the tone
    is over, so the press waits well beyond its tenth of a second."""
    until(driver, "return window.polvane.text.some((row) => row.includes('Key...'))")
    time.sleep(TITLE_TONE_OVER)
    press()
    return until(driver, "return window.polvane.expecting === 'typed_line'")


def key_leaves_title(driver):
    return leave_title(driver, lambda: type_keys(driver, "x"))


def ends(driver):
    return status_after(driver) is not None


def after_keys(keys, arrived):
    def step(driver):
        type_keys(driver, *keys)
        return arrived(driver)
    return step


# What takes a page from the state before to each.
STEPS = {"title": start, "prompt": key_leaves_title, "passes": after_keys(RANGE_KEYS, passes_run),
         "ended": after_keys(" ", ends)}


def walk(driver, base, program, visit, last="ended", query=""):
    """A fresh page taken by the keyboard through STATES up to the last, visit(state) at each;
    whether it got there."""
    if not open_page(driver, base, program, query):
        return False
    visit("ready")
    for step in STATES[1:STATES.index(last) + 1]:
        if not STEPS[step](driver):
            check(f"{program}: reaches the {step}", False, f"state {page_state(driver)}")
            return False
        visit(step)
    return True


def reach(driver, base, program, state, query=""):
    return walk(driver, base, program, lambda _: None, state, query)


def page_state(driver):
    return driver.execute_script("const p = window.polvane; return p && {running: p.running, status: p.status,"
                                 " expecting: p.expecting, passes: p.passes}")


def passes_during(driver, seconds):
    """The passes the program makes while the test sleeps."""
    before = polvane(driver, "passes")
    time.sleep(seconds)
    return polvane(driver, "passes") - before


def choose_pace(driver, value):
    driver.execute_script("const pace = document.getElementById('pace'); pace.value = arguments[0];"
                          "pace.dispatchEvent(new Event('change'));", value)


def canvas(driver):
    data = driver.execute_script("""
        const pixels = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
        let text = '';
        for (let i = 0; i < pixels.length; i += 4) text += String.fromCharCode(pixels[i], pixels[i + 1], pixels[i + 2]);
        return btoa(text);""")
    return base64.b64decode(data)


def crop(rgb, width, height):
    return b"".join(rgb[(y * WIDTH) * 3:(y * WIDTH + width) * 3] for y in range(height))


def differing(a, b):
    return sum(1 for i in range(0, min(len(a), len(b)), 3) if a[i:i + 3] != b[i:i + 3])


def shows(driver, expected, what, width=WIDTH, height=HEIGHT, seconds=10):
    """Reads the canvas until it shows the expected picture (or its top left corner)."""
    wanted = crop(expected, width, height)
    shown = b""
    deadline = time.monotonic() + seconds
    while time.monotonic() <= deadline:
        shown = crop(canvas(driver), width, height)
        if shown == wanted:
            break
        time.sleep(0.1)
    return check(what, shown == wanted, f"{differing(shown, wanted)} pixels differ")


def device_size(driver):
    """The canvas's size on the screen in device pixels."""
    return driver.execute_script("const r = document.getElementById('screen').getBoundingClientRect();"
                                 "return [r.width * devicePixelRatio, r.height * devicePixelRatio]")


def whole_multiple(size, ratio=1):
    """Whether a device size is k times 640 x 480; Chromium lays out in 64ths of a CSS pixel, so a size
    can be short by one of those in device pixels."""
    tolerance = max(0.01, ratio / 64)
    scale = round(size[0] / WIDTH)
    return scale >= 1 and abs(size[0] - WIDTH * scale) <= tolerance and abs(size[1] - HEIGHT * scale) <= tolerance


def emulate(driver, width, height, ratio, mobile=False):
    """A device's screen, once the page has had two frames to fit itself to it."""
    driver.set_viewport(width, height, ratio, mobile)
    until(driver, "return innerWidth === arguments[0] && devicePixelRatio === arguments[1]", 5, width, ratio)
    driver.execute_async_script("const done = arguments[arguments.length - 1];"
                                "requestAnimationFrame(() => requestAnimationFrame(done))")


def emulate_touch(driver, enabled=True):
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": enabled, "maxTouchPoints": 5})


def tap(driver, element):
    """A finger's tap at the middle of the element, brought into view first."""
    driver.execute_script("arguments[0].scrollIntoView({block: 'center', inline: 'center', behavior: 'instant'})",
                          element)
    x, y = driver.execute_script("const r = arguments[0].getBoundingClientRect();"
                                 "return [r.x + r.width / 2, r.y + r.height / 2]", element)
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def touch_keys(driver):
    """The on-screen keys by their accessible names; the hidden ones have none, and share the empty one."""
    return {key.accessible_name: key for key in driver.find_elements(By.CSS_SELECTOR, "#touch-keys button")}


def offered(driver):
    return {name for name, key in touch_keys(driver).items() if name and key.is_displayed()}


def console_errors(driver):
    """The errors logged since the last call."""
    return [entry["message"] for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
