// Measures the page's budgets in headless chromium on this machine (run it on two cores:
// `taskset -c 0,1 node budgets.mjs`, as `make web-budgets` does):
//   - everything the first visit transfers, compressed as the server sends it (≤ 8 MiB; goal 5);
//   - the first frame drawn, in ms after the navigation began (≤ 3000);
//   - the free kick's frame rate while a shot flies, real-time steps (≥ 30 fps).
// Prints one line per figure and exits non-zero when one is over its budget.
import { availableParallelism, cpus } from "node:os";
import { startServer } from "./serve.mjs";
import { launch, openPage, waitForLine, events } from "./browser.mjs";

const MiB = 1024 * 1024;
const server = await startServer();
const { browser, close } = await launch();
let failed = false;
const report = (name, value, unit, ok, budget) => {
  console.log(`${name}: ${value} ${unit} (budget ${budget}) ${ok ? "ok" : "OVER BUDGET"}`);
  if (!ok) failed = true;
};
try {
  const page = await openPage(browser, null, { viewport: { width: 1280, height: 720 } });
  await page.setCacheEnabled(false);
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  let bytes = 0;
  cdp.on("Network.loadingFinished", (e) => { bytes += e.encodedDataLength; });
  await page.goto(server.url + "index.html?scene=FreeKick&seed=5&input=demo/freekick-goal.input&trace&seconds=8",
                  { waitUntil: "load" });
  await page.waitForFunction(() => window.topbinsFirstFrameMs !== undefined, { timeout: 60000 });
  const firstFrame = Math.round(await page.evaluate(() => window.topbinsFirstFrameMs));
  const end = JSON.parse(await waitForLine(page, (l) => l.includes('"event":"Summary"'), 60000));
  // the files the game loaded are all in by now (the service worker's own copy is not counted)
  const shot = events(page).find((e) => e.event === "EventShoot");
  const fps = end.frames / end.realSeconds;
  console.log(`machine: ${availableParallelism()} cores for this run, ${cpus()[0]?.model}`);
  report("transfer (compressed)", (bytes / MiB).toFixed(2), "MiB", bytes <= 8 * MiB, "8 MiB, goal 5 MiB");
  report("first frame", firstFrame, "ms after navigation", firstFrame <= 3000, "3000 ms");
  report("free kick", fps.toFixed(1), `fps (${end.frames} frames in ${end.realSeconds.toFixed(2)} s, shot ${shot ? "taken" : "missing"})`,
         fps >= 30 && !!shot, "30 fps");
  await page.close();
} finally {
  await close();
  await server.close();
}
process.exit(failed ? 1 : 0);
