// The page around the program: loading, the start control, the canvas and
// its scale, the sound, the keys (the page's, the on-screen ones and a
// phone's), the screen reader's text, the terminal, and the controls.
// window.polvane is also what a test reads: `status` (null until a run has
// ended, then its exit status), `ending` (the same in words), `terminal` (the
// terminal's lines), `passes` (this run's passes so far), `text` (the
// screen's rows as the screen reader has them), `expecting` (what the
// keys are for now: "any_key" or "typed_line") and `waiting` (whether the
// program sleeps until a key comes).
"use strict";

window.polvane = (function () {
  const program = document.body.dataset.program;
  const page = {
    status: null,
    ending: null,
    terminal: [],
    text: [],
    expecting: "any_key",
    running: false,
    bench: null,  // passes a second at the benchmark's N, once the benchmark mode has measured it
    benchSeconds: 5,  // how long the benchmark mode counts them
    audio: null,  // {context, output}: output is the speaker's last node before the mute, for a test's analyser
    get passes() { return page.running ? Module._polvane_passes() : passesAtTheEnd; },
    // The program sleeps until a key comes (the title, a prompt, "Hit any key").
    get waiting() { return page.running && Module._polvane_waiting() === 1; },
  };
  const element = (id) => document.getElementById(id);
  let screen = null;
  let context2d = null;
  let voice = null;
  let mute = null;
  let rateTimer = null;
  let touchMode = false;
  let passesAtTheEnd = 0;
  const link = {pace: null, keys: "", problems: []};

  const say = (id, text) => {
    const line = element(id);
    line.textContent = text;
    line.hidden = text === "";
  };

  // ---- What the program calls (through web_platform.cpp, on this thread) ----

  page.present = (rgba, width, height) => {
    // The canvas takes the program's size; the page's own is only for the time before its first picture.
    if (screen.width !== width || screen.height !== height) {
      screen.width = width;
      screen.height = height;
      fit();
    }
    // putImageData copies, so the program's own memory can be shown without a copy of ours.
    context2d.putImageData(new ImageData(rgba, width, height), 0, 0);
  };

  // The program says how loud, and how long the fades in and out are.
  page.playNote = (freq_hz, tone_s, rest_s, amplitude, ramp_s) => {
    if (!page.audio) return;
    const ctx = page.audio.context;
    const start = ctx.currentTime;
    page.stopSound(ramp_s);
    const oscillator = ctx.createOscillator();
    oscillator.type = "square";
    oscillator.frequency.value = freq_hz;
    const gain = ctx.createGain();
    gain.gain.setValueAtTime(0, start);
    gain.gain.linearRampToValueAtTime(amplitude, start + ramp_s);
    gain.gain.setValueAtTime(amplitude, Math.max(start + ramp_s, start + tone_s - ramp_s));
    gain.gain.linearRampToValueAtTime(0, start + tone_s);
    oscillator.connect(gain);
    gain.connect(page.audio.output);
    oscillator.start(start);
    oscillator.stop(start + tone_s);
    voice = {oscillator, gain};
  };

  page.stopSound = (ramp_s) => {
    if (!voice) return;
    const now = page.audio.context.currentTime;
    voice.gain.gain.cancelScheduledValues(now);
    voice.gain.gain.setValueAtTime(voice.gain.gain.value, now);
    voice.gain.gain.linearRampToValueAtTime(0, now + ramp_s);
    voice.oscillator.stop(now + ramp_s);
    voice = null;
  };

  page.terminalLine = (text) => {
    page.terminal.push(text);
    console.log(text);
    // A report opens with an empty line on the terminal; on the page it would only push the report down.
    const terminal = element("terminal");
    const shown = page.terminal.slice(page.terminal.findIndex((line) => line !== ""));
    terminal.textContent = shown.join("\n");
    terminal.hidden = terminal.textContent === "";
  };

  // The screen alone, or with its on-screen keys where those are the keyboard.
  page.toggleFullscreen = () => {
    const shown = element(touchMode ? "stage" : "frame");
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (shown.requestFullscreen) shown.requestFullscreen().catch(() => {});
  };

  // What the keys are for: the on-screen keys offer those that fit.
  page.expectInput = (purpose) => {
    page.expecting = purpose;
    showTouchKeys();
  };

  // The screen's rows as text. Only what the program prints is read out: the
  // cursor's block and the line's pixels, read as other characters, are not.
  page.screenText = (text) => {
    const mirror = element("mirror");
    const rows = text.split("\n").slice(0, 30).map((row) => row.replace(/[^\x20-\x7e]/g, " ").trimEnd());
    rows.forEach((row, i) => {
      if (page.text[i] !== row) mirror.children[i].textContent = row;
    });
    page.text = rows;
  };

  page.ended = (status, words) => {
    Module._polvane_show_frame();  // the last picture, before anything else is said
    passesAtTheEnd = Module._polvane_passes();
    page.running = false;
    page.status = status;
    page.ending = words;
    clearInterval(rateTimer);
    say("rate", "");
    say("ending", `${program} ${words}.`);
    element("again").hidden = false;
    element("break").disabled = true;
    element("phone-keyboard").disabled = true;
    showTouchKeys();
    showFocusHint();
    element("again").focus();
    if (!element("terminal").hidden) element("terminal").scrollIntoView({block: "nearest"});
  };

  // ---- The canvas's scale ----

  // The largest whole number of device pixels per pixel that fits, at least
  // one; smaller only where not even one fits. Placed on whole device pixels,
  // so that every pixel is as wide as the next.
  const fit = () => {
    const frame = element("frame");
    const ratio = window.devicePixelRatio || 1;
    const width = frame.clientWidth * ratio, height = frame.clientHeight * ratio;
    let scale = Math.floor(Math.min(width / screen.width, height / screen.height));
    if (scale < 1) scale = Math.min(width / screen.width, height / screen.height);
    const box = frame.getBoundingClientRect();
    const left = Math.round(box.left * ratio + (width - screen.width * scale) / 2) - box.left * ratio;
    const top = Math.round(box.top * ratio + (height - screen.height * scale) / 2) - box.top * ratio;
    screen.style.width = screen.width * scale / ratio + "px";
    screen.style.height = screen.height * scale / ratio + "px";
    screen.style.left = Math.max(0, left) / ratio + "px";
    screen.style.top = Math.max(0, top) / ratio + "px";
  };

  // A change of zoom or of screen changes devicePixelRatio without a resize everywhere.
  const watchPixelRatio = () => {
    const query = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    query.addEventListener("change", () => { fit(); watchPixelRatio(); }, {once: true});
  };

  // ---- Keys ----

  const codeOf = (key) => {
    if (key >= "0" && key <= "9") return "Digit" + key;
    if (/^[a-z]$/i.test(key)) return "Key" + key.toUpperCase();
    return {" ": "Space", "-": "Minus", "Enter": "Enter", "Backspace": "Backspace", "Escape": "Escape",
            "Tab": "Tab"}[key] || "";
  };

  // A key as the keyboard would send it to the screen: the same translation as a typed key's.
  const press = (key) => {
    const code = codeOf(key);
    screen.dispatchEvent(new KeyboardEvent("keydown", {code, key, bubbles: true, cancelable: true}));
    screen.dispatchEvent(new KeyboardEvent("keyup", {code, key, bubbles: true, cancelable: true}));
  };
  const typeText = (text) => { for (const c of text) press(c === "\n" ? "Enter" : c); };

  // Next moves on where any key does: the title, "Hit any key", the passes. It is a key like the others.
  const kNextKey = "Enter";
  const offersNext = () => page.running && touchMode && page.expecting === "any_key";

  const pressTouchKey = (key) => {
    if (!page.running) return;
    if (key === "Break") Module._polvane_break();
    else if (key === "Next") { if (offersNext()) press(kNextKey); }
    else press(key);
  };

  const showTouchKeys = () => {
    const keys = element("touch-keys");
    keys.hidden = !touchMode;
    element("keys-toggle").setAttribute("aria-pressed", String(touchMode));
    element("phone-keyboard").hidden = !touchMode;
    for (const button of keys.querySelectorAll("button")) {
      const key = button.dataset.key;
      const always = key === " " || key === "Break";
      const forLine = page.expecting === "typed_line";
      button.hidden = !page.running || !(always || (key === "Next" ? !forLine : forLine));
    }
    fit();
  };

  // A phone's own keyboard types into a hidden field; what it types is passed on as keys.
  const kKeep = " ";  // the field is never empty, so that Backspace always has something to delete
  const setUpTextInput = () => {
    const input = element("text-input");
    input.value = kKeep;
    input.addEventListener("keydown", (event) => {
      if (!page.running || event.isComposing || event.key === "Unidentified" || event.key === "Process") return;
      if (event.ctrlKey || event.altKey || event.metaKey) return;
      if (event.key.length === 1 || codeOf(event.key) !== "") {
        event.preventDefault();
        press(event.key);
      }
    });
    input.addEventListener("input", (event) => {
      if (page.running) {
        if (event.inputType === "deleteContentBackward") press("Backspace");
        else if (event.inputType === "insertLineBreak") press("Enter");
        else if (event.data) typeText(event.data);
      }
      input.value = kKeep;
    });
  };

  const showFocusHint = () => {
    const typing = document.activeElement === screen || document.activeElement === element("text-input");
    // On-screen keys need no focus: the hint is for a keyboard's keys.
    element("focus-hint").hidden = !page.running || typing || touchMode;
  };

  // ---- Link parameters ----

  const readLink = () => {
    const query = new URLSearchParams(location.search);
    if (query.has("pace")) {
      const pace = Module.ccall("polvane_parse_pace", "number", ["string"], [query.get("pace")]);
      const range = Module.ccall("polvane_pace_range", "string", [], []);
      if (pace < 0) link.problems.push(`?pace=${query.get("pace")} is no pace (${range} passes a second, or max): full speed`);
      else link.pace = pace;
    }
    if (query.has("keys")) {
      const problem = Module.ccall("polvane_key_text_problem", "string", ["string"], [query.get("keys")]);
      if (problem) link.problems.push(`?keys= is not typed: ${problem}`);
      else link.keys = query.get("keys");
    }
    if (query.has("mute")) element("mute").checked = true;
    if (link.pace !== null) {
      const select = element("pace");
      if (![...select.options].some((option) => Number(option.value) === link.pace)) {
        select.add(new Option(`${link.pace} a second`, String(link.pace)));
      }
      select.value = String(link.pace);
    }
    say("link-problem", link.problems.join(" "));
  };

  // ---- Runs ----

  const showRate = () => {
    let before = 0;
    rateTimer = setInterval(() => {
      const now = page.passes;
      say("rate", page.running && now > before ? `${Math.round(now - before).toLocaleString("en")} passes a second` : "");
      before = now;
    }, 1000);
  };

  // ?bench: the passes per second at N = 1001 (typing 910, which grows by a tenth), counted for
  // page.benchSeconds after two seconds of warming up.
  const kBenchTyped = 910, kBenchPoints = 1001;
  const benchmark = () => {
    say("rate", `measuring the passes at N = ${kBenchPoints} …`);
    const report = (text) => { clearInterval(rateTimer); say("rate", text); };
    setTimeout(() => typeText("x"), 500);
    setTimeout(() => typeText(`${kBenchTyped}\n${kBenchTyped}\n`), 1000);
    setTimeout(() => {
      const first = page.passes, started = performance.now();
      setTimeout(() => {
        const rate = (page.passes - first) * 1000 / (performance.now() - started);
        page.bench = rate;
        report(`benchmark: ${Math.round(rate).toLocaleString("en")} passes a second at N = ${kBenchPoints}`);
      }, page.benchSeconds * 1000);
    }, 3000);
  };
  page.benchmarking = new URLSearchParams(location.search).has("bench");

  const startAudio = () => {
    if (page.audio) return;
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return;
    const ctx = new AudioContext();
    const output = ctx.createGain();
    mute = ctx.createGain();
    mute.gain.value = element("mute").checked ? 0 : 1;
    output.connect(mute);
    mute.connect(ctx.destination);
    page.audio = {context: ctx, output};
  };

  const run = () => {
    page.status = null;
    page.ending = null;
    page.terminal = [];
    page.expecting = "any_key";
    page.running = true;
    passesAtTheEnd = 0;
    element("terminal").textContent = "";
    element("terminal").hidden = true;
    say("ending", "");
    element("again").hidden = true;
    element("break").disabled = false;
    element("phone-keyboard").disabled = false;
    say("loading", "");
    if (page.audio) page.audio.context.resume();
    showTouchKeys();
    screen.focus();
    showRate();
    Module.ccall("polvane_run", null, ["number", "string"], [Number(element("pace").value), link.keys]);
  };

  const start = () => {
    const button = element("start");
    if (button.disabled) return;
    button.disabled = true;
    element("starting").hidden = true;
    startAudio();  // sound may begin only now, after the person acted
    run();
    if (page.benchmarking) benchmark();
  };

  // ---- Loading ----

  const failLoading = (text) => {
    say("loading", text);
    element("start").hidden = true;
  };

  // The program's code, with its progress told; the rest of the program's script waits for it.
  const loadCode = async (imports) => {
    const response = await fetch(`${program}.wasm`);
    if (!response.ok) throw new Error(`${program}.wasm: ${response.status} ${response.statusText}`);
    const total = Number(response.headers.get("Content-Length")) || 0;
    const reader = response.body.getReader();
    const parts = [];
    let loaded = 0;
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      parts.push(value);
      loaded += value.length;
      if (total > 0) say("loading", `Loading ${program} … ${Math.min(99, Math.floor(loaded * 100 / total))} %`);
    }
    const bytes = new Uint8Array(loaded);
    let at = 0;
    for (const part of parts) { bytes.set(part, at); at += part.length; }
    return WebAssembly.instantiate(bytes, imports);
  };

  window.Module = {
    instantiateWasm: (imports, done) => {
      loadCode(imports).then((result) => done(result.instance, result.module))
        .catch((error) => failLoading(`${program} could not be loaded (${error.message}); reload the page to try again.`));
      return {};
    },
    onRuntimeInitialized: () => {
      // The program hands over whole pictures; the canvas takes the newest at each frame.
      const showFrames = () => { Module._polvane_show_frame(); requestAnimationFrame(showFrames); };
      requestAnimationFrame(showFrames);
      readLink();
      say("loading", `Ready: press Start.`);
      const button = element("start");
      button.disabled = false;
      element("fullscreen").disabled = !element("frame").requestFullscreen;
      button.focus();
      if (page.benchmarking) button.click();
    },
    onAbort: (what) => failLoading(`${program} stopped unexpectedly (${what}); reload the page to run it again.`),
  };

  const setUp = () => {
    screen = element("screen");
    context2d = screen.getContext("2d");
    context2d.fillStyle = "#000";
    context2d.fillRect(0, 0, screen.width, screen.height);
    const mirror = element("mirror");
    for (let row = 0; row < 30; row++) mirror.appendChild(document.createElement("div"));

    touchMode = matchMedia("(pointer: coarse)").matches || navigator.maxTouchPoints > 0;
    showTouchKeys();
    new ResizeObserver(fit).observe(element("frame"));
    window.addEventListener("resize", fit);
    watchPixelRatio();
    document.addEventListener("fullscreenchange", () => { fit(); if (page.running) screen.focus(); });
    document.addEventListener("visibilitychange", () => {
      if (!page.running) return;
      Module._polvane_set_page_hidden(document.hidden ? 1 : 0);
    });
    document.addEventListener("focusin", showFocusHint);
    document.addEventListener("focusout", () => setTimeout(showFocusHint, 0));
    setUpTextInput();

    element("start").addEventListener("click", start);
    element("again").addEventListener("click", () => { if (!page.running) { startAudio(); run(); } });
    element("break").addEventListener("click", () => {
      if (!page.running) return;
      Module._polvane_break();
      screen.focus();
    });
    element("fullscreen").addEventListener("click", () => { page.toggleFullscreen(); if (page.running) screen.focus(); });
    element("pace").addEventListener("change", (event) => {
      // Between runs the value is read when the next begins.
      if (page.running) Module._polvane_set_pace(Number(event.target.value));
    });
    element("mute").addEventListener("change", (event) => { if (mute) mute.gain.value = event.target.checked ? 0 : 1; });
    element("keys-toggle").addEventListener("click", () => { touchMode = !touchMode; showTouchKeys(); showFocusHint(); });
    element("phone-keyboard").addEventListener("click", () => { if (page.running) element("text-input").focus(); });
    element("touch-keys").addEventListener("click", (event) => {
      const button = event.target.closest("button");
      if (button) pressTouchKey(button.dataset.key);
    });
    // A tap on the screen is Next where Next is offered.
    screen.addEventListener("click", () => { if (offersNext()) press(kNextKey); });

    if (location.protocol === "file:") {
      failLoading("This page cannot load its program from a file: open this page through a web server, " +
                  "for example ./dev.sh web serve");
      return;
    }
    isolate().then((isolated) => {
      if (!isolated) {
        failLoading(`${program} needs a browser that can isolate the page (cross-origin isolation, for its ` +
                    "shared memory), and this one did not; a current Chrome, Edge, Firefox or Safari can.");
        return;
      }
      const code = document.createElement("script");
      code.src = `${program}.js`;
      code.onerror = () => failLoading(`${program}.js could not be loaded; reload the page to try again.`);
      document.body.appendChild(code);
    });
  };

  // The program's thread shares the page's memory, which a browser allows only a page that is
  // cross-origin isolated. The server's headers make it so, or else the site's service worker,
  // which adds them: a page it did not serve is loaded once more, through it. The service
  // worker also keeps the site for use with no network.
  const kReloadedForIsolation = "polvane-reloaded-for-isolation";
  const isolate = async () => {
    if (!("serviceWorker" in navigator)) return window.crossOriginIsolated === true;
    const registering = navigator.serviceWorker.register("service_worker.js").catch(() => null);
    if (window.crossOriginIsolated) {
      sessionStorage.removeItem(kReloadedForIsolation);
      return true;
    }
    if (!(await registering) || sessionStorage.getItem(kReloadedForIsolation)) return false;
    await navigator.serviceWorker.ready;
    sessionStorage.setItem(kReloadedForIsolation, "1");
    location.reload();
    return new Promise(() => {});  // the page goes
  };

  setUp();
  return page;
})();
