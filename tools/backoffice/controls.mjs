// What tests can ask of the stand-in: POST /control/<name> with a JSON object. README.md describes each.

import { randomBytes, randomUUID } from 'node:crypto';
import { z } from 'zod';
import { ALERT_KINDS, addAnnouncement, addStockAlert } from './data/notices.mjs';
import { withSearchKeys } from './data/customers.mjs';
import { SIZES, touch } from './data/seed.mjs';
import { accountOf, tokenOf } from './endpoints/auth.mjs';
import { orderSheet } from './endpoints/documents.mjs';
import { publishRelease } from './endpoints/releases.mjs';
import { field } from './procedures/trpc.mjs';
import { bytes, checked, json, refuse } from './replies.mjs';
import { searchKey } from './text.mjs';
import { listenUntrusted } from './untrusted.mjs';

const selector = { target: z.string().default('*'), containing: z.string().optional() };
// -1 stands for every call from now on.
const rule = { ...selector, times: z.int().min(-1).default(1) };
const fault = z.strictObject({
  status: z.int().min(200).max(599),
  body: z.string(),
  headers: z.record(z.string(), z.string()),
  drop: z.enum(['before', 'after', 'midway']),
  drip: z.boolean(),
  flood: z.strictObject({
    bytes: z.int().min(1), gzip: z.boolean().default(false), before: z.string().default(''), piece: z.string().min(1).default(' '),
    after: z.string().default(''), pauseMs: z.int().min(0).default(0),
  }),
  delayMs: z.int().min(0),
  hold: z.boolean(),
}).partial();

const control = (shape, run) => ({ input: z.strictObject(shape), run });
const productOf = (db, code) => db.products.get(code) ?? refuse(404, 'no_such_product');

const faultControls = {
  reset: control({ data: z.enum(Object.keys(SIZES)).optional(), today: field.day.optional() }, (office, wanted) => office.reset(wanted)),
  fault: control({ ...rule, fault }, ({ script }, input) => void script.faults.push(input)),
  // `valueText` is JSON text, for what a JSON value on the way could not carry, such as a lone surrogate.
  answer: control({ ...rule, value: z.unknown().optional(), valueText: z.string().optional(), error: z.string().optional() },
    ({ script }, { valueText, ...input }) => void script.answers.push(valueText === undefined ? input : { ...input, value: JSON.parse(valueText) })),
  outage: control({ fault: fault.nullable() }, ({ script }, input) => void (script.outage = input.fault)),
  release: control({ ...selector, which: z.enum(['all', 'oldest', 'newest']).default('all') }, ({ script }, input) => script.release(input, input.which)),
  heal: control({}, ({ script }) => script.heal()),
  refuse: control({ reasonCode: field.textOrNull, reason: field.textOrNull.default(null) }, ({ db }, input) => void db.refusals.push(input)),
  revokeSignIns: control({}, ({ db }) => void ++db.signInRound),
  untrusted: control({}, listenUntrusted),
};

const readingControls = {
  received: control({ ...selector, count: z.int().default(0), timeoutMs: z.int().default(10_000) },
    ({ script }, input) => script.waitFor(input, input.count, input.timeoutMs)),
  token: control({ email: z.string() }, ({ db }, { email }) => tokenOf(db, accountOf(db, email) ?? refuse(404, 'no_such_account'))),
  forget: control({}, ({ script }) => script.forgetReceived()),
  orders: control({}, ({ db }) =>
    [...db.orders.values()].filter((order) => order.pushed).map(({ id, status, total, pushed }) => ({ id, status, total, user: pushed.by, payload: pushed.payload }))),
  reports: control({}, ({ db }) => db.reports),
};

const dataControls = {
  announce: control({
    title: z.string(),
    body: field.textOrNull.default(null),
    severity: z.enum(['info', 'success', 'warning', 'promo']).default('info'),
    channel: z.enum(['banner', 'notification', 'both']).default('both'),
    ctaLabel: field.textOrNull.default(null),
    ctaUrl: field.textOrNull.default(null),
    tapAction: z.enum(['page', 'link']).default('page'),
    picture: z.boolean().default(false),
    imageOnly: z.boolean().default(false),
    productCodes: z.array(field.code).default([]),
  }, ({ db }, input) => addAnnouncement(db, input).id),

  alert: control({ codes: z.array(field.code), kind: z.enum(ALERT_KINDS), branch: field.branch.default('SADIK'), detectedAt: field.instant.optional() },
    ({ db }, { codes, detectedAt, ...alert }) => {
      const instant = detectedAt ? new Date(detectedAt) : db.clock.now();
      return codes.map((code) => addStockAlert(db, { ...alert, code, detectedAt: instant }, ++db.revision));
    }),

  changeProduct: control({ code: field.code, name: z.string().optional(), price: z.number().optional(), stock: z.partialRecord(field.branch, z.number()).optional() },
    ({ db }, { code, name, price, stock }) => {
      const product = touch(db, productOf(db, code));
      if (name) Object.assign(product, { name, key: searchKey(name) });
      if (price) Object.assign(product, { price, flatPrice: true });
      Object.assign(product.stock, stock);
    }),

  changeCustomer: control({ code: field.code, tradeName: z.string().optional(), companyName: z.string().optional(), email: z.string().optional() },
    ({ db }, { code, ...changes }) => {
      const customer = db.customers.get(code) ?? refuse(404, 'no_such_customer');
      withSearchKeys(Object.assign(touch(db, customer), changes));
    }),

  removeProduct: control({ code: field.code }, ({ db }, { code }) => {
    db.removedProducts.push(Object.assign(touch(db, productOf(db, code)), { removed: true, active: false }));
    db.products.delete(code);
  }),

  newScope: control({}, ({ db }) => void (db.scope = randomUUID())),

  invite: control({ email: z.string().default('convidada@example.com'), name: z.string().default('Cecília Tavares'), state: z.enum(['open', 'expired', 'used', 'revoked']).default('open') },
    ({ db }, invitation) => {
      const token = randomBytes(24).toString('base64url');
      db.invitations.set(token, invitation);
      return token;
    }),

  monitoring: control({ enabled: z.boolean() }, ({ db }, { enabled }) => void (db.monitoring = enabled)),

  publish: control({ version: z.string(), installer: z.string().default('stand-in installer'), signed: z.boolean().default(true), corrupt: z.boolean().default(false) },
    ({ db }, input) => publishRelease(db, input)),

  filledSheet: control({
    branch: field.branch.default('SADIK'),
    taxId: z.string().default(''),
    notes: z.string().default(''),
    lines: z.array(z.strictObject({ code: field.code, quantity: z.number() })),
  }, ({ db }, { branch, ...filling }) => orderSheet(db, branch, { filling })),
};

const CONTROLS = new Map(Object.entries({ ...faultControls, ...readingControls, ...dataControls }));

export async function runControl(office, name, request) {
  // A browser always names the page that posts; no web page may steer the stand-in.
  if (request.method !== 'POST' || request.headers.origin) refuse(403, 'forbidden');
  const { input, run } = CONTROLS.get(name) ?? refuse(404, 'no_such_control');
  const result = await run(office, checked(input, request.body ? request.input : {}));
  return Buffer.isBuffer(result) ? bytes('application/octet-stream', result) : json(result);
}
