// The phone build in headless Chromium (SwiftShader's WebGL2) as a phone: 390 x 844 CSS pixels at devicePixelRatio 3
// with touch. Plays the page through the DevTools protocol and checks what a player would see: the menu, a tap that
// starts, a drag that steers right, the page hidden and shown, progress kept over a reload, a browser restart and a
// browser killed right after a completion, and a second visit without the network.
//   node tests/web/PhoneBrowserTests.js PAGE_FOLDER SCREENSHOT_FOLDER
// Prints one line per check and the load time to Menu; exits 1 on the first failure.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const { Browser } = require("./Cdp");
const { serve } = require("./StaticServer");

const [pageFolder, screenshotFolder] = process.argv.slice(2);
const MenuLine = /GameManager - New Game State: Menu/;
const GameLine = /GameManager - New Game State: Game/;
const CompletedLine = /^attempt \d+: LEVEL \d+ completed/;
// The built-in player plays until a level is completed: at SwiftShader's frame times it sometimes fails one first.
const AutoplayQuery = "?arg=--autoplay&arg=--levels&arg=5&arg=--seed&arg=7";
const SavedLine = /Progress saved to the browser's storage/;
const BallLine = /Trace ([\d.]+) s: ball at \(([-\d.]+), /;

function check(condition, what) {
  if (!condition) {
    throw new Error(what);
  }
  console.log("ok: " + what);
}

// The saved progress the page holds in /data/prefs.db right now, read with the sqlite3 tool.
async function savedProgress(page) {
  const base64 = await page.evaluate(`(() => {
    const bytes = FS.readFile("/data/prefs.db");
    let text = "";
    for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return btoa(text);
  })()`);
  const file = path.join(os.tmpdir(), `pinroll-web-prefs-${process.pid}.db`);
  fs.writeFileSync(file, Buffer.from(base64, "base64"));
  const rows = execFileSync("sqlite3", [file, "SELECT key || '=' || value FROM prefs;"], { encoding: "utf8" });
  fs.rmSync(file);
  // An absent key reads as 0, as the game reads it.
  const saved = { COINS: 0, LEVEL: 0, APP_LAUNCHES: 0 };
  for (const [key, value] of rows.trim().split("\n").filter(Boolean).map((row) => row.split("="))) {
    saved[key] = Number(value);
  }
  return saved;
}

// The ball's traced positions between two console indices.
function ballPositions(page, from, to = undefined) {
  return page.console.slice(from, to).map((line) => BallLine.exec(line.text)).filter(Boolean)
    .map((match) => ({ time: Number(match[1]), x: Number(match[2]) }));
}

const delay = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function loadToMenu(browser, page, url) {
  await browser.navigate(page, url);
  const menu = await page.waitForLine(MenuLine, 60);
  return (menu.time - page.startedAt) / 1000;
}

async function main() {
  fs.mkdirSync(screenshotFolder, { recursive: true });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "pinroll-web-profile-"));
  const server = await serve(pageFolder);
  const base = `http://127.0.0.1:${server.address().port}/index.html`;
  const exceptions = [];
  let browser = await Browser.start(profile);
  try {
    let page = await browser.openPhonePage();

    // First visit: the menu, a tap, a drag.
    const loadSeconds = await loadToMenu(browser, page, `${base}?arg=--trace`);
    console.log(`load to Menu: ${loadSeconds.toFixed(2)} s`);
    const canvas = await page.evaluate(`[canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]`);
    check(canvas[0] === 1170 && canvas[1] === 2532 && canvas[2] === 390 && canvas[3] === 844,
      `the canvas fills the 390 x 844 page at 3 pixels a CSS pixel (${canvas.join(" x ")})`);
    await delay(500);
    fs.writeFileSync(path.join(screenshotFolder, "web-menu.png"), await page.screenshot());

    let mark = page.console.length;
    await page.touch("touchStart", [[195, 600]]);
    await delay(100);
    await page.touch("touchEnd", []);
    await page.waitForLine(GameLine, 10, mark);
    check(true, "a touch tap on the menu starts the level");


    mark = page.console.length;
    await page.touch("touchStart", [[150, 650]]);
    for (let step = 1; step <= 40; ++step) {
      await page.touch("touchMove", [[150 + step * 4, 650]]);
      await delay(50);
    }
    fs.writeFileSync(path.join(screenshotFolder, "web-drag.png"), await page.screenshot());
    await delay(1000);
    await page.touch("touchEnd", []);
    // The ball's positions while the drag steers it, before the final stage takes it to the launch point.
    const finalAt = page.console.findIndex((line, index) => index >= mark && /final stage Positioning/.test(line.text));
    const steered = ballPositions(page, mark, finalAt < 0 ? undefined : finalAt);
    check(steered.length >= 2 && Math.max(...steered.map((p) => p.x)) > steered[0].x + 0.2,
      `a touch drag to the right moves the ball right (x ${steered.map((p) => p.x).join(" -> ")})`);
    const second = page.console.length;
    await page.touch("touchStart", [[100, 650], [300, 650]]);
    await page.touch("touchMove", [[100, 650], [380, 650]]);
    await page.touch("touchEnd", []);
    check(page.exceptions.length === 0, "a second finger is taken without trouble");

    // Hidden and shown while the level is played: another tab covers the page; shown again, the game stays paused
    // behind its pause screen until the player resumes.
    const other = await browser.openPhonePage();
    await browser.send("Target.activateTarget", { targetId: other.targetId });
    const hidden = await page.evaluate("document.visibilityState");
    const hiddenAt = page.console.length;
    await delay(2000);
    const whileHidden = ballPositions(page, hiddenAt);
    await browser.send("Target.activateTarget", { targetId: page.targetId });
    await browser.send("Target.closeTarget", { targetId: other.targetId });
    await page.send("Page.bringToFront");
    // A phone gives the window its focus back with the page; a headless tab never gets it back by itself.
    await page.evaluate("window.dispatchEvent(new FocusEvent('focus')), true");
    const visible = await page.evaluate("document.visibilityState");
    check(hidden === "hidden" && visible === "visible", `the page is hidden (${hidden}) and shown again (${visible})`);
    check(whileHidden.length === 0, "nothing of the game moves while the page is hidden");
    const shownAt = page.console.length;
    const framesShown = await page.evaluate("Module.frames.starts.length");
    await delay(3000);
    const framesLater = await page.evaluate("Module.frames.starts.length");
    check(framesLater > framesShown + 10 && ballPositions(page, shownAt).length === 0,
      `shown again, frames run (${framesLater - framesShown}) and the game stays paused`);
    fs.writeFileSync(path.join(screenshotFolder, "web-paused.png"), await page.screenshot());

    exceptions.push(...page.exceptions);

    // A completed level, written through to IndexedDB as it is committed.
    const start = await savedProgress(page);
    await browser.navigate(page, base + AutoplayQuery);
    await page.waitForLine(CompletedLine, 240);
    await page.waitForLine(SavedLine, 10, page.console.findIndex((line) => CompletedLine.test(line.text)));
    await delay(300);
    fs.writeFileSync(path.join(screenshotFolder, "web-completed.png"), await page.screenshot());
    const completed = await savedProgress(page);
    check(completed.LEVEL === start.LEVEL + 1 && completed.COINS > start.COINS,
      `a level completed: LEVEL ${start.LEVEL} -> ${completed.LEVEL}, COINS ${start.COINS} -> ${completed.COINS}`);
    exceptions.push(...page.exceptions);

    // A reload keeps it.
    await loadToMenu(browser, page, base);
    let kept = await savedProgress(page);
    check(kept.LEVEL === completed.LEVEL && kept.COINS === completed.COINS, "a reload keeps COINS and LEVEL");
    exceptions.push(...page.exceptions);

    // The browser closed and opened again on the same profile keeps it.
    await browser.close();
    browser = await Browser.start(profile);
    page = await browser.openPhonePage();
    await loadToMenu(browser, page, base);
    kept = await savedProgress(page);
    check(kept.LEVEL === completed.LEVEL && kept.COINS === completed.COINS && kept.APP_LAUNCHES >= 3,
      `a browser restart keeps COINS, LEVEL and APP_LAUNCHES (${kept.APP_LAUNCHES})`);

    // The browser killed right after the next completion has been written keeps that one too.
    await browser.navigate(page, base + AutoplayQuery);
    await page.waitForLine(CompletedLine, 240);
    await page.waitForLine(SavedLine, 10, page.console.findIndex((line) => CompletedLine.test(line.text)));
    exceptions.push(...page.exceptions);
    await browser.kill();
    browser = await Browser.start(profile);
    page = await browser.openPhonePage();
    await loadToMenu(browser, page, base);
    kept = await savedProgress(page);
    check(kept.LEVEL === completed.LEVEL + 1 && kept.COINS > completed.COINS,
      `the completion before the kill is kept: LEVEL ${kept.LEVEL}, COINS ${kept.COINS}`);
    exceptions.push(...page.exceptions);

    // A second visit with the network off and the server gone loads from the service worker's cache.
    await page.evaluate("navigator.serviceWorker.ready.then(() => true)");
    await new Promise((resolve) => server.close(resolve));
    await page.send("Network.emulateNetworkConditions", { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    const offlineSeconds = await loadToMenu(browser, page, base);
    fs.writeFileSync(path.join(screenshotFolder, "web-offline.png"), await page.screenshot());
    check(true, `with the network off the page loads to Menu from its cache (${offlineSeconds.toFixed(2)} s)`);
    exceptions.push(...page.exceptions);

    check(exceptions.length === 0, `no page exception${exceptions.length ? ": " + exceptions.join("; ") : ""}`);
  } finally {
    await browser.kill().catch(() => {});
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  await checkSentences();
}

// What the page reads when the game cannot show: the sentence in place of the canvas.
async function sentenceShown(browser, url) {
  const page = await browser.openPhonePage();
  await browser.navigate(page, url);
  for (let tries = 0; tries < 100; ++tries) {
    await delay(100);
    const shown = await page.evaluate("message.hidden || !canvas.hidden ? '' : message.textContent").catch(() => "");
    if (shown) {
      return shown;
    }
  }
  return "";
}

// A browser without WebGL 2, and a load whose wasm file is missing, each get one sentence.
async function checkSentences() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "pinroll-web-profile-"));
  const server = await serve(pageFolder, ["index.wasm"]);
  const base = `http://127.0.0.1:${server.address().port}/index.html`;
  let browser = await Browser.start(profile, ["--disable-webgl", "--disable-webgl2"]);
  try {
    const noWebGl = await sentenceShown(browser, base);
    check(noWebGl === "This browser cannot show the game: it needs WebGL 2.", `without WebGL 2: "${noWebGl}"`);
    await browser.kill();
    browser = await Browser.start(profile);
    const failed = await sentenceShown(browser, base);
    check(failed === "The game could not be loaded: check the connection and reload the page.",
      `a load that fails: "${failed}"`);
  } finally {
    await browser.kill().catch(() => {});
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().then(() => process.exit(0), (error) => {
  console.error("FAILED: " + error.message);
  process.exit(1);
});
