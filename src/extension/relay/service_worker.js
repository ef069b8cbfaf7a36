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

async function onHostMessage(frame) {
  if (frame.type === "get_active_page") {
    post({ type: "active_page", requestId: frame.requestId, page: await activePage() });
  } else if (frame.type === "dispatch") {
    const target = frame.page ?? {};
    // Pinned to the document the host asked about: a page loaded since then never sees it.
    const options = target.documentId ? { documentId: target.documentId } : { frameId: 0 };
    let reply;
    try {
      reply = await api.tabs.sendMessage(target.tabId, { name: frame.name, userInfo: frame.userInfo }, options);
    } catch (e) {
      return; // The document has gone or runs no content script.
    }
    if (reply && typeof reply === "object")
      post({ type: "page_message", name: "response", userInfo: reply, page: target });
  } else if (frame.type === "open_url" && isWebAddress(frame.url)) {
    api.tabs.create({ url: frame.url });
  }
}

api.runtime.onMessage.addListener((message, sender) => {
  if (sender.id !== api.runtime.id || !sender.tab || typeof message !== "object") return;
  if (sender.frameId === 0 && sender.documentId) setDocument(sender.tab.id, sender.documentId);
  if (message.name === "hello") return;
  post({ type: "page_message", name: message.name, userInfo: message.userInfo ?? {}, page: pageOf(sender.tab, sender.documentId) });
});

api.tabs.onRemoved.addListener((tabId) => documents.delete(tabId));
api.tabs.onUpdated.addListener((tabId, change) => {
  if (change.status === "loading") documents.delete(tabId);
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
