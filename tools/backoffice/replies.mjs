// A reply is `{ status, headers, body }`. Endpoints return one, or end early by throwing it with `refuse`.

import { z } from 'zod';

export const bytes = (type, body, headers = {}) => ({ status: 200, headers: { 'content-type': type, ...headers }, body });
export const json = (value, status = 200, headers = {}) => ({ ...bytes('application/json', JSON.stringify(value ?? null), headers), status });

/** What a proxy in front of the back office would answer. */
export const htmlPage = (status) => ({ ...bytes('text/html', `<html><body><h1>${status}</h1></body></html>`), status });

export class Refusal extends Error {
  constructor(reply) {
    super(`HTTP ${reply.status}`);
    this.reply = reply;
  }
}

export function refuse(status, code, headers) {
  throw new Refusal(json({ code }, status, headers));
}

export function checked(schema, value) {
  const parsed = schema.safeParse(value);
  if (!parsed.success) throw new Refusal(json({ code: 'invalid_request', message: z.prettifyError(parsed.error) }, 400));
  return parsed.data;
}

export const signedIn = (answer) => (request) => (request.user ? answer(request) : refuse(401, 'unauthorized'));
