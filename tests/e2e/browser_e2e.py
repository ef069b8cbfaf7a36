#!/usr/bin/env python3
"""The browser extension end to end: Debian's Chromium with the relay loaded and the host manifest in a
throw-away profile, local pages on 127.0.0.1, and the real Kestrova application on a test database.

Runs inside tests/desktop/desktop-session.sh (Xvfb, private D-Bus with an unlocked keyring, openbox):
the toolbar button is pressed through its keyboard shortcut as a user would, the popup (a window of
kestrova-extension) is driven through the extension's automation socket by object name, the page is
read and typed into through chromedriver's WebDriver API, and the application's windows are answered
with xdotool. Python's standard library only. Every wait is bounded and waits for a condition.
"""

import http.server
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
KESTROVA = os.environ["KESTROVA_BINARY"]
EXTENSION = os.environ["KESTROVA_EXTENSION"]
KSTOOL = os.environ["KESTROVA_KSTOOL"]
RELAY = os.environ["KESTROVA_RELAY"]
CHROMIUM = os.environ.get("KESTROVA_CHROMIUM", "/usr/lib/chromium/chromium")
CHROMEDRIVER = os.environ.get("KESTROVA_CHROMEDRIVER", "/usr/bin/chromedriver")
SHOTS = os.environ.get("KESTROVA_SCREENSHOTS", "")

HOST_NAME = "app.kestrova.extension"
# The relay's manifest pins its key, so the id the host manifest allows is fixed.
EXTENSION_ID = "kmmhopblmfamajabfamigkpaenpccbkm"
TOOLBAR_SHORTCUT = "alt+shift+k"
MASTER_PASSWORD = "correct horse battery"

# Screens of the popup that this build does not have yet; a scenario that needs one is reported as
# skipped. Remove a name once its screen is on main.
PENDING_SCREENS: set[str] = set()


class Failure(Exception):
    pass


def wait_until(what, condition, timeout=30.0, interval=0.1):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(interval)


def log(text):
    print(text, flush=True)


def shot(name):
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
        subprocess.run(["import", "-window", "root", os.path.join(SHOTS, f"{name}.png")], check=False)


# --- local pages ------------------------------------------------------------------------------------

class PageHandler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=os.path.join(HERE, "pages"), **kwargs)

    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length") or 0))
        body = b"<!doctype html><title>Done</title><p id='done'>Thank you</p>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def start_pages():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), PageHandler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# --- WebDriver over HTTP ------------------------------------------------------------------------------

class Browser:
    def __init__(self, root, env):
        self.profile = os.path.join(root, "profile")
        hosts = os.path.join(self.profile, "NativeMessagingHosts")
        os.makedirs(hosts)
        with open(os.path.join(RELAY, f"{HOST_NAME}.chromium.json.in")) as template:
            manifest = template.read().replace("@KESTROVA_EXTENSION_PATH@", EXTENSION)
        with open(os.path.join(hosts, f"{HOST_NAME}.json"), "w") as out:
            out.write(manifest)
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            self.port = probe.getsockname()[1]
        self.driver = subprocess.Popen([CHROMEDRIVER, f"--port={self.port}"], env=env,
                                       stdout=subprocess.DEVNULL, stderr=open(os.path.join(root, "chromedriver.log"), "w"))
        wait_until("chromedriver", self._ready, timeout=20)
        args = [
            "--no-sandbox", "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--no-first-run", "--disable-quic", "--no-default-browser-check", "--password-store=basic",
            "--disable-features=Translate", f"--user-data-dir={self.profile}", f"--load-extension={RELAY}",
            f"--disable-extensions-except={RELAY}", "--window-size=1000,700", "--window-position=0,0",
        ]
        prefs = {
            "credentials_enable_service": False,
            "profile.password_manager_enabled": False,
            "autofill.profile_enabled": False,
            "autofill.credit_card_enabled": False,
        }
        capabilities = {"browserName": "chrome",
                        "goog:chromeOptions": {"binary": CHROMIUM, "args": args, "prefs": prefs}}
        reply = self._call("POST", "/session", {"capabilities": {"alwaysMatch": capabilities}})
        if "sessionId" not in reply:
            raise Failure(f"Chromium did not start: {reply}")
        self.session = reply["sessionId"]
        # The host manifest admits one extension id; a relay loaded under another could never connect.
        debugger = reply["capabilities"]["goog:chromeOptions"]["debuggerAddress"]
        wait_until("the relay's service worker under its pinned id", lambda: self._relay_loaded(debugger))

    @staticmethod
    def _relay_loaded(debugger):
        with urllib.request.urlopen(f"http://{debugger}/json/list", timeout=10) as response:
            targets = json.load(response)
        return any(t["url"].startswith(f"chrome-extension://{EXTENSION_ID}/") for t in targets)

    def _ready(self):
        try:
            return (self._call("GET", "/status") or {}).get("ready")
        except OSError:
            return False

    def _call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}{path}", data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=60) as response:
                return json.load(response)["value"]
        except urllib.error.HTTPError as error:
            return json.load(error)["value"]

    def command(self, method, path, body=None):
        value = self._call(method, f"/session/{self.session}{path}", body)
        if isinstance(value, dict) and "error" in value:
            raise Failure(f"WebDriver {path}: {value['error']}: {value.get('message', '')[:200]}")
        return value

    def open(self, url):
        self.command("POST", "/url", {"url": url})

    def run(self, script, *args):
        return self.command("POST", "/execute/sync", {"script": script, "args": list(args)})

    def value(self, element_id):
        return self.run("const e = document.getElementById(arguments[0]); return e ? e.value : null;", element_id)

    def values(self, *ids):
        return {i: self.value(i) for i in ids}

    def values_in(self, root_script, *ids):
        """Values of fields under another root: a frame's document or a shadow root, found by a script
        expression that yields it."""
        script = f"const root = {root_script}; return arguments[0].map(i => root && root.getElementById(i) ? root.getElementById(i).value : null);"
        return dict(zip(ids, self.run(script, list(ids))))

    def element(self, element_id):
        found = self.command("POST", "/element", {"using": "css selector", "value": f"#{element_id}"})
        return next(iter(found.values()))

    def type(self, element_id, text):
        self.command("POST", f"/element/{self.element(element_id)}/value", {"text": text})

    def click(self, element_id):
        self.command("POST", f"/element/{self.element(element_id)}/click", {})

    def page_is_served(self):
        # The relay's content script runs at document idle; its "hello" reaches the service worker.
        return self.run("return document.readyState") == "complete"

    def quit(self):
        try:
            self._call("DELETE", f"/session/{self.session}")
        finally:
            self.driver.terminate()
            self.driver.wait(10)

    def press_toolbar_button(self):
        window = wait_until("a Chromium window", lambda: xdotool_ids("--class", "chromium"))[0]
        subprocess.run(["xdotool", "windowactivate", "--sync", window], check=False, capture_output=True)
        subprocess.run(["xdotool", "key", "--clearmodifiers", TOOLBAR_SHORTCUT], check=True)


def xdotool_ids(*query):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", *query], capture_output=True, text=True)
    return found.stdout.split()


# --- the popup through the automation socket ---------------------------------------------------------

class Popup:
    def __init__(self, path):
        self.path = path

    def ask(self, command):
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as connection:
            connection.settimeout(5)
            connection.connect(self.path)
            connection.sendall(json.dumps(command).encode() + b"\n")
            answer = b""
            while not answer.endswith(b"\n"):
                chunk = connection.recv(65536)
                if not chunk:
                    break
                answer += chunk
        return json.loads(answer)

    def state(self):
        try:
            return self.ask({"cmd": "state"})
        except OSError:
            return {}

    def wait_top(self, name, timeout=30):
        def shown():
            state = self.state()
            if state.get("top") == "ErrorLayout":
                raise Failure(f"the popup shows an error: {state.get('error')}")
            return state.get("visible") and state.get("top") == name
        wait_until(f"the popup's {name}", shown, timeout)

    def wait_closed(self):
        wait_until("the popup to close", lambda: self.state().get("visible") is False)

    def type(self, name, text):
        if not self.ask({"cmd": "type", "object": name, "text": text}).get("ok"):
            raise Failure(f"no {name} in the popup")

    def click(self, name):
        if not self.ask({"cmd": "click", "object": name}).get("ok"):
            raise Failure(f"no {name} in the popup")

    def select(self, name, row):
        if not self.ask({"cmd": "select", "object": name, "row": row}).get("ok"):
            raise Failure(f"no row {row} in the popup's {name}")


def extension_processes(automation_path):
    """Processes of kestrova-extension started for this run: the automation path is unique to it."""
    marker = f"KST_EXTENSION_AUTOMATION={automation_path}".encode()
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/environ", "rb") as environ:
                if marker in environ.read().split(b"\0") and os.path.basename(
                        os.readlink(f"/proc/{pid}/exe")).startswith("kestrova-extension"):
                    found.append(int(pid))
        except OSError:
            continue
    return found


# --- the application ---------------------------------------------------------------------------------

class Application:
    def __init__(self, root):
        self.data = os.path.join(os.environ["XDG_DATA_HOME"], "Kestrova")
        self.password_file = os.path.join(root, "password.txt")
        self.root = root
        with open(self.password_file, "w") as out:
            out.write(MASTER_PASSWORD + "\n")
        self.process = None

    def kstool(self, *args, data=None):
        result = subprocess.run([KSTOOL, "vault", *args, "--data", data or self.data, "--password-file",
                                 self.password_file], capture_output=True, text=True, timeout=60)
        if result.returncode != 0:
            raise Failure(f"kstool vault {args[0]}: {result.stderr.strip()}")
        return result.stdout

    def add_login(self, title, login, password, website):
        secret = os.path.join(self.root, "secret.txt")
        with open(secret, "w") as out:
            out.write(password + "\n")
        self.kstool("add-card", "--title", title, "--login", login, "--secret-file", secret, "--website", website)
        os.remove(secret)

    def add_payment_card(self, title, holder, number, expires, csc):
        # Made like the credit-card template: autofill on, fields by their autofill roles.
        card = (f'<?xml version="1.0" encoding="UTF-8"?><database><card id="100" type="card" title="{title}" '
                f'autofill="on"><field name="Holder" type="text" autofill="cc-name">{holder}</field>'
                f'<field name="Number" type="number" autofill="cc-number">{number}</field>'
                f'<field name="Expires" type="expiry" autofill="cc-exp">{expires}</field>'
                f'<field name="CVV" type="pin" autofill="cc-csc">{csc}</field></card></database>')
        path = os.path.join(self.root, "card.xml")
        with open(path, "w") as out:
            out.write(card)
        self.kstool("import", "--format", "Kestrova (.xml)", path)
        os.remove(path)

    def cards_on_disk(self):
        """The cards of the application's file as it is now, read from a copy so that the running
        application and kstool never write the same file."""
        copy = tempfile.mkdtemp(dir=self.root)
        try:
            shutil.copytree(self.data, copy, dirs_exist_ok=True)
            return [line.split("\t") for line in self.kstool("list", data=copy).splitlines()]
        finally:
            shutil.rmtree(copy, ignore_errors=True)

    def start(self):
        self.process = subprocess.Popen([KESTROVA], stdout=open(os.path.join(self.root, "kestrova.log"), "w"),
                                        stderr=subprocess.STDOUT)
        port = int(os.environ["KST_AUTOFILL_PORT"])
        wait_until("the autofill server", lambda: self._listening(port), timeout=30)

    @staticmethod
    def _listening(port):
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return True
        except OSError:
            return False

    # The windows that stand while the program runs; any other visible window is a question.
    STANDING_ROLES = ("LockWindowController", "MainWindowController", "SetupWindowController",
                      "PreferencesWindowController", "AboutWindowController", "EditCardWindowController")

    def windows_without_role(self):
        """Visible windows of the application other than its standing windows (lock, main...): its
        question windows, such as the offer to save a password."""
        found = []
        for window in xdotool_ids("--classname", "kestrova"):
            role = subprocess.run(["xprop", "-id", window, "WM_WINDOW_ROLE"], capture_output=True, text=True)
            if not any(f'"{standing}"' in role.stdout for standing in self.STANDING_ROLES):
                found.append(window)
        return found

    def answer_new_window(self, before, keys):
        """Waits for a question window that was not there before, and answers it from the keyboard."""
        window = wait_until("the application's question",
                            lambda: [w for w in self.windows_without_role() if w not in before])[0]
        shot("question")
        subprocess.run(["xdotool", "windowactivate", "--sync", window], check=False, capture_output=True)
        subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)
        wait_until("the question to close", lambda: window not in self.windows_without_role())

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()


# Roots of the pages' fields that are not in the top document.
FRAME = "document.getElementById('frame').contentDocument"
SHADOW = "document.querySelector('login-box').shadowRoot"

# --- scenarios ---------------------------------------------------------------------------------------

class Run:
    def __init__(self, root):
        self.root = root
        self.pages = start_pages()
        self.port = self.pages.server_address[1]
        self.app = Application(root)
        self.automation = os.path.join(root, "automation")
        self.popup = Popup(self.automation)
        self.browser = None

    def url(self, host, page):
        return f"http://{host}:{self.port}/{page}"

    def prepare(self):
        self.app.kstool("create")
        self.app.add_login("Local site", "alice", "alice-Secret-1", self.url("127.0.0.1", ""))
        self.app.add_login("Other one", "bob", "bob-Secret-2", self.url("localhost", ""))
        self.app.add_login("Other two", "carol", "carol-Secret-3", self.url("localhost", ""))
        self.app.add_payment_card("Visa", "Ada Lovelace", "4111 1111 1111 1111", "12/2030", "123")
        self.app.start()
        env = dict(os.environ)
        # Read by kestrova-extension, which Chromium starts with its own environment.
        env["KST_EXTENSION_AUTOMATION"] = self.automation
        # The extension reaches the application over the user's socket, as it does outside tests (the
        # port in the environment would otherwise send it to the loopback server).
        env["KST_AUTOFILL_SOCKET"] = os.path.join(os.environ["XDG_RUNTIME_DIR"], "kestrova", "autofill.sock")
        self.browser = Browser(self.root, env)

    def open_page(self, host, page):
        self.browser.open(self.url(host, page))
        wait_until("the page", self.browser.page_is_served)

    def open_popup(self):
        self.browser.press_toolbar_button()

    def login_fills_from_the_chosen_account(self):
        self.open_page("127.0.0.1", "login.html")
        self.open_popup()
        self.popup.wait_top("PasswordLayout")
        shot("popup-password")
        self.popup.type("secureField", MASTER_PASSWORD)
        self.popup.click("okButton")
        filled = {"username": "alice", "password": "alice-Secret-1"}
        wait_until("the login form to be filled", lambda: self.browser.values(*filled) == filled)
        self.popup.wait_closed()
        shot("login-filled")

    def submit_and_confirm(self, host, page, typed, button):
        """Types into the page's form and submits it; the application's offer that follows is a window
        of its own, and Return presses its default button (Save, Change)."""
        self.open_page(host, page)
        for element, text in typed.items():
            self.browser.type(element, text)
        before = self.app.windows_without_role()
        self.browser.click(button)
        self.app.answer_new_window(before, ["Return"])

    def registration_is_offered_and_saved(self):
        # On the host with several logins: 127.0.0.1 keeps its one login, which fills without a choice.
        self.submit_and_confirm("localhost", "register.html", {"email": "dave@example.test", "new-password":
                                "dave-New-Secret-4", "confirm-password": "dave-New-Secret-4"}, "create")
        wait_until("the new card in the database file",
                   lambda: any(card[2:] == ["dave@example.test"] for card in self.app.cards_on_disk()), timeout=20)

    def password_change_is_offered_and_filled_next_time(self):
        # The application offers to change the login that has the old password.
        self.submit_and_confirm("127.0.0.1", "change-password.html", {
            "username": "alice", "current-password": "alice-Secret-1", "new-password": "alice-Changed-5",
            "confirm-password": "alice-Changed-5"}, "change-button")
        # The next fill, with the token the extension kept, brings the new password without a question.
        self.open_page("127.0.0.1", "login.html")
        self.open_popup()
        filled = {"username": "alice", "password": "alice-Changed-5"}
        wait_until("the login form to be filled with the new password", lambda: self.browser.values(*filled) == filled)
        self.popup.wait_closed()

    def wait_filled(self, what, read, expected):
        wait_until(what, lambda: read() == expected)
        self.popup.wait_closed()

    def login_fills_in_a_same_origin_frame(self):
        self.open_page("127.0.0.1", "framed.html")
        wait_until("the frame", lambda: self.browser.values_in(FRAME, "username") == {"username": ""})
        self.open_popup()
        filled = {"username": "alice", "password": "alice-Secret-1"}
        self.wait_filled("the frame's login form to be filled", lambda: self.browser.values_in(FRAME, *filled), filled)

    def login_fills_in_an_open_shadow_root(self):
        self.open_page("127.0.0.1", "shadow-login.html")
        self.open_popup()
        filled = {"username": "alice", "password": "alice-Secret-1"}
        self.wait_filled("the shadow root's login form to be filled", lambda: self.browser.values_in(SHADOW, *filled),
                         filled)

    def invisible_decoy_forms_receive_nothing(self):
        self.open_page("127.0.0.1", "decoy.html")
        self.open_popup()
        filled = {"email": "alice", "password": "alice-Secret-1"}
        self.wait_filled("the visible form to be filled", lambda: self.browser.values(*filled), filled)
        decoys = self.browser.values("decoy-username", "decoy-password", "off-username", "off-password",
                                     "tiny-username")
        if any(decoys.values()):
            raise Failure(f"a field nobody can see received a value: {decoys}")

    def identifier_step_is_filled_with_the_login(self):
        self.open_page("127.0.0.1", "identifier.html")
        self.open_popup()
        self.wait_filled("the lone login field to be filled", lambda: self.browser.values("identifier"),
                         {"identifier": "alice"})

    def identifier_first_sign_in_is_saved_with_its_login(self):
        self.open_page("localhost", "identifier.html")
        self.browser.type("identifier", "erin@example.test")
        self.browser.click("next")
        self.browser.type("password", "erin-Secret-6")
        before = self.app.windows_without_role()
        self.browser.click("sign-in")
        self.app.answer_new_window(before, ["Return"])
        wait_until("the new card with the first step's login",
                   lambda: any(card[2:] == ["erin@example.test"] for card in self.app.cards_on_disk()), timeout=20)

    def script_sign_in_offers_to_save(self):
        self.open_page("localhost", "script-login.html")
        self.browser.type("username", "frank")
        self.browser.type("password", "frank-Secret-8")
        before = self.app.windows_without_role()
        self.browser.click("sign-in")
        self.app.answer_new_window(before, ["Return"])
        wait_until("the card of the script sign-in",
                   lambda: any(card[2:] == ["frank"] for card in self.app.cards_on_disk()), timeout=20)

    def login_added_from_the_popup_is_in_the_database(self):
        self.open_page("localhost", "login.html?add")
        self.open_popup()
        self.popup.wait_top("SelectAccountLayout")
        self.popup.click("addButton")
        self.popup.wait_top("AddAccountLayout")
        self.popup.type("titleField", "Added in the popup")
        self.popup.type("loginField", "gina")
        self.popup.type("passwordField", "gina-Secret-7")
        self.popup.click("addButton")
        filled = {"username": "gina", "password": "gina-Secret-7"}
        self.wait_filled("the added login to be filled", lambda: self.browser.values(*filled), filled)
        wait_until("the added card in the database file",
                   lambda: any(card[2:] == ["gina"] for card in self.app.cards_on_disk()), timeout=20)

    def payment_form_fills_from_a_card(self):
        self.open_page("127.0.0.1", "payment.html")
        self.open_popup()
        self.popup.wait_top("SelectCardLayout")
        self.popup.select("tableView", 0)
        self.popup.click("selectButton")
        filled = {"cc-name": "Ada Lovelace", "cc-number": "4111111111111111", "cc-exp": "12/30", "cc-csc": "123"}
        wait_until("the payment form to be filled", lambda: self.browser.values(*filled) == filled)

    def navigation_before_filling_fills_nothing(self):
        self.open_page("localhost", "login.html")
        self.open_popup()
        self.popup.wait_top("SelectAccountLayout")
        # The user chose nothing yet; the tab moves to another host, then the choice arrives. The
        # popup still asks the page for its inputs, and closes once it has sent (or withheld) the fill.
        self.open_page("127.0.0.1", "login.html")
        self.popup.select("tableView", 0)
        self.popup.click("selectButton")
        self.popup.wait_closed()
        empty = {"username": "", "password": ""}
        if self.browser.values(*empty) != empty:
            raise Failure(f"a page of another host was filled: {self.browser.values(*empty)}")

    def application_gone_is_reported_after_the_password(self):
        self.app.stop()
        # Another address than the last one: a reload would bring back the values typed before.
        self.open_page("127.0.0.1", "login.html?again")
        self.open_popup()
        # The kept token cannot be checked, nor can any other way in: the password screen it is.
        self.popup.wait_top("PasswordLayout")
        self.popup.type("secureField", MASTER_PASSWORD)
        self.popup.click("okButton")
        state = wait_until("the popup's error", lambda: (lambda s: s.get("top") == "ErrorLayout" and s)(self.popup.state()))
        shot("popup-error")
        # The extension speaks English whatever language the application was given.
        with open(os.path.join(HERE, "..", "..", "resources", "strings", "en", "default.json")) as table:
            expected = json.load(table)["app_not_running_error"]
        if state.get("error") != expected:
            raise Failure(f"the popup's error is {state.get('error')!r}")
        empty = {"username": "", "password": ""}
        if self.browser.values(*empty) != empty:
            raise Failure(f"the page was filled without the application: {self.browser.values(*empty)}")

    def closing_the_browser_ends_the_extension(self):
        running = wait_until("kestrova-extension", lambda: extension_processes(self.automation))
        self.browser.quit()
        self.browser = None
        wait_until("kestrova-extension to end", lambda: not any(os.path.exists(f"/proc/{p}") and
                                                             _alive(p) for p in running), timeout=15)


def _alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().split(")")[-1].split()[0] != "Z"
    except OSError:
        return False


SCENARIOS = [
    ("login form filled from the account after unlocking", "login_fills_from_the_chosen_account", set()),
    ("login filled in a same-origin frame", "login_fills_in_a_same_origin_frame", set()),
    ("login filled in an open shadow root", "login_fills_in_an_open_shadow_root", set()),
    ("invisible decoy forms placed first receive nothing", "invisible_decoy_forms_receive_nothing", set()),
    ("identifier-first step filled with the login", "identifier_step_is_filled_with_the_login", set()),
    ("identifier-first sign-in saved with the first step's login", "identifier_first_sign_in_is_saved_with_its_login",
     set()),
    ("sign-in by a script without a submit event offers to save", "script_sign_in_offers_to_save", set()),
    ("a login added in the popup is in the database", "login_added_from_the_popup_is_in_the_database",
     {"AddAccountLayout"}),
    ("registration offers to save, the card lands in the file", "registration_is_offered_and_saved", set()),
    ("password change offered, the next fill has the new password", "password_change_is_offered_and_filled_next_time",
     set()),
    ("payment form filled from a card", "payment_form_fills_from_a_card", {"SelectCardLayout"}),
    ("navigation to another host between choosing and filling", "navigation_before_filling_fills_nothing",
     {"SelectAccountLayout"}),
    ("without the application the popup says so after the password", "application_gone_is_reported_after_the_password",
     set()),
    ("closing the browser ends the extension", "closing_the_browser_ends_the_extension", set()),
]


def main():
    root = tempfile.mkdtemp(prefix="kestrova-e2e-")
    run = Run(root)
    passed = failed = skipped = 0
    try:
        started = time.monotonic()
        run.prepare()
        log(f"READY database, application and browser ({time.monotonic() - started:.1f} s)")
        for title, method, screens in SCENARIOS:
            missing = screens & PENDING_SCREENS
            if missing:
                log(f"SKIP {title} (needs {', '.join(sorted(missing))})")
                skipped += 1
                continue
            started = time.monotonic()
            try:
                getattr(run, method)()
                log(f"PASS {title} ({time.monotonic() - started:.1f} s)")
                passed += 1
            except Failure as error:
                shot(f"failed-{method}")
                log(f"FAIL {title}: {error}")
                if run.app.process and run.app.process.poll() is not None:
                    log(f"  the application ended with {run.app.process.returncode}")
                log(f"  popup: {run.popup.state()}")
                failed += 1
    except Failure as error:
        log(f"FAIL setting up: {error}")
        failed += 1
    finally:
        if run.browser:
            run.browser.quit()
        run.app.stop()
        run.pages.shutdown()
        if failed:
            for name in ("kestrova.log", "chromedriver.log"):
                path = os.path.join(root, name)
                if os.path.exists(path):
                    log(f"--- {name} (last lines)")
                    with open(path, errors="replace") as text:
                        log("".join(text.readlines()[-40:]))
        shutil.rmtree(root, ignore_errors=True)
    log(f"{passed} passed, {failed} failed, {skipped} skipped")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
