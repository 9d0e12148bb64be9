// The page around the program: loading, the start control, the canvas and
// its scale, the sound, the keys (the page's, the on-screen ones and a
// phone's), the screen reader's text, the terminal, and the controls.
// window.polvane is also what a test reads: `status` (null until a run has
// ended, then its exit status), `ending` (the same in words), `terminal` (the
// terminal's lines), `passes` (this run's passes so far), `text` (the
// screen's rows as the screen reader has them), `expecting` (what the
// keys are for now: "any_key" or "typed_line"), `waiting` (whether the
// program sleeps until a key comes), `pictures` (the pictures put on the
// canvas since the page loaded), `kept` (whether the site's service
// worker has said it keeps the whole site, for use with no network) and
// `runLink` (the link to this run, or the last: null before one has reached
// its title, or when it would be too long to be a link).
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
    pictures: 0,
    audio: null,  // {context, output}: output is the speaker's last node before the mute, for a test's analyser
    kept: false,
    get passes() { return page.running ? Module._polvane_passes() : passesAtTheEnd; },
    // The program sleeps until a key comes (the title, a prompt, "Hit any key").
    get waiting() { return page.running && Module._polvane_waiting() === 1; },
    get runLink() { return linkToThisRun(); },
  };
  const element = (id) => document.getElementById(id);
  let screen = null;
  let context2d = null;
  let voice = null;
  let mute = null;
  let picture = null;  // the canvas's ImageData, filled afresh for each picture
  let frameAsked = false;
  let audioSleep = null;  // the timer that suspends the sound once it has been silent a while
  let touchMode = false;
  let passesAtTheEnd = 0;
  const link = {pace: null, keys: "", time: -1, problems: []};
  let everRun = false;

  // A line is touched only when its words change: each change costs the page a layout and a paint.
  const say = (id, text) => {
    const line = element(id);
    if (line.textContent === text && line.hidden === (text === "")) return;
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
    // The canvas takes no shared memory: the picture is copied out of it, into the one ImageData.
    if (!picture || picture.width !== width || picture.height !== height) picture = new ImageData(width, height);
    picture.data.set(rgba);
    context2d.putImageData(picture, 0, 0);
    page.pictures++;
  };

  // The program handed over a picture that differs from the last: the canvas takes it at the next frame.
  // Between pictures the page asks for no frames, and so costs what a still page does.
  page.pictureWaits = () => {
    if (frameAsked) return;
    frameAsked = true;
    requestAnimationFrame(() => {
      frameAsked = false;
      Module._polvane_show_frame();
    });
  };

  // The sound is suspended a second after it fell silent, so a silent page wakes no audio thread. A note
  // starts only once the sound runs again: started while it resumes, an engine may play the note's first
  // samples before its output does, and the note is heard cut or bent.
  const kAudioSleepsAfterMs = 1000;
  let audioAsleep = false;  // suspended, or being suspended
  const sleepAudioAfter = (seconds) => {
    clearTimeout(audioSleep);
    audioSleep = setTimeout(() => {
      audioAsleep = true;
      settle(page.audio.context.suspend());
    }, seconds * 1000 + kAudioSleepsAfterMs);
  };
  const whenAudioRuns = (then) => {
    const ctx = page.audio.context;
    clearTimeout(audioSleep);
    if (!audioAsleep && ctx.state === "running") {
      then();
      return;
    }
    audioAsleep = false;
    ctx.resume().then(then, () => {});
  };

  // The program says how loud, and how long the fades in and out are. The note is its samples, as the
  // desktop renders them, played from the first whatever the audio thread's lead: a busy page reads a
  // currentTime the audio has already passed, and a note scheduled by it would lose its start or all of it.
  page.playNote = (freq_hz, tone_s, rest_s, amplitude, ramp_s) => {
    if (!page.audio) return;
    const ctx = page.audio.context;
    page.stopSound(ramp_s);
    const count = Math.max(1, Math.round(tone_s * ctx.sampleRate));
    const ramp = Math.round(ramp_s * ctx.sampleRate);
    const buffer = ctx.createBuffer(1, count, ctx.sampleRate);
    const samples = buffer.getChannelData(0);
    const step = freq_hz / ctx.sampleRate;
    let phase = 0;
    for (let i = 0; i < count; i++) {
      const envelope = ramp <= 0 ? 1 : Math.min(1, (i + 1) / ramp, (count - i) / ramp);
      samples[i] = (phase < 0.5 ? amplitude : -amplitude) * envelope;
      phase += step;  // the exact frequency: the period need not be a whole number of samples
      phase -= Math.floor(phase);
    }
    const source = ctx.createBufferSource();
    source.buffer = buffer;
    const gain = ctx.createGain();
    source.connect(gain);
    gain.connect(page.audio.output);
    const note = {source, gain, started: false};
    voice = note;
    whenAudioRuns(() => {
      if (voice !== note) return;  // stopped, or another note came, before the sound ran again
      source.start();
      note.started = true;
      sleepAudioAfter(tone_s);
    });
  };

  page.stopSound = (ramp_s) => {
    if (!voice) return;
    const {source, gain, started} = voice;
    voice = null;
    if (!started) return;
    sleepAudioAfter(ramp_s);
    const now = page.audio.context.currentTime;
    gain.gain.cancelScheduledValues(now);
    gain.gain.setValueAtTime(gain.gain.value, now);
    gain.gain.linearRampToValueAtTime(0, now + ramp_s);
    source.stop(now + ramp_s);
  };

  // The passes a second as the program counts them, told only when they moved (pass_rate.h); 0: none.
  // Two figures, the thousands grouped: "310,000", "9.5". Not Intl, whose first use costs a page in a new
  // process some 15 ms before its title.
  const rateWords = (rate) => {
    const [whole, fraction] = String(Number(rate.toPrecision(2))).split(".");
    return whole.replace(/\B(?=(\d{3})+$)/g, ",") + (fraction ? `.${fraction}` : "");
  };
  page.passRate = (passes_a_second) => {
    say("rate", passes_a_second > 0 ? `${rateWords(passes_a_second)} passes a second` : "");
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

  // The screen alone, or with its on-screen keys where those are the keyboard. Safari on an iPad still
  // names it its own way; on an iPhone a page has none, and is told how to have the whole screen.
  const fullscreenElement = () => document.fullscreenElement || document.webkitFullscreenElement || null;
  const fullscreenAllowed = () => Boolean(document.fullscreenEnabled || document.webkitFullscreenEnabled);
  const settle = (result) => { if (result && result.catch) result.catch(() => {}); };
  page.toggleFullscreen = () => {
    if (fullscreenElement()) {
      settle((document.exitFullscreen || document.webkitExitFullscreen).call(document));
      return;
    }
    const shown = element(touchMode ? "stage" : "frame");
    const request = shown.requestFullscreen || shown.webkitRequestFullscreen;
    if (request) settle(request.call(shown));
  };

  // What the keys are for: the on-screen keys offer those that fit.
  page.expectInput = (purpose) => {
    keepTheRest();  // the title is up
    page.expecting = purpose;
    showTouchKeys();
  };

  // The screen's rows as text. Only what the program prints is read out: the
  // cursor's block and the line's pixels, read as other characters, are not.
  page.screenText = (text) => {
    const mirror = element("mirror");
    // As many rows as the program's screen has, each line ended by a newline.
    const rows = text.replace(/\n$/, "").split("\n").map((row) => row.replace(/[^\x20-\x7e]/g, " ").trimEnd());
    rows.forEach((row, i) => {
      if (!mirror.children[i]) mirror.appendChild(document.createElement("div"));
      if (page.text[i] !== row) mirror.children[i].textContent = row;
    });
    page.text = rows;
    placeTextInput();
    followViewport();
  };

  page.ended = (status, words) => {
    Module._polvane_show_frame();  // the last picture, before anything else is said
    passesAtTheEnd = Module._polvane_passes();
    page.running = false;
    page.status = status;
    page.ending = words;
    say("rate", "");
    say("ending", `${program} ${words}.`);
    element("again").hidden = false;
    element("break").disabled = true;
    element("phone-keyboard").disabled = true;
    screen.tabIndex = -1;
    showTouchKeys();
    showFocusHint();
    element("again").focus();
    if (!element("terminal").hidden) element("terminal").scrollIntoView({block: "nearest"});
  };

  // ---- The canvas's scale ----

  // Two ways to scale, as the Pixels control says: "whole", the largest whole
  // number of device pixels a pixel that fits, every pixel as wide as the next;
  // and "fill", the largest size that fits, sampled nearest-neighbour. Never
  // less than one device pixel a pixel: where even that does not fit, the page
  // scrolls rather than drop pixel rows. The room is the window's less the bar
  // and the on-screen keys, or beside them on a wide window, never what the
  // lines under the keys say at the moment: so the picture keeps its size from
  // the title to a prompt to the passes.
  const kPixelsKept = "polvane-pixels";
  const kRingRoom = 4;  // CSS px kept around the picture for the focus ring, where there is room
  let lastRoom = null;

  const room = () => {
    const stage = element("stage"), frame = element("frame");
    if (fullscreenElement() === frame) return {width: innerWidth, height: innerHeight, beside: true};
    const beside = getComputedStyle(stage).getPropertyValue("--layout").trim() === "side";
    if (beside) return {width: frame.clientWidth, height: innerHeight, beside};
    const keys = element("touch-keys");
    const above = element("bar").getBoundingClientRect().height;
    const under = keys.hidden ? 0 : keys.getBoundingClientRect().height;
    return {width: stage.clientWidth, height: innerHeight - above - under, beside};
  };

  // Device pixels a pixel, whole or not, for the room.
  const scaleFor = (mode, space, ratio) => {
    const most = Math.min((space.width - 2 * kRingRoom) * ratio / screen.width,
                          (space.height - 2 * kRingRoom) * ratio / screen.height);
    return Math.max(1, mode === "whole" ? Math.floor(most) : most);
  };

  // Fill where the pixels are small enough that an uneven one cannot be seen, and whole pixels leave much of
  // the room empty; whole pixels everywhere else.
  const defaultPixels = (space, ratio) => {
    if (ratio < 2) return "whole";
    const scale = scaleFor("whole", space, ratio);
    const share = Math.max(screen.width * scale / ratio / space.width, screen.height * scale / ratio / space.height);
    return share < 0.9 ? "fill" : "whole";
  };

  // The person's choice, kept from one visit to the next where the browser keeps anything.
  let chosenPixels = null;
  const choosePixels = (mode) => {
    chosenPixels = mode;
    try { localStorage.setItem(kPixelsKept, mode); } catch { /* for this visit only */ }
  };
  const keptPixels = () => {
    try { return localStorage.getItem(kPixelsKept); } catch { return null; }
  };

  const fit = () => {
    const frame = element("frame");
    const ratio = window.devicePixelRatio || 1;
    let space = room();
    // While a phone's keyboard is up the window may be shorter; the picture stays as it was.
    if (document.activeElement === element("text-input") && lastRoom && lastRoom.width === space.width &&
        lastRoom.beside === space.beside) space = lastRoom;
    lastRoom = space;
    const mode = chosenPixels || defaultPixels(space, ratio);
    element("pixels").value = mode;
    const scale = scaleFor(mode, space, ratio);
    const width = Math.floor(screen.width * scale), height = Math.floor(screen.height * scale);  // device px
    // Under the bar the frame is as tall as the picture; beside it, or fullscreen, the style sizes it.
    frame.style.height = space.beside ? "" : height / ratio + 2 * kRingRoom + "px";
    frame.style.minWidth = !space.beside && width > space.width * ratio ? width / ratio + "px" : "";
    const box = frame.getBoundingClientRect();
    const left = Math.round(box.left * ratio + (frame.clientWidth * ratio - width) / 2) - box.left * ratio;
    const top = Math.round(box.top * ratio + (frame.clientHeight * ratio - height) / 2) - box.top * ratio;
    screen.style.width = width / ratio + "px";
    screen.style.height = height / ratio + "px";
    screen.style.left = Math.max(0, left) / ratio + "px";
    screen.style.top = Math.max(0, top) / ratio + "px";
    placeTextInput();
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

  // Which on-screen keys show, for the mode and for what the keys are for now.
  const markTouchKeys = () => {
    const keys = element("touch-keys");
    keys.hidden = !touchMode;
    element("stage").classList.toggle("touch", touchMode);
    element("break").hidden = touchMode;  // the on-screen keys have their own
    element("keys-toggle").setAttribute("aria-pressed", String(touchMode));
    element("phone-keyboard").hidden = !touchMode;
    for (const button of keys.querySelectorAll("button")) {
      const key = button.dataset.key;
      const always = key === " " || key === "Break";
      const forLine = page.expecting === "typed_line";
      button.hidden = !page.running || !(always || (key === "Next" ? !forLine : forLine));
    }
  };
  const showTouchKeys = () => {
    markTouchKeys();
    fit();
  };

  // A phone's own keyboard types into a field over the picture. What the field gains is typed, once: a
  // keyboard that composes (most phones', and input methods) changes the field many times before it
  // commits, so the field is read when nothing is being composed, whatever order the events come in.
  const kKeep = " ";  // the field is never empty, so that Backspace always has something to delete
  const setUpTextInput = () => {
    const input = element("text-input");
    let composing = false;
    const take = () => {
      if (composing) return;
      const value = input.value;
      if (page.running) {
        if (value.length < kKeep.length) press("Backspace");
        else typeText(value.startsWith(kKeep) ? value.slice(kKeep.length) : value);
      }
      input.value = kKeep;
      input.setSelectionRange(kKeep.length, kKeep.length);
    };
    input.value = kKeep;
    input.addEventListener("keydown", (event) => {
      if (!page.running || composing || event.isComposing || event.key === "Unidentified" || event.key === "Process") {
        return;
      }
      if (event.ctrlKey || event.altKey || event.metaKey) return;
      if (event.key.length === 1 || codeOf(event.key) !== "") {
        event.preventDefault();
        press(event.key);
      }
    });
    input.addEventListener("compositionstart", () => { composing = true; });
    input.addEventListener("compositionend", () => { composing = false; take(); });
    input.addEventListener("input", (event) => { if (!event.isComposing) take(); });
    input.addEventListener("focus", followViewport);
  };

  // The row being typed in: the lowest that has text.
  const promptRow = () => {
    let row = page.text.length - 1;
    while (row > 0 && !page.text[row]) row--;
    return Math.max(0, row);
  };

  // Over the row being typed in, so that a browser that brings the field into view brings the prompt.
  const placeTextInput = () => {
    const input = element("text-input");
    const rowHeight = parseFloat(screen.style.height) / Math.max(1, page.text.length) || 0;
    input.style.left = screen.style.left;
    input.style.top = (parseFloat(screen.style.top) || 0) + promptRow() * rowHeight + "px";
  };

  // While a phone's keyboard is up it hides the bottom of the window: the page is moved so that the
  // prompt's row stands above it, and the picture's top too where both fit.
  const followViewport = () => {
    const view = window.visualViewport;
    if (!view || document.activeElement !== element("text-input")) return;
    const picture = screen.getBoundingClientRect();
    const rowHeight = picture.height / Math.max(1, page.text.length);
    const rowTop = picture.top + promptRow() * rowHeight, rowBottom = rowTop + rowHeight;
    const top = view.offsetTop, bottom = view.offsetTop + view.height;
    let by = 0;
    if (rowBottom > bottom) by = rowBottom - bottom;
    else if (picture.top < top) by = Math.max(picture.top - top, rowBottom - bottom);
    if (Math.abs(by) >= 1) window.scrollBy(0, by);
  };

  const showFocusHint = () => {
    const typing = document.activeElement === screen || document.activeElement === element("text-input");
    // On-screen keys need no focus: the hint is for a keyboard's keys.
    element("focus-hint").hidden = !page.running || typing || touchMode;
  };

  // ---- Link parameters ----

  const kMuteOn = ["", "1", "true"], kMuteOff = ["0", "false"];
  // What the program is given is the text's UTF-8 and its length, so that a NUL in it stays a character.
  const utf8Length = (text) => new TextEncoder().encode(text).length;

  const readLink = () => {
    const query = new URLSearchParams(location.search);
    // A parameter given twice is read once, and the person told which was taken.
    const read = (name) => {
      const values = query.getAll(name);
      if (values.length > 1) link.problems.push(`?${name}= is given ${values.length} times: the first is taken`);
      return values.length > 0 ? values[0] : null;
    };
    const pace = read("pace");
    if (pace !== null) {
      const parsed = Module.ccall("polvane_parse_pace", "number", ["string", "number"], [pace, utf8Length(pace)]);
      const range = Module.ccall("polvane_pace_range", "string", [], []);
      if (parsed < 0) link.problems.push(`?pace=${pace} is no pace (${range} passes a second, or max): full speed`);
      else link.pace = parsed;
    }
    const keys = read("keys");
    if (keys !== null) {
      const problem = Module.ccall("polvane_key_text_problem", "string", ["string", "number"], [keys, utf8Length(keys)]);
      if (problem) link.problems.push(`?keys= is not typed: ${problem}`);
      else link.keys = keys;
    }
    const time = read("time");
    if (time !== null) {
      const seconds = Module.ccall("polvane_parse_time", "number", ["string", "number"], [time, utf8Length(time)]);
      if (seconds < 0) link.problems.push(`?time=${time} is no time of day (0 to 86399.99 seconds): the clock's own`);
      else link.time = seconds;
    }
    const muted = read("mute");
    if (muted !== null) {
      const value = muted.toLowerCase();
      if (kMuteOn.includes(value)) element("mute").checked = true;
      else if (!kMuteOff.includes(value)) link.problems.push(`?mute=${muted} is neither 1 nor 0 (true or false): not muted`);
    }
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

  const startAudio = () => {
    if (page.audio) return;
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return;
    const ctx = new AudioContext({latencyHint: "playback"});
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
    screen.tabIndex = 0;
    showTouchKeys();
    screen.focus();
    // On the page's thread the call returns when the program first waits.
    everRun = true;
    element("link-run").disabled = false;
    Module.ccall("polvane_run", null, ["number", "string", "number", "number"],
                 [Number(element("pace").value), link.keys, utf8Length(link.keys), link.time], {async: true});
  };

  // ---- The link to this run ----

  const kLongestLink = 8000;  // characters: longer ones many browsers, servers and chats refuse or cut

  // The link's text, and why there is none.
  const makeRunLink = () => {
    if (!everRun) return {text: null, why: "There is no run yet to link to."};
    const made = Module.ccall("polvane_run_link", "string", [], []);
    if (!made) return {text: null, why: "There is no link yet: the run has not reached its title."};
    const newline = made.indexOf("\n");
    let text = `${location.href.split(/[?#]/)[0]}?time=${made.slice(0, newline)}` +
               `&keys=${encodeURIComponent(made.slice(newline + 1))}`;
    const pace = Number(element("pace").value);
    if (pace > 0) text += `&pace=${pace}`;
    if (element("mute").checked) text += "&mute";
    if (text.length > kLongestLink) {
      return {text: null, why: `The link to this run would be ${text.length} characters long, more than ` +
                               `${kLongestLink}, too long for a link: none is made.`};
    }
    return {text, why: ""};
  };
  const linkToThisRun = () => makeRunLink().text;

  const showRunLink = () => {
    const {text, why} = makeRunLink();
    const row = element("run-link-row"), field = element("run-link");
    row.hidden = text === null;
    if (text === null) {
      say("run-link-said", why);
      return;
    }
    field.value = text;
    field.focus();
    field.select();
    say("run-link-said", "Selected, to copy.");
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).then(() => say("run-link-said", "Copied, and selected."), () => {});
    }
  };

  const start = () => {
    const button = element("start");
    if (button.disabled) return;
    button.disabled = true;
    element("starting").hidden = true;
    startAudio();  // sound may begin only now, after the person acted
    run();
  };

  // ---- Loading ----

  const failLoading = (text) => {
    say("loading", text);
    element("start").hidden = true;
  };

  // The program's code for the way it runs (PROGRAM.js and .wasm, or PROGRAM-single.js and .wasm on the page's
  // thread), with its progress told; the rest of the program's script waits for it. It is asked for with the
  // script and compiled as it comes, where the browser can and the server says what it is; where either
  // cannot, once it is whole.
  let code = program;
  let codeCompiled = null;  // the module's promise, begun with the script
  const kWasmType = "application/wasm";
  // The first fetch may be the one the page's head began.
  let earlyCode = window.polvaneEarly && window.polvaneEarly.code;
  const fetchCode = async () => {
    const early = earlyCode;
    earlyCode = null;
    const response = await (early || fetch(`${code}.wasm`));
    if (!response.ok) throw new Error(`${code}.wasm: ${response.status} ${response.statusText}`);
    return response;
  };
  const told = (response) => {
    const total = Number(response.headers.get("Content-Length")) || 0;
    let loaded = 0;
    const reader = response.body.getReader();
    return new ReadableStream({
      async pull(controller) {
        const {done, value} = await reader.read();
        if (done) { controller.close(); return; }
        loaded += value.length;
        if (total > 0) say("loading", `Loading ${program} … ${Math.min(99, Math.floor(loaded * 100 / total))} %`);
        controller.enqueue(value);
      },
      cancel: (reason) => reader.cancel(reason),
    });
  };
  const compiledWhole = async (response) => WebAssembly.compile(await new Response(told(response)).arrayBuffer());
  const compileCode = async () => {
    const response = await fetchCode();
    const type = (response.headers.get("Content-Type") || "").split(";")[0].trim().toLowerCase();
    if (typeof WebAssembly.compileStreaming !== "function" || type !== kWasmType) return compiledWhole(response);
    try {
      return await WebAssembly.compileStreaming(new Response(told(response), {headers: {"Content-Type": kWasmType}}));
    } catch (error) {
      // An engine that refuses the stream it was given takes the bytes; code that does not compile fails again.
      if (error instanceof WebAssembly.CompileError) throw error;
      return compiledWhole(await fetchCode());
    }
  };
  const loadCode = async (imports) => {
    const module = await codeCompiled;
    return {instance: await WebAssembly.instantiate(module, imports), module};
  };
  // The run's thread has its worker from the page: the one the head began, else one begun now. The script
  // makes none of its own, which would only be thrown away. The worker is given the code once the page has
  // it and the head's copy of the script, which the worker then reads from memory, not from the network
  // again. A worker takes its messages in turn and has the code once it has taken it, so a run is sent to it
  // at once, not once it has said so through this thread, which is busy laying the page out as it starts.
  const readyTheThread = () => {
    const threads = Module.PThread;
    if (!threads) return;  // on the page's thread
    const early = window.polvaneEarly;
    const worker = early ? early.worker : new Worker(`${code}.worker.js`);
    threads.unusedWorkers.push(worker);
    Promise.resolve(early && early.script).then((text) => {
      if (text) Module.mainScriptUrlOrBlob = new Blob([text], {type: "text/javascript"});
      threads.loadWasmModuleToWorker(worker, () => {});
      worker.loaded = true;
      if (worker.runPthread) {
        worker.runPthread();
        delete worker.runPthread;
      }
    });
  };

  window.Module = {
    instantiateWasm: (imports, done) => {
      loadCode(imports).then((result) => done(result.instance, result.module))
        .catch((error) => failLoading(`${program} could not be loaded (${error.message}); reload the page to try again.`));
      return {};
    },
    onRuntimeInitialized: () => {
      readyTheThread();  // first: what follows lays the page out again
      readLink();
      say("loading", `Ready: press Start.`);
      fit();  // the page is laid out by now, its fonts in: the picture as it stays
      setTimeout(keepTheRest, kRestUnstarted_ms);
      const button = element("start");
      button.disabled = false;
      element("fullscreen").disabled = false;
      button.focus();
    },
    onAbort: (what) => failLoading(`${program} stopped unexpectedly (${what}); reload the page to run it again.`),
  };

  // Where the page has no shared memory the program runs on the page's thread, slower and otherwise the same.
  const loadProgram = () => {
    // Shared memory decides the way; the head's early requests only speed it (a host's policy may refuse them).
    const threaded = window.crossOriginIsolated === true && typeof SharedArrayBuffer !== "undefined";
    if (!threaded) code = `${program}-single`;
    say("way", threaded ? "Runs on a thread of its own." : `Runs on the page's thread: ${whyNoSharedMemory()}`);
    codeCompiled = compileCode();  // while the script comes
    codeCompiled.catch(() => {});  // told when the script asks for it
    const script = document.createElement("script");
    const failed = () => failLoading(`${code}.js could not be loaded; reload the page to try again.`);
    script.onerror = failed;
    // The page runs its own request's, not the head's copy: a script is run as it comes, where a fetch's text
    // waits behind the page's first layout.
    script.src = `${code}.js`;
    document.body.appendChild(script);
  };

  const setUp = () => {
    if (location.protocol === "file:") {
      failLoading("This page cannot load its program from a file: open this page through a web server, " +
                  "for example ./dev.sh web serve");
    } else if (window.crossOriginIsolated) {
      sessionStorage.removeItem(kReloadedForIsolation);
      loadProgram();  // at once: the page is laid out meanwhile
      // Registered at once, as its install fetches nothing: Firefox failed a navigation away from a
      // running page whose worker had been installed only at its title.
      register();
    } else {
      isolate().then(loadProgram);
    }
    screen = element("screen");
    context2d = screen.getContext("2d");
    context2d.fillStyle = "#000";
    context2d.fillRect(0, 0, screen.width, screen.height);

    const kept = keptPixels();
    if (kept === "whole" || kept === "fill") chosenPixels = kept;
    touchMode = matchMedia("(pointer: coarse)").matches || navigator.maxTouchPoints > 0;
    markTouchKeys();  // and the stage's observer fits the picture once the page is laid out, not at once
    const standalone = matchMedia("(display-mode: standalone)").matches || navigator.standalone === true;
    element("fullscreen").hidden = !fullscreenAllowed();
    element("fullscreen-how").hidden = fullscreenAllowed() || standalone;
    const resized = new ResizeObserver(fit);
    resized.observe(element("stage"));
    resized.observe(element("bar"));
    window.addEventListener("resize", fit);
    if (window.visualViewport) window.visualViewport.addEventListener("resize", followViewport);
    watchPixelRatio();
    for (const change of ["fullscreenchange", "webkitfullscreenchange"]) {
      document.addEventListener(change, () => { fit(); if (page.running) screen.focus(); });
    }
    document.addEventListener("visibilitychange", () => {
      if (!page.running) return;
      Module._polvane_set_page_hidden(document.hidden ? 1 : 0);
    });
    document.addEventListener("focusin", showFocusHint);
    document.addEventListener("focusout", () => setTimeout(showFocusHint, 0));
    setUpTextInput();

    element("start").addEventListener("click", start);
    element("again").addEventListener("click", () => { if (!page.running) { startAudio(); run(); } });
    element("link-run").addEventListener("click", showRunLink);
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
    element("pixels").addEventListener("change", (event) => { choosePixels(event.target.value); fit(); });
    element("keys-toggle").addEventListener("click", () => { touchMode = !touchMode; showTouchKeys(); showFocusHint(); });
    // The field lies over the picture: focusing it must not scroll the picture away.
    element("phone-keyboard").addEventListener("click", () => {
      if (page.running) element("text-input").focus({preventScroll: true});
    });
    element("touch-keys").addEventListener("click", (event) => {
      const button = event.target.closest("button");
      if (button) pressTouchKey(button.dataset.key);
    });
    // A tap on the screen is Next where Next is offered.
    screen.addEventListener("click", () => { if (offersNext()) press(kNextKey); });

  };

  // Why the page has no shared memory, as near as it can tell: each cause has another remedy.
  const whyNoSharedMemory = () => {
    const none = "so the browser gives it no shared memory";
    if (!window.isSecureContext) return `served over plain HTTP from another machine, ${none}.`;
    if (window.crossOriginIsolated) {
      return "this browser has no shared memory (no SharedArrayBuffer), though the page is isolated.";
    }
    if (!("serviceWorker" in navigator)) {
      return "the server sent no isolation headers, and this browser gives the page no service worker to add them " +
             `(a private window may not), ${none}.`;
    }
    return `neither the server's headers nor the site's service worker isolated the page, ${none}.`;
  };

  // The rest of the site is kept once the title is up, so that its files never take the network from the
  // page's own; or, where nobody starts the program, once the page has been ready a while.
  const kRestUnstarted_ms = 1000;
  let restAsked = false;
  const keepTheRest = () => {
    if (restAsked || !("serviceWorker" in navigator)) return;
    restAsked = true;
    navigator.serviceWorker.addEventListener("message", (event) => {
      if (event.data && event.data.kept) page.kept = true;
    });
    navigator.serviceWorker.startMessages();
    register().then((registered) => registered && navigator.serviceWorker.ready)
      .then((registration) => registration && registration.active.postMessage("keep the rest"));
  };
  const register = () => navigator.serviceWorker.register("service_worker.js").catch(() => null);

  // The program's thread shares the page's memory, which a browser allows only a page that is
  // cross-origin isolated. The server's headers make it so, or else the site's service worker,
  // which adds them: a page it did not serve is loaded once more, through it. The service
  // worker also keeps the site for use with no network, the rest of it once the title is up.
  const kReloadedForIsolation = "polvane-reloaded-for-isolation";
  const isolate = async () => {
    if (!("serviceWorker" in navigator)) return;
    if (!(await register()) || sessionStorage.getItem(kReloadedForIsolation)) return;
    await navigator.serviceWorker.ready;
    sessionStorage.setItem(kReloadedForIsolation, "1");
    // Not reload(): the browser's own reload would then bring back this page, un-isolated, from
    // its back/forward cache.
    location.replace(location.href);
    return new Promise(() => {});  // the page goes
  };

  setUp();
  return page;
})();
