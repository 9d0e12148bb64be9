// The bare loop's passes a second at the benchmark's N, timed in slices of
// about kSliceMs with a turn for the thread between them; only the slices
// count. The benchmark page loads this script to time the loop on its own
// thread, and starts it as a worker to time the loop on a thread of its own.
"use strict";

const kSliceMs = 20;

// PROGRAM-bare-loop.js, beside this script; resolves with its module once it can run.
const loadBareLoop = (program) => new Promise((resolve, reject) => {
  const module = {onRuntimeInitialized: () => resolve(module), onAbort: (what) => reject(new Error(String(what)))};
  self.Module = module;
  const code = `${program}-bare-loop.js`;
  if (typeof importScripts === "function") {
    importScripts(code);
    return;
  }
  const script = document.createElement("script");
  script.src = code;
  script.onerror = () => reject(new Error(`${code} could not be loaded`));
  document.body.appendChild(script);
});

const nextTurn = () => new Promise((resolve) => setTimeout(resolve, 0));

// Passes a second over `seconds` of slices.
const timeSlices = async (module, seconds) => {
  let count = 1, passes = 0, spentMs = 0;
  while (spentMs < seconds * 1000) {
    const started = performance.now();
    module._bare_loop_passes(count);
    const tookMs = performance.now() - started;
    spentMs += tookMs;
    passes += count;
    if (tookMs < kSliceMs) count *= 2;
    await nextTurn();
  }
  return passes * 1000 / spentMs;
};

// The loop warmed up first, as the page's passes are before they are counted.
const timeBareLoop = async (program, points, warmUpSeconds, seconds) => {
  const module = await loadBareLoop(program);
  module._bare_loop_prepare(points);
  await timeSlices(module, warmUpSeconds);
  return timeSlices(module, seconds);
};

if (typeof importScripts === "function") {
  self.onmessage = ({data}) => {
    timeBareLoop(data.program, data.points, data.warmUpSeconds, data.seconds)
      .then((rate) => postMessage({rate}), (error) => postMessage({error: error.message}));
  };
}
