// Answers kestrova-extension's requests about this page (its forms and inputs), fills and pastes
// what the host sends, shows its messages, and reports submitted logins and password changes.
// Secrets never leave the page except to the host, through the extension's own messaging.
"use strict";

(() => {
  const api = globalThis.browser ?? globalThis.chrome;
  const ID = "data-kestrova-id";
  const documentToken = `${location.href}#${crypto.getRandomValues(new Uint32Array(2)).join("-")}`;
  let nextId = 1;

  function send(name, userInfo) {
    try {
      api.runtime.sendMessage({ name, userInfo });
    } catch (e) {
      // The extension was reloaded; this page's script is orphaned.
    }
  }

  const visible = (el) => !el.disabled && el.type !== "hidden" && el.getClientRects().length > 0;
  const inputs = (root) => [...root.querySelectorAll("input")].filter(visible);
  const passwords = (root) => inputs(root).filter((el) => el.type === "password");
  const words = (el) => `${el.name} ${el.id} ${el.autocomplete} ${el.placeholder} ${el.getAttribute("aria-label") ?? ""}`.toLowerCase();
  const isText = (el) => ["text", "email", "tel", ""].includes(el.type);

  function loginInput(root) {
    const candidates = inputs(root).filter(isText);
    return candidates.find((el) => /username|email/.test(el.autocomplete))
      ?? candidates.find((el) => /user|login|mail|account|name/.test(words(el)))
      ?? candidates.find((el) => el.compareDocumentPosition(passwords(root)[0] ?? el) & Node.DOCUMENT_POSITION_FOLLOWING);
  }

  function isCardInput(el) {
    return /cc-number/.test(el.autocomplete) || /card.?num|cc.?num|cardnumber/.test(words(el));
  }

  function formKind(form) {
    const fields = passwords(form);
    const isNew = (el) => el.autocomplete === "new-password";
    const isCurrent = (el) => el.autocomplete === "current-password";
    if (fields.length >= 3 || (fields.length === 2 && fields.some(isCurrent) && fields.some(isNew)))
      return "changePasswordForm";
    if (fields.length === 2 || (fields.length === 1 && isNew(fields[0]))) return "registrationForm";
    if (fields.length === 1) return "loginForm";
    return null;
  }

  function forms() {
    const found = [...document.forms];
    // Password fields outside any form count as one form of the whole page.
    if (passwords(document).some((el) => !el.form)) found.push(document.body);
    return found;
  }

  function findForms() {
    const result = { loginForm: false, registrationForm: false, changePasswordForm: false, cardForm: false };
    for (const form of forms()) {
      const kind = formKind(form);
      if (kind) result[kind] = true;
    }
    result.cardForm = inputs(document).some(isCardInput);
    return result;
  }

  function chosenForm(searchFor) {
    const wanted = searchFor ?? { loginForm: true, registrationForm: true, changePasswordForm: true };
    return forms().find((form) => wanted[formKind(form)]) ?? null;
  }

  function mark(el) {
    if (!el) return undefined;
    if (!el.hasAttribute(ID)) el.setAttribute(ID, String(nextId++));
    return el.getAttribute(ID);
  }

  function passwordFields(form) {
    const fields = passwords(form);
    // A lone field is the form's password whatever its autocomplete says (login pages mark it
    // "current-password"); only a form with several tells the current one from the new ones.
    if (fields.length < 2) return { current: null, fresh: fields };
    const current = fields.find((el) => el.autocomplete === "current-password") ?? (fields.length >= 3 ? fields[0] : null);
    const fresh = fields.filter((el) => el !== current);
    return { current, fresh };
  }

  function findInputs(request) {
    const form = chosenForm(request.searchFor);
    if (!form) return { hasLoginInput: false };
    const login = loginInput(form);
    const { current, fresh } = passwordFields(form);
    const kind = formKind(form);
    const reply = { hasLoginInput: !!login };
    if (login && login.value) reply.login = login.value;
    const password = kind === "changePasswordForm" ? current : (kind === "loginForm" ? fresh[0] : null);
    if (password && password.value) reply.password = password.value;
    const fresh0 = kind === "loginForm" ? null : fresh[0];
    if (fresh0 && fresh0.value) reply.newPassword = fresh0.value;
    return reply;
  }

  function getAutofillIds(request) {
    const ids = {};
    const form = chosenForm(request.searchFor);
    if (form) {
      const kind = formKind(form);
      const { current, fresh } = passwordFields(form);
      ids.login = mark(loginInput(form));
      if (kind === "loginForm") ids.password = mark(fresh[0]);
      else if (kind === "registrationForm") ids.newPassword = fresh.map(mark);
      else if (kind === "changePasswordForm") { ids.password = mark(current); ids.newPassword = fresh.map(mark); }
      const otp = inputs(form).find((el) => el.autocomplete === "one-time-code");
      if (otp) ids.passcode = mark(otp);
      ids.extras = {};
      for (const extra of request.extras ?? []) {
        const el = inputs(form).find((e) => e.name && e.name === extra.name);
        if (el) ids.extras[extra.name] = mark(el);
      }
    }
    const card = {};
    for (const el of inputs(document)) {
      const ac = el.autocomplete;
      if (isCardInput(el)) card.number = mark(el);
      else if (ac === "cc-name" || /card.?holder|name.?on.?card/.test(words(el))) card.name = mark(el);
      else if (ac === "cc-exp-month") card.expMonth = mark(el);
      else if (ac === "cc-exp-year") card.expYear = mark(el);
      else if (ac === "cc-exp") card.exp = mark(el);
      else if (ac === "cc-csc" || /cvc|cvv|csc|security.?code/.test(words(el))) card.csc = mark(el);
    }
    ids.card = card;
    return ids;
  }

  function byId(id) {
    return id ? document.querySelector(`[${ID}="${CSS.escape(String(id))}"]`) : null;
  }

  function put(el, value) {
    if (!el || value === undefined || value === null) return;
    el.focus();
    el.value = value;
    el.dispatchEvent(new Event("input", { bubbles: true }));
    el.dispatchEvent(new Event("change", { bubbles: true }));
  }

  function autofill(request) {
    const ids = request.autofillIds ?? {};
    if (request.account) {
      const a = request.account;
      put(byId(ids.login), a.login);
      const password = a.newPassword && !ids.newPassword ? a.newPassword : a.password;
      put(byId(ids.password), password);
      for (const id of ids.newPassword ?? []) put(byId(id), a.newPassword ?? a.password);
      put(byId(ids.passcode), a.passcode);
      for (const extra of a.extras ?? []) put(byId(ids.extras?.[extra.name]), extra.value);
    } else if (request.card) {
      const c = request.card, card = ids.card ?? {};
      put(byId(card.number), c.number);
      put(byId(card.name), c.name);
      put(byId(card.expMonth), c.expMonth);
      put(byId(card.expYear), c.expYear);
      if (c.expMonth && c.expYear) put(byId(card.exp), `${c.expMonth}/${String(c.expYear).slice(-2)}`);
      put(byId(card.csc), c.csc);
    }
  }

  function paste(request) {
    const target = document.activeElement instanceof HTMLInputElement ? document.activeElement : null;
    switch (request.command) {
      case "paste_login": put(target, request.login); break;
      case "paste_password": put(target, request.password); break;
      case "paste_one_time_password": put(target, request.passcode); break;
      default: {
        const form = target?.form ?? chosenForm();
        if (!form) { put(target, target?.type === "password" ? request.password : request.login); break; }
        put(loginInput(form), request.login);
        put(passwords(form)[0], request.password);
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

  function reportSubmit(form) {
    const kind = formKind(form);
    if (!kind) return;
    const login = loginInput(form)?.value;
    const { current, fresh } = passwordFields(form);
    if (kind === "changePasswordForm") {
      if (!fresh[0]?.value) return;
      send("change_submit", {
        account: { login, password: fresh[0].value, oldPassword: current?.value },
        url: location.host,
      });
    } else {
      const password = kind === "loginForm" ? fresh[0]?.value : fresh[0]?.value;
      if (!password) return;
      send("form_submit", { account: { login, password }, url: location.host, href: location.href });
    }
  }

  document.addEventListener("submit", (event) => reportSubmit(event.target), true);
  send("hello", {});
  // A page restored from the back-forward cache runs no script again, yet its tab forgot it.
  window.addEventListener("pageshow", (event) => { if (event.persisted) send("hello", {}); });
})();
