// The page as a phone game and an offline app: the menu control of a small screen, full
// screen, the page's language, a shake that asks, a vibration when the answer comes, the
// dialogs zoomed with the frame, the end page after Quit and the service worker that keeps
// the page's files for a start without a network. pellvik-page.js calls the functions
// below at its moments (laidOut, stored, answerShown, fitDialog, ended).
"use strict";

var PellvikPhone = (function () {
  // The page's own few words, by the stored language (0 Swedish, 1 Danish, 2 Norwegian,
  // the program's language numbers); everything else comes from the program's table.
  const Languages = [
    { lang: "sv", menu: "Meny", fullScreen: "Helskärm", leaveFullScreen: "Lämna helskärm",
      thanks: "Tack för att du frågade Pellvik.", again: "Spela igen",
      answers: ["OK", "Avbryt", "Ja", "Nej"] },
    { lang: "da", menu: "Menu", fullScreen: "Fuld skærm", leaveFullScreen: "Forlad fuld skærm",
      thanks: "Tak fordi du spurgte Pellvik.", again: "Spil igen",
      answers: ["OK", "Annuller", "Ja", "Nej"] },
    { lang: "nb", menu: "Meny", fullScreen: "Fullskjerm", leaveFullScreen: "Avslutt fullskjerm",
      thanks: "Takk for at du spurte Pellvik.", again: "Spill igjen",
      answers: ["OK", "Avbryt", "Ja", "Nei"] },
  ];
  let words = Languages[0];
  let frameScale = 1;

  function byId(id) { return document.getElementById(id); }

  // A stored "language" item ("dword:00000001"); Swedish for anything else.
  function languageOf(stored) {
    const m = /^dword:([0-9a-fA-F]{1,8})$/.exec(stored || "");
    const n = m ? parseInt(m[1], 16) : 0;
    return Languages[n] || Languages[0];
  }

  function showLanguage(chosen) {
    words = chosen;
    document.documentElement.lang = words.lang;
    byId("menu-toggle").querySelector(".label").textContent = words.menu;
    byId("menubar").setAttribute("aria-label", words.menu);
    byId("ended-text").textContent = words.thanks;
    byId("play-again").textContent = words.again;
    showFullScreenState();
  }

  // The caption of a message box's button by its answer (0 OK, 1 Cancel, 2 Yes, 3 No), in
  // the page's language, as a desktop shows the system's buttons in its own.
  function answerText(answer) { return words.answers[answer]; }

  // The program writes a setting: the language follows at once.
  function stored(name, value) {
    if (name === "language") showLanguage(languageOf(value));
  }

  // ---- The menu of a small screen: one control opens a sheet with every list ----

  function setMenuShown(shown) {
    document.body.classList.toggle("menu-shown", shown);
    byId("menu-toggle").setAttribute("aria-expanded", shown ? "true" : "false");
  }

  function bindMenuToggle() {
    const toggle = byId("menu-toggle");
    toggle.addEventListener("click", function (e) {
      e.stopPropagation();
      setMenuShown(!document.body.classList.contains("menu-shown"));
    });
    // A choice, or a tap anywhere else, folds the sheet away.
    byId("menubar").addEventListener("click", function (e) {
      if (e.target.closest(".menu-item")) setMenuShown(false);
      else if (document.body.classList.contains("small")) e.stopPropagation();
    });
    document.addEventListener("click", function (e) {
      if (!e.target.closest("#menubar")) setMenuShown(false);
    });
    document.addEventListener("keydown", function (e) {
      if (e.key === "Escape" && document.body.classList.contains("menu-shown")) {
        setMenuShown(false);
        toggle.focus();
      }
    });
  }

  // ---- Full screen, where the browser offers it ----

  function showFullScreenState() {
    const button = byId("fullscreen");
    const label = document.fullscreenElement ? words.leaveFullScreen : words.fullScreen;
    button.setAttribute("aria-label", label);
    button.title = label;
    button.querySelector(".label").textContent = label;
    button.setAttribute("aria-pressed", document.fullscreenElement ? "true" : "false");
  }

  function bindFullScreen() {
    const button = byId("fullscreen");
    const root = document.documentElement;
    if (!document.fullscreenEnabled || !root.requestFullscreen) return;
    button.hidden = false;
    button.addEventListener("click", function () {
      const done = document.fullscreenElement ? document.exitFullscreen() : root.requestFullscreen();
      if (done && done.catch) done.catch(function () {});
    });
    document.addEventListener("fullscreenchange", showFullScreenState);
    showFullScreenState();
  }

  // ---- A shake asks, a vibration tells the answer ----

  // The ask button of the question screen, in frame pixels (its middle).
  const AskButton = { x: 377, y: 250 };
  // A shake: the acceleration with gravity above this (m/s², about 1.8 g) ...
  const ShakeAcceleration = 17.5;
  // ... and no second one counted within this time.
  const ShakeQuietMs = 1500;
  const AnswerVibrationMs = 60;
  let lastShake = -Infinity;

  function onMotion(event) {
    const a = event.accelerationIncludingGravity;
    if (!a || a.x === null || a.y === null || a.z === null) return;  // no sensor
    const size = Math.hypot(a.x, a.y, a.z);
    const now = performance.now();
    if (size < ShakeAcceleration || now - lastShake < ShakeQuietMs) return;
    lastShake = now;
    PellvikPage.pressOnQuestionScreen(AskButton.x, AskButton.y);
  }

  // Where the browser asks the user first (iOS), the first tap asks for the sensor; the
  // events reach the listener once it is granted.
  function bindShake() {
    if (!("DeviceMotionEvent" in window)) return;
    window.addEventListener("devicemotion", onMotion);
    const Motion = window.DeviceMotionEvent;
    if (typeof Motion.requestPermission === "function") {
      document.addEventListener("pointerup", function () {
        Promise.resolve(Motion.requestPermission()).catch(function () { /* stays off */ });
      }, { once: true });
    }
  }

  function answerShown() {
    if (navigator.vibrate) {
      try { navigator.vibrate(AnswerVibrationMs); } catch (e) { /* not allowed here */ }
    }
  }

  // ---- Dialogs at the frame's scale, within the screen ----

  const DialogMargin = 8;

  function laidOut(scale) {
    frameScale = scale;
    for (const d of document.querySelectorAll("dialog[open]")) fitDialog(d);
  }

  function fitDialog(dialog) {
    const small = document.body.classList.contains("small");
    dialog.classList.toggle("flow", small && dialog.id === "dialog");
    if (small) {
      if (dialog.id === "dialog") flowDialog(dialog);
      dialog.style.zoom = "1";
      return;
    }
    dialog.style.zoom = "1";
    const w = dialog.offsetWidth;
    const h = dialog.offsetHeight;
    if (!w || !h) return;
    const room = Math.min((document.documentElement.clientWidth - 2 * DialogMargin) / w,
                          (window.innerHeight - 2 * DialogMargin) / h);
    dialog.style.zoom = String(Math.max(0.5, Math.min(Math.max(1, frameScale), room)));
  }

  // On a small screen a dialog's controls flow in reading order (top to bottom, then left
  // to right, as the template places them) at touch size instead of keeping their desktop
  // places; a group box shows as the heading of the field inside it.
  function flowDialog(dialog) {
    const placed = Array.from(dialog.querySelectorAll(".body > *"));
    placed.sort(function (a, b) {
      return (parseFloat(a.style.top) - parseFloat(b.style.top)) || (parseFloat(a.style.left) - parseFloat(b.style.left));
    });
    placed.forEach(function (c, i) { c.style.order = String(i); });
    // The texts come after the dialog opens: their heights once they are in.
    setTimeout(function () {
      for (const t of dialog.querySelectorAll(".body > textarea")) {
        t.style.setProperty("height", "auto", "important");
        t.style.setProperty("height", (t.scrollHeight + 2) + "px", "important");
      }
    }, 0);
  }

  // ---- After Quit ----

  function ended() {
    document.body.classList.add("pellvik-ended");
    for (const d of document.querySelectorAll("dialog[open]")) d.close();
    const page = byId("ended");
    page.hidden = false;
    byId("play-again").focus();
  }

  function bindEndPage() {
    // A new start from the page's files (the service worker has them without a network).
    byId("play-again").addEventListener("click", function () { location.reload(); });
  }

  // ---- Offline ----

  function registerWorker() {
    if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register("sw.js").catch(function () { /* plays online only */ });
  }

  function start() {
    let storedLanguage = null;
    try { storedLanguage = localStorage.getItem("language"); } catch (e) { /* none */ }
    bindMenuToggle();
    bindFullScreen();
    bindShake();
    bindEndPage();
    showLanguage(languageOf(storedLanguage));
    if (document.readyState === "complete") registerWorker();
    else window.addEventListener("load", registerWorker);
  }

  document.addEventListener("DOMContentLoaded", start);

  return { laidOut: laidOut, stored: stored, answerShown: answerShown, fitDialog: fitDialog, ended: ended,
           answerText: answerText };
})();
