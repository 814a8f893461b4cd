// A small server for the web build's folder, as a static host should serve it: the .br or .gz
// copy the build made when the browser takes it (with Content-Encoding and Vary), the types
// browsers insist on (application/wasm for streaming compilation), and caching that lets a new
// build through: everything is revalidated (ETag, 304) except the icons, and the service
// worker's script is never cached, so a new deploy is seen on the next visit.
//
//   node serve.mjs [--dir build/web] [--port 8080] [--host 127.0.0.1]
// Also the browser test's server (startServer).
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

export const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".txt": "text/plain; charset=utf-8",
};

function cacheControl(name) {
  if (name === "service-worker.js") return "no-store";
  if (name.startsWith("icons/")) return "public, max-age=86400";
  return "no-cache";
}

// The encodings the request accepts, in our order of preference (q=0 refuses one).
function accepted(header) {
  const offered = new Map();
  for (const part of (header || "").split(",")) {
    const [token, ...params] = part.trim().split(";");
    const q = params.map((p) => p.trim()).find((p) => p.startsWith("q="));
    offered.set(token.trim().toLowerCase(), q ? Number(q.slice(2)) : 1);
  }
  const ok = (name) => (offered.get(name) ?? offered.get("*") ?? 0) > 0;
  return [["br", ".br"], ["gzip", ".gz"]].filter(([name]) => ok(name));
}

// Answers a request for a file under `dir`; false when the path is not one (the caller's 404).
export function serveFile(dir, request, response) {
  let name;
  try {
    name = decodeURIComponent(new URL(request.url, "http://host").pathname).replace(/^\/+/, "");
  } catch {
    return false;
  }
  if (name === "" || name.endsWith("/")) name += "index.html";
  const file = path.resolve(dir, name);
  if (!file.startsWith(path.resolve(dir) + path.sep) || /\.(gz|br)$/.test(file)) return false;
  if (!fs.existsSync(file) || !fs.statSync(file).isFile()) return false;
  const relative = path.relative(dir, file).split(path.sep).join("/");

  let body = file;
  const headers = {
    "Content-Type": kTypes[path.extname(file)] || "application/octet-stream",
    "Cache-Control": cacheControl(relative),
    "Vary": "Accept-Encoding",
    "X-Content-Type-Options": "nosniff",
  };
  for (const [encoding, ext] of accepted(request.headers["accept-encoding"])) {
    // A copy older than its file is from an earlier build: the file itself is sent then.
    if (fs.existsSync(file + ext) && fs.statSync(file + ext).mtimeMs >= fs.statSync(file).mtimeMs) {
      body = file + ext;
      headers["Content-Encoding"] = encoding;
      break;
    }
  }
  const stat = fs.statSync(body);
  const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${headers["Content-Encoding"] ? "-" + headers["Content-Encoding"] : ""}"`;
  headers.ETag = etag;
  headers["Last-Modified"] = stat.mtime.toUTCString();
  if (request.headers["if-none-match"] === etag) {
    response.writeHead(304, headers).end();
    return true;
  }
  headers["Content-Length"] = stat.size;
  response.writeHead(200, headers);
  if (request.method === "HEAD") response.end();
  else fs.createReadStream(body).pipe(response);
  return true;
}

// A server of `dir` on host:port (port 0: a free one). `extra(request, response)` may answer a
// request first (returns true when it did). stop() closes it and every open connection, as a
// network cut does.
export function startServer({ dir, port = 0, host = "127.0.0.1", extra = null }) {
  const server = http.createServer((request, response) => {
    if (extra && extra(request, response)) return;
    if (request.method !== "GET" && request.method !== "HEAD") {
      response.writeHead(405, { Allow: "GET, HEAD" }).end();
      return;
    }
    if (!serveFile(dir, request, response)) response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => {
      server.stop = () => new Promise((done) => {
        server.close(() => done());
        server.closeAllConnections();
      });
      resolve(server);
    });
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const option = (name, fallback) => {
    const at = process.argv.indexOf(`--${name}`);
    return at >= 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
  };
  const dir = path.resolve(option("dir", "build/web"));
  if (!fs.existsSync(path.join(dir, "index.html"))) {
    console.error(`serve: ${dir} holds no index.html (make web builds it)`);
    process.exit(1);
  }
  const host = option("host", "127.0.0.1");
  const port = Number(option("port", "8080"));
  startServer({ dir, port, host }).then(
    (server) => console.log(`serving ${dir} on http://${host}:${server.address().port}/`),
    (error) => {
      console.error(`serve: cannot listen on ${host}:${port}: ${error.message}`);
      process.exit(1);
    });
}
