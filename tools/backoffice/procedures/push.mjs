import { z } from 'zod';
import { paymentTypeOf } from '../data/catalogue.mjs';
import { makeItem, makeOrder, nextOrderNumber, notePurchase } from '../data/orders.mjs';
import { touch } from '../data/seed.mjs';
import { cents, sum } from '../lists.mjs';
import { deleteDraft, saveDraft } from './drafts.mjs';
import { isCorrectable } from './orders.mjs';
import { createCustomer } from './registration.mjs';
import { field, mutation } from './trpc.mjs';

const MOST_OPERATIONS = 50;
const differs = (a, b) => Math.abs(a - b) > 0.01;

function amountsMismatch({ kind, items, paymentTerms, subtotal, shippingCost, total }) {
  return items.some((item) => differs(item.lineTotal, item.quantity * item.unitPrice * (1 - item.discount))) ||
    differs(subtotal, sum(items, (item) => item.lineTotal)) || differs(total, subtotal + shippingCost) ||
    differs(sum(paymentTerms, (term) => term.amount), kind === 'sale' ? subtotal : 0);
}

const createOrder = {
  payload: z.strictObject({
    localOrderId: z.string().min(1),
    kind: field.kind,
    branch: field.branch,
    customer: z.strictObject({ sankhyaCustomerCode: field.code, companyName: z.string(), taxId: z.string() }),
    items: z.array(z.strictObject({
      sankhyaProductCode: field.code,
      quantity: z.number().positive(),
      unitPrice: z.number().positive(),
      discount: z.number().min(0).max(1),
      lineTotal: z.number(),
    })).min(1),
    paymentTerms: z.array(z.strictObject({ paymentTypeCode: z.string(), dueDate: field.instant, amount: z.number() })),
    subtotal: z.number(),
    shippingCost: z.number(),
    total: z.number(),
    notes: field.textOrNull,
    createdAt: field.instant,
    hold: z.boolean(),
    customerCopyEmail: field.textOrNull,
  }),

  refusal({ db, user }, payload) {
    if (!db.customers.get(payload.customer.sankhyaCustomerCode)?.active) return 'customer_unavailable';
    if (!user.branches.includes(payload.branch)) return 'branch_unavailable';
    if (!payload.items.every((item) => db.products.get(item.sankhyaProductCode)?.active)) return 'product_unavailable';
    if (amountsMismatch(payload)) return 'amounts_mismatch';
    if (payload.kind === 'bonus') return null;
    const payment = paymentTypeOf(payload.paymentTerms[0]?.paymentTypeCode);
    if (!payment) return 'payment_type_unavailable';
    return cents(payload.subtotal) < (payment.minimum ?? 0) ? 'below_payment_minimum' : null;
  },

  // Only a refused order is replaced by one that comes under its id.
  take({ db, user }, payload) {
    const { localOrderId: id, kind, branch, notes, shippingCost, customerCopyEmail } = payload;
    const earlier = db.orders.get(id);
    if (earlier && !isCorrectable(user, earlier)) return;
    const order = makeOrder({
      id, kind, branch, notes, shippingCost, customerCopyEmail,
      number: earlier?.number ?? nextOrderNumber(db),
      status: payload.hold ? 'held' : 'queued',
      customer: touch(db, db.customers.get(payload.customer.sankhyaCustomerCode)),
      subRepId: user.subRepId,
      paymentTypeCode: paymentTypeOf(payload.paymentTerms[0]?.paymentTypeCode)?.code ?? null,
      items: payload.items.map((item) => makeItem(db.products.get(item.sankhyaProductCode), item.quantity, item.unitPrice, item.discount)),
      subtotal: cents(payload.subtotal),
      total: cents(payload.total),
      createdAt: new Date(payload.createdAt),
      pushed: { by: user.email, payload },
    });
    db.orders.set(id, order);
    notePurchase(order);
  },
};

// Each has the schema of its payload, what taking it does and, unless it is always taken, why it would be refused.
const OPERATIONS = new Map([
  ['create_order', createOrder],
  ['create_customer', createCustomer],
  ['save_order_draft', saveDraft],
  ['delete_order_draft', deleteDraft],
]);

// A refusal is not remembered: the corrected order comes back under the same id.
function verdict(ctx, { localId, operation, payload }) {
  const { db, user } = ctx;
  const refused = (reasonCode, reason = reasonCode) => ({ status: 'rejected', reasonCode, reason });
  const receipt = `${user.id}/${localId}`;
  if (db.takenOperations.has(receipt)) return { status: 'accepted' };
  const handler = OPERATIONS.get(operation);
  if (!handler) return refused('unsupported_operation');
  const scripted = handler.refusal && db.refusals.shift();
  if (scripted) return refused(scripted.reasonCode, scripted.reason);
  const parsed = handler.payload.safeParse(payload);
  if (!parsed.success) return refused('invalid_payload', z.prettifyError(parsed.error));
  const reasonCode = handler.refusal?.(ctx, parsed.data);
  if (reasonCode) return refused(reasonCode);
  handler.take(ctx, parsed.data);
  db.takenOperations.add(receipt);
  return { status: 'accepted' };
}

const pushedOperation = z.strictObject({ localId: z.string().min(1), operation: z.string(), payload: z.unknown(), createdAt: field.instant });

export const syncPush = mutation(z.strictObject({ operations: z.array(pushedOperation).max(MOST_OPERATIONS) }), (ctx, { operations }) => ({
  results: operations.map((operation) => ({ localId: operation.localId, ...verdict(ctx, operation) })),
}));
