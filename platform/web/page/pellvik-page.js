// The page of the web program: the canvas, the menu bar, the button column, the dialogs,
// and the events that go into the program. The program (pellvik.js, pellvik.wasm) calls
// the functions of PellvikPage through its bridge; the page calls the program's exported
// functions (Module._pellvik...) when events arrive, between two frames.
"use strict";

var Module = {
  // The program starts when the page says so (after the page's elements exist).
  noInitialRun: true,
  onRuntimeInitialized: function () { PellvikPage.start(); },
  // The program's file carries its content hash in its name (see the page's head).
  locateFile: function (path, prefix) {
    const meta = document.querySelector("meta[name='pellvik-wasm']");
    return prefix + (path === "pellvik.wasm" && meta ? meta.content : path);
  },
};

var PellvikPage = (function () {
  const params = new URLSearchParams(location.search);
  // A page opened for a frame-exact test: the program's clock moves only when the test
  // runs it (PellvikPage.test.runUntil), and the random answers come from the seed.
  const virtualClock = params.get("clock") === "virtual";
  const seed = params.has("seed") ? Math.max(0, parseInt(params.get("seed"), 10) || 0) : -1;

  let frameWidth = 400;
  let frameHeight = 320;
  let barWidth = 137;
  let canvas = null;
  let context2d = null;
  let imageData = null;
  let running = false;
  let ended = false;          // the program has quit and shut down
  let inPass = false;        // a pass runs or waits for a dialog: no new one starts
  let firstFrameAt = 0;       // performance.now() of the first frame put on the canvas
  let scale = 1;              // CSS pixels per frame pixel
  const buttons = new Map();  // handle -> element and its base rectangle
  const menuItems = [];       // [top][sub + 1] elements; sub -1 is the top-level item

  function el(tag, attrs, text) {
    const e = document.createElement(tag);
    if (attrs) for (const k in attrs) e.setAttribute(k, attrs[k]);
    if (text !== undefined) e.textContent = text;
    return e;
  }

  // Names of physical keys as small numbers for the program's key table.
  const physicalKeys = new Map();
  function physicalKey(event) {
    const name = event.code || ("key:" + event.key.toLowerCase());
    if (!physicalKeys.has(name)) physicalKeys.set(name, physicalKeys.size + 1);
    return physicalKeys.get(name);
  }

  // While a pass (or a test's request) waits for a dialog, a message box or the network,
  // the program's stack is suspended: calling into it then would break the resumption.
  // Events of that time are kept and handed over, in order, once the wait is over.
  const deferred = [];
  function call(name, types, args) {
    // After Quit the program is shut down: nothing more goes in.
    if (ended) return 0;
    if (inPass) {
      deferred.push([name, types, args]);
      return 0;
    }
    return Module.ccall(name, "number", types, args);
  }

  // For questions to the program (tests): null while it waits.
  function query(name, types, args) {
    return inPass ? null : Module.ccall(name, "number", types || [], args || []);
  }

  function passDone() {
    inPass = false;
    while (deferred.length && !inPass) {
      const d = deferred.shift();
      Module.ccall(d[0], "number", d[1], d[2]);
    }
  }

  // ---- Start and the frame loop ----

  function start() {
    bindInput();
    call("pellvikStart", ["number", "number"], [seed, virtualClock ? 1 : 0]);
    running = true;
    if (!virtualClock) requestAnimationFrame(frame);
  }

  // One pass per animation frame: the runner takes the steps that are due by the clock
  // and waits for nothing itself. A pass that opens a dialog resolves when it closes.
  // Between steps the page asks for no frames: the first animation frame after a step
  // falls due runs the next pass. While the picture stands still (the intro between two
  // blinks, an answer on screen) a timer runs the passes instead, because every
  // animation frame makes the browser update the page even when nothing changed.
  let puts = 0;
  let putsBefore = 0;
  let pausedHidden = false;   // no passes while the page is hidden; its return resyncs
  function schedule() {
    if (document.hidden) { pausedHidden = true; return; }
    // A millisecond past the due time, as the desktop runner wakes: on the due
    // millisecond itself the step is not yet late, and the pass would take none.
    const wait = call("pellvikMsUntilStep", [], []) + 1;
    const still = puts === putsBefore;
    putsBefore = puts;
    if (still) setTimeout(frame, wait);
    else if (wait > 2) setTimeout(function () { requestAnimationFrame(frame); }, wait);
    else requestAnimationFrame(frame);
  }

  // The pass that ends schedules the next; a frame that finds one waiting does nothing.
  function frame() {
    if (!running || inPass) return;
    if (document.hidden) { pausedHidden = true; return; }
    inPass = true;
    let result;
    try {
      result = Module.ccall("pellvikFrame", "number", [], [], { async: true });
    } catch (e) {
      passDone();
      throw e;
    }
    Promise.resolve(result).then(function (more) {
      passDone();
      if (!more) {
        running = false;
        ended = true;
        PellvikPhone.ended();
        return;
      }
      schedule();
    });
  }

  // ---- The page's parts, made when the program creates its window ----

  function create(title, width, height, bar) {
    document.title = title;
    frameWidth = width;
    frameHeight = height;
    barWidth = bar;
    canvas = document.getElementById("frame");
    canvas.width = width;
    canvas.height = height;
    context2d = canvas.getContext("2d", { alpha: false });
    imageData = context2d.createImageData(width, height);
    layOut();
    window.addEventListener("resize", layOut);
    if (window.matchMedia) {
      // A change of the device pixel ratio (zoom, another screen) changes the multiple.
      const watch = function () {
        const query = matchMedia("(resolution: " + devicePixelRatio + "dppx)");
        query.addEventListener("change", function () { layOut(); watch(); }, { once: true });
      };
      watch();
    }
  }

  // The frame as large as the screen allows at a whole multiple of device pixels. Where
  // that leaves less than WholeMultipleShare of the largest size that fits (a phone, whose
  // width is no multiple of 400 device pixels), the frame takes the largest size that
  // fits, still drawn nearest neighbour. The buttons go beside the frame or below it,
  // whichever lets the frame grow larger: below on a portrait phone, beside on a wide one.
  const WholeMultipleShare = 0.8;
  // A screen narrower or lower than this (CSS px) folds the menu away behind one control.
  const SmallWidth = 600;
  const SmallHeight = 480;
  const Gap = 8;              // CSS px around the frame and between it and the buttons
  const SideWidth = 220;      // CSS px of the button column beside the frame

  // Device pixels per frame pixel for a fit of `fit` CSS px per frame pixel.
  function devicePixelsPerFramePixel(fit, dpr) {
    const exact = fit * dpr;
    const whole = Math.floor(exact);
    if (whole >= 1 && whole >= WholeMultipleShare * exact) return whole;
    // Whole device pixels across the frame, so its edges stay sharp.
    return Math.max(1, Math.floor(frameWidth * exact)) / frameWidth;
  }

  function layOut() {
    if (!canvas) return;
    const dpr = window.devicePixelRatio || 1;
    const viewW = document.documentElement.clientWidth;
    const viewH = window.innerHeight;
    document.body.classList.toggle("small", viewW < SmallWidth || viewH < SmallHeight);
    const client = document.getElementById("client");
    const side = document.getElementById("side");
    const stage = document.getElementById("stage");
    // The Tab order follows what the eye sees: the menu and full-screen controls come
    // first on a small screen and after the buttons on a large one.
    const tools = document.getElementById("tools");
    const small = document.body.classList.contains("small");
    if (small && side.firstElementChild !== tools) side.insertBefore(tools, side.firstElementChild);
    else if (!small && side.lastElementChild !== tools) side.appendChild(tools);
    const topHeight = document.getElementById("top").offsetHeight;
    const arrange = function (below) {
      client.classList.toggle("below", below);
      side.style.width = (below ? Math.max(0, viewW - 2 * Gap) : SideWidth) + "px";
      const w = viewW - 2 * Gap - (below ? 0 : SideWidth + Gap);
      const h = viewH - topHeight - 2 * Gap - (below ? side.offsetHeight + Gap : 0);
      const fitting = function (width) {
        return devicePixelsPerFramePixel(Math.max(0.01, Math.min(width / frameWidth, h / frameHeight)), dpr);
      };
      // The margins beside the frame go where without them a whole multiple fits (a
      // screen of 400 to 415 px at one device pixel).
      const k = fitting(w);
      const edgeToEdge = fitting(w + 2 * Gap);
      return k % 1 !== 0 && edgeToEdge % 1 === 0 ? edgeToEdge : k;
    };
    const beside = arrange(false);
    const underneath = arrange(true);
    const below = underneath > beside || (underneath === beside && viewH > viewW);
    const k = arrange(below);
    scale = k / dpr;
    const cssW = Math.round(frameWidth * k) / dpr;
    const cssH = Math.round(frameHeight * k) / dpr;
    canvas.style.width = cssW + "px";
    canvas.style.height = cssH + "px";
    // Below, the buttons are as wide as the frame where it is wider than the room they
    // were measured in; never narrower, so they are never taller than measured.
    if (below) side.style.width = Math.max(cssW, viewW - 2 * Gap) + "px";
    client.style.setProperty("--scale", String(scale));
    client.style.gap = Gap + "px";
    // A little above the middle of the room left, with the frame's corner on a whole
    // device pixel, or nearest-neighbour scaling would give columns and rows of uneven width.
    const usedH = below ? cssH + Gap + side.offsetHeight : Math.max(cssH, side.offsetHeight);
    client.style.paddingTop = Math.max(Gap, Math.floor((viewH - topHeight - usedH) / 3)) + "px";
    stage.style.left = "0px";
    stage.style.top = "0px";
    const r = stage.getBoundingClientRect();
    stage.style.left = ((Math.ceil(r.left * dpr - 1e-6) - r.left * dpr) / dpr) + "px";
    stage.style.top = ((Math.ceil(r.top * dpr - 1e-6) - r.top * dpr) / dpr) + "px";
    placeTypingField();
    PellvikPhone.laidOut(scale);
  }

  function buildMenu(tops) {
    const bar = document.getElementById("menubar");
    bar.textContent = "";
    tops.forEach(function (top, t) {
      const holder = el("div", { class: "menu" });
      const head = el("button", { class: "menu-head", type: "button", role: "menuitem",
                                  "aria-haspopup": top.items.length ? "true" : "false" });
      showMenuHead(head, top.text);
      if (top.disabled) head.disabled = true;
      // A blank, disabled item only spaces the desktop menu bar: nothing to show or name.
      if (top.disabled && !top.text.trim()) holder.hidden = true;
      // An item with nothing to say is none for readers either.
      if (!top.text.trim()) holder.setAttribute("aria-hidden", "true");
      holder.appendChild(head);
      const row = [head];
      if (top.items.length) {
        const list = el("div", { class: "menu-list", role: "menu" });
        top.items.forEach(function (item) {
          const entry = el("button", { class: "menu-item", type: "button", role: "menuitem",
                                       "data-command": String(item.id) }, item.text);
          if (item.disabled) entry.disabled = true;
          if (item.checkable) {
            entry.setAttribute("role", "menuitemcheckbox");
            entry.setAttribute("aria-checked", "false");
          }
          entry.addEventListener("click", function () {
            closeMenus();
            call("pellvikMenu", ["number"], [item.id]);
            focusGame();
          });
          list.appendChild(entry);
          row.push(entry);
        });
        holder.appendChild(list);
        head.addEventListener("click", function (e) {
          const open = !holder.classList.contains("open");
          closeMenus();
          holder.classList.toggle("open", open);
          e.stopPropagation();
        });
        head.addEventListener("mouseenter", function () {
          if (bar.querySelector(".menu.open") && !holder.classList.contains("open")) {
            closeMenus();
            holder.classList.add("open");
          }
        });
      } else if (!top.disabled) {
        head.addEventListener("click", function () { call("pellvikMenu", ["number"], [top.id]); });
      }
      menuItems[t] = row;
      bar.appendChild(holder);
    });
    document.addEventListener("click", closeMenus);
    layOut();
  }

  function closeMenus() {
    document.querySelectorAll("#menubar .menu.open").forEach(function (m) { m.classList.remove("open"); });
  }

  function setMenuText(top, sub, text) {
    const row = menuItems[top];
    const item = row && row[sub + 1];
    if (item && sub < 0) showMenuHead(item, text);
    else if (item) item.textContent = text;
  }

  function setMenuChecked(top, sub, checked) {
    const row = menuItems[top];
    const item = row && row[sub + 1];
    if (item) item.setAttribute("aria-checked", checked ? "true" : "false");
  }

  function createButton(handle, caption, x, y, w, h, multiLine) {
    const element = el("button", { type: "button", class: multiLine ? "bar multi" : "bar" });
    element.textContent = caption;
    // The column's blank filler issues nothing: it is no control to reach or to name.
    if (caption === "") {
      element.classList.add("filler");
      element.tabIndex = -1;
      element.setAttribute("aria-hidden", "true");
    }
    element.addEventListener("click", function () {
      call("pellvikButton", ["number"], [handle]);
      focusGame();
    });
    showBarButtonToReaders(element);
    const side = document.getElementById("side");
    const tools = document.getElementById("tools");
    side.insertBefore(element, document.body.classList.contains("small") ? null : tools);
    buttons.set(handle, { element: element, x: x, y: y, w: w, h: h });
    layOut();
  }

  function setButtonCaption(handle, caption) {
    const b = buttons.get(handle);
    if (!b) return;
    b.element.textContent = caption;
    b.element.classList.toggle("filler", caption === "");
    showBarButtonToReaders(b.element);
    layOut();
  }

  function moveButton(handle, x, y, w, h) {
    const b = buttons.get(handle);
    if (!b) return;
    // The column's order stays; its place is the page's layout (layOut).
    b.x = x; b.y = y; b.w = w; b.h = h;
  }

  // The whole frame's bytes; only the rectangle (x, y, w, h) changed since the last put.
  function putFrame(rgba, width, height, x, y, w, h) {
    if (!context2d || width !== imageData.width || height !== imageData.height) return;
    const data = imageData.data;
    for (let row = y; row < y + h; ++row) {
      const from = (row * width + x) * 4;
      data.set(rgba.subarray(from, from + w * 4), from);
    }
    context2d.putImageData(imageData, 0, 0, x, y, w, h);
    ++puts;
    if (!firstFrameAt) {
      firstFrameAt = performance.now();
      document.body.dataset.firstFrame = String(firstFrameAt);
    }
  }

  function isForeground() {
    return document.visibilityState === "visible" && document.hasFocus();
  }

  function openUrl(url) {
    // A new browsing context that cannot reach back to this page.
    window.open(url, "_blank", "noopener,noreferrer");
    PellvikPage.lastOpened = url;
    return true;
  }

  function storageGet(name) {
    try { return localStorage.getItem(name); } catch (e) { return null; }
  }

  function storageSet(name, value) {
    PellvikPhone.stored(name, value);
    try { localStorage.setItem(name, value); return true; } catch (e) { return false; }
  }

  function random(bytes) {
    if (!window.crypto || !crypto.getRandomValues) return false;
    crypto.getRandomValues(bytes);
    return true;
  }

  // ---- Dialogs ----

  let dialogButtons = [];    // presses waiting to be taken
  let dialogWaiter = null;
  const dialogControls = new Map();

  function pressDialogButton(id) {
    if (dialogWaiter) {
      const w = dialogWaiter;
      dialogWaiter = null;
      w(id);
    } else {
      dialogButtons.push(id);
    }
  }

  function openDialog(layout) {
    const dialog = document.getElementById("dialog");
    dialog.textContent = "";
    dialogControls.clear();
    dialogButtons = [];
    const caption = el("div", { class: "caption", id: "dialog-caption" });
    dialog.appendChild(caption);
    if (layout.systemMenu) {
      const closer = el("button", { type: "button", class: "close", "aria-label": "Close" }, "\u00d7");
      closer.addEventListener("click", function () { pressDialogButton(2); });
      dialog.appendChild(closer);
    }
    const body = el("div", { class: "body" });
    body.style.width = layout.width + "px";
    body.style.height = layout.height + "px";
    let defaultId = 0;
    for (const c of layout.controls) {
      let placed;
      let control;
      if (c.kind === "button" || c.kind === "default") {
        control = placed = el("button", { type: "button" }, c.text);
        control.addEventListener("click", function () { pressDialogButton(c.id); });
        if (c.kind === "default") { control.classList.add("default"); defaultId = c.id; }
      } else if (c.kind === "edit" || c.kind === "password") {
        control = placed = el("input", { type: c.kind === "password" ? "password" : "text",
                                         autocomplete: "off", spellcheck: "false" });
        labelDialogField(control, c.label);
      } else if (c.kind === "group") {
        control = placed = el("fieldset", { class: "group" });
        control.appendChild(el("legend", null, c.text));
      } else {
        const readOnly = c.kind !== "static";
        control = placed = el("textarea", { readonly: "", class: c.kind, tabindex: c.kind === "info" ? "0" : "-1" });
        control.value = c.text;
        if (!readOnly) control.setAttribute("aria-readonly", "true");
      }
      placed.style.left = c.x + "px";
      placed.style.top = c.y + "px";
      placed.style.width = c.w + "px";
      placed.style.height = c.h + "px";
      placed.dataset.control = String(c.id);
      placed.dataset.kind = c.kind;
      dialogControls.set(c.id, control);
      body.appendChild(placed);
    }
    dialog.appendChild(body);
    dialog.onkeydown = function (e) {
      e.stopPropagation();
      if (e.key === "Enter" && e.target.tagName === "INPUT" && defaultId) {
        e.preventDefault();
        pressDialogButton(defaultId);
      } else if (e.key === "Escape") {
        e.preventDefault();
        if (layout.systemMenu || dialogControls.has(2)) pressDialogButton(2);
      }
    };
    dialog.onkeyup = function (e) { e.stopPropagation(); };
    dialog.oncancel = function (e) { e.preventDefault(); };
    if (!dialog.open) dialog.showModal();
    PellvikPhone.fitDialog(dialog);
  }

  function setDialogCaption(text) {
    const caption = document.getElementById("dialog-caption");
    if (caption) caption.textContent = text;
    document.getElementById("dialog").setAttribute("aria-label", text);
  }

  function setDialogText(id, text) {
    const c = dialogControls.get(id);
    if (!c) return;
    if (c.tagName === "FIELDSET") c.querySelector("legend").textContent = text;
    else if (c.tagName === "BUTTON") c.textContent = text;
    else c.value = text;
  }

  function dialogText(id) {
    const c = dialogControls.get(id);
    if (!c) return "";
    if (c.tagName === "FIELDSET") return c.querySelector("legend").textContent;
    if (c.tagName === "BUTTON") return c.textContent;
    return c.value;
  }

  function focusDialogControl(id) {
    const c = dialogControls.get(id);
    if (c) setTimeout(function () { c.focus(); }, 0);
  }

  function nextDialogButton() {
    if (dialogButtons.length) return Promise.resolve(dialogButtons.shift());
    return new Promise(function (resolve) { dialogWaiter = resolve; });
  }

  function closeDialog() {
    const dialog = document.getElementById("dialog");
    if (dialog.open) dialog.close();
    dialogControls.clear();
    focusGame();
  }

  // answers: 0 OK, 1 Cancel, 2 Yes, 3 No
  function messageBox(text, caption, kind) {
    const box = document.getElementById("message");
    box.textContent = "";
    box.appendChild(el("div", { class: "caption" }, caption));
    box.appendChild(el("p", { class: "text" }, text));
    const row = el("div", { class: "buttons" });
    const choices = kind === 0 ? [["OK", 0]] : kind === 1 ? [["OK", 0], ["Cancel", 1]]
                                                          : [["Yes", 2], ["No", 3]];
    box.appendChild(row);
    return new Promise(function (resolve) {
      const finish = function (answer) {
        box.close();
        resolve(answer);
      };
      choices.forEach(function (choice, i) {
        const b = el("button", { type: "button", "data-answer": String(choice[1]) },
                     PellvikPhone.answerText(choice[1]) || choice[0]);
        b.addEventListener("click", function () { finish(choice[1]); });
        row.appendChild(b);
        if (i === 0) setTimeout(function () { b.focus(); }, 0);
      });
      box.oncancel = function (e) {
        e.preventDefault();
        finish(kind === 0 ? 0 : kind === 1 ? 1 : 3);
      };
      box.onkeydown = function (e) { e.stopPropagation(); };
      box.onkeyup = function (e) { e.stopPropagation(); };
      box.showModal();
      PellvikPhone.fitDialog(box);
    });
  }

  // ---- The report's request ----

  let body = new Uint8Array(0);

  // The status of the response, -1 for a failed request, -2 when the deadline passed.
  // The body is read as it arrives, up to `limit` bytes: an endless reply ends there
  // instead of filling the memory, and the deadline covers the reading too.
  function fetchOnce(method, url, headerLine, bytes, deadlineMs, limit) {
    body = new Uint8Array(0);
    const headers = {};
    const colon = headerLine.indexOf(":");
    if (colon > 0) headers[headerLine.slice(0, colon).trim()] = headerLine.slice(colon + 1).trim();
    const abort = new AbortController();
    let late = false;
    const timer = setTimeout(function () { late = true; abort.abort(); }, deadlineMs);
    return fetch(url, { method: method, headers: headers, body: bytes, signal: abort.signal,
                        cache: "no-store", credentials: "omit", redirect: "error" })
      .then(function (response) {
        if (!response.body) return response.status;
        const reader = response.body.getReader();
        const parts = [];
        let kept = 0;
        const finish = function () {
          body = new Uint8Array(kept);
          let at = 0;
          parts.forEach(function (part) { body.set(part, at); at += part.length; });
          return response.status;
        };
        const readMore = function () {
          return reader.read().then(function (chunk) {
            if (chunk.done) return finish();
            const part = chunk.value.subarray(0, limit - kept);
            parts.push(part);
            kept += part.length;
            if (kept < limit) return readMore();
            reader.cancel().catch(function () {});
            return finish();
          });
        };
        return readMore();
      })
      .catch(function () { return late ? -2 : -1; })
      .finally(function () { clearTimeout(timer); });
  }

  // ---- Input ----

  let typing = null;          // the hidden field that brings up an on-screen keyboard
  let shownQuestion = "";     // what the question holds, as the field shows it

  function framePoint(event) {
    const r = canvas.getBoundingClientRect();
    return [Math.floor((event.clientX - r.left) * frameWidth / r.width),
            Math.floor((event.clientY - r.top) * frameHeight / r.height)];
  }

  function pointer(kind, event) {
    const p = framePoint(event);
    const button = event.button === 2 ? 1 : 0;
    call("pellvikPointer", ["number", "number", "number", "number"], [kind, button, p[0], p[1]]);
  }

  function placeTypingField() {
    if (!typing) return;
    // Over the question's line on the frame, so the on-screen keyboard leaves it in view.
    typing.style.left = "0px";
    typing.style.top = (200 * scale) + "px";
    typing.style.width = (frameWidth * scale) + "px";
    typing.style.height = (20 * scale) + "px";
  }

  // The program's modifier bits of a key event: 1 Shift, 2 a shortcut (Ctrl, Alt or
  // Meta, but not AltGr, which types characters and comes as Ctrl and Alt on Windows).
  function keyModifiers(event) {
    const altGr = event.getModifierState && event.getModifierState("AltGraph");
    const shortcut = (event.ctrlKey || event.metaKey || event.altKey) && !altGr;
    return (event.shiftKey ? 1 : 0) | (shortcut ? 2 : 0);
  }

  function keyEvent(press, event) {
    // Keys of a composition belong to the input method; its commit comes as text.
    if (event.isComposing || event.keyCode === 229) return;
    const modifiers = keyModifiers(event);
    const taken = call("pellvikKey", ["number", "number", "string", "number"],
                       [press ? 1 : 0, physicalKey(event), event.key, modifiers]);
    // Keys the game reads stay in the page (no scrolling, no browser help on F1), but
    // the browser's own shortcuts with Ctrl, Alt or Meta keep working (Ctrl+V pastes).
    if (taken && (modifiers & 2) === 0) event.preventDefault();
  }

  function committedText(text) {
    if (text) call("pellvikText", ["string"], [text]);
  }

  function bindInput() {
    bindKeyboardNavigation();
    canvas = document.getElementById("frame");
    canvas.tabIndex = 0;
    typing = document.getElementById("typing");
    const ownsKeys = function (event) {
      const t = event.target;
      return !(t && t !== typing && (t.tagName === "INPUT" || t.tagName === "TEXTAREA"));
    };
    window.addEventListener("keydown", function (e) {
      if (document.getElementById("dialog").open || document.getElementById("message").open) return;
      if (ownsKeys(e)) keyEvent(true, e);
    });
    window.addEventListener("keyup", function (e) {
      if (ownsKeys(e)) keyEvent(false, e);
    });
    window.addEventListener("blur", function () { call("pellvikKeysLost", [], []); });
    document.addEventListener("visibilitychange", function () {
      if (document.visibilityState !== "visible") { call("pellvikKeysLost", [], []); return; }
      call("pellvikResync", [], []);
      if (pausedHidden && running && !virtualClock && !inPass) {
        pausedHidden = false;
        schedule();
      }
    });

    // Ctrl+V, Shift+Insert and the browser's own paste: the clipboard's text goes in.
    window.addEventListener("paste", function (e) {
      if (document.getElementById("dialog").open || document.getElementById("message").open) return;
      if (!ownsKeys(e)) return;
      committedText(e.clipboardData ? e.clipboardData.getData("text") : "");
      e.preventDefault();
    });

    canvas.addEventListener("pointerdown", function (e) {
      if (e.pointerType === "mouse" && e.button !== 0 && e.button !== 2) return;
      canvas.setPointerCapture(e.pointerId);
      pointer(1, e);
      if (e.pointerType === "touch" || e.pointerType === "pen") {
        // A tap brings up the on-screen keyboard on the question screen.
        typing.focus({ preventScroll: true });
      } else {
        canvas.focus();
      }
      e.preventDefault();
    });
    canvas.addEventListener("pointermove", function (e) { pointer(0, e); });
    canvas.addEventListener("pointerup", function (e) { pointer(2, e); });
    canvas.addEventListener("pointercancel", function (e) { pointer(2, e); });
    canvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });

    // The on-screen keyboard and input methods: what they commit goes in as text, once
    // per commit; text still being composed does not. Keys with a real key event (a
    // hardware keyboard) went in through keydown already.
    typing.addEventListener("beforeinput", function (e) {
      if (e.isComposing || e.inputType === "insertCompositionText" || e.inputType === "insertFromComposition") return;
      e.preventDefault();
      if (e.inputType === "deleteContentBackward") call("pellvikTyped", ["number"], [8]);
      else if (e.inputType === "insertLineBreak" || e.inputType === "insertParagraph") call("pellvikTyped", ["number"], [13]);
      else committedText(e.data);
    });
    typing.addEventListener("compositionstart", function () { typing.dataset.composing = "1"; });
    typing.addEventListener("compositionend", function (e) {
      typing.dataset.composing = "";
      committedText(e.data);
      // The field shows the question, not what the input method left in it.
      typing.value = shownQuestion;
    });
    canvas.focus();
  }

  // ---- Keyboard navigation: the menu, the Tab order, the focus ----
  //
  // The Tab order of the page: the menu's heads, the game view (the entry on the
  // question screen), the bar's captioned buttons. F10 or Alt alone opens the menu, Alt
  // and a menu's letter opens that menu, the arrows move in it, Escape closes it and
  // gives the keyboard back to the game. Keys meant for these never reach the program.

  // What has the keyboard when the game has it: the entry on the question screen.
  function focusGame() {
    const target = typing && !typing.disabled ? typing : canvas;
    if (target) target.focus({ preventScroll: true });
  }

  // A top-level menu's text, marked "&" before its Alt letter: the letter underlined.
  function showMenuHead(head, marked) {
    head.textContent = "";
    const at = marked.search(/&[^&]/);
    const plain = function (text) { return text.replace(/&&/g, "&"); };
    if (at < 0) {
      head.textContent = plain(marked);
      head.removeAttribute("aria-keyshortcuts");
      delete head.dataset.mnemonic;
      return;
    }
    const letter = marked.charAt(at + 1);
    head.appendChild(document.createTextNode(plain(marked.slice(0, at))));
    head.appendChild(el("u", null, letter));
    head.appendChild(document.createTextNode(plain(marked.slice(at + 2))));
    head.dataset.mnemonic = letter.toLocaleLowerCase();
    head.setAttribute("aria-keyshortcuts", "Alt+" + letter.toLocaleUpperCase());
  }

  // A bar button without a caption (the filler) is neither a Tab stop nor an object for
  // screen readers.
  function showBarButtonToReaders(button) {
    const blank = !button.textContent.trim();
    button.tabIndex = blank ? -1 : 0;
    if (blank) button.setAttribute("aria-hidden", "true");
    else button.removeAttribute("aria-hidden");
  }

  // On the question screen the entry stands for the game view in the Tab order, and a
  // keyboard in the game moves to it (and back to the view when it goes).
  function keyboardFollowsScreen(hasEntry) {
    const inGame = document.activeElement === canvas || document.activeElement === typing ||
                   document.activeElement === document.body;
    canvas.tabIndex = hasEntry ? -1 : 0;
    if (inGame && !document.getElementById("dialog").open) focusGame();
  }

  // An edit field is labelled by the group box drawn around it.
  function labelDialogField(field, groupId) {
    const group = groupId !== undefined && dialogControls.get(groupId);
    const legend = group && group.querySelector("legend");
    if (!legend) return;
    legend.id = "dialog-label-" + groupId;
    field.setAttribute("aria-labelledby", legend.id);
  }

  function menuHolders() {
    return [...document.querySelectorAll("#menubar .menu")].filter(function (m) {
      return !m.querySelector(".menu-head").disabled;
    });
  }

  // Puts the keyboard on a menu's head, or with `dropped` opens it on its first item.
  function openMenu(holder, dropped) {
    closeMenus();
    const list = holder.querySelector(".menu-list");
    const head = holder.querySelector(".menu-head");
    document.querySelectorAll("#menubar .menu-head").forEach(function (h) { h.removeAttribute("aria-expanded"); });
    if (list && dropped) holder.classList.add("open");
    if (list) head.setAttribute("aria-expanded", dropped ? "true" : "false");
    const first = list && list.querySelector(".menu-item:not(:disabled)");
    (dropped && first ? first : head).focus({ preventScroll: true });
  }

  function closeMenusToGame() {
    closeMenus();
    document.querySelectorAll("#menubar .menu-head").forEach(function (h) { h.removeAttribute("aria-expanded"); });
    focusGame();
  }

  // The arrows, Escape and Home/End inside the menu bar; true when the key was taken.
  function menuKey(event) {
    const holders = menuHolders();
    const holder = event.target.closest && event.target.closest("#menubar .menu");
    const at = holders.indexOf(holder);
    if (at < 0) return false;
    const items = [...holder.querySelectorAll(".menu-item:not(:disabled)")];
    const inList = items.indexOf(event.target);
    const open = holder.classList.contains("open");
    switch (event.key) {
      case "Escape":
        closeMenusToGame();
        return true;
      case "ArrowRight":
      case "ArrowLeft": {
        const next = holders[(at + (event.key === "ArrowRight" ? 1 : holders.length - 1)) % holders.length];
        openMenu(next, open);
        return true;
      }
      case "ArrowDown":
        if (inList < 0) openMenu(holder, true);
        else items[(inList + 1) % items.length].focus();
        return true;
      case "ArrowUp":
        if (inList < 0) openMenu(holder, true);
        else items[(inList + items.length - 1) % items.length].focus();
        return true;
      default:
        return false;
    }
  }

  function bindKeyboardNavigation() {
    let altAlone = false;
    const dialogOpen = function () {
      return document.getElementById("dialog").open || document.getElementById("message").open;
    };
    // In the capture phase, before the program's own key handlers.
    window.addEventListener("keydown", function (e) {
      if (dialogOpen()) return;
      altAlone = e.key === "Alt" && !e.repeat ? true : (e.key === "Alt" && altAlone);
      const inMenu = e.target.closest && e.target.closest("#menubar");
      const onBarButton = e.target.matches && e.target.matches("#client button.bar");
      let taken = false;
      if (e.key === "F10" && !e.shiftKey && !e.ctrlKey && !e.metaKey) {
        if (inMenu) closeMenusToGame();
        else if (menuHolders().length) openMenu(menuHolders()[0], false);
        taken = true;
      } else if (e.altKey && !e.ctrlKey && !e.metaKey && e.key.length === 1) {
        const letter = e.key.toLocaleLowerCase();
        const holder = menuHolders().find(function (m) {
          return m.querySelector(".menu-head").dataset.mnemonic === letter;
        });
        if (holder) {
          openMenu(holder, true);
          taken = true;
        }
      } else if (inMenu) {
        taken = menuKey(e);
      }
      if (taken) e.preventDefault();
      // Tab moves the focus; keys on the menu or a bar button are theirs.
      if (taken || e.key === "Tab" || inMenu || onBarButton) e.stopImmediatePropagation();
    }, true);
    window.addEventListener("keyup", function (e) {
      if (dialogOpen()) return;
      const inMenu = e.target.closest && e.target.closest("#menubar");
      if (e.key === "Alt" && altAlone && !inMenu && menuHolders().length) {
        openMenu(menuHolders()[0], false);
        e.preventDefault();
      }
      altAlone = false;
      const onBarButton = e.target.matches && e.target.matches("#client button.bar");
      if (e.key === "Tab" || inMenu || onBarButton) e.stopImmediatePropagation();
    }, true);
    // A menu left with Tab or the pointer closes.
    document.getElementById("menubar").addEventListener("focusout", function (e) {
      if (!e.relatedTarget || !e.relatedTarget.closest("#menubar")) closeMenus();
    });
  }

  // ---- Screen readers ----

  function accessibleScreen(name, description, hasEntry) {
    canvas.setAttribute("aria-label", name);
    document.getElementById("screen-text").textContent = description;
    // On the question screen the instruction labels the field that holds the question.
    typing.setAttribute("aria-label", hasEntry ? description : name);
    typing.disabled = !hasEntry;
    keyboardFollowsScreen(hasEntry);
  }

  function accessibleQuestion(text) {
    shownQuestion = text;
    if (!composing()) typing.value = text;
  }

  function composing() { return typing && typing.dataset.composing === "1"; }

  function accessibleAnswer(word) {
    document.getElementById("answer").textContent = word;
    if (word) PellvikPhone.answerShown();
  }

  function firstFrameTime() { return firstFrameAt; }

  // A press of the frame at (x, y) in frame pixels, held for a few steps, as a tap there.
  // Only on the question screen (while its entry is offered); false elsewhere.
  const PressHoldMs = 120;
  function pressOnQuestionScreen(x, y) {
    if (!running || !typing || typing.disabled) return false;
    call("pellvikPointer", ["number", "number", "number", "number"], [1, 0, x, y]);
    setTimeout(function () {
      call("pellvikPointer", ["number", "number", "number", "number"], [2, 0, x, y]);
    }, PressHoldMs);
    return true;
  }

  return {
    start: start, create: create, buildMenu: buildMenu, setMenuText: setMenuText, setMenuChecked: setMenuChecked,
    createButton: createButton, setButtonCaption: setButtonCaption, moveButton: moveButton,
    putFrame: putFrame, isForeground: isForeground, openUrl: openUrl,
    storageGet: storageGet, storageSet: storageSet, random: random,
    openDialog: openDialog, setDialogCaption: setDialogCaption, setDialogText: setDialogText,
    dialogText: dialogText, focusDialogControl: focusDialogControl,
    nextDialogButton: nextDialogButton, closeDialog: closeDialog, messageBox: messageBox,
    fetchOnce: fetchOnce, accessibleScreen: accessibleScreen,
    accessibleQuestion: accessibleQuestion, accessibleAnswer: accessibleAnswer, lastBody: function () { return body; },
    firstFrameTime: firstFrameTime, lastOpened: null, pressOnQuestionScreen: pressOnQuestionScreen,
    layOut: layOut,
    // For the tests in the browser: the virtual clock and what the page shows.
    test: {
      runUntil: function (ms) {
        inPass = true;
        return Promise.resolve(Module.ccall("pellvikRunUntil", "number", ["number"], [ms], { async: true }))
          .finally(passDone);
      },
      elapsed: function () { return query("pellvikElapsed"); },
      advanceClock: function (ms) { call("pellvikAdvanceClock", ["number"], [ms]); },
      steps: function () { return query("pellvikStepCount"); },
      stepsTaken: function () { return query("pellvikStepsTaken"); },
      framesPut: function () { return query("pellvikFramesPut"); },
      scale: function () { return scale; },
      putsOnCanvas: function () { return puts; },
      ended: function () { return ended; },
      started: function () { return running; },
      // Runs in place of a pass: no pass may start while the program waits for the answer.
      request: function (host, port, path, deadlineMs) {
        if (inPass) return Promise.reject(new Error("a pass is running"));
        inPass = true;
        return Promise.resolve(Module.ccall("pellvikTestRequest", "string",
                                            ["string", "number", "string", "number"],
                                            [host, port, path, deadlineMs], { async: true }))
          .finally(function () {
            passDone();
            if (running && !virtualClock) schedule();
          });
      },
    },
  };
})();
