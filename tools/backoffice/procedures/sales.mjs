// What all reports share: the filter, the orders it selects, and their sums by a dimension.

import { z } from 'zod';
import { REP, inSellerScope, subRepOf } from '../data/accounts.mjs';
import { monthOf, periodRange, within } from '../data/calendar.mjs';
import { placeOf } from '../data/customers.mjs';
import { countsAsSold, isImported } from '../data/orders.mjs';
import { allows, ascending, cents, descending, groupBy, page, ratio, sorted, sum } from '../lists.mjs';
import { searchKey } from '../text.mjs';
import { visibleOrders } from './orders.mjs';
import { field } from './trpc.mjs';

export const reportInput = z.strictObject({
  today: field.day,
  filters: z.strictObject({
    period: z.enum(['thisMonth', 'lastMonth', 'last30', 'last90', 'thisYear', 'last12', 'all', 'custom']),
    from: field.day.nullable(),
    to: field.day.nullable(),
    origin: z.enum(['all', 'orders', 'imported']),
    branches: z.array(field.branch),
    reps: z.array(field.code),
    seller: field.seller,
  }),
});

/** The orders of any date that pass the filters, and the days to report. Open ends close at the first order and today. */
export function select(ctx, { filters, today }) {
  const orders = visibleOrders(ctx).filter((order) =>
    (filters.origin === 'all' || isImported(order) === (filters.origin === 'imported')) &&
    allows(filters.branches, order.branch) && allows(filters.reps, REP.code) && inSellerScope(ctx.user, order, filters.seller));
  const { from, to } = periodRange(filters.period, today, filters);
  const firstDay = orders.reduce((first, order) => (order.day < first ? order.day : first), today);
  return { orders, range: { from: from ?? firstDay, to: to && filters.period !== 'thisMonth' ? to : today } };
}

export const soldIn = (orders, range, kind = 'sale') => orders.filter((order) => order.kind === kind && countsAsSold(order) && within(order.day, range));

/** An order whose items have not been read yet counts as one line of no product. */
export const linesOf = (orders) => orders.flatMap((order) =>
  order.itemsRead ? order.items.map((item) => ({ order, ...item })) : { order, product: null, quantity: 0, lineTotal: order.total });

export function soldLines(ctx, input) {
  const { orders, range } = select(ctx, input);
  return { lines: linesOf(soldIn(orders, range)), range };
}

export function totalsOf(lines) {
  const value = cents(sum(lines, (line) => line.lineTotal));
  const orders = new Set(lines.map((line) => line.order)).size;
  return {
    value,
    quantity: sum(lines, (line) => line.quantity),
    orders,
    customers: new Set(lines.map((line) => line.order.customer)).size,
    averageTicket: cents(ratio(value, orders)),
  };
}

const named = (key, label = key, detail = null) => ({ key, label, detail });
const classifiedAt = (level) => ({ product }) => named(product?.classification[level] ?? null);

const DIMENSIONS = {
  customer: ({ order: { customer } }) => named(String(customer.code), customer.tradeName, placeOf(customer)),
  product: ({ product }) => (product ? named(String(product.code), product.name, `#${product.code}`) : named(null)),
  segment: classifiedAt(0),
  category: classifiedAt(1),
  collection: classifiedAt(2),
  rep: () => named(String(REP.code), REP.name),
  seller: ({ order }) => named(order.subRepId ?? 'mine', (subRepOf(order.subRepId) ?? REP).name),
  state: ({ order }) => named(order.customer.address.state),
  city: ({ order: { customer: { address } } }) => named(`${address.state}|${address.city}`, address.city, address.state),
  day: ({ order }) => named(order.day),
  month: ({ order }) => named(monthOf(order.day)),
};

/** One row for each value of the dimension, the best sold first. */
export function rowsBy(dimension, lines) {
  const nameOf = DIMENSIONS[dimension];
  const rows = [...groupBy(lines, (line) => nameOf(line).key).values()].map((group) => ({ ...nameOf(group[0]), ...totalsOf(group) }));
  return sorted(rows, descending((row) => row.value));
}

const SORT_KEYS = {
  value: (row) => row.value,
  quantity: (row) => row.quantity,
  orders: (row) => row.orders,
  customers: (row) => row.customers,
  ticket: (row) => row.averageTicket,
  label: (row) => searchKey(row.label ?? ''),
};

export const tableInput = reportInput.extend({
  dimension: z.enum(Object.keys(DIMENSIONS)),
  sort: z.enum(Object.keys(SORT_KEYS)),
  direction: z.enum(['asc', 'desc']),
  limit: field.limit.optional(),
  offset: field.offset.optional(),
});

export function reportTable(ctx, { dimension, sort, direction, limit = Infinity, offset = 0, ...input }) {
  const { lines, range } = soldLines(ctx, input);
  const rows = sorted(rowsBy(dimension, lines), (direction === 'asc' ? ascending : descending)(SORT_KEYS[sort]));
  return { dimension, rows: page(rows, offset, limit), totalRows: rows.length, totals: { ...named(null), ...totalsOf(lines) }, range };
}
