// The game's sounds in the page, through Web Audio. The program hands each clip over
// once (16-bit samples) and then asks for it by id. Browsers let a page start sound
// only after the user has done something, so the audio context is made at the first
// key or tap; a sound asked for before then is not heard. While nothing plays the
// context is suspended, so a silent game costs nothing.
var PellvikSound = (function () {
  "use strict";

  let context = null;
  const clips = new Map();    // id -> { samples: Float32Array, rate }
  const playing = new Map();  // id -> AudioBufferSourceNode
  const events = [];          // for the tests: what the program asked for, in order

  function unlock() {
    if (!context) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      try { context = new Context(); } catch (e) { context = null; return; }
      if (playing.size === 0) context.suspend();
    }
  }
  ["keydown", "pointerdown", "touchstart"].forEach(function (type) {
    window.addEventListener(type, unlock, { capture: true, passive: true });
  });

  function keep(id, int16, rate) {
    const samples = new Float32Array(int16.length);
    for (let i = 0; i < int16.length; ++i) samples[i] = int16[i] / 32768;
    clips.set(id, { samples: samples, rate: rate });
  }

  function quietIfDone() {
    if (context && playing.size === 0) context.suspend();
  }

  function play(id) {
    events.push({ action: "play", id: id, at: performance.now() });
    const clip = clips.get(id);
    if (!context || !clip) return;
    stopOne(id);
    const buffer = context.createBuffer(1, clip.samples.length, clip.rate);
    buffer.getChannelData(0).set(clip.samples);
    const source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(context.destination);
    source.onended = function () {
      if (playing.get(id) === source) playing.delete(id);
      quietIfDone();
    };
    playing.set(id, source);
    context.resume();
    source.start();
  }

  function stopOne(id) {
    const source = playing.get(id);
    if (!source) return;
    playing.delete(id);
    source.onended = null;
    source.stop();
  }

  function stop(id) {
    if (!playing.has(id)) return;
    events.push({ action: "stop", id: id, at: performance.now() });
    stopOne(id);
    quietIfDone();
  }

  function stopAll() {
    if (playing.size === 0) return;
    events.push({ action: "stopAll", at: performance.now() });
    Array.from(playing.keys()).forEach(stopOne);
    quietIfDone();
  }

  return {
    keep: keep, play: play, stop: stop, stopAll: stopAll,
    // For the tests in the browser.
    test: {
      events: function () { return events.slice(); },
      state: function () { return context ? context.state : "none"; },
      playing: function () { return playing.size; },
    },
  };
})();
