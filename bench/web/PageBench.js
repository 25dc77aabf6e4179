// The page in headless Chromium as a phone (390 x 844 at devicePixelRatio 3, SwiftShader's software WebGL2): the load
// time to Menu, first visit and a second one from the service worker's cache, then the game frames' times while the
// built-in player plays: the median and 95th percentile of the interval between frames and of the frame's own work.
//   node bench/web/PageBench.js PAGE_FOLDER
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { Browser } = require("../../tests/web/Cdp");
const { serve } = require("../../tests/web/StaticServer");

const MenuLine = /GameManager - New Game State: Menu/;

function percentile(values, fraction) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(fraction * sorted.length))];
}

async function loadSeconds(browser, page, url) {
  await browser.navigate(page, url);
  const menu = await page.waitForLine(MenuLine, 60);
  return (menu.time - page.startedAt) / 1000;
}

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "pinroll-web-bench-"));
  const server = await serve(process.argv[2]);
  const base = `http://127.0.0.1:${server.address().port}/index.html`;
  const browser = await Browser.start(profile);
  try {
    const page = await browser.openPhonePage();
    const first = await loadSeconds(browser, page, base);
    await page.evaluate("navigator.serviceWorker.ready.then(() => true)");
    const second = await loadSeconds(browser, page, base);
    console.log(`load to Menu: ${first.toFixed(2)} s first visit, ${second.toFixed(2)} s from the cache`);

    await browser.navigate(page, `${base}?arg=--autoplay&arg=--levels&arg=2&arg=--seed&arg=3`);
    await page.waitForLine(/GameManager - New Game State: Game/, 60);
    await new Promise((resolve) => setTimeout(resolve, 8000));
    const frames = await page.evaluate("({ starts: Module.frames.starts, durations: Module.frames.durations })");
    const count = frames.starts.length;
    const from = Math.max(1, count - 400);
    const intervals = frames.starts.slice(from).map((start, i) => start - frames.starts[from + i - 1]);
    const work = frames.durations.slice(from);
    console.log(`frames played: ${intervals.length}`);
    console.log(`frame interval: median ${percentile(intervals, 0.5).toFixed(1)} ms, 95th percentile ` +
      `${percentile(intervals, 0.95).toFixed(1)} ms`);
    console.log(`frame work:     median ${percentile(work, 0.5).toFixed(1)} ms, 95th percentile ` +
      `${percentile(work, 0.95).toFixed(1)} ms`);
  } finally {
    await browser.kill();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error("FAILED: " + error.message);
  process.exit(1);
});
