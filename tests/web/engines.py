"""Firefox ESR and WebKitGTK from Debian's packages, each driven by its own
protocol (Firefox by WebDriver BiDi, WebKitGTK by WebKitWebDriver), beside
the Chromium of browser.py; and what they need of the machine: a display
(Xvfb) for WebKitGTK's window and a sound server (PulseAudio's null sink)
so that Web Audio runs."""
import contextlib
import glob
import importlib.util
import json
import math
import os
import re
import shutil
import subprocess
import tempfile
import time

from selenium.common.exceptions import WebDriverException
from selenium.webdriver.remote.webdriver import WebDriver as RemoteWebDriver
from selenium.webdriver.webkitgtk.options import Options as WebKitGTKOptions
from selenium.webdriver.webkitgtk.service import Service as WebKitGTKService

from browser import WINDOW, SeleniumKeys
from tone import SINK_RATE

START_SECONDS = 30
SCREEN = "1920x1200x24"  # Xvfb's: room for a window of WINDOW with its bar
FIREFOX_PREFERENCES = {
    # The start control is what lets a person's browser make sound; a script's click is no person's.
    "media.autoplay.default": 0,
    # The browser's own settings service asks a port of this machine where nothing listens, as all else
    # it would ask elsewhere is turned off by its remote protocol's own preferences.
    "services.settings.server": "http://127.0.0.1:9/v1",
}
# A release build takes services.settings.server only with this.
FIREFOX_ENVIRONMENT = {"MOZ_REMOTE_SETTINGS_DEVTOOLS": "1"}


def minibrowser():
    found = sorted(glob.glob("/usr/lib/*/webkit2gtk-4.*/MiniBrowser"))
    return found[-1] if found else None


def missing(engine):
    """What the engine needs and this machine lacks, by the name of the program or module."""
    needed = {"Xvfb": shutil.which("Xvfb"), "pulseaudio": shutil.which("pulseaudio"), "pacat": shutil.which("pacat"),
              **NEEDS[engine]()}
    return [name for name, found in needed.items() if not found]


def until_true(what, test, seconds=START_SECONDS):
    deadline = time.monotonic() + seconds
    while not test():
        if time.monotonic() > deadline:
            raise WebDriverException(f"{what} in {seconds} s")
        time.sleep(0.05)


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def sink_latency_us(environment):
    """How long a sound sent to the sink now waits before it is rendered."""
    said = subprocess.run(["pactl", "list", "sinks"], env=environment, capture_output=True, text=True).stdout
    found = re.search(r"Latency: (\d+) usec", said)
    return int(found.group(1)) if found else math.inf


@contextlib.contextmanager
def display_and_sound():
    """An X display of its own and a PulseAudio server whose one sink plays to nothing; the environment
    that points a browser at them. Both stopped at the end."""
    runtime = tempfile.mkdtemp(prefix="polvane-engines-")
    os.chmod(runtime, 0o700)
    read_display, write_display = os.pipe()
    # Xvfb chooses a free display and writes its number to the pipe once it takes connections.
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_display), "-screen", "0", SCREEN,
                             "-nolisten", "tcp"], pass_fds=[write_display], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(write_display)
    socket = os.path.join(runtime, "pulse-native")
    pulse = silence = None
    try:
        with os.fdopen(read_display) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise WebDriverException("Xvfb did not start")
        environment = {**os.environ, "DISPLAY": f":{number}", "XDG_RUNTIME_DIR": runtime, "HOME": runtime,
                       "PULSE_SERVER": f"unix:{socket}"}
        pulse = subprocess.Popen(["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "--disable-shm",
                                  f"--load=module-null-sink sink_name=nowhere rate={SINK_RATE}",
                                  f"--load=module-native-protocol-unix socket={socket} auth-anonymous=1"],
                                 env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        until_true("PulseAudio did not start", lambda: os.path.exists(socket) or pulse.poll() is not None)
        if pulse.poll() is not None:
            raise WebDriverException(f"PulseAudio stopped at its start, status {pulse.returncode}")
        # An idle null sink renders in blocks of two seconds, so the first sound a browser starts would wait up
        # to that long for the sink to take it: a silent stream of low latency keeps its blocks short.
        silence = subprocess.Popen(["pacat", "--playback", "--raw", "--latency-msec=10", "/dev/zero"],
                                   env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        until_true("the null sink's blocks never became short", lambda: sink_latency_us(environment) < 100_000)
        yield environment
    finally:
        for process in (silence, pulse):
            if process:
                stop(process)
        stop(xvfb)
        shutil.rmtree(runtime, ignore_errors=True)


def firefox(environment):
    """Firefox ESR, headless, with a fresh profile, driven over WebDriver BiDi."""
    profile = tempfile.mkdtemp(prefix="polvane-firefox-")
    with open(os.path.join(profile, "user.js"), "w") as f:
        for name, value in FIREFOX_PREFERENCES.items():
            f.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
    # Port 0: the browser takes a free port and writes it into the profile.
    process = subprocess.Popen(["firefox-esr", "--headless", "--remote-debugging-port=0", "--profile", profile,
                                "--no-remote", "about:blank"], env={**environment, **FIREFOX_ENVIRONMENT},
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def closed():
        # The session's end has asked the browser to close, where it could.
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            stop(process)
        shutil.rmtree(profile, ignore_errors=True)

    def listening():
        """Where the browser listens, once it has written it whole."""
        try:
            with open(os.path.join(profile, "WebDriverBiDiServer.json")) as f:
                return json.load(f)
        except (OSError, ValueError):
            return None

    try:
        until_true("Firefox did not open its WebDriver BiDi port", lambda: listening() or process.poll() is not None)
        if process.poll() is not None:
            raise WebDriverException(f"Firefox stopped at its start, status {process.returncode}")
        where = listening()
        import bidi  # python3-websocket, which only this engine needs
        return bidi.Browser(f"ws://{where['ws_host']}:{where['ws_port']}/session", *WINDOW, closed)
    except BaseException:
        stop(process)
        closed()
        raise


class WebKitGTK(SeleniumKeys, RemoteWebDriver):
    """WebKitGTK's MiniBrowser in a window on the environment's display, driven by WebKitWebDriver."""

    def __init__(self, environment, shared_memory=True):
        self.shares_memory = shared_memory
        options = WebKitGTKOptions()
        options.binary_location = minibrowser()
        options.add_argument("--automation")
        options.add_argument("--autoplay-policy=allow")
        # This WebKitGTK offers SharedArrayBuffer only when told to, whatever the page's isolation: told,
        # the program runs on a thread of its own; not told, as in the browser people have, on the page's.
        told = {"JSC_useSharedArrayBuffer": "1"} if shared_memory else {}
        self.service = WebKitGTKService(shutil.which("WebKitWebDriver"), log_path=os.devnull,
                                        env={**environment, **told})
        self.service.start()
        try:
            super().__init__(command_executor=self.service.service_url, options=options)
            self.set_viewport(*WINDOW, 1)
        except BaseException:
            self.service.stop()
            raise

    def set_viewport(self, width, height, ratio, mobile=False):
        """The window sized so that its page has that size; the display's pixel ratio is 1."""
        if ratio != 1 or mobile:
            raise WebDriverException("WebKitWebDriver has no device to emulate: only a window of a desktop's")
        self.set_window_rect(0, 0, width, height)
        # The window's own bar takes some of it.
        inner = self.execute_script("return [innerWidth, innerHeight]")
        self.set_window_rect(0, 0, 2 * width - inner[0], 2 * height - inner[1])

    def get(self, url):
        # This WebKitGTK stalls on every second load of a page in the same tab (the program's worker never
        # says it has loaded); a blank page between the two loads it every time.
        super().get("about:blank")
        super().get(url)

    def quit(self):
        try:
            super().quit()
        finally:
            self.service.stop()


ENGINES = {"firefox": firefox, "webkit": WebKitGTK,
           "webkit-single": lambda environment: WebKitGTK(environment, shared_memory=False)}
NEEDS = {"firefox": lambda: {"firefox-esr": shutil.which("firefox-esr"),
                             "python3-websocket": importlib.util.find_spec("websocket")},
         "webkit": lambda: {"WebKitWebDriver": shutil.which("WebKitWebDriver"), "MiniBrowser": minibrowser()}}
NEEDS["webkit-single"] = NEEDS["webkit"]
