// Serves the built page (build/web) on the loopback interface. `node serve.mjs [PORT]` prints the
// address; the tests and the budget script start it in-process with startServer.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";

const here = dirname(fileURLToPath(import.meta.url));
export const siteDir = resolve(process.env.TOPBINS_SITE_DIR || join(here, "..", "build", "web"));

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".json": "application/json",
  ".webmanifest": "application/manifest+json", ".png": "image/png", ".input": "text/plain",
};

/// Starts the server; resolves to { url, port, close(), bytesSent() } (bytesSent counts the body
/// bytes as they went over the wire, compressed where the browser took gzip).
/// `extra` maps an address path to a text served beside the site's files (a test's platform file).
export function startServer({ root = siteDir, port = 0, extra = {} } = {}) {
  let sent = 0;
  const server = createServer(async (req, res) => {
    try {
      const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
      if (Object.hasOwn(extra, path)) {
        res.writeHead(200, { "Content-Type": "application/json", "Cache-Control": "no-store" }).end(extra[path]);
        return;
      }
      let file = normalize(join(root, path));
      // nothing outside the site's folder, whatever the address says
      if (file !== root && !file.startsWith(root + sep)) {
        res.writeHead(403).end();
        return;
      }
      if ((await stat(file).catch(() => null))?.isDirectory()) file = join(file, "index.html");
      let body = await readFile(file);
      const headers = { "Content-Type": types[extname(file)] || "application/octet-stream",
                        "Cache-Control": "no-cache" };
      if (/\bgzip\b/.test(req.headers["accept-encoding"] || "") && body.length > 1024) {
        body = gzipSync(body, { level: 9 });
        headers["Content-Encoding"] = "gzip";
      }
      headers["Content-Length"] = body.length;
      res.writeHead(200, headers);
      sent += body.length;
      res.end(req.method === "HEAD" ? undefined : body);
    } catch {
      res.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
    }
  });
  return new Promise((ok, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", () => {
      const p = server.address().port;
      ok({ url: `http://127.0.0.1:${p}/`, port: p, bytesSent: () => sent,
           close: () => new Promise((done) => { server.closeAllConnections?.(); server.close(done); }) });
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const port = Number(process.argv[2] || process.env.PORT || 8080);
  startServer({ port }).then((s) => console.log(`Top Bins is served at ${s.url} (Ctrl+C stops it)`),
    (e) => { console.error(`serve: cannot listen on 127.0.0.1:${port}: ${e.message}`); process.exit(1); });
}
