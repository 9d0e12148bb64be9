"""What the web test and the web benchmark share: the site served on a free
port of 127.0.0.1, and Debian's Chromium, headless, driven by chromedriver."""
import functools
import http.server
import shutil
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *arguments):
        pass


def serve(site):
    handler = functools.partial(QuietHandler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def have_chromium():
    return bool(shutil.which("chromium") and shutil.which("chromedriver"))


def headless_chromium():
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium")
    # The start control is what lets a person's browser make sound; a script's click is no person's,
    # so the browser is told to allow it.
    for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1280,1024",
                     "--disable-dev-shm-usage", "--autoplay-policy=no-user-gesture-required"]:
        options.add_argument(argument)
    return webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)
