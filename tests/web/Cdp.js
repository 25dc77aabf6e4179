// A DevTools-protocol client for the browser tests: starts headless Chromium on a profile folder, opens pages as
// sessions of one websocket, and records each page's console lines and exceptions.
"use strict";
const { spawn } = require("child_process");
const WebSocket = require("ws");

class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.console = []; // { time: ms since the test began, text }
    this.exceptions = [];
    this.waiters = [];
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  onEvent(method, params) {
    if (method === "Runtime.consoleAPICalled") {
      const text = params.args.map((arg) => (arg.value !== undefined ? String(arg.value) : arg.description || "")).join(" ");
      this.console.push({ time: Date.now(), text });
      if (process.env.PINROLL_WEB_VERBOSE) {
        console.log("  page: " + text);
      }
    } else if (method === "Runtime.exceptionThrown") {
      const details = params.exceptionDetails;
      this.exceptions.push((details.exception && details.exception.description) || details.text);
    }
    this.waiters = this.waiters.filter((waiter) => !waiter());
  }

  // The first console line from index `from` on that matches, waiting up to `seconds` for it.
  waitForLine(pattern, seconds, from = 0) {
    const find = () => this.console.slice(from).find((line) => pattern.test(line.text));
    return new Promise((resolve, reject) => {
      const check = () => {
        const line = find();
        if (line) {
          clearTimeout(timer);
          resolve(line);
          return true;
        }
        return false;
      };
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((waiter) => waiter !== check);
        const tail = this.console.slice(-8).map((line) => "    " + line.text).join("\n");
        reject(new Error(`no console line matching ${pattern} within ${seconds} s; the last ones:\n${tail}`));
      }, seconds * 1000);
      if (!check()) {
        this.waiters.push(check);
      }
    });
  }

  async evaluate(expression) {
    const result = await this.send("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true });
    if (result.exceptionDetails) {
      throw new Error(`${expression}: ${result.exceptionDetails.text}`);
    }
    return result.result.value;
  }

  async screenshot() {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    return Buffer.from(data, "base64");
  }

  // Touch points in CSS pixels of the 390 x 844 viewport.
  touch(type, points) {
    return this.send("Input.dispatchTouchEvent", {
      type,
      touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 5, radiusY: 5, force: 1 })),
    });
  }
}

class Browser {
  // Starts Chromium headless on the profile folder, with any further switches; resolves once its DevTools endpoint
  // answers.
  static start(profile, switches = []) {
    const args = [
      "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--remote-debugging-port=0",
      `--user-data-dir=${profile}`, "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
      "--disable-component-update", "--disable-renderer-backgrounding", "--disable-background-timer-throttling",
      ...switches, "about:blank",
    ];
    // Chromium's sandbox cannot run as root; anywhere else it stays on.
    if (process.getuid && process.getuid() === 0) {
      args.unshift("--no-sandbox");
    }
    const child = spawn("chromium", args, { stdio: ["ignore", "ignore", "pipe"], detached: true });
    return new Promise((resolve, reject) => {
      let errors = "";
      child.stderr.on("data", (chunk) => {
        errors += chunk;
        const match = /DevTools listening on (ws:\/\/\S+)/.exec(errors);
        if (match) {
          child.stderr.removeAllListeners("data");
          child.stderr.resume();
          const socket = new WebSocket(match[1], { perMessageDeflate: false, maxPayload: 512 * 1024 * 1024 });
          socket.on("open", () => resolve(new Browser(child, socket)));
          socket.on("error", reject);
        }
      });
      child.on("exit", (code) => reject(new Error(`chromium ended with ${code} before it listened: ${errors}`)));
    });
  }

  constructor(child, socket) {
    this.child = child;
    this.socket = socket;
    this.nextId = 1;
    this.pending = new Map();
    this.pages = new Map();
    socket.on("message", (text) => {
      const message = JSON.parse(text);
      if (message.id !== undefined) {
        const { resolve, reject, method } = this.pending.get(message.id);
        this.pending.delete(message.id);
        message.error ? reject(new Error(`${method}: ${message.error.message}`)) : resolve(message.result);
      } else if (message.sessionId && this.pages.has(message.sessionId)) {
        this.pages.get(message.sessionId).onEvent(message.method, message.params);
      }
    });
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    this.socket.send(JSON.stringify({ id, method, params, sessionId }));
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject, method }));
  }

  // A new tab as a phone: 390 x 844 CSS pixels at devicePixelRatio 3, touch, its console recorded.
  async openPhonePage() {
    const { targetId } = await this.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
    const page = new Page(this, sessionId);
    page.targetId = targetId;
    this.pages.set(sessionId, page);
    await page.send("Runtime.enable");
    await page.send("Page.enable");
    await page.send("Network.enable");
    await page.send("Emulation.setDeviceMetricsOverride", { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
    await page.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
    return page;
  }

  async navigate(page, url) {
    page.console = [];
    page.startedAt = Date.now();
    await page.send("Page.navigate", { url });
  }

  // Closes the browser as a person would: its profile is written out.
  async close() {
    const ended = new Promise((resolve) => this.child.once("exit", resolve));
    await this.send("Browser.close").catch(() => {});
    await ended;
  }

  // Ends the browser at once, as a killed app: nothing gets the chance to write anything more.
  async kill() {
    const ended = new Promise((resolve) => this.child.once("exit", resolve));
    process.kill(-this.child.pid, "SIGKILL");
    await ended;
  }
}

module.exports = { Browser };
