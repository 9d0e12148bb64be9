"""A browser driven by WebDriver BiDi alone (Firefox, with no geckodriver),
through the part of selenium's WebDriver that the tests run in every engine
call: get, execute_script, execute_async_script, find_element by id (click,
text), a screenshot and quit; and set_viewport and send_keys_to_page, as
each driver has them."""
import base64
import itertools
import json
import math

import websocket
from selenium.common.exceptions import NoSuchElementException, TimeoutException, WebDriverException
from selenium.webdriver.common.by import By

COMMAND_SECONDS = 120  # the longest a command may take: a navigation that never completes fails, not hangs
SCRIPT_SECONDS = 30  # as selenium's script timeout


class Connection:
    """Commands sent, and each one's result awaited."""

    def __init__(self, url):
        # The browser refuses a connection that claims a web page's origin, as websocket-client's default would.
        self.socket = websocket.create_connection(url, timeout=COMMAND_SECONDS, suppress_origin=True)
        self.ids = itertools.count(1)

    def command(self, method, **params):
        sent = next(self.ids)
        self.socket.send(json.dumps({"id": sent, "method": method, "params": params}))
        while True:
            try:
                message = json.loads(self.socket.recv())
            except websocket.WebSocketTimeoutException:
                raise TimeoutException(f"{method}: no answer in {COMMAND_SECONDS} s") from None
            if message.get("id") == sent:
                if message["type"] == "error":
                    raise WebDriverException(f"{method}: {message['error']}: {message.get('message', '')}")
                return message["result"]

    def close(self):
        self.socket.close()


def local_value(value):
    """A Python value as BiDi's LocalValue."""
    if isinstance(value, Element):
        return {"sharedId": value.shared_id}
    if value is None:
        return {"type": "null"}
    if isinstance(value, bool):
        return {"type": "boolean", "value": value}
    if isinstance(value, (int, float)):
        return {"type": "number", "value": value}
    if isinstance(value, str):
        return {"type": "string", "value": value}
    if isinstance(value, (list, tuple)):
        return {"type": "array", "value": [local_value(item) for item in value]}
    if isinstance(value, dict):
        return {"type": "object", "value": [[key, local_value(item)] for key, item in value.items()]}
    raise TypeError(f"no BiDi value for {value!r}")


SPECIAL_NUMBERS = {"NaN": math.nan, "-0": -0.0, "Infinity": math.inf, "-Infinity": -math.inf}


def python_value(driver, remote):
    """A BiDi RemoteValue as selenium gives a script's value: JSON's kinds, and elements."""
    kind, value = remote["type"], remote.get("value")
    if kind in ("undefined", "null"):
        return None
    if kind == "number":
        return SPECIAL_NUMBERS.get(value, value) if isinstance(value, str) else value
    if kind in ("string", "boolean"):
        return value
    if kind in ("array", "nodelist", "htmlcollection", "set"):
        return [python_value(driver, item) for item in value or []]
    if kind in ("object", "map"):
        return {key if isinstance(key, str) else python_value(driver, key): python_value(driver, item)
                for key, item in value or []}
    if kind == "node":
        return Element(driver, remote["sharedId"])
    raise WebDriverException(f"a script gave a {kind}, which has no JSON value")


class Element:
    def __init__(self, driver, shared_id):
        self.driver, self.shared_id = driver, shared_id

    def click(self):
        # The pointer goes where the element is shown, so it is brought into view first, as WebDriver's click does.
        self.driver.execute_script("arguments[0].scrollIntoView({block: 'center', inline: 'center',"
                                   " behavior: 'instant'})", self)
        at = {"type": "element", "element": {"sharedId": self.shared_id}}
        self.driver.perform({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
            {"type": "pointerMove", "x": 0, "y": 0, "origin": at},
            {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]})

    @property
    def text(self):
        return self.driver.execute_script("return arguments[0].innerText", self)


class Browser:
    """A session on a browser listening at ws_url, in a tab of its own; closed() waits for the browser to
    have ended once it was asked to, and stops it if it has not."""

    # Firefox gives an isolated page shared memory, as it is.
    shares_memory = True

    def __init__(self, ws_url, width, height, closed):
        self.connection = Connection(ws_url)
        self.closed = closed
        self.connection.command("session.new", capabilities={})
        first = self.connection.command("browsingContext.getTree")["contexts"]
        # The tab the browser opened with never has the focus, so it would show no focus ring and be refused
        # fullscreen: a tab opened now has it.
        self.context = self.connection.command("browsingContext.create", type="tab")["context"]
        for context in first:
            self.connection.command("browsingContext.close", context=context["context"])
        self.set_viewport(width, height, 1)

    def set_viewport(self, width, height, ratio, mobile=False):
        if mobile:
            raise WebDriverException("WebDriver BiDi has no phone's browser to emulate")
        self.connection.command("browsingContext.setViewport", context=self.context,
                                viewport={"width": width, "height": height}, devicePixelRatio=ratio)

    def get(self, url):
        self.connection.command("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def _call(self, function, arguments):
        result = self.connection.command(
            "script.callFunction", functionDeclaration=function, awaitPromise=True,
            target={"context": self.context}, arguments=[local_value(a) for a in arguments], resultOwnership="none")
        if result["type"] == "exception":
            raise WebDriverException(f"the script threw: {result['exceptionDetails'].get('text')}")
        return python_value(self, result["result"])

    def execute_script(self, script, *arguments):
        """As selenium's: the script's arguments are arguments[i], and a promise it returns is awaited."""
        return self._call(f"function () {{ {script}\n}}", arguments)

    def execute_async_script(self, script, *arguments):
        """As selenium's: the script calls its last argument with the value, within the script timeout."""
        return self._call(
            "function (...values) { return new Promise((resolve, reject) => {"
            f" setTimeout(() => reject(new Error('no answer in {SCRIPT_SECONDS} s')), {SCRIPT_SECONDS * 1000});"
            f" (function () {{ {script}\n}}).apply(null, [...values, resolve]); }}); }}", arguments)

    def find_element(self, by, value):
        if by != By.ID:
            raise WebDriverException(f"this driver finds elements by id only, not by {by}")
        found = self.execute_script("return document.getElementById(arguments[0])", value)
        if found is None:
            raise NoSuchElementException(f"no element #{value}")
        return found

    def perform(self, *sources):
        self.connection.command("input.performActions", context=self.context, actions=list(sources))
        self.connection.command("input.releaseActions", context=self.context)

    def send_keys_to_page(self, *keys):
        """Each character pressed and let go where the page has the focus; selenium's Keys are BiDi's key
        values too (Enter is \\ue007)."""
        actions = []
        for key in "".join(keys):
            actions += [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]
        self.perform({"type": "key", "id": "keyboard", "actions": actions})

    def get_screenshot_as_png(self):
        return base64.b64decode(self.connection.command("browsingContext.captureScreenshot",
                                                        context=self.context)["data"])

    def quit(self):
        """The session ended and the browser closed."""
        try:
            self.connection.command("browser.close")
            self.connection.close()
        except (WebDriverException, OSError, websocket.WebSocketException):
            pass  # a browser that is gone already, or does not answer, is stopped all the same
        finally:
            self.closed()
