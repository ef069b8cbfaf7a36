// The relay's service worker over a scripted browser API: which document the host's requests reach
// while a tab loads another page. Run with `node --test`.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import vm from "node:vm";

const source = readFileSync(
  fileURLToPath(new URL("../../src/extension/relay/service_worker.js", import.meta.url)), "utf8");

function event() {
  const listeners = [];
  return { addListener: (fn) => listeners.push(fn), fire: (...args) => listeners.map((fn) => fn(...args)) };
}

// A browser with one tab, whose live documents the test decides, and timers the test fires.
function browser() {
  const tab = { id: 7, windowId: 1, url: "http://127.0.0.1/a", title: "A" };
  const posted = [];
  const delivered = [];
  const timers = [];
  const live = new Set();
  // What each document answers, by its id; the default reply otherwise.
  const answers = new Map();
  const host = { onMessage: event(), onDisconnect: event(), postMessage: (frame) => posted.push(frame) };
  const chrome = {
    runtime: { id: "relay", connectNative: () => host, onMessage: event(), onInstalled: event() },
    tabs: {
      query: async () => [tab],
      sendMessage: async (tabId, message, options) => {
        if (options.documentId && !live.has(options.documentId)) throw new Error("no such document");
        delivered.push({ documentId: options.documentId ?? "", name: message.name });
        const answer = answers.get(options.documentId);
        return { messageId: message.userInfo.messageId, answered: true, ...(answer ? answer(message) : {}) };
      },
      onRemoved: event(),
      onUpdated: event(),
      create: () => {},
    },
    action: { onClicked: event() },
    contextMenus: { onClicked: event(), removeAll: () => {}, create: () => {} },
    windows: { get: async () => ({}) },
  };
  const setTimeout = (fn) => { timers.push(fn); return timers.length; };
  vm.runInNewContext(source, { chrome, setTimeout, clearTimeout: () => {}, URL, Map, Promise });
  const settle = () => new Promise((resolve) => setImmediate(resolve));
  return {
    tab, posted, delivered, timers, live, answers, settle,
    hello(documentId, frame = { frameId: 0 }) {
      live.add(documentId);
      chrome.runtime.onMessage.fire({ name: "hello" }, { id: "relay", tab, documentId, ...frame });
    },
    navigate(url) {
      chrome.tabs.onUpdated.fire(tab.id, { status: "loading" });
      tab.url = url;
    },
    async fromHost(frame) {
      // The first host frame needs the port, which the relay opens when it first posts.
      if (!host.onMessage.fired) chrome.action.onClicked.fire(tab);
      host.onMessage.fired = true;
      await settle();
      host.onMessage.fire(frame);
      await settle();
    },
  };
}

test("the active page waits for the document a loading tab is about to show", async () => {
  const b = browser();
  b.hello("A");
  b.navigate("http://localhost/b");
  b.live.delete("A");
  await b.fromHost({ type: "get_active_page", requestId: 1 });
  assert.equal(b.posted.filter((f) => f.type === "active_page").length, 0, "answered with the old document");
  b.hello("B");
  await b.settle();
  const answer = b.posted.find((f) => f.type === "active_page");
  assert.equal(answer.page.documentId, "B");
  assert.equal(answer.page.url, "http://localhost/b");
  await b.fromHost({ type: "dispatch", name: "get_document", userInfo: { messageId: 5 }, page: answer.page });
  assert.deepEqual(b.delivered, [{ documentId: "B", name: "get_document" }]);
});

test("a page whose script never reports is answered as any top document once the wait ends", async () => {
  const b = browser();
  b.navigate("http://127.0.0.1/slow");
  await b.fromHost({ type: "get_active_page", requestId: 2 });
  assert.equal(b.posted.filter((f) => f.type === "active_page").length, 0);
  b.timers.forEach((fire) => fire());
  await b.settle();
  assert.equal(b.posted.find((f) => f.type === "active_page").page.documentId, "");
});

test("a request pinned to a document that has gone reaches no other page", async () => {
  const b = browser();
  b.hello("A");
  await b.fromHost({ type: "get_active_page", requestId: 3 });
  const page = b.posted.find((f) => f.type === "active_page").page;
  assert.equal(page.documentId, "A");
  b.navigate("http://localhost/other");
  b.live.delete("A");
  b.hello("B");
  await b.fromHost({ type: "dispatch", name: "autofill", userInfo: { messageId: 9 }, page });
  assert.deepEqual(b.delivered, []);
  assert.equal(b.posted.filter((f) => f.type === "page_message").length, 0);
});

test("the page's requests reach its frames of the same site only, and the surest frame answers", async () => {
  const b = browser();
  b.tab.url = "http://127.0.0.1:8000/outer";
  b.hello("top");
  b.hello("same-site", { frameId: 3, origin: "http://127.0.0.1:9000", url: "http://127.0.0.1:9000/inner" });
  b.hello("blank", { frameId: 4, origin: "http://127.0.0.1:8000", url: "about:blank" });
  b.hello("other-site", { frameId: 5, origin: "http://ads.test", url: "http://ads.test/x" });
  b.answers.set("top", (m) => (m.name === "find_forms" ? { cardForm: true } : { rank: 0 }));
  b.answers.set("same-site", (m) => (m.name === "find_forms" ? { loginForm: true } : { rank: 2, login: "frame" }));
  b.answers.set("other-site", () => ({ loginForm: true, rank: 3, login: "ads" }));
  await b.fromHost({ type: "get_active_page", requestId: 1 });
  const page = b.posted.find((f) => f.type === "active_page").page;

  await b.fromHost({ type: "dispatch", name: "find_forms", userInfo: { messageId: 1 }, page });
  const forms = b.posted.filter((f) => f.type === "page_message").at(-1).userInfo;
  assert.equal(forms.loginForm, true, "the same-site frame's login form counts");
  assert.equal(forms.cardForm, true);
  assert.deepEqual(new Set(b.delivered.map((d) => d.documentId)), new Set(["top", "same-site", "blank"]));

  b.delivered.length = 0;
  await b.fromHost({ type: "dispatch", name: "get_autofill_ids", userInfo: { messageId: 2 }, page });
  const ids = b.posted.filter((f) => f.type === "page_message").at(-1).userInfo;
  assert.equal(ids.login, "frame");
  assert.equal(ids.rank, undefined, "the ranking stays in the relay");

  b.delivered.length = 0;
  await b.fromHost({ type: "dispatch", name: "autofill", userInfo: { messageId: 3 }, page });
  assert.ok(!b.delivered.some((d) => d.documentId === "other-site"), "another site's frame never hears a fill");
  b.delivered.length = 0;
  await b.fromHost({ type: "dispatch", name: "get_document", userInfo: { messageId: 4 }, page });
  assert.deepEqual(b.delivered.map((d) => d.documentId), ["top"]);
});
