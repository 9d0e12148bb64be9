// The benchmark page: the passes a second at N = 1001 of the site's own page,
// run in a frame as people run it, or of the bare loop, on this page's thread
// or in a worker. Typing 910 gives N = 1001: the count grows by a tenth first.
// What it measures is in window.bench: `rate` (passes a second, once
// measured), `way` (what the site's page said of how it runs), `error`.
//
//   bench.html?program=PROGRAM&measure=page|bare-loop[&on=page|worker][&seconds=S][&site=../site/]
"use strict";

window.bench = (function () {
  const kPoints = 1001, kKeys = "x910<Enter>910<Enter>";
  const kWarmUpSeconds = 2, kDeadlineMs = 60000;
  const query = new URLSearchParams(location.search);
  const program = query.get("program") || "polvane";
  const measure = query.get("measure") || "page";
  const seconds = Number(query.get("seconds") || 5);
  const site = query.get("site") || "../site/";
  const bench = {rate: null, way: null, error: null, seconds};

  const say = (text) => { document.getElementById("said").textContent = text; };
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const until = async (what, holds) => {
    const deadline = performance.now() + kDeadlineMs;
    while (!holds()) {
      if (performance.now() > deadline) throw new Error(`never so: ${what}`);
      await sleep(50);
    }
  };

  // The site's page with its link typing the count: its passes counted once warmed up.
  const pagePasses = async () => {
    const frame = document.createElement("iframe");
    frame.title = program;
    frame.src = `${site}${program}.html?mute&keys=${encodeURIComponent(kKeys)}`;
    document.body.appendChild(frame);
    const page = () => frame.contentWindow.polvane;
    const start = () => frame.contentDocument && frame.contentDocument.getElementById("start");
    await until("the page is ready", () => page() && start() && !start().disabled);
    start().click();
    await until("the passes begin", () => page().passes > 0);
    await sleep(kWarmUpSeconds * 1000);
    const first = page().passes, started = performance.now();
    await sleep(seconds * 1000);
    bench.way = frame.contentDocument.getElementById("way").textContent;
    return (page().passes - first) * 1000 / (performance.now() - started);
  };

  const bareLoopInWorker = () => new Promise((resolve, reject) => {
    const worker = new Worker("bare_loop.js");
    worker.onmessage = ({data}) => {
      worker.terminate();
      if (data.error) reject(new Error(data.error));
      else resolve(data.rate);
    };
    worker.onerror = (event) => reject(new Error(event.message || "the worker failed"));
    worker.postMessage({program, points: kPoints, warmUpSeconds: kWarmUpSeconds, seconds});
  });

  const bareLoop = () => (query.get("on") === "worker" ? bareLoopInWorker()
                                                       : timeBareLoop(program, kPoints, kWarmUpSeconds, seconds));

  say(`measuring ${program}'s ${measure === "page" ? "page" : "bare loop"} at N = ${kPoints} …`);
  (measure === "page" ? pagePasses() : bareLoop()).then((rate) => {
    bench.rate = rate;
    say(`${program}, ${measure}: ${Math.round(rate).toLocaleString("en")} passes a second at N = ${kPoints}`);
  }, (error) => {
    bench.error = error.message;
    say(`${program}, ${measure}: ${error.message}`);
  });
  return bench;
})();
