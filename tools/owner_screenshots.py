#!/usr/bin/env python3
"""Drives headless Chromium over its DevTools pipe through the owner view's login to every page,
saving each at a phone's 390x844 and a desktop's 1366x768.

    owner_screenshots.py URL STAFF_NO OUT_DIR SPKI_HASH

The password is read from the environment (QARVO_OWNER_PASSWORD), never from the command line.
Only the server's own certificate is accepted (its public-key hash), not any certificate."""
import base64
import datetime
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

PAGES = ["today", "summary", "ranking", "staff", "shifts"]
SIZES = [(390, 844, True), (1366, 768, False)]


class Browser:
    def __init__(self, spki):
        self.profile = tempfile.mkdtemp(prefix="qarvo-chromium.")
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        # --remote-debugging-pipe talks on fds 3 (in) and 4 (out): no debugging port is opened.
        # Moved above 4 first, so that placing one cannot overwrite the other.
        def child_fds():
            inbound, outbound = os.dup(to_browser_r) + 10, os.dup(from_browser_w) + 10
            os.dup2(to_browser_r, inbound)
            os.dup2(from_browser_w, outbound)
            os.dup2(inbound, 3)
            os.dup2(outbound, 4)
            os.set_inheritable(3, True)
            os.set_inheritable(4, True)
        self.process = subprocess.Popen(
            ["chromium", "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--disable-extensions", "--disable-sync", "--disable-background-networking",
             "--user-data-dir=" + self.profile, "--ignore-certificate-errors-spki-list=" + spki,
             "--remote-debugging-pipe", "about:blank"],
            close_fds=False, preexec_fn=child_fds,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.buffer = b""
        self.next_id = 0
        self.session = None

    def send(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        while True:
            reply = self.read()
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})

    def read(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.from_browser, 1 << 20)
            if not chunk:
                raise RuntimeError("chromium closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def open_tab(self):
        target = self.send("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True}, session=False)["sessionId"]
        self.send("Page.enable")
        self.send("Runtime.enable")

    def evaluate(self, script):
        result = self.send("Runtime.evaluate", {"expression": script, "awaitPromise": True, "returnByValue": True})
        return result.get("result", {}).get("value")

    def wait_for(self, script, seconds=10):
        end = time.time() + seconds
        while time.time() < end:
            try:
                if self.evaluate(script):
                    return True
            except RuntimeError:
                pass
            time.sleep(0.2)
        return False

    def go(self, url):
        self.send("Page.navigate", {"url": url})
        self.wait_for("document.readyState === 'complete' && location.href !== 'about:blank'")

    def size(self, width, height, mobile):
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile})

    def shot(self, path, width, height):
        # The whole page, however long, at the window's width.
        full = self.evaluate("Math.max(document.documentElement.scrollHeight, %d)" % height)
        data = self.send("Page.captureScreenshot",
                         {"format": "png", "captureBeyondViewport": True,
                          "clip": {"x": 0, "y": 0, "width": width, "height": full, "scale": 1}})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        print("saved", path)

    def close(self):
        try:
            self.send("Browser.close", session=False)
        except Exception:
            pass
        self.process.wait(timeout=10)
        shutil.rmtree(self.profile, ignore_errors=True)


def main():
    url, staff, out, spki = sys.argv[1:5]
    password = os.environ["QARVO_OWNER_PASSWORD"]
    browser = Browser(spki)
    try:
        browser.open_tab()
        for width, height, mobile in SIZES:
            browser.size(width, height, mobile)
            browser.go(url + "/login")
            browser.shot(os.path.join(out, f"owner-login-{width}.png"), width, height)
            browser.evaluate(
                "document.getElementById('staff').value = %s;"
                "document.getElementById('password').value = %s;"
                "document.querySelector('form.login').submit(); true" % (json.dumps(staff), json.dumps(password)))
            if not browser.wait_for("location.pathname === '/today' && document.readyState === 'complete'"):
                raise RuntimeError("the login did not reach /today: " + str(browser.evaluate("document.body.innerText")))
            for page in PAGES:
                query = {"summary": "?range=month", "ranking": "?range=month", "staff": "?range=month",
                         "shifts": "?range=period&from=%s&to=%s" % (datetime.date.today() - datetime.timedelta(days=7),
                                                                   datetime.date.today())}.get(page, "")
                browser.go(f"{url}/{page}{query}")
                if page == "today":
                    browser.wait_for("document.getElementById('stamp').textContent.length > 0")
                browser.shot(os.path.join(out, f"owner-{page}-{width}.png"), width, height)
            browser.evaluate("document.querySelector('header form').submit(); true")
            browser.wait_for("location.pathname === '/login'")
    finally:
        browser.close()


if __name__ == "__main__":
    main()
