// The page around the program: the canvas, the start control, the sound,
// the terminal, fullscreen and the Break button. window.polvane is also
// what a test reads: `status` (null while the program runs, then its exit
// status) and `console` (the terminal's lines so far).
"use strict";

window.polvane = (function () {
  const page = {
    status: null,
    console: [],
    bench: null,  // passes a second at N = 1000, once the benchmark mode has measured it
    audio: null,  // {context, output}: output is the speaker's last node, for a test's analyser
  };
  let screen = null;
  let context2d = null;
  let waking = null;
  let voice = null;

  // A message posted to ourselves comes back without the clamp that browsers put on nested timeouts.
  const channel = new MessageChannel();
  const soon = [];
  channel.port1.onmessage = () => { const run = soon.shift(); if (run) run(); };
  const runSoon = (run) => { soon.push(run); channel.port2.postMessage(0); };

  page.present = (rgba, width, height) => {
    // putImageData copies, so the program's own memory can be shown without a copy of ours.
    context2d.putImageData(new ImageData(rgba, width, height), 0, 0);
  };

  // The program sleeps until a key event comes or the time is up (timeout_ms < 0: no time limit).
  page.wait = (timeout_ms, wake_up) => {
    let timer = null;
    const done = () => {
      if (waking !== done) return;
      waking = null;
      if (timer !== null) clearTimeout(timer);
      wake_up();
    };
    waking = done;
    if (timeout_ms === 0) runSoon(done);
    else if (timeout_ms > 0) timer = setTimeout(done, timeout_ms);
  };

  // A key event arrived: the sleeping program goes on once the handler is over.
  page.wake = () => { if (waking) { const done = waking; runSoon(done); } };

  page.playNote = (freq_hz, tone_s, rest_s) => {
    if (!page.audio) return;
    const ctx = page.audio.context;
    const start = ctx.currentTime;
    const ramp = 0.003;  // a few milliseconds: no click, still a crisp PC beep
    page.stopSound();
    const oscillator = ctx.createOscillator();
    oscillator.type = "square";
    oscillator.frequency.value = freq_hz;
    const gain = ctx.createGain();
    gain.gain.setValueAtTime(0, start);
    gain.gain.linearRampToValueAtTime(0.25, start + ramp);
    gain.gain.setValueAtTime(0.25, Math.max(start + ramp, start + tone_s - ramp));
    gain.gain.linearRampToValueAtTime(0, start + tone_s);
    oscillator.connect(gain);
    gain.connect(page.audio.output);
    oscillator.start(start);
    oscillator.stop(start + tone_s);
    voice = {oscillator, gain};
  };

  page.stopSound = () => {
    if (!voice) return;
    const ctx = page.audio.context;
    const now = ctx.currentTime;
    voice.gain.gain.cancelScheduledValues(now);
    voice.gain.gain.setValueAtTime(voice.gain.gain.value, now);
    voice.gain.gain.linearRampToValueAtTime(0, now + 0.003);
    voice.oscillator.stop(now + 0.003);
    voice = null;
  };

  page.consoleLine = (text) => {
    page.console.push(text);
    console.log(text);
    const terminal = document.getElementById("terminal");
    terminal.textContent += text + "\n";
    terminal.hidden = false;
  };

  page.toggleFullscreen = () => {
    const frame = document.getElementById("frame");
    if (document.fullscreenElement) document.exitFullscreen();
    else frame.requestFullscreen().catch(() => {});
  };

  // The largest whole multiple of 640 x 480 that fits, centred on black; smaller only where not even one fits.
  const fit = () => {
    const frame = document.getElementById("frame");
    const width = frame.clientWidth, height = frame.clientHeight;
    let scale = Math.floor(Math.min(width / 640, height / 480));
    if (scale < 1) scale = Math.min(width / 640, height / 480);
    screen.style.width = 640 * scale + "px";
    screen.style.height = 480 * scale + "px";
  };

  // One empty poll a pass, counted by the program's side.
  page.passes = () => Module._polvane_passes();

  const showRate = () => {
    let before = page.passes();
    setInterval(() => {
      const now = page.passes();
      document.getElementById("rate").textContent = page.status === null && now > before ?
        `${Math.round(now - before).toLocaleString("en")} passes a second` : "";
      before = now;
    }, 1000);
  };

  // A key as the page's keyboard would send it to the screen.
  const press = (code, key) => {
    screen.dispatchEvent(new KeyboardEvent("keydown", {code, key, bubbles: true}));
    screen.dispatchEvent(new KeyboardEvent("keyup", {code, key, bubbles: true}));
  };
  const typeText = (text) => {
    for (const c of text) {
      if (c === "\n") press("Enter", "Enter");
      else if (c >= "0" && c <= "9") press("Digit" + c, c);
      else press("Key" + c.toUpperCase(), c);
    }
  };

  // ?bench: the passes per second at N = 1000, measured over five seconds after two of warming up.
  const benchmark = () => {
    const report = document.getElementById("rate");
    report.textContent = "measuring the passes at N = 1000 ...";
    setTimeout(() => typeText("x"), 500);
    setTimeout(() => typeText("1000\n1000\n"), 1000);
    setTimeout(() => {
      const first = page.passes(), started = performance.now();
      setTimeout(() => {
        const rate = (page.passes() - first) * 1000 / (performance.now() - started);
        page.bench = rate;
        report.textContent = `benchmark: ${Math.round(rate).toLocaleString("en")} passes a second at N = 1000`;
      }, 5000);
    }, 3000);
  };
  page.benchmarking = new URLSearchParams(location.search).has("bench");

  page.ended = (status) => {
    page.status = status;
    const ended = document.getElementById("ended");
    document.getElementById("ended-status").textContent = String(status);
    ended.hidden = false;
  };

  const start = () => {
    const button = document.getElementById("start");
    if (button.disabled) return;
    button.disabled = true;
    document.getElementById("starting").hidden = true;
    // Sound may begin only now, after the person acted.
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (AudioContext) {
      const ctx = new AudioContext();
      const output = ctx.createGain();
      output.connect(ctx.destination);
      page.audio = {context: ctx, output};
      ctx.resume();
    }
    screen.focus();
    showRate();
    Module.callMain([]);
    Module._polvane_set_pace(Number(document.getElementById("pace").value));
    if (page.benchmarking) benchmark();
  };

  window.addEventListener("DOMContentLoaded", () => {
    screen = document.getElementById("screen");
    context2d = screen.getContext("2d");
    context2d.fillStyle = "#000";
    context2d.fillRect(0, 0, 640, 480);
    fit();
    window.addEventListener("resize", fit);
    document.addEventListener("fullscreenchange", () => { fit(); screen.focus(); });
    document.getElementById("start").addEventListener("click", start);
    document.getElementById("break").addEventListener("click", () => { Module._polvane_break(); screen.focus(); });
    document.getElementById("fullscreen").addEventListener("click", () => { page.toggleFullscreen(); screen.focus(); });
    document.getElementById("again").addEventListener("click", () => location.reload());
    document.getElementById("pace").addEventListener("change", (event) => {
      // Before the start the value is read when the program begins.
      if (page.status === null && Module._polvane_set_pace) Module._polvane_set_pace(Number(event.target.value));
      screen.focus();
    });
  });

  return page;
})();

var Module = {
  noInitialRun: true,
  onRuntimeInitialized: () => {
    const button = document.getElementById("start");
    button.disabled = false;
    button.focus();
    if (window.polvane.benchmarking) button.click();
  },
};
