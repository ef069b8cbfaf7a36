// Carries messages between the browser and kestrova-extension, the native host. It decides
// nothing: pages, the toolbar button and the context menu are reported to the host, and the host's
// messages are delivered to the one document they were meant for.
"use strict";

const HOST = "app.kestrova.extension";
const api = globalThis.browser ?? globalThis.chrome;

const MENU = [
  ["paste_account", "Fill in login and password"],
  ["paste_login", "Paste login"],
  ["paste_password", "Paste password"],
  ["paste_one_time_password", "Paste one-time code"],
  ["generate_password", "Generate and paste a password"],
];

// How long the active page waits for a document that is still loading to run its content script.
const DOCUMENT_WAIT_MS = 5000;

let port = null;
// The top document of each tab, as its content script last reported it. A tab that starts loading
// another document forgets the old one: messages pinned to it would go nowhere and leave the host
// waiting for a reply.
const documents = new Map();
// Resolvers of active-page questions waiting for a tab's next document.
const waiting = new Map();
// The documents of each tab's frames (frameId -> { frameId, documentId, origin }), as their content
// scripts reported them.
const frames = new Map();

function connect() {
  if (port) return port;
  port = api.runtime.connectNative(HOST);
  port.onMessage.addListener(onHostMessage);
  port.onDisconnect.addListener(() => { port = null; });
  return port;
}

function post(frame) {
  connect().postMessage(frame);
}

function pageOf(tab, documentId) {
  return {
    tabId: tab.id,
    documentId: documentId ?? documents.get(tab.id) ?? "",
    url: tab.url ?? "",
    title: tab.title ?? "",
  };
}

function setDocument(tabId, documentId) {
  documents.set(tabId, documentId);
  for (const resolve of waiting.get(tabId) ?? []) resolve(documentId);
  waiting.delete(tabId);
}

// The tab's top document once its content script has reported it; "" (any top document) when none
// does in time, such as on a page the content script does not run in.
function documentOf(tab) {
  if (documents.has(tab.id) || !isWebAddress(tab.url ?? "")) return Promise.resolve(documents.get(tab.id) ?? "");
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve(""), DOCUMENT_WAIT_MS);
    const resolvers = waiting.get(tab.id) ?? [];
    resolvers.push((documentId) => { clearTimeout(timer); resolve(documentId); });
    waiting.set(tab.id, resolvers);
  });
}

async function activePage() {
  const [tab] = await api.tabs.query({ active: true, lastFocusedWindow: true });
  return tab ? pageOf(tab, await documentOf(tab)) : null;
}

function isWebAddress(text) {
  try {
    const url = new URL(text);
    return url.protocol === "https:" || url.protocol === "http:";
  } catch (e) {
    return false;
  }
}

function hostnameOf(text) {
  try {
    return new URL(text).hostname;
  } catch (e) {
    return "";
  }
}

// The frames of a tab that may hear a request about its page: the top document, and every frame of
// the same site (same host, any port). A frame of another site never sees an account or a card
// chosen for the page.
function framesFor(target) {
  const top = { frameId: 0, documentId: target.documentId };
  const host = hostnameOf(target.url ?? "");
  const others = [...(frames.get(target.tabId)?.values() ?? [])]
    .filter((f) => f.frameId !== 0 && host && hostnameOf(f.origin) === host);
  return [top, ...others];
}

async function ask(tabId, message, frame) {
  const options = frame.documentId ? { documentId: frame.documentId } : { frameId: frame.frameId };
  try {
    const reply = await api.tabs.sendMessage(tabId, message, options);
    return reply && typeof reply === "object" ? reply : null;
  } catch (e) {
    return null; // The document has gone or runs no content script.
  }
}

// One answer for the host from the answers of the page's frames: the forms of all of them, or the
// inputs of the frame surest of its form (the top document first among equals).
function merge(name, replies) {
  const answered = replies.filter(Boolean);
  if (!answered.length) return null;
  if (name === "find_forms") {
    const merged = { ...answered[0] };
    for (const reply of answered.slice(1))
      for (const key of ["loginForm", "registrationForm", "changePasswordForm", "cardForm"])
        merged[key] = merged[key] || reply[key];
    return merged;
  }
  let best = answered[0];
  for (const reply of answered.slice(1)) if ((reply.rank ?? 0) > (best.rank ?? 0)) best = reply;
  const { rank, ...chosen } = best;
  return chosen;
}

// Requests that every frame of the site answers or carries out; the rest go to the top document.
const ALL_FRAMES = new Set(["find_forms", "find_inputs", "get_autofill_ids", "autofill", "paste"]);

async function onHostMessage(frame) {
  if (frame.type === "get_active_page") {
    post({ type: "active_page", requestId: frame.requestId, page: await activePage() });
  } else if (frame.type === "dispatch") {
    const target = frame.page ?? {};
    const message = { name: frame.name, userInfo: frame.userInfo };
    // Pinned to the document the host asked about: a page loaded since then never sees it.
    const pinned = !target.documentId || target.documentId === documents.get(target.tabId);
    const audience = ALL_FRAMES.has(frame.name) && pinned ? framesFor(target) : [{ frameId: 0, documentId: target.documentId }];
    const replies = await Promise.all(audience.map((f) => ask(target.tabId, message, f)));
    const reply = merge(frame.name, replies);
    if (reply) post({ type: "page_message", name: "response", userInfo: reply, page: target });
  } else if (frame.type === "open_url" && isWebAddress(frame.url)) {
    api.tabs.create({ url: frame.url });
  }
}

api.runtime.onMessage.addListener((message, sender) => {
  if (sender.id !== api.runtime.id || !sender.tab || typeof message !== "object") return;
  if (sender.frameId === 0 && sender.documentId) setDocument(sender.tab.id, sender.documentId);
  if (message.name === "hello") {
    if (sender.frameId !== 0) {
      const tabFrames = frames.get(sender.tab.id) ?? new Map();
      // about:blank and srcdoc frames carry their parent's origin, not their address.
      const origin = sender.origin && sender.origin !== "null" ? sender.origin : sender.url ?? "";
      tabFrames.set(sender.frameId, { frameId: sender.frameId, documentId: sender.documentId, origin });
      frames.set(sender.tab.id, tabFrames);
    }
    return;
  }
  post({ type: "page_message", name: message.name, userInfo: message.userInfo ?? {}, page: pageOf(sender.tab, sender.documentId) });
});

api.tabs.onRemoved.addListener((tabId) => {
  documents.delete(tabId);
  frames.delete(tabId);
});
api.tabs.onUpdated.addListener((tabId, change) => {
  if (change.status === "loading") {
    documents.delete(tabId);
    frames.delete(tabId);
  }
});

api.action.onClicked.addListener(async (tab) => {
  let bounds = null;
  try {
    const w = await api.windows.get(tab.windowId);
    bounds = { left: w.left, top: w.top, width: w.width, height: w.height };
  } catch (e) {
    bounds = null;
  }
  post({ type: "toolbar", window: bounds });
});

api.runtime.onInstalled.addListener(() => {
  api.contextMenus.removeAll(() => {
    for (const [id, title] of MENU)
      api.contextMenus.create({ id, title, contexts: ["editable"] });
  });
});

api.contextMenus.onClicked.addListener((info, tab) => {
  if (tab) post({ type: "context_menu", command: String(info.menuItemId), page: pageOf(tab) });
});
