// The relay's content script over a small scripted page: which fields a person can see, which form
// it fills, shadow roots, identifier-first sign-ins, sign-ins without a submit event, and frames of
// another site. Run with `node --test`.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { webcrypto } from "node:crypto";
import vm from "node:vm";

const source = readFileSync(
  fileURLToPath(new URL("../../src/extension/relay/content_script.js", import.meta.url)), "utf8");

// --- a page of elements with the few properties the script reads

function listeners() {
  const byType = new Map();
  return {
    addEventListener: (type, fn) => byType.set(type, [...(byType.get(type) ?? []), fn]),
    fire: (type, event) => (byType.get(type) ?? []).forEach((fn) => fn(event)),
  };
}

class Element {
  constructor(page, localName, props = {}, children = []) {
    this.page = page;
    this.localName = localName;
    this.nodeType = 1;
    this.attrs = props.attrs ?? {};
    this.style = { opacity: "1", ...(props.style ?? {}) };
    this.rect = props.rect ?? (localName === "input" ? { x: 10, y: 10, w: 200, h: 24 } : { x: 0, y: 0, w: 800, h: 600 });
    for (const key of ["type", "name", "id", "autocomplete", "placeholder", "disabled", "value"])
      this[key] = props[key] ?? (key === "disabled" ? false : key === "type" && localName === "input" ? "text" : "");
    this.children = [];
    this.parentNode = null;
    this.shadowRoot = null;
    Object.assign(this, listeners());
    for (const child of children) this.append(child);
  }
  get ownerDocument() { return this.page.document; }
  get parentElement() { return this.parentNode instanceof Element ? this.parentNode : null; }
  append(child) { child.parentNode = this; this.children.push(child); return child; }
  remove() { const p = this.parentNode; if (p) p.children.splice(p.children.indexOf(this), 1); this.parentNode = null; }
  attachShadow() { this.shadowRoot = new ShadowRoot(this); return this.shadowRoot; }
  getRootNode() { let n = this; while (n.parentNode) n = n.parentNode; return n; }
  get isConnected() {
    let root = this.getRootNode();
    while (root instanceof ShadowRoot) root = root.host.getRootNode();
    return root === this.page.document;
  }
  get form() {
    if (this.localName !== "input") return null;
    for (let n = this.parentNode; n instanceof Element; n = n.parentNode) if (n.localName === "form") return n;
    return null;
  }
  contains(other) { for (let n = other; n; n = n.parentNode) if (n === this) return true; return false; }
  getAttribute(name) { return this.attrs[name] ?? null; }
  getBoundingClientRect() {
    const { x, y, w, h } = this.rect;
    const left = x - this.page.window.scrollX, top = y - this.page.window.scrollY;
    return { left, top, width: w, height: h, right: left + w, bottom: top + h };
  }
  focus() { this.page.document.activeElement = this; }
  dispatchEvent(event) { this.events = [...(this.events ?? []), event.type]; }
}

class ShadowRoot {
  constructor(host) { this.host = host; this.children = []; this.parentNode = null; Object.assign(this, listeners()); }
  append(child) { child.parentNode = this; this.children.push(child); return child; }
  contains(other) { for (let n = other; n; n = n.parentNode) if (n === this) return true; return false; }
}

function makePage(href = "https://shop.example/login") {
  const page = {};
  const url = new URL(href);
  const html = new Element(page, "html");
  page.body = html.append(new Element(page, "body"));
  page.sent = [];
  page.timers = [];
  page.window = {
    innerWidth: 1000, innerHeight: 700, scrollX: 0, scrollY: 0, ...listeners(),
    getComputedStyle(el) {
      // visibility inherits, display and opacity do not
      let visibility = "visible";
      for (let n = el; n && n.nodeType === 1; n = n.parentElement ?? n.parentNode?.host)
        if (n.style.visibility) { visibility = n.style.visibility; break; }
      return { display: el.style.display ?? "block", visibility, opacity: el.style.opacity };
    },
  };
  html.scrollWidth = 1000;
  html.scrollHeight = 700;
  page.document = {
    children: [html], documentElement: html, activeElement: null, defaultView: page.window,
    hasFocus: () => true, ...listeners(),
    createElement: (name) => new Element(page, name),
  };
  page.document.nodeType = 9;
  html.parentNode = page.document;
  page.hooks = {};
  const chrome = {
    runtime: {
      id: "relay",
      sendMessage: (message) => page.sent.push(message),
      onMessage: { addListener: (fn) => { page.onMessage = fn; } },
    },
  };
  class Event { constructor(type) { this.type = type; } }
  vm.runInNewContext(source, {
    chrome, document: page.document, window: page.window, location: { href, host: url.host, hostname: url.hostname },
    crypto: webcrypto, Event, Date, JSON, Number, Math, Map, WeakMap, WeakSet, Object, String, CSS: { escape: (s) => s },
    setTimeout: (fn) => { page.timers.push(fn); return page.timers.length; },
    __kestrovaTest: page.hooks,
  });
  page.el = (name, props, children) => new Element(page, name, props, children);
  page.ask = (name, userInfo = {}) => {
    let reply;
    page.onMessage({ name, userInfo }, { id: "relay" }, (r) => { reply = r; });
    return reply && JSON.parse(JSON.stringify(reply)); // plain objects of this realm
  };
  // Runs the timers due now (those set while they run wait for the next call).
  page.runTimers = () => page.timers.splice(0).forEach((fn) => fn());
  page.reported = (name) => JSON.parse(JSON.stringify(page.sent.filter((m) => m.name === name).map((m) => m.userInfo)));
  return page;
}

function loginForm(page, props = {}, names = ["username", "password"]) {
  return page.el("form", props, [
    page.el("input", { name: names[0], autocomplete: "username" }),
    page.el("input", { name: names[1], type: "password", autocomplete: "current-password" }),
    page.el("button", { type: "submit" }),
  ]);
}

const account = { login: "ann", password: "pw-1" };

function fill(page, host = "shop.example") {
  const ids = page.ask("get_autofill_ids", { searchFor: { loginForm: true, registrationForm: true, changePasswordForm: true } });
  page.ask("autofill", { account, autofillIds: ids, host });
  return ids;
}

// --- which fields count

test("only fields a person can see count as fields", () => {
  const cases = [
    ["an ordinary field", {}, true],
    ["transparent", { style: { opacity: "0" } }, false],
    ["nearly transparent", { style: { opacity: "0.05" } }, false],
    ["visibility hidden", { style: { visibility: "hidden" } }, false],
    ["not rendered", { style: { display: "none" }, rect: { x: 0, y: 0, w: 0, h: 0 } }, false],
    ["one pixel", { rect: { x: 10, y: 10, w: 1, h: 1 } }, false],
    ["off the page to the left", { rect: { x: -5000, y: 10, w: 200, h: 24 } }, false],
    ["off the page at the top", { rect: { x: 10, y: -3000, w: 200, h: 24 } }, false],
    ["below the fold but in the page", { rect: { x: 10, y: 650, w: 200, h: 24 } }, true],
    ["disabled", { disabled: true }, false],
    ["type hidden", { type: "hidden" }, false],
  ];
  for (const [name, props, expected] of cases) {
    const page = makePage();
    const field = page.body.append(page.el("input", props));
    assert.equal(page.hooks.isVisible(field), expected, name);
  }
  const page = makePage();
  const wrapper = page.body.append(page.el("div", { style: { opacity: "0" } }, [page.el("input")]));
  assert.equal(page.hooks.isVisible(wrapper.children[0]), false, "inside a transparent ancestor");
  const detached = page.el("input");
  assert.equal(page.hooks.isVisible(detached), false, "not in the page");
});

test("an invisible decoy form placed first never receives a value", () => {
  for (const decoy of [{ style: { opacity: "0" } }, { style: { visibility: "hidden" } }]) {
    const page = makePage();
    const hidden = page.body.append(loginForm(page, decoy));
    const shown = page.body.append(loginForm(page));
    assert.deepEqual(page.ask("find_forms"), { loginForm: true, registrationForm: false, changePasswordForm: false, cardForm: false });
    fill(page);
    assert.deepEqual(hidden.children.slice(0, 2).map((f) => f.value), ["", ""], JSON.stringify(decoy));
    assert.deepEqual(shown.children.slice(0, 2).map((f) => f.value), ["ann", "pw-1"]);
  }
  // Moved off the page or shrunk to a pixel: the same.
  const page = makePage();
  const offPage = page.body.append(page.el("form", {}, [
    page.el("input", { name: "user", rect: { x: -9999, y: 0, w: 200, h: 24 } }),
    page.el("input", { type: "password", rect: { x: 10, y: 10, w: 1, h: 1 } }),
  ]));
  const shown = page.body.append(loginForm(page));
  fill(page);
  assert.deepEqual(offPage.children.map((f) => f.value), ["", ""]);
  assert.deepEqual(shown.children.slice(0, 2).map((f) => f.value), ["ann", "pw-1"]);
});

test("an invisible field inside the visible form does not take the login", () => {
  const page = makePage();
  const form = page.body.append(page.el("form", {}, [
    page.el("input", { name: "username", autocomplete: "username", style: { opacity: "0" } }),
    page.el("input", { name: "email", type: "email" }),
    page.el("input", { name: "password", type: "password" }),
  ]));
  fill(page);
  assert.deepEqual(form.children.map((f) => f.value), ["", "ann", "pw-1"]);
});

test("of two visible login forms the focused one is chosen", () => {
  const page = makePage();
  const first = page.body.append(loginForm(page));
  const second = page.body.append(loginForm(page, {}, ["login", "pass"]));
  second.children[0].focus();
  fill(page);
  assert.equal(first.children[0].value, "");
  assert.deepEqual(second.children.slice(0, 2).map((f) => f.value), ["ann", "pw-1"]);
});

// --- shadow roots

test("a login form inside an open shadow root is found, filled and its submission reported", () => {
  const page = makePage();
  const box = page.body.append(page.el("login-box"));
  const shadow = box.attachShadow();
  const form = shadow.append(loginForm(page));
  assert.equal(page.ask("find_forms").loginForm, true);
  fill(page);
  assert.deepEqual(form.children.slice(0, 2).map((f) => f.value), ["ann", "pw-1"]);
  // The submit event stays inside the shadow root, which the script listens on once it has seen it.
  shadow.fire("submit", { target: form, composedPath: () => [form, shadow, box] });
  assert.deepEqual(page.reported("form_submit"), [{ account: { login: "ann", password: "pw-1" }, url: "shop.example", href: "https://shop.example/login" }]);
});

test("inputs of a shadow root without a form are one form of their own", () => {
  const page = makePage();
  page.body.append(page.el("input", { name: "search" }));
  const shadow = page.body.append(page.el("login-box")).attachShadow();
  const user = shadow.append(page.el("input", { name: "user" }));
  const pass = shadow.append(page.el("input", { type: "password" }));
  fill(page);
  assert.deepEqual([user.value, pass.value], ["ann", "pw-1"]);
});

// --- frames

test("a fill chosen for another site is ignored by this frame", () => {
  const page = makePage("https://ads.example/frame");
  const form = page.body.append(loginForm(page));
  fill(page, "shop.example");
  assert.deepEqual(form.children.slice(0, 2).map((f) => f.value), ["", ""]);
  fill(page, "ads.example");
  assert.deepEqual(form.children.slice(0, 2).map((f) => f.value), ["ann", "pw-1"]);
});

test("ids of one document fill nothing in another", () => {
  const top = makePage();
  top.body.append(loginForm(top));
  const ids = top.ask("get_autofill_ids", { searchFor: { loginForm: true } });
  const frame = makePage();
  const form = frame.body.append(loginForm(frame));
  frame.ask("autofill", { account, autofillIds: ids, host: "shop.example" });
  assert.deepEqual(form.children.slice(0, 2).map((f) => f.value), ["", ""]);
});

// --- identifier-first sign-ins and sign-ins without a submit event

test("an identifier-first step is a login form, is filled, and tells the host its login", () => {
  const page = makePage();
  const email = page.el("input", { name: "identifier", type: "email" });
  const next = page.el("button", { type: "button" });
  page.body.append(page.el("form", {}, [email, next]));
  assert.equal(page.ask("find_forms").loginForm, true);
  assert.equal(page.ask("find_inputs", { searchFor: { loginForm: true } }).hasLoginInput, true);
  fill(page);
  assert.equal(email.value, "ann");
  page.document.fire("click", { target: next, composedPath: () => [next] });
  assert.deepEqual(page.reported("login_step"), [{ login: "ann", url: "shop.example" }]);
  assert.deepEqual(page.reported("form_submit"), []);

  // A lone search field is not a login.
  const other = makePage();
  other.body.append(other.el("form", {}, [other.el("input", { name: "q", type: "search" })]));
  assert.equal(other.ask("find_forms").loginForm, false);
});

test("a sign-in button that posts with a script is a sign-in once the form goes away", () => {
  const page = makePage();
  const user = page.el("input", { name: "username", value: "zoe" });
  const pass = page.el("input", { name: "password", type: "password", value: "typed" });
  const button = page.el("button", { type: "button" });
  const box = page.body.append(page.el("div", {}, [user, pass, button]));
  page.document.fire("click", { target: button, composedPath: () => [button, box] });
  page.runTimers();
  assert.deepEqual(page.reported("form_submit"), [], "fields still there: nothing yet");

  page.document.fire("click", { target: button, composedPath: () => [button, box] });
  box.remove();
  page.runTimers();
  assert.deepEqual(page.reported("form_submit"), [{ account: { login: "zoe", password: "typed" }, url: "shop.example", href: "https://shop.example/login" }]);
});

test("Enter in the password field followed by cleared fields or leaving the page is a sign-in, reported once", () => {
  const page = makePage();
  const form = page.body.append(loginForm(page));
  form.children[0].value = "zoe";
  form.children[1].value = "typed";
  page.document.fire("keydown", { key: "Enter", target: form.children[1], composedPath: () => [form.children[1]] });
  form.children[1].value = "";
  page.runTimers();
  assert.equal(page.reported("form_submit").length, 1);

  form.children[1].value = "again";
  page.document.fire("keydown", { key: "Enter", target: form.children[1], composedPath: () => [form.children[1]] });
  page.document.fire("submit", { target: form, composedPath: () => [form] });
  page.window.fire("pagehide", {});
  assert.equal(page.reported("form_submit").length, 2, "the submit event and the page leaving are one sign-in");
});
