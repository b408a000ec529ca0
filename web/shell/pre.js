// Runs inside the game's module before main: the saved-data folder lives in IndexedDB, and files
// given to the page by address are fetched into the file system.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("topbins-storage");
  FS.syncfs(true, function (err) {
    if (err) console.warn("topbins: the browser's saved data cannot be read (" + err + "); starting fresh");
    try { FS.mkdir("/data/topbins"); } catch (e) { /* there from an earlier visit */ }
    removeRunDependency("topbins-storage");
  });
  const fetched = Module["topbinsFetched"] || {};
  try { FS.mkdir("/page"); } catch (e) { /* made already */ }
  Object.keys(fetched).forEach(function (path) {
    addRunDependency("topbins-fetch " + path);
    fetch(fetched[path], { cache: "no-store" })
      .then(function (r) { if (!r.ok) throw new Error("HTTP " + r.status); return r.text(); })
      .then(function (text) { FS.writeFile(path, text); })
      .catch(function (e) { console.error("topbins: cannot fetch " + fetched[path] + ": " + e); })
      .finally(function () { removeRunDependency("topbins-fetch " + path); });
  });
});

// Copies the data folder to IndexedDB; the game's next frame waits for it (topbins_storage_synced).
// A copy asked for while one runs is made once that one is done.
(function () {
  let running = false, again = false;
  Module["topbinsSyncs"] = 0;
  Module["topbinsSyncPending"] = function () { return running || again; };
  Module["topbinsSyncStorage"] = function run() {
    if (running) { again = true; return; }
    running = true;
    FS.syncfs(false, function (err) {
      running = false;
      if (err) console.warn("topbins: saving to the browser's storage failed (" + err + ")");
      else Module["topbinsSyncs"]++;
      Module["_topbins_storage_synced"](err ? 0 : 1);
      if (again) { again = false; run(); }
    });
  };
})();

// SDL's sound output asks for this helper of newer emscripten versions: browsers start an audio
// context suspended, and only a touch, a click or a key may start it.
function autoResumeAudioContext(ctx) {
  const resume = function () { if (ctx && ctx.state === "suspended") ctx.resume(); };
  ["touchstart", "touchend", "mousedown", "keydown"].forEach(function (ev) {
    document.addEventListener(ev, resume, { capture: true, passive: true });
  });
}

// SDL's sound output calls back into the game through this helper of newer emscripten versions
// (its callbacks take no 64-bit arguments).
function dynCall(sig, ptr, args) {
  return getWasmTableEntry(ptr).apply(null, args || []);
}

// A stored whole number by its key (the coin balance is "TotalCOins"), read from the running game.
Module["topbinsPrefInt"] = function (key, def) {
  const n = lengthBytesUTF8(key) + 1;
  const p = _malloc(n);
  stringToUTF8(key, p, n);
  const v = Module["_topbins_pref_int"](p, def === undefined ? 0 : def);
  _free(p);
  return v;
};
