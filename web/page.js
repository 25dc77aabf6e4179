// The page around the game (engine/platform/WebPage is its other half): it checks that the browser can show the game,
// loads the saved progress from IndexedDB into /data before the game starts and writes it back after every commit,
// measures the display's refresh rate and the safe-area insets, keeps the page from scrolling or zooming, installs
// the service worker that keeps the page for offline visits, and shows one sentence when the game cannot run.
// Options for the game ride in the address: index.html?arg=--trace&arg=--seed&arg=7.
"use strict";

var Module = (function () {
  const canvas = document.getElementById("canvas");
  const message = document.getElementById("message");
  const safeArea = document.getElementById("safe-area");
  const LoadFailed = "The game could not be loaded: check the connection and reload the page.";
  let running = false;

  function showFailure(sentence) {
    if (message.hidden) {
      message.textContent = sentence;
      message.hidden = false;
      canvas.hidden = true;
    }
  }

  // Until the game runs, any error means the load failed.
  window.addEventListener("error", () => {
    if (!running) {
      showFailure(LoadFailed);
    }
  });
  window.addEventListener("unhandledrejection", () => {
    if (!running) {
      showFailure(LoadFailed);
    }
  });

  // No scrolling, zooming, pull-to-refresh or long-press menus while playing; SDL reads the touches on the canvas.
  for (const type of ["touchmove", "gesturestart", "dblclick", "contextmenu"]) {
    document.addEventListener(type, (event) => event.preventDefault(), { passive: false });
  }

  // env(safe-area-inset-*) as the hidden element's padding, in CSS pixels: [top, right, bottom, left].
  function measureSafeArea() {
    const style = getComputedStyle(safeArea);
    module.safeArea = [style.paddingTop, style.paddingRight, style.paddingBottom, style.paddingLeft].map(parseFloat);
  }
  window.addEventListener("resize", measureSafeArea);
  window.addEventListener("orientationchange", measureSafeArea);

  // The display's refresh rate from the median of a few animation-frame intervals; 60 when the page is hidden.
  function measureDisplayRate(done) {
    const times = [];
    let finished = false;
    const finish = (rate) => {
      if (!finished) {
        finished = true;
        module.displayRate = rate;
        done();
      }
    };
    const tick = (time) => {
      times.push(time);
      if (times.length < 12) {
        requestAnimationFrame(tick);
        return;
      }
      const intervals = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
      const median = intervals[intervals.length >> 1];
      finish(median > 0 ? 1000 / median : 60);
    };
    requestAnimationFrame(tick);
    setTimeout(() => finish(60), 1000);
  }

  // Writes of the data folder to IndexedDB: one at a time, and one more for whatever was committed meanwhile.
  let saveQueued = false;
  let saving = false;
  let saveAgain = false;
  function save() {
    if (saving) {
      saveAgain = true;
      return;
    }
    saving = true;
    FS.syncfs(false, (error) => {
      saving = false;
      if (error) {
        console.error("The progress could not be written to the browser's storage: " + error);
      } else {
        console.log("Progress saved to the browser's storage");
      }
      if (saveAgain) {
        saveAgain = false;
        save();
      }
    });
  }

  // The frame loop's timings, for the benchmark: when each game frame started and how long it ran, in ms.
  const frames = { starts: [], durations: [] };
  let frameStart = 0;

  const module = {
    canvas: canvas,
    arguments: new URLSearchParams(location.search).getAll("arg"),
    safeArea: [0, 0, 0, 0],
    displayRate: 0,
    frames: frames,
    showFailure: showFailure,
    // Called by the game after a commit, from inside it: the write starts once the game's frame has returned.
    saveDataFolder() {
      if (!saveQueued) {
        saveQueued = true;
        queueMicrotask(() => {
          saveQueued = false;
          save();
        });
      }
    },
    preRun: [
      () => {
        FS.mkdir("/data");
        FS.mount(IDBFS, {}, "/data");
        addRunDependency("saved-progress");
        FS.syncfs(true, (error) => {
          if (error) {
            console.error("The saved progress could not be read from the browser's storage: " + error);
          }
          removeRunDependency("saved-progress");
        });
        addRunDependency("display-rate");
        measureDisplayRate(() => removeRunDependency("display-rate"));
        measureSafeArea();
      },
    ],
    onRuntimeInitialized() {
      running = true;
    },
    preMainLoop() {
      frameStart = performance.now();
    },
    postMainLoop() {
      if (frames.starts.length >= 3600) {
        frames.starts.splice(0, 1800);
        frames.durations.splice(0, 1800);
      }
      frames.starts.push(frameStart);
      frames.durations.push(performance.now() - frameStart);
    },
    onAbort() {
      showFailure(running ? "The game stopped because of an error." : LoadFailed);
    },
  };

  function hasWebGL2() {
    try {
      return !!document.createElement("canvas").getContext("webgl2");
    } catch (error) {
      return false;
    }
  }

  if (!hasWebGL2()) {
    showFailure("This browser cannot show the game: it needs WebGL 2.");
  } else {
    if ("serviceWorker" in navigator) {
      navigator.serviceWorker.register("service-worker.js").catch((error) =>
        console.warn("The page cannot be kept for offline visits: " + error));
    }
    const template = document.getElementById("game-script").content.querySelector("script");
    const script = document.createElement("script");
    script.src = template.getAttribute("src");
    script.onerror = () => showFailure(LoadFailed);
    document.body.appendChild(script);
  }
  return module;
})();
