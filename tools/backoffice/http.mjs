// The road of one request: read it, record it, apply the scripted fault, answer it.

import { buffer } from 'node:stream/consumers';
import { setTimeout as sleep } from 'node:timers/promises';
import { createGzip, gzipSync } from 'node:zlib';
import { fetchRequestHandler } from '@trpc/server/adapters/fetch';
import { runControl } from './controls.mjs';
import { cursorOf } from './data/seed.mjs';
import { authEndpoints, userOf } from './endpoints/auth.mjs';
import { documentEndpoints } from './endpoints/documents.mjs';
import { monitoringEndpoints } from './endpoints/monitoring.mjs';
import { pictureEndpoints } from './endpoints/pictures.mjs';
import { releaseEndpoints } from './endpoints/releases.mjs';
import { pullPieces } from './procedures/pull.mjs';
import { appRouter } from './procedures/router.mjs';
import { Refusal, bytes, htmlPage, json, refuse } from './replies.mjs';

const TRPC = '/api/trpc';
const CONTROL = '/control/';
const DRIP_MS = 50;
const COMPRESSED_SIZES = { from: 1024, to: 1024 * 1024 };

const ROUTES = Object.entries({ ...authEndpoints, ...documentEndpoints, ...monitoringEndpoints, ...pictureEndpoints, ...releaseEndpoints })
  .map(([route, answer]) => ({ pattern: new RegExp(`^${route.replace(/:(\w+)/g, '(?<$1>[^/]+)')}/?$`), answer }));

function parsedOrNull(text) {
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

async function readRequest(incoming) {
  const url = new URL(incoming.url, `http://${incoming.headers.host}`);
  const body = (await buffer(incoming)).toString();
  return {
    method: incoming.method,
    rawUrl: incoming.url,
    origin: url.origin,
    search: url.search,
    // Whatever stands before "/api/" is taken as the base path.
    path: url.pathname.replace(/^.*?(?=\/api\/)/, ''),
    query: Object.fromEntries(url.searchParams),
    headers: incoming.headers,
    body,
    input: parsedOrNull(body),
  };
}

const isBatch = (request) => request.path.startsWith(`${TRPC}/`);

function callsOf(request, user) {
  const { method, rawUrl, path, headers, body } = request;
  const call = { name: path, isProcedure: isBatch(request), method, url: rawUrl, path, headers, body, input: request.input, user: user?.email ?? '' };
  if (!call.isProcedure) return [call];
  const envelopes = request.input ?? parsedOrNull(request.query.input);
  return path.slice(TRPC.length + 1).split(',').map((name, i) => ({ ...call, name, input: envelopes?.[i]?.json ?? null }));
}

async function answerBatch({ method, origin, path, search, headers, body }, ctx) {
  const response = await fetchRequestHandler({
    endpoint: TRPC,
    router: appRouter,
    req: new Request(origin + path + search, { method, headers, body: method === 'POST' ? body : undefined }),
    createContext: () => ctx,
    onError: ({ error }) => error.code === 'INTERNAL_SERVER_ERROR' && error.cause && console.error(error.cause),
  });
  return { status: response.status, headers: Object.fromEntries(response.headers), body: Buffer.from(await response.arrayBuffer()) };
}

const keptPulls = { cursor: null, replies: new Map() };
// Longer answers are written anew each time rather than held.
const MOST_KEPT_PULL_BYTES = 512 * 1024 * 1024;

/**
 * A pull is written once while the data stands, so that a benchmark's later runs time the client and not the stand-in.
 * The first time it is written in pieces as the client reads them: a whole table of a large portfolio is longer than
 * one text may be.
 */
async function answerPull(request, ctx) {
  const envelope = parsedOrNull(request.query.input)?.[0];
  const plainInput = envelope instanceof Object && !('meta' in envelope);
  if (!ctx.user || ctx.scriptedAnswers.some(Boolean) || !plainInput) return answerBatch(request, ctx);
  const cursor = cursorOf(ctx.db);
  if (keptPulls.cursor !== cursor) Object.assign(keptPulls, { cursor, replies: new Map() });
  const kept = keptPulls.replies.get(request.search);
  if (kept) return kept;
  const pieces = pullPieces(ctx.db, envelope.json);
  if (!pieces) return answerBatch(request, ctx);
  const { replies } = keptPulls;
  function* keeping() {
    const written = [];
    let length = 0;
    for (const piece of pieces) {
      const chunk = Buffer.from(piece);
      length += chunk.length;
      if (length <= MOST_KEPT_PULL_BYTES) written.push(chunk);
      else written.length = 0;
      yield chunk;
    }
    if (length <= MOST_KEPT_PULL_BYTES) replies.set(request.search, { ...bytes('application/json', Buffer.concat(written)) });
  }
  return { ...bytes('application/json', null), pieces: keeping() };
}

function answerEndpoint(request, ctx) {
  for (const { pattern, answer } of ROUTES) {
    const match = pattern.exec(`${request.method} ${request.path}`);
    if (!match) continue;
    const params = Object.fromEntries(Object.entries(match.groups ?? {}).map(([name, value]) => [name, decodeURIComponent(value)]));
    return answer({ ...request, ...ctx, params });
  }
  return refuse(404, 'not_found');
}

function answererOf(request) {
  if (request.method === 'GET' && request.path === `${TRPC}/orders.syncPull`) return answerPull;
  return isBatch(request) ? answerBatch : answerEndpoint;
}

async function replyOf(answer) {
  try {
    return await answer();
  } catch (error) {
    if (error instanceof Refusal) return error.reply;
    console.error(error);
    return json({ code: 'server_error' }, 500);
  }
}

function faultReply({ status, body, headers = {} }) {
  const reply = body === undefined ? htmlPage(status) : { ...bytes('application/json', body), status };
  return { ...reply, headers: { ...reply.headers, ...headers } };
}

/** Gives a reply written in pieces as one body. */
function wholeOf({ pieces, ...reply }) {
  return pieces ? { ...reply, body: Buffer.concat([...pieces]) } : reply;
}

/**
 * Writes each piece once the client has read the one before. An answer that ends within the length that is compressed
 * goes as any other, with its length; a longer one goes as it is made, without.
 */
async function sendPieces(response, { status, headers, pieces }, request) {
  try {
    const first = [];
    let length = 0;
    let next = pieces.next();
    for (; !next.done && length <= COMPRESSED_SIZES.to; next = pieces.next()) {
      first.push(next.value);
      length += next.value.length;
    }
    if (next.done) return send(response, { status, headers, body: Buffer.concat(first) }, request);
    let open = true;
    response.on('close', () => { open = false; });
    response.writeHead(status, headers);
    for (const piece of first) response.write(piece);
    for (; open && !next.done; next = pieces.next())
      if (!response.write(next.value)) await drained(response, response);
    if (open) response.end();
  } catch (error) {
    // What was written cannot be taken back: the answer breaks off.
    console.error(error);
    response.destroy();
  }
}

function send(response, { status, headers, body }, request) {
  const compress = headers['content-type'] === 'application/json' && /\bgzip\b/.test(request.headers['accept-encoding'] ?? '') &&
    body.length >= COMPRESSED_SIZES.from && body.length <= COMPRESSED_SIZES.to;
  const sent = compress ? gzipSync(body, { level: 1 }) : body;
  response.writeHead(status, { ...headers, ...(compress && { 'content-encoding': 'gzip' }), 'content-length': Buffer.byteLength(sent) }).end(sent);
}

function sendHalf(response, { status, headers, body }) {
  const whole = Buffer.from(body);
  response.writeHead(status, { ...headers, 'content-length': whole.length });
  response.write(whole.subarray(0, whole.length / 2), () => response.destroy());
}

function dripForEver(response, { status, headers }) {
  response.writeHead(status, headers);
  const timer = setInterval(() => (response.destroyed ? clearInterval(timer) : response.write(' ')), DRIP_MS);
}

/** Once the client has read what waits to be sent, or has gone. */
function drained(out, response) {
  return new Promise((resume) => {
    const done = () => {
      out.off('drain', done);
      response.off('close', done);
      resume();
    };
    out.once('drain', done);
    response.once('close', done);
  });
}

/**
 * A body of that length, made as it is sent, compressed or not; with no length given beforehand. It is the piece, a
 * blank unless told, over and over between what comes before and after it, the last time whole; after each 64 kB of it,
 * a pause of `pauseMs`, as on a slow line.
 */
async function flood(response, { status, headers }, { bytes, gzip, before, piece, after, pauseMs }) {
  const repeated = Buffer.from(piece);
  const chunk = Buffer.concat(Array(Math.max(1, Math.floor((1 << 16) / repeated.length))).fill(repeated));
  response.writeHead(status, { ...headers, ...(gzip && { 'content-encoding': 'gzip' }) });
  const out = gzip ? createGzip({ level: 9 }) : response;
  if (gzip) out.pipe(response);
  let left = bytes - Buffer.byteLength(before) - Buffer.byteLength(after);
  let open = true;
  response.on('close', () => { open = false; });
  out.write(before);
  while (open && left > 0) {
    const size = Math.min(chunk.length, Math.ceil(left / repeated.length) * repeated.length);
    left -= size;
    if (!out.write(chunk.subarray(0, size))) await drained(out, response);
    if (pauseMs) await sleep(pauseMs);
  }
  if (open) out.end(after);
}

async function serveClient({ db, script }, request, response) {
  const user = userOf(db, request.headers.authorization);
  const calls = callsOf(request, user);
  const { fault, answers } = script.arrive(calls);
  if (fault.hold) await script.hold(calls);
  if (fault.delayMs) await sleep(fault.delayMs);
  if (fault.drop === 'before') return response.destroy();
  const answer = () => answererOf(request)(request, { db, user, scriptedAnswers: answers });
  const reply = fault.status ? faultReply(fault) : await replyOf(answer);
  if (fault.drop === 'after') return response.destroy();
  if (fault.drop === 'midway') return sendHalf(response, wholeOf(reply));
  if (fault.flood) return flood(response, reply, fault.flood);
  if (fault.drip) return dripForEver(response, reply);
  return reply.pieces ? sendPieces(response, reply, request) : send(response, reply, request);
}

export const requestListener = (office) => async (incoming, response) => {
  const request = await readRequest(incoming).catch(() => null);
  if (!request) return response.destroy();
  if (!request.path.startsWith(CONTROL)) return serveClient(office, request, response);
  return send(response, await replyOf(() => runControl(office, request.path.slice(CONTROL.length), request)), request);
};
