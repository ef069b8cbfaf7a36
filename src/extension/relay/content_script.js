// Answers kestrova-extension's requests about this page (its forms and inputs), fills and pastes
// what the host sends, shows its messages, and reports submitted logins and password changes.
// Secrets never leave the page except to the host, through the extension's own messaging.
//
// It runs in every frame. Only what a person can see counts: a field that is not rendered, is
// transparent, hidden, a pixel in size or placed outside the page is never read as the login form
// and never receives a value, since pages use such decoys to collect what a password manager types.
// Open shadow roots are walked like the rest of the document.
"use strict";

(() => {
  const api = globalThis.browser ?? globalThis.chrome;
  const documentToken = `${location.href}#${crypto.getRandomValues(new Uint32Array(2)).join("-")}`;
  // Ids handed to the host are this document's own: a fill meant for another frame finds nothing here.
  const idPrefix = `k${crypto.getRandomValues(new Uint32Array(1))[0].toString(36)}-`;
  // Smaller fields are decoys (or icons), not something a person types into.
  const MIN_FIELD_PX = 8;
  // Below this combined opacity a field counts as transparent.
  const MIN_OPACITY = 0.1;
  // How long after a click on the sign-in button (or Enter) the form may go away and still count as
  // a sign-in, for pages that post with a script and never fire a submit event.
  const SIGN_IN_WATCH_MS = 5000;
  const SIGN_IN_POLL_MS = 200;

  let nextId = 1;
  const marked = new Map(); // id -> element
  const ids = new WeakMap(); // element -> id

  function send(name, userInfo) {
    try {
      api.runtime.sendMessage({ name, userInfo });
    } catch (e) {
      // The extension was reloaded; this page's script is orphaned.
    }
  }

  // --- the page as a person sees it

  const hookedRoots = new WeakSet();

  // Every element in tree order, entering open shadow roots (their content comes before the host's
  // light children, as it renders).
  function* walk(root) {
    for (const child of root.children ?? []) {
      yield child;
      const shadow = child.shadowRoot;
      if (shadow) {
        hookRoot(shadow);
        yield* walk(shadow);
      }
      yield* walk(child);
    }
  }

  // The parent in the rendered tree: out of a shadow root to its host.
  const flatParent = (el) => el.parentElement ?? el.parentNode?.host ?? null;

  function isVisible(el) {
    if (!el || !el.isConnected || el.disabled || el.type === "hidden") return false;
    const view = el.ownerDocument?.defaultView ?? window;
    const style = view.getComputedStyle(el);
    if (!style || style.visibility !== "visible" || style.display === "none") return false;
    let opacity = 1;
    for (let node = el; node && node.nodeType === 1; node = flatParent(node)) {
      const s = view.getComputedStyle(node);
      if (s.display === "none") return false;
      opacity *= Number.parseFloat(s.opacity ?? "1");
      if (opacity < MIN_OPACITY) return false;
    }
    const r = el.getBoundingClientRect();
    if (r.width < MIN_FIELD_PX || r.height < MIN_FIELD_PX) return false;
    // Inside the page: a field moved out beyond its left or top edge, or past its far end, is not.
    const doc = el.ownerDocument.documentElement;
    const width = Math.max(doc.scrollWidth, view.innerWidth);
    const height = Math.max(doc.scrollHeight, view.innerHeight);
    const left = r.left + view.scrollX, top = r.top + view.scrollY;
    return left + r.width > 0 && top + r.height > 0 && left < width && top < height;
  }

  function inViewport(el) {
    const view = el.ownerDocument?.defaultView ?? window;
    const r = el.getBoundingClientRect();
    return r.bottom > 0 && r.right > 0 && r.top < view.innerHeight && r.left < view.innerWidth;
  }

  // The focused element, also inside a shadow root.
  function deepActive() {
    let el = document.activeElement;
    while (el?.shadowRoot?.activeElement) el = el.shadowRoot.activeElement;
    return el;
  }

  const words = (el) => `${el.name} ${el.id} ${el.autocomplete} ${el.placeholder} ${el.getAttribute?.("aria-label") ?? ""}`.toLowerCase();
  const isText = (el) => ["text", "email", "tel", ""].includes(el.type);
  const isPassword = (el) => el.type === "password";
  const isIdentifier = (el) =>
    /username|email/.test(el.autocomplete) || (/user|login|e-?mail|identifier|account/.test(words(el)) && !/search|query/.test(words(el)));

  // The page's forms: each form element with the visible inputs it owns, and for inputs outside any
  // form one group per document or shadow root. Order is the page's.
  function groups() {
    const found = new Map();
    for (const el of walk(document)) {
      if (el.localName !== "input" || !isVisible(el)) continue;
      const container = el.form ?? el.getRootNode();
      if (!found.has(container)) found.set(container, []);
      found.get(container).push(el);
    }
    return [...found].map(([container, fields]) => ({ container, fields }));
  }

  const passwordsOf = (group) => group.fields.filter(isPassword);

  // A form that asks only for the login, the first step of a sign-in that asks for the password next.
  function loneIdentifier(group) {
    if (passwordsOf(group).length) return null;
    const texts = group.fields.filter(isText);
    return texts.length === 1 && isIdentifier(texts[0]) ? texts[0] : null;
  }

  function formKind(group) {
    const fields = passwordsOf(group);
    const isNew = (el) => el.autocomplete === "new-password";
    const isCurrent = (el) => el.autocomplete === "current-password";
    if (fields.length >= 3 || (fields.length === 2 && fields.some(isCurrent) && fields.some(isNew)))
      return "changePasswordForm";
    if (fields.length === 2 || (fields.length === 1 && isNew(fields[0]))) return "registrationForm";
    if (fields.length === 1 || loneIdentifier(group)) return "loginForm";
    return null;
  }

  function loginInput(group) {
    const texts = group.fields.filter(isText);
    const firstPassword = group.fields.findIndex(isPassword);
    const before = firstPassword < 0 ? [] : group.fields.slice(0, firstPassword).filter(isText);
    return texts.find((el) => /username|email/.test(el.autocomplete))
      ?? texts.find((el) => /user|login|mail|account|name/.test(words(el)))
      ?? before[before.length - 1]
      ?? loneIdentifier(group);
  }

  function isCardInput(el) {
    return /cc-number/.test(el.autocomplete) || /card.?num|cc.?num|cardnumber/.test(words(el));
  }

  // How sure this frame is that its form is the one the user means: the focused form, then one on
  // screen, then any. The relay asks every frame of the card's site and keeps the surest answer.
  function rankOf(group) {
    if (!group) return 0;
    const active = deepActive();
    if (active && group.fields.includes(active)) return 3;
    return group.fields.some(inViewport) ? 2 : 1;
  }

  function chosenGroup(searchFor) {
    const wanted = searchFor ?? { loginForm: true, registrationForm: true, changePasswordForm: true };
    const candidates = groups().filter((group) => wanted[formKind(group)]);
    let best = null;
    for (const group of candidates) if (!best || rankOf(group) > rankOf(best)) best = group;
    return best;
  }

  function findForms() {
    const result = { loginForm: false, registrationForm: false, changePasswordForm: false, cardForm: false };
    const all = groups();
    for (const group of all) {
      const kind = formKind(group);
      if (kind) result[kind] = true;
    }
    result.cardForm = all.some((group) => group.fields.some(isCardInput));
    return result;
  }

  function mark(el) {
    if (!el) return undefined;
    if (!ids.has(el)) {
      const id = `${idPrefix}${nextId++}`;
      ids.set(el, id);
      marked.set(id, el);
    }
    return ids.get(el);
  }

  function passwordFields(group) {
    const fields = passwordsOf(group);
    // A lone field is the form's password whatever its autocomplete says (login pages mark it
    // "current-password"); only a form with several tells the current one from the new ones.
    if (fields.length < 2) return { current: null, fresh: fields };
    const current = fields.find((el) => el.autocomplete === "current-password") ?? (fields.length >= 3 ? fields[0] : null);
    const fresh = fields.filter((el) => el !== current);
    return { current, fresh };
  }

  function findInputs(request) {
    const group = chosenGroup(request.searchFor);
    if (!group) return { hasLoginInput: false, rank: 0 };
    const login = loginInput(group);
    const { current, fresh } = passwordFields(group);
    const kind = formKind(group);
    const reply = { hasLoginInput: !!login, rank: rankOf(group) };
    if (login && login.value) reply.login = login.value;
    const password = kind === "changePasswordForm" ? current : (kind === "loginForm" ? fresh[0] : null);
    if (password && password.value) reply.password = password.value;
    const fresh0 = kind === "loginForm" ? null : fresh[0];
    if (fresh0 && fresh0.value) reply.newPassword = fresh0.value;
    return reply;
  }

  function getAutofillIds(request) {
    const reply = {};
    const group = chosenGroup(request.searchFor);
    let rank = 0;
    if (group) {
      rank = rankOf(group);
      const kind = formKind(group);
      const { current, fresh } = passwordFields(group);
      reply.login = mark(loginInput(group));
      if (kind === "loginForm") reply.password = mark(fresh[0]);
      else if (kind === "registrationForm") reply.newPassword = fresh.map(mark);
      else if (kind === "changePasswordForm") { reply.password = mark(current); reply.newPassword = fresh.map(mark); }
      const otp = group.fields.find((el) => el.autocomplete === "one-time-code");
      if (otp) reply.passcode = mark(otp);
      reply.extras = {};
      for (const extra of request.extras ?? []) {
        const el = group.fields.find((e) => e.name && e.name === extra.name);
        if (el) reply.extras[extra.name] = mark(el);
      }
    }
    const card = {};
    for (const { fields } of groups()) {
      for (const el of fields) {
        const ac = el.autocomplete;
        if (isCardInput(el)) card.number = mark(el);
        else if (ac === "cc-name" || /card.?holder|name.?on.?card/.test(words(el))) card.name = mark(el);
        else if (ac === "cc-exp-month") card.expMonth = mark(el);
        else if (ac === "cc-exp-year") card.expYear = mark(el);
        else if (ac === "cc-exp") card.exp = mark(el);
        else if (ac === "cc-csc" || /cvc|cvv|csc|security.?code/.test(words(el))) card.csc = mark(el);
      }
    }
    reply.card = card;
    if (!rank && Object.keys(card).length) rank = 1;
    reply.rank = rank;
    return reply;
  }

  function byId(id) {
    return id ? marked.get(String(id)) ?? null : null;
  }

  // Values go only into fields a person can see at the moment of filling: a page may hide a field
  // between the question and the fill.
  function put(el, value) {
    if (!el || value === undefined || value === null || !isVisible(el)) return;
    el.focus();
    el.value = value;
    el.dispatchEvent(new Event("input", { bubbles: true, composed: true }));
    el.dispatchEvent(new Event("change", { bubbles: true }));
  }

  // The host names the site the account or card was chosen for; a frame of another site fills nothing.
  const isForThisSite = (request) => !request.host || request.host === location.hostname;

  function autofill(request) {
    if (!isForThisSite(request)) return;
    const fill = request.autofillIds ?? {};
    if (request.account) {
      const a = request.account;
      put(byId(fill.login), a.login);
      const password = a.newPassword && !fill.newPassword ? a.newPassword : a.password;
      put(byId(fill.password), password);
      for (const id of fill.newPassword ?? []) put(byId(id), a.newPassword ?? a.password);
      put(byId(fill.passcode), a.passcode);
      for (const extra of a.extras ?? []) put(byId(fill.extras?.[extra.name]), extra.value);
    } else if (request.card) {
      const c = request.card, card = fill.card ?? {};
      put(byId(card.number), c.number);
      put(byId(card.name), c.name);
      put(byId(card.expMonth), c.expMonth);
      put(byId(card.expYear), c.expYear);
      if (c.expMonth && c.expYear) put(byId(card.exp), `${c.expMonth}/${String(c.expYear).slice(-2)}`);
      put(byId(card.csc), c.csc);
    }
  }

  function paste(request) {
    if (!isForThisSite(request)) return;
    // Every frame of the site hears the paste; the one holding the focus does it.
    if (!document.hasFocus()) return;
    const active = deepActive();
    if (active && /^(iframe|frame)$/.test(active.localName)) return;
    const target = active?.localName === "input" && isVisible(active) ? active : null;
    switch (request.command) {
      case "paste_login": put(target, request.login); break;
      case "paste_password": put(target, request.password); break;
      case "paste_one_time_password": put(target, request.passcode); break;
      default: {
        const group = (target && groups().find((g) => g.fields.includes(target))) ?? chosenGroup();
        if (!group || !formKind(group)) { put(target, target?.type === "password" ? request.password : request.login); break; }
        put(loginInput(group), request.login);
        put(passwordsOf(group)[0], request.password);
      }
    }
  }

  function showMessage(request) {
    if (typeof request.message !== "string") return;
    const box = document.createElement("div");
    box.setAttribute("role", "alert");
    box.textContent = request.message; // text only: the message is never read as markup
    Object.assign(box.style, {
      position: "fixed", top: "16px", right: "16px", zIndex: "2147483647", maxWidth: "320px",
      padding: "12px 16px", borderRadius: "8px", background: "#333", color: "#fff",
      font: "14px system-ui, sans-serif", boxShadow: "0 4px 16px rgba(0,0,0,.3)",
    });
    document.documentElement.appendChild(box);
    setTimeout(() => box.remove(), 4000);
  }

  const handlers = {
    get_document: () => ({ mDocument: documentToken }),
    find_forms: () => findForms(),
    find_inputs: (r) => findInputs(r),
    get_autofill_ids: (r) => getAutofillIds(r),
    autofill: (r) => { autofill(r); return null; },
    paste: (r) => { paste(r); return null; },
    show_message: (r) => { showMessage(r); return null; },
  };

  api.runtime.onMessage.addListener((message, sender, sendResponse) => {
    if (sender.id !== api.runtime.id || !message || !(message.name in handlers)) return false;
    const request = message.userInfo ?? {};
    const reply = handlers[message.name](request);
    sendResponse(reply ? { ...reply, messageId: request.messageId } : null);
    return false;
  });

  // --- sign-ins and password changes

  // What a form holds now, for the report of a sign-in.
  function credentials(group) {
    const kind = formKind(group);
    if (!kind) return null;
    const { current, fresh } = passwordFields(group);
    const login = loginInput(group)?.value || loneIdentifier(group)?.value || undefined;
    if (kind === "changePasswordForm") {
      if (!fresh[0]?.value) return null;
      return { name: "change_submit", userInfo: { account: { login, password: fresh[0].value, oldPassword: current?.value }, url: location.host } };
    }
    if (!fresh[0]?.value) {
      // The first step of an identifier-first sign-in: the host keeps the login for the password step.
      return login ? { name: "login_step", userInfo: { login, url: location.host } } : null;
    }
    return { name: "form_submit", userInfo: { account: { login, password: fresh[0].value }, url: location.host, href: location.href } };
  }

  let lastReport = { key: "", at: 0 };
  function report(found) {
    if (!found) return;
    // A sign-in seen twice (its button, then its submit event) is reported once.
    const key = JSON.stringify(found);
    const now = Date.now();
    if (key === lastReport.key && now - lastReport.at < SIGN_IN_WATCH_MS) return;
    lastReport = { key, at: now };
    send(found.name, found.userInfo);
  }

  const groupOf = (el) => groups().find((group) => group.fields.includes(el) || group.container.contains?.(el));

  function onSubmit(event) {
    const form = event.composedPath?.()[0] ?? event.target;
    const group = groups().find((g) => g.container === form);
    if (group) report(credentials(group));
    watching = null;
  }

  // A sign-in the page carries out with a script: after a click on the form's button or Enter in its
  // password field, the fields are cleared or removed, or the page goes away.
  let watching = null;
  function watch(group) {
    const found = credentials(group);
    if (!found) return;
    if (found.name === "login_step") {
      report(found);
      return;
    }
    const fields = passwordsOf(group);
    watching = { found, fields, until: Date.now() + SIGN_IN_WATCH_MS };
    const poll = () => {
      if (!watching || watching.fields !== fields) return;
      if (fields.some((el) => !el.isConnected || !el.value || !isVisible(el))) {
        report(watching.found);
        watching = null;
      } else if (Date.now() < watching.until) {
        setTimeout(poll, SIGN_IN_POLL_MS);
      } else {
        watching = null;
      }
    };
    setTimeout(poll, SIGN_IN_POLL_MS);
  }

  const isButton = (el) => el.nodeType === 1 && (el.localName === "button" || el.getAttribute?.("role") === "button" ||
    (el.localName === "input" && ["submit", "button", "image"].includes(el.type)));

  function onClick(event) {
    const button = (event.composedPath?.() ?? [event.target]).find(isButton);
    if (!button) return;
    const group = groupOf(button) ?? groups().find((g) => passwordsOf(g).some((el) => el.value));
    if (group) watch(group);
  }

  function onKeydown(event) {
    if (event.key !== "Enter") return;
    const field = event.composedPath?.()[0] ?? event.target;
    if (field?.localName !== "input") return;
    const group = groupOf(field);
    if (group && (isPassword(field) || loneIdentifier(group) === field)) watch(group);
  }

  function hookRoot(root) {
    if (hookedRoots.has(root)) return;
    hookedRoots.add(root);
    // A submit event does not leave its shadow root: each root gets its own listener.
    root.addEventListener("submit", onSubmit, true);
  }

  hookRoot(document);
  document.addEventListener("click", onClick, true);
  document.addEventListener("keydown", onKeydown, true);
  window.addEventListener("pagehide", () => {
    if (watching) report(watching.found);
    watching = null;
  });
  // Shadow roots attached later are found by the next walk; one now and after the page changes.
  let pendingWalk = null;
  const walkSoon = () => {
    if (pendingWalk) return;
    pendingWalk = setTimeout(() => {
      pendingWalk = null;
      for (const _ of walk(document)) { /* hooks each open shadow root */ }
    }, 300);
  };
  if (typeof MutationObserver === "function")
    new MutationObserver(walkSoon).observe(document, { childList: true, subtree: true });
  walkSoon();

  send("hello", {});
  // A page restored from the back-forward cache runs no script again, yet its tab forgot it.
  window.addEventListener("pageshow", (event) => { if (event.persisted) send("hello", {}); });

  // The decisions, for the relay's unit tests (they run this script over a small scripted page).
  if (globalThis.__kestrovaTest) Object.assign(globalThis.__kestrovaTest, { isVisible, groups, formKind, chosenGroup, findForms, findInputs, getAutofillIds, autofill, paste, credentials, handlers });
})();
