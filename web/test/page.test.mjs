// The browser build against the real browser (Debian's chromium, headless, WebGL 2 on
// SwiftShader): the page plays, takes touches, keeps its saves and starts offline.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { startServer } from "../serve.mjs";
import { launch, openPage, waitForLine, events } from "../browser.mjs";

let browser, closeBrowser;
before(async () => {
  // frames as fast as the machine draws them: a fixed-step run need not wait for 60 Hz
  ({ browser, close: closeBrowser } = await launch({ extraArgs: ["--disable-frame-rate-limit", "--disable-gpu-vsync"] }));
});
after(async () => { await closeBrowser?.(); });

const summary = (l) => l.includes('"event":"Summary"');
const withServer = async (opts, fn) => {
  const s = await startServer(opts);
  try { return await fn(s); } finally { await s.close(); }
};

test("the free-kick goal demo scores with fixed steps, as the desktop's headless run does", async () => {
  await withServer({}, async (s) => {
    const page = await openPage(browser, s.url + "index.html?scene=FreeKick&seed=5&input=demo/freekick-goal.input&trace&seconds=6&fixed",
                                { viewport: { width: 1280, height: 720 } });
    await waitForLine(page, summary, 90000);
    const ev = events(page);
    const finish = ev.filter((e) => e.event === "EventFinishShoot");
    assert.equal(finish.length, 1, "one shot finished");
    // the desktop's `topbins --headless --scene FreeKick --seed 5 --input ... --seconds 6`
    assert.deepEqual({ frame: finish[0].frame, isGoal: finish[0].isGoal, area: finish[0].area },
                     { frame: 122, isGoal: true, area: "Right" });
    const end = ev.find((e) => e.event === "Summary");
    assert.equal(end.frames, 360);
    assert.ok(ev.some((e) => e.event === "Ui" && e.reason === "end"), "the final Ui line is printed");
    assert.ok(!page.lines.some((l) => l.startsWith("pageerror")), page.lines.filter((l) => l.startsWith("pageerror")).join("\n"));
    await page.close();
  });
});

test("a phone-sized touch screen flicks the ball from where the trace says it lies", async () => {
  await withServer({}, async (s) => {
    const vp = { width: 390, height: 844, deviceScaleFactor: 2 };
    const page = await openPage(browser, s.url + "index.html?scene=FreeKick&seed=5&trace", { viewport: vp, touch: true });
    const prep = JSON.parse(await waitForLine(page, (l) => l.includes('"EventDidPrepareNewTurn"'), 60000));
    const [bx, by] = prep.ballScreen; // canvas pixels, y up from the bottom
    const heightPx = vp.height * vp.deviceScaleFactor;
    const x = bx / vp.deviceScaleFactor, y = (heightPx - 1 - by) / vp.deviceScaleFactor;
    assert.ok(x > 0 && x < vp.width && y > 0 && y < vp.height, `ball on screen at ${x},${y}`);
    // the swipe is live half a second after the scene starts; the services' check comes just after
    await waitForLine(page, (l) => l.includes('"event":"DependencyCheck"'), 30000);
    await new Promise((r) => setTimeout(r, 300));
    await page.touchscreen.touchStart(x, y);
    for (let i = 1; i <= 12; i++) {
      await new Promise((r) => setTimeout(r, 30));
      await page.touchscreen.touchMove(x + i, y - i * 22);
    }
    await page.touchscreen.touchEnd();
    await waitForLine(page, (l) => l.includes('"event":"EventShoot"'), 20000);
    await page.close();
  });
});

test("the page starts from its offline copy on the second visit", async () => {
  const s = await startServer();
  const page = await openPage(browser, s.url + "index.html?scene=FreeKick&seed=5", { viewport: { width: 640, height: 360 } });
  await page.waitForFunction(() => window.topbinsFirstFrameMs !== undefined, { timeout: 60000 });
  // the service worker has taken every file of the game
  await page.waitForFunction(async () => {
    const reg = await navigator.serviceWorker.ready;
    const c = await caches.open("topbins-v1");
    return reg.active && (await c.keys()).length >= 9;
  }, { timeout: 60000, polling: 250 });
  await s.close(); // the network is gone
  page.lines.length = 0;
  await page.reload({ waitUntil: "load" });
  await page.waitForFunction(() => window.topbinsFirstFrameMs !== undefined, { timeout: 60000 });
  assert.ok(!page.lines.some((l) => l.startsWith("pageerror")), page.lines.join("\n"));
  await page.close();
});

// One whole duel serves two tests: its payout must survive a reload, and its "MatchWin" event must
// reach the collector that the platform file names.
let duel;
function duelRun() {
  duel ??= (async () => {
    const got = [];
    const collector = createServer((req, res) => {
      // the page is another origin: the collector lets it post
      const cors = { "Access-Control-Allow-Origin": "*", "Access-Control-Allow-Headers": "Content-Type",
                     "Access-Control-Allow-Methods": "POST" };
      if (req.method === "OPTIONS") return res.writeHead(204, cors).end();
      let body = "";
      req.on("data", (d) => { body += d; });
      req.on("end", () => { got.push({ path: req.url, body }); res.writeHead(200, cors).end("ok"); });
    });
    await new Promise((r) => collector.listen(0, "127.0.0.1", r));
    const platform = JSON.stringify({ backend: { url: `http://127.0.0.1:${collector.address().port}` } });
    const s = await startServer({ extra: { "/test/platform.json": platform } });
    // the recorded touches are at the desktop's 1280 x 720
    const page = await openPage(browser, s.url + "index.html?scene=7.SimpleMatchLogic&seed=1&input=demo/duel-win.input" +
                                "&trace&fixed&platform=/test/platform.json", { viewport: { width: 1280, height: 720 } });
    const result = JSON.parse(await waitForLine(page, (l) => l.includes('"event":"DuelResult"'), 300000));
    const stop = async () => {
      await page.close().catch(() => {}); // the browser may be gone already
      await s.close();
      collector.closeAllConnections?.();
      await new Promise((r) => collector.close(r));
    };
    return { page, server: s, result, got, stop };
  })();
  return duel;
}
after(async () => { if (duel) await (await duel).stop(); });

test("a duel won in the page keeps its 50 coins after a reload", async () => {
  const { page, server, result } = await duelRun();
  assert.equal(result.result, "You Won");
  assert.equal(result.paid, 50);
  // the frame after the payout waits for the store to reach IndexedDB; a reload comes after it
  await page.waitForFunction(() => Module.topbinsSyncs > 0 && !Module.topbinsSyncPending(), { timeout: 20000 });
  await page.goto(server.url + "index.html?scene=MainMenu&fixed", { waitUntil: "load" });
  await page.waitForFunction(() => window.topbinsFirstFrameMs !== undefined, { timeout: 60000 });
  assert.equal(await page.evaluate(() => Module.topbinsPrefInt("TotalCOins", -1)), 50);
});

test("an analytics event reaches a collector on the loopback interface", async () => {
  const { got } = await duelRun();
  const end = Date.now() + 20000;
  const hit = () => got.find((g) => g.body.includes('"name":"MatchWin"'));
  while (!hit() && Date.now() < end) await new Promise((r) => setTimeout(r, 100));
  assert.ok(hit(), `the collector got no MatchWin; it got ${JSON.stringify(got).slice(0, 500)}`);
  assert.equal(hit().path, "/events");
  const line = JSON.parse(hit().body.split("\n").find((l) => l.includes("MatchWin")));
  assert.ok(Number.isInteger(line.seq) && typeof line.t === "number" && typeof line.params === "object");
});

