// The page around the game: Emscripten's Module settings, the loading line, the time to the
// first frame (window.tubeslideFirstFrameMs, from navigation start) and window.tubeslide, the
// game's answers to the page and its tests (app/web/PageHooks.h).
"use strict";

(function () {
  var status = document.getElementById("status");
  var params = new URLSearchParams(window.location.search);
  var args = (params.get("args") || "").split(" ").filter(function (a) { return a !== ""; });

  window.tubeslideFirstFrameMs = null;
  var runtimeReady = false;

  window.Module = {
    canvas: document.getElementById("canvas"),
    arguments: args,
    // The drawing buffer's device pixels per CSS pixel at most (the game's own cap is 2).
    maxPixelRatio: Number(params.get("maxPixelRatio")) || 0,
    print: function (text) { console.log(text); },
    // The game's own log lines come at their level (engine/platform/web/WebConsole); what else
    // reaches stderr is a failure, or a runtime's warning that says so.
    printErr: function (text) {
      if (/^warning\b/i.test(text)) console.warn(text);
      else console.error(text);
    },
    setStatus: function (text) {
      // Emscripten's download progress, until the game draws.
      if (window.tubeslideFirstFrameMs === null && text) status.textContent = "Loading Tubeslide… " + text;
    },
    onFirstFrame: function (ms) {
      window.tubeslideFirstFrameMs = ms;
      status.style.display = "none";
      console.log("tubeslide: first frame " + Math.round(ms) + " ms after navigation");
      keepOffline();
    },
    onRuntimeInitialized: function () { runtimeReady = true; },
    onAbort: function (what) {
      status.style.display = "";
      status.textContent = "Tubeslide stopped: " + what;
    },
  };

  // The service worker keeps the game for offline play (service-worker.js). Registered once the
  // game draws, so its downloads do not slow the first load; a new build's worker is told to
  // take over only now, when this page has all its files from the build it started with.
  function keepOffline() {
    if (!("serviceWorker" in navigator)) return;
    var takeOver = function (worker) { if (worker) worker.postMessage("take-over"); };
    navigator.serviceWorker.register("service-worker.js").then(function (registration) {
      takeOver(registration.waiting);
      registration.addEventListener("updatefound", function () {
        var worker = registration.installing;
        if (!worker) return;
        worker.addEventListener("statechange", function () {
          if (worker.state === "installed" && navigator.serviceWorker.controller) takeOver(worker);
        });
      });
    }).catch(function (error) {
      console.warn("tubeslide: no offline play: " + error);
    });
  }

  function parse(text) { return text ? JSON.parse(text) : null; }

  window.tubeslide = {
    ready: function () { return runtimeReady; },
    state: function () { return parse(Module.ccall("tubeslide_state", "string", [], [])); },
    robot: function () { return parse(Module.ccall("tubeslide_robot", "string", [], [])); },
    button: function (name) { return parse(Module.ccall("tubeslide_button", "string", ["string"], [name])); },
    // The sound's WebAudio state: "suspended" until a touch lets it start, then "running"; null
    // without sound.
    sound: function () {
      if (typeof AL === "undefined" || !AL.contexts) return null;
      for (var id in AL.contexts) if (AL.contexts[id]) return AL.contexts[id].audioCtx.state;
      return null;
    },
    // How many of the game's sounds play right now (the music, the slide's hiss, effects); null
    // without sound.
    soundsPlaying: function () {
      if (typeof AL === "undefined" || !AL.contexts) return null;
      var playing = 0;
      for (var id in AL.contexts) {
        var context = AL.contexts[id];
        if (!context) continue;
        for (var s in context.sources) if (context.sources[s] && context.sources[s].state === 0x1012 /* AL_PLAYING */) ++playing;
      }
      return playing;
    },
  };

  // Whatever escapes the game's frame ends its frame loop: say so, on the page and the console.
  window.addEventListener("error", function (e) {
    var what = e.error !== undefined && e.error !== null ? e.error : e.message;
    console.error("tubeslide: stopped by an uncaught error: " + (what && what.stack ? what.stack : what));
    status.style.display = "";
    status.textContent = "Tubeslide stopped: " + what;
  });

  // The browser may take the WebGL context away and give it back; the game draws again then
  // (engine/platform/web/WebCanvas). Preventing the default is what lets it come back.
  Module.canvas.addEventListener("webglcontextlost", function (e) {
    e.preventDefault();
    status.style.display = "";
    status.textContent = "Restoring the graphics…";
  }, false);
  Module.canvas.addEventListener("webglcontextrestored", function () {
    status.style.display = "none";
  }, false);

  // Pinch and double-tap zoom on browsers that ignore user-scalable=no.
  document.addEventListener("gesturestart", function (e) { e.preventDefault(); }, { passive: false });
  document.addEventListener("touchmove", function (e) { e.preventDefault(); }, { passive: false });
  document.addEventListener("dblclick", function (e) { e.preventDefault(); }, { passive: false });
})();
