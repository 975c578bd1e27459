import { z } from 'zod';
import { REP, inSellerScope, owns, sees, subRepOf } from '../data/accounts.mjs';
import { periodRange, within } from '../data/calendar.mjs';
import { paymentTypeOf } from '../data/catalogue.mjs';
import { phoneOf } from '../data/customers.mjs';
import { CONFIRMED, REFUSED, erpNumberOf, isImported, legendOf, notePurchase } from '../data/orders.mjs';
import { touch } from '../data/seed.mjs';
import { allows, ascending, cents, descending, page, sorted } from '../lists.mjs';
import { wordMatcher } from '../text.mjs';
import { fail, field, found, mutation, query } from './trpc.mjs';

export const visibleOrders = ({ db, user }) => [...db.orders.values()].filter((order) => sees(user, order));

// The orders are kept by their id.
export function appOrder({ db, user }, id) {
  const order = db.orders.get(id);
  return order && sees(user, order) && !isImported(order) ? order : undefined;
}
export const importedOrder = (ctx, nunota) => visibleOrders(ctx).find((order) => order.number === nunota && isImported(order));
export const isCorrectable = (user, order) => owns(user, order) && order.status === REFUSED;

const sellerOf = (user, order) => (owns(user, order) ? null : subRepOf(order.subRepId));

function rowKey(user, order) {
  if (isImported(order)) return `sk:${order.number}`;
  return `${owns(user, order) ? 'own' : 'team'}:${order.id}`;
}

function orderRow(user, order) {
  const { kind, customer, status, total, createdAt, branch, priceReview } = order;
  return {
    key: rowKey(user, order), kind, status, total, createdAt, branch, priceReview,
    origin: isImported(order) ? order.origin : null,
    customerName: customer.tradeName,
    customerCode: String(customer.code),
    sankhyaStage: order.stage,
    sankhyaOrderNumber: erpNumberOf(order),
    seller: sellerOf(user, order),
  };
}

const newestFirst = descending((order) => order.createdAt.getTime());
const ROW_ORDERS = {
  newest: newestFirst,
  oldest: ascending((order) => order.createdAt.getTime()),
  highest: descending((order) => order.total),
  lowest: ascending((order) => order.total),
};

const rowsInput = z.strictObject({
  search: field.search,
  limit: field.limit,
  offset: field.offset,
  today: field.day,
  filters: z.strictObject({
    period: z.enum(['all', 'today', 'last7', 'last30', 'thisMonth', 'lastMonth', 'custom']),
    from: field.day.nullable(),
    to: field.day.nullable(),
    legends: z.array(z.enum(['held', 'pending_send', 'sent', 'refused', 'awaiting', 'released', 'invoiced', 'cancelled'])),
    minTotal: z.number().nullable(),
    maxTotal: z.number().nullable(),
    branches: z.array(field.branch),
    seller: field.seller,
    origins: z.array(z.enum(['site', 'office'])),
    sort: z.enum(Object.keys(ROW_ORDERS)),
  }),
});

function matching(user, candidates, { filters, search, today }) {
  const range = periodRange(filters.period, today, filters);
  const matchesSearch = wordMatcher(search);
  return candidates.filter((order) => {
    const { customer, total } = order;
    return within(order.day, range) && allows(filters.legends, legendOf(order)) && allows(filters.branches, order.branch) &&
      total >= (filters.minTotal ?? -Infinity) && total <= (filters.maxTotal ?? Infinity) &&
      inSellerScope(user, order, filters.seller) && (!isImported(order) || allows(filters.origins, order.origin)) &&
      matchesSearch(`${customer.keys.name} ${customer.code} ${customer.taxId} ${order.number}`);
  });
}

const rowsPage = (user, matches, { filters, offset, limit }) => ({
  items: page(sorted(matches, ROW_ORDERS[filters.sort], newestFirst), offset, limit).map((order) => orderRow(user, order)),
  total: matches.length,
});

function rows(ctx, input) {
  const matches = matching(ctx.user, visibleOrders(ctx), input);
  const tabs = { orders: matches.filter((order) => !isImported(order)), imported: matches.filter(isImported) };
  return { ...rowsPage(ctx.user, tabs[input.tab], input), tabCounts: { orders: tabs.orders.length, imported: tabs.imported.length } };
}

function customerRows(ctx, input) {
  const all = visibleOrders(ctx).filter((order) => order.customer.code === input.sankhyaCustomerCode);
  return { ...rowsPage(ctx.user, matching(ctx.user, all, input), input), all: all.length };
}

function orderCustomer(customer) {
  const { code, companyName, tradeName, taxId, email, address } = customer;
  return { code, companyName, tradeName, taxId, email, phone: phoneOf(customer), city: address.city, state: address.state, blocked: !customer.active };
}

// Amounts leave as the database's decimal texts, and the detail has its own short word for a refusal.
function orderHead(order) {
  const { id, kind, createdAt, branch, notes, customerCopyEmail, priceReview, officeChanges } = order;
  return {
    id, kind, createdAt, branch, notes, customerCopyEmail, priceReview, officeChanges,
    status: order.status === REFUSED ? 'rejected' : order.status,
    sankhyaStage: order.stage,
    subtotal: order.subtotal.toFixed(2),
    shippingCost: order.shippingCost.toFixed(2),
    total: order.total.toFixed(2),
    confirmedAt: order.status === CONFIRMED ? createdAt : null,
    sankhyaOrderNumber: erpNumberOf(order),
    customerCopySentAt: customerCopyEmail && order.status !== 'held' ? createdAt : null,
  };
}

const productKey = (product) => `product-${product.code}`;

function orderContext({ number, customer, paymentTypeCode, items, rejectionReason }) {
  const payment = paymentTypeOf(paymentTypeCode);
  return {
    reference: `P-${number}`,
    customer: orderCustomer(customer),
    priceTable: { code: customer.table.code, name: customer.table.name },
    paymentType: payment ? { code: payment.code, description: payment.description, averageTermDays: payment.termDays, minimum: payment.minimum } : null,
    salesRep: { code: REP.code, name: REP.name },
    products: Object.fromEntries(items.map(({ product }) => [productKey(product), { code: product.code, unit: product.unit, imageHash: product.imageHash }])),
    rejectionReason,
  };
}

function get(ctx, { id }) {
  const order = found(appOrder(ctx, id), 'order');
  return {
    order: orderHead(order),
    items: order.items.map(({ product, quantity, unitPrice, discount, lineTotal }, i) => ({
      id: `${id}-${i + 1}`,
      productSkId: productKey(product),
      productSnapshot: { name: product.name },
      quantity: quantity.toFixed(3),
      unitPrice: unitPrice.toFixed(2),
      discount: discount.toFixed(4),
      lineTotal: lineTotal.toFixed(2),
    })),
    context: orderContext(order),
    seller: sellerOf(ctx.user, order),
    changeable: owns(ctx.user, order),
    correctable: isCorrectable(ctx.user, order),
  };
}

function imported(ctx, { nunota }) {
  const { kind, origin, stage, branch, day, total, customer, paymentTypeCode, notes, itemsRead, items } = found(importedOrder(ctx, nunota), 'order');
  const payment = paymentTypeOf(paymentTypeCode);
  return {
    order: {
      nunota, kind, origin, stage, branch, itemsRead, dataNegociacao: day, dataMovimento: day, valorNota: total,
      codigoParceiro: customer.code, codigoTipoVenda: paymentTypeCode, observacao: notes,
    },
    items: items.map(({ product, quantity, unitPrice, lineTotal }, i) => ({
      sequencia: i + 1, codigoProduto: product.code, quantidade: quantity, unidade: product.unit, valorUnitario: unitPrice,
      valorDesconto: cents(quantity * unitPrice - lineTotal), valorTotal: cents(quantity * unitPrice),
    })),
    products: Object.fromEntries(items.map(({ product }) => [product.code, { description: product.name, unit: product.unit, imageHash: product.imageHash }])),
    customer: orderCustomer(customer),
    paymentType: payment ? { code: payment.code, description: payment.description } : null,
  };
}

const idInput = z.strictObject({ id: z.string() });

const moveHeldOrderTo = (status) => mutation(idInput, (ctx, { id }) => {
  const order = found(appOrder(ctx, id), 'order');
  if (!owns(ctx.user, order)) fail('FORBIDDEN', "another seller's order");
  if (order.status !== 'held') fail('PRECONDITION_FAILED', 'the order is not held');
  order.status = status;
  notePurchase(order);
  touch(ctx.db, order.customer);
  return { id };
});

export const orders = {
  rows: query(rowsInput.extend({ tab: z.enum(['orders', 'imported']) }), rows),
  customerRows: query(rowsInput.extend({ sankhyaCustomerCode: field.code }), customerRows),
  get: query(idInput, get),
  imported: query(z.strictObject({ nunota: field.code }), imported),
  release: moveHeldOrderTo('queued'),
  discard: moveHeldOrderTo('cancelled'),
};
