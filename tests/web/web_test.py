#!/usr/bin/python3
"""Both web pages in headless Chromium, as a person would use them: the start
control, the canvas read back and compared pixel for pixel with the headless
recorder's pictures of the same screens, typed keys, the tone measured with a
Web Audio analyser, and the exit status and terminal the page reports.

    web_test.py BIN_DIR SITE_DIR
"""
import base64
import os
import shutil
import subprocess
import sys
import tempfile
import time

from selenium.common.exceptions import WebDriverException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

import browser

WIDTH, HEIGHT = 640, 480
failures = 0


def check(what, passed, detail=""):
    global failures
    if passed:
        print(f"ok: {what}")
    else:
        failures += 1
        print(f"FAIL: {what}{': ' + detail if detail else ''}", file=sys.stderr)


def headless_pictures(bin_dir, work, program, name, steps):
    """The recorder's pictures for a script: {snap name: RGB bytes}, and its events."""
    folder = os.path.join(work, f"{program}-{name}")
    script = os.path.join(work, f"{program}-{name}.script")
    with open(script, "w") as f:
        f.write("\n".join(steps) + "\n")
    subprocess.run([os.path.join(bin_dir, "polvane-headless"), "--program", program, "--script", script,
                    "--out", folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    pictures = {}
    for step in steps:
        if step.startswith("snap "):
            snap = step[5:]
            rgb = subprocess.run(["convert", os.path.join(folder, snap + ".png"), "rgb:-"],
                                 capture_output=True, check=True).stdout
            pictures[snap] = rgb
    return pictures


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
    for _ in range(seconds * 10):
        shown = crop(canvas(driver), width, height)
        if shown == wanted:
            break
        time.sleep(0.1)
    check(what, shown == wanted, f"{differing(shown, wanted)} pixels differ")


def status_after(driver, seconds=10):
    for _ in range(seconds * 10):
        status = driver.execute_script("return window.polvane.status")
        if status is not None:
            return status
        time.sleep(0.1)
    return None


def type_keys(driver, *keys):
    ActionChains(driver).send_keys(*keys).perform()


def passes_during(driver, seconds):
    """The passes the program makes while the test sleeps."""
    before = driver.execute_script("return window.polvane.passes()")
    time.sleep(seconds)
    return driver.execute_script("return window.polvane.passes()") - before


def choose_pace(driver, value):
    driver.execute_script("const pace = document.getElementById('pace'); pace.value = arguments[0];"
                          "pace.dispatchEvent(new Event('change'));", value)


def key_ends_it(driver, what):
    """Back on the screen, a key answers the closing question: status 0."""
    driver.find_element("id", "screen").click()
    type_keys(driver, "k")
    status = status_after(driver)
    check(what, status == 0, f"status {status}")


def start_with_analyser(driver):
    """Presses the start control and measures the title's tone from the speaker's samples."""
    return driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        document.getElementById('start').click();
        const audio = window.polvane.audio;
        const analyser = audio.context.createAnalyser();
        analyser.fftSize = 32768;
        audio.output.connect(analyser);
        setTimeout(() => {
          const samples = new Float32Array(analyser.fftSize);
          analyser.getFloatTimeDomainData(samples);
          let first = -1, last = -1, rising = 0;
          for (let i = 1; i < samples.length; i++) {
            if (samples[i - 1] < -0.05 && samples[i] >= 0 || samples[i - 1] < 0 && samples[i] >= 0.05) {
              if (first < 0) first = i;
              last = i;
              rising++;
            }
          }
          done(rising > 1 ? (rising - 1) * audio.context.sampleRate / (last - first) : 0);
        }, 400);""")


def open_page(driver, base, program):
    driver.get(f"{base}/{program}.html")
    for _ in range(100):
        if driver.execute_script("return !document.getElementById('start').disabled"):
            return True
        time.sleep(0.1)
    check(f"{program}: the page loads", False, "the start control never became ready")
    return False


def start_at_title(driver, base, program, title, tone_hz):
    """Opens the page, starts the program, checks its tone and title, and leaves the title with a key."""
    if not open_page(driver, base, program):
        return False
    hz = start_with_analyser(driver)
    check(f"{program}: the title's tone ({hz:.1f} Hz)", abs(hz - tone_hz) < 3)
    shows(driver, title, f"{program}: title screen")
    type_keys(driver, "x")
    time.sleep(0.3)
    return True


def test_polvane(driver, base, bin_dir, work):
    pictures = headless_pictures(bin_dir, work, "polvane", "run", [
        "wait", "snap title", "keys x", "wait", "keys 2000<Enter>3000<Enter>", "passes 1", "snap first",
        "keys a", "passes 1", "snap second"])
    if not start_at_title(driver, base, "polvane", pictures["title"], 1175.6):
        return
    type_keys(driver, "2000", Keys.ENTER, "3000", Keys.ENTER)
    shows(driver, pictures["first"], "polvane: header of 2200 points (2000 and a tenth)", 100, 16)
    passes = passes_during(driver, 0.5)
    check(f"polvane: the passes run ({passes:.0f} in half a second)", passes >= 10)
    # The pace control holds the passes to at most 10 a second; they go on.
    choose_pace(driver, "10")
    time.sleep(0.3)
    passes = passes_during(driver, 2)
    check(f"polvane: at the pace of 10 a second, {passes:.0f} passes in 2 s", 1 <= passes <= 22)
    choose_pace(driver, "0")
    type_keys(driver, "a")
    shows(driver, pictures["second"], "polvane: a key moves on to 2421 points", 100, 16)
    type_keys(driver, " ")
    status = status_after(driver)
    check("polvane: space ends, status 0", status == 0, f"status {status}")
    check("polvane: the page says it ended", driver.execute_script(
        "return !document.getElementById('ended').hidden && document.getElementById('ended-status').textContent") == "0")


def test_break_and_fullscreen(driver, base, bin_dir, work):
    """The page's own controls: Fullscreen, and Break for keyboards without a Pause key."""
    pictures = headless_pictures(bin_dir, work, "polvane", "break", [
        "wait", "snap title", "keys x", "wait", "keys <Ctrl+Break>", "wait", "snap break"])
    if not start_at_title(driver, base, "polvane", pictures["title"], 1175.6):
        return
    driver.find_element("id", "fullscreen").click()
    full = False
    for _ in range(30):
        full = driver.execute_script("return document.fullscreenElement === document.getElementById('frame')")
        if full:
            break
        time.sleep(0.1)
    size = driver.execute_script("const s = document.getElementById('screen').style; return [s.width, s.height]")
    check(f"polvane: Fullscreen fills the screen, whole pixels ({size[0]} x {size[1]})",
          full and int(size[0].rstrip("px")) % WIDTH == 0 and int(size[1].rstrip("px")) * WIDTH == int(size[0].rstrip("px")) * HEIGHT)
    driver.execute_script("document.exitFullscreen()")
    driver.find_element("id", "break").click()
    shows(driver, pictures["break"], "polvane: the Break button is Ctrl+Break")
    key_ends_it(driver, "polvane: after the break, a key ends it with status 0")


def test_break_in_the_passes(driver, base, bin_dir, work):
    """A break in the middle of a pass: the program stops there and waits for a key, as on the PC."""
    pictures = headless_pictures(bin_dir, work, "polvane", "passes", ["wait", "snap title"])
    if not start_at_title(driver, base, "polvane", pictures["title"], 1175.6):
        return
    type_keys(driver, "2000", Keys.ENTER, "3000", Keys.ENTER)
    time.sleep(1)
    driver.find_element("id", "break").click()
    time.sleep(0.5)
    ran = driver.execute_script("return window.polvane.passes()") > 0
    passes = passes_during(driver, 0.5)
    check("polvane: a break stops the passes", passes == 0 and ran, f"{passes} passes after it")
    check("polvane: and waits for a key", driver.execute_script("return window.polvane.status") is None)
    key_ends_it(driver, "polvane: the key after the break ends it with status 0")


def test_polvane386(driver, base, bin_dir, work):
    pictures = headless_pictures(bin_dir, work, "polvane386", "title", ["wait", "snap title"])
    if not start_at_title(driver, base, "polvane386", pictures["title"], 1188.3):
        return
    type_keys(driver, "29790", Keys.ENTER, "29790", Keys.ENTER)
    status = status_after(driver)
    lines = driver.execute_script("return window.polvane.console")
    check("polvane386: an overflow ends with status 6", status == 6, f"status {status}")
    check("polvane386: its report reaches the page's terminal",
          any(line.startswith("Error 6 at pgm-ctr:") for line in lines), f"terminal: {lines}")


def main():
    bin_dir, site = sys.argv[1], sys.argv[2]
    if not browser.have_chromium():
        print("chromium or chromedriver missing: ./dev.sh installs them")
        return 77
    work = tempfile.mkdtemp()
    server = browser.serve(site)
    base = f"http://127.0.0.1:{server.server_address[1]}"
    driver = browser.headless_chromium()
    try:
        test_polvane(driver, base, bin_dir, work)
        test_break_and_fullscreen(driver, base, bin_dir, work)
        test_break_in_the_passes(driver, base, bin_dir, work)
        test_polvane386(driver, base, bin_dir, work)
    except WebDriverException as error:
        check("the browser", False, str(error).splitlines()[0])
    finally:
        driver.quit()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    print(f"{failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
