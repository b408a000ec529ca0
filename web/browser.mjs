// Starts Debian's chromium (or $CHROMIUM, or the first chromium on PATH) headless with WebGL 2 on
// SwiftShader, through puppeteer-core, in a fresh profile that is removed on close.
import puppeteer from "puppeteer-core";
import { mkdtemp, rm } from "node:fs/promises";
import { existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, delimiter } from "node:path";

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(delimiter))
    for (const name of ["chromium", "chromium-browser"])
      if (dir && existsSync(join(dir, name))) return join(dir, name);
  return "/usr/bin/chromium";
}

export async function launch({ extraArgs = [] } = {}) {
  const profile = await mkdtemp(join(tmpdir(), "topbins-chromium-"));
  const args = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--no-first-run", "--disable-background-networking", "--disable-component-update",
                "--disable-sync", `--user-data-dir=${profile}`, "--autoplay-policy=no-user-gesture-required",
                ...extraArgs];
  // chromium refuses to start as root inside its sandbox; the players' machines are not root
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args,
                                           defaultViewport: null, ignoreDefaultArgs: ["--headless"] });
  const close = async () => { await browser.close().catch(() => {}); await rm(profile, { recursive: true, force: true }); };
  return { browser, close };
}

/// Opens `url` in a new page and collects its console lines; `page.lines` is the array.
export async function openPage(browser, url, { viewport, touch = false } = {}) {
  const page = await browser.newPage();
  page.lines = [];
  page.on("console", (m) => page.lines.push(m.text()));
  page.on("pageerror", (e) => page.lines.push("pageerror: " + e.message));
  if (viewport) await page.setViewport({ ...viewport, hasTouch: touch, isMobile: touch });
  if (url) await page.goto(url, { waitUntil: "load" });
  return page;
}

/// Waits until a console line satisfies `pred` (or `ms` pass); returns the line.
export async function waitForLine(page, pred, ms = 60000) {
  const end = Date.now() + ms;
  for (;;) {
    const hit = page.lines.find(pred);
    if (hit) return hit;
    if (Date.now() > end) throw new Error(`no such console line within ${ms} ms; last lines:\n` +
                                          page.lines.slice(-15).join("\n"));
    await new Promise((r) => setTimeout(r, 50));
  }
}

/// The trace's JSON events among the console lines.
export function events(page) {
  const out = [];
  for (const l of page.lines) {
    if (!l.startsWith("{")) continue;
    try { out.push(JSON.parse(l)); } catch { /* not a trace line */ }
  }
  return out;
}
