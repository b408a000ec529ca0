// The page's glue: turns the query string into the game's command line, fetches a scripted input
// or platform file given by address, keeps the saved data in IndexedDB (pre.js) and loads the game.
//   index.html?scene=FreeKick&seed=5&input=demo/freekick-goal.input&trace&seconds=6&fixed
(function () {
  "use strict";
  const q = new URLSearchParams(location.search);
  const args = [];
  const fetched = {}; // file-system path -> text fetched from the page's origin
  const status = document.getElementById("status");
  let complaint = ""; // a problem stays on the page over the loading messages
  const say = (text) => { if (status) status.textContent = complaint || text; };
  const complain = (text) => { complaint = text; say(text); };
  const fail = (text) => { console.error("topbins: " + text); complain(text); };

  // A file the game reads: a path under the packed assets, or an address on this page's origin.
  function fileArg(flag, value, fsPath) {
    let url = null;
    try { url = /^[a-z][a-z0-9+.-]*:/i.test(value) || value.startsWith("/") ? new URL(value, location.href) : null; }
    catch (e) { url = null; }
    if (url) {
      if (url.origin !== location.origin)
        return fail(flag + " must be a file of this page's site, not " + url.origin);
      fetched[fsPath] = url.href;
      args.push(flag, fsPath);
      return;
    }
    const clean = value.replace(/^\.?\/+/, "").replace(/^assets\//, "");
    if (clean.split("/").includes(".."))
      return fail(flag + " must stay inside the game's assets: " + value);
    args.push(flag, "/assets/" + clean);
  }

  for (const [key, flag] of [["scene", "--scene"], ["seed", "--seed"], ["seconds", "--seconds"],
                             ["frames", "--frames"]])
    if (q.has(key)) args.push(flag, q.get(key));
  if (q.has("input")) fileArg("--input", q.get("input"), "/page/input");
  if (q.has("platform")) fileArg("--platform", q.get("platform"), "/page/platform.json");
  const known = ["scene", "seed", "seconds", "frames", "input", "platform", "trace", "verbose", "fixed"];
  for (const key of q.keys())
    if (!known.includes(key)) console.warn(`topbins: the page does not know the parameter '${key}'; it is ignored`);
  if (q.has("trace")) args.push("--trace");
  if (q.has("verbose")) args.push("--verbose");
  args.push("--data", "/data/topbins");

  window.Module = {
    arguments: args,
    canvas: document.getElementById("canvas"),
    topbinsFixed: q.has("fixed"),
    topbinsFetched: fetched,
    print: (line) => console.log(line),
    printErr: (line) => {
      console.warn(line);
      // the game's own complaints (an unknown scene, a bad seed) show on the page too
      if (line.startsWith("topbins: ")) complain(line.slice(9));
    },
    setStatus: (text) => say(text ? "Loading…" : ""),
    topbinsFirstFrame: () => {
      window.topbinsFirstFrameMs = performance.now(); // since the navigation began
      say("");
      // the game plays on: a problem it got past is read, then leaves the picture
      if (complaint) setTimeout(() => { complaint = ""; say(""); }, 6000);
    },
    topbinsRunEnded: (code) => { window.topbinsEnded = code; },
    onAbort: (what) => fail("the game stopped: " + what),
  };
  window.addEventListener("error", (e) => fail(String(e.message || e)));

  if ("serviceWorker" in navigator && location.protocol !== "file:")
    navigator.serviceWorker.register("sw.js").then(
      (reg) => { window.topbinsServiceWorker = reg; },
      (e) => console.warn("topbins: no offline copy (" + e + ")"));

  const game = document.createElement("script");
  game.src = "topbins.js";
  game.async = true;
  game.onerror = () => fail("cannot load the game (topbins.js)");
  document.body.appendChild(game);
})();
