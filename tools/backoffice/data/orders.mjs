// An order comes from a representative's client (origin "orders") or is imported from the ERP ("site", "office").

import { cents, lineCents, sum } from '../lists.mjs';
import { TEAM } from './accounts.mjs';
import { addDays, localDay, localInstant, weekday } from './calendar.mjs';
import { PAYMENT_TYPES, priceOf } from './catalogue.mjs';

const HISTORY_DAYS = 760;
const FIRST_NUMBER = 48_001;
const SEASON = [0.7, 0.75, 0.95, 1.05, 1.1, 0.9, 0.9, 1, 1.05, 1.25, 1.4, 1.1];
const WEEK = [0.15, 1.1, 1.25, 1.25, 1.2, 1.05, 0.5];
const NOTES = ['Entregar pela manhã.', 'Agendar a entrega com o depósito.', 'Reforçar a embalagem.', 'Faturar junto com o pedido anterior.'];

export const CONFIRMED = 'confirmed_by_sankhya';
export const REFUSED = 'rejected_by_sankhya';

const LEGEND_OF_STATUS = { held: 'held', sent_to_sankhya: 'sent', [REFUSED]: 'refused', cancelled: 'cancelled' };
export const legendOf = ({ status, stage }) => (status === CONFIRMED ? stage : LEGEND_OF_STATUS[status] ?? 'pending_send');
export const countsAsSold = (order) => !['held', 'refused', 'cancelled'].includes(legendOf(order));
export const isImported = (order) => order.origin !== 'orders';

/** The ERP gives an order its number on taking it. */
export const erpNumberOf = (order) => (order.status === CONFIRMED ? String(order.number) : null);

export const makeItem = (product, quantity, unitPrice, discount = 0) =>
  ({ product, quantity, unitPrice, discount, lineTotal: lineCents(quantity, unitPrice, discount) });

export function makeOrder(facts) {
  const total = cents(sum(facts.items, (item) => item.lineTotal));
  return {
    origin: 'orders', kind: 'sale', stage: null, subRepId: null, paymentTypeCode: null, notes: null, shippingCost: 0,
    customerCopyEmail: null, priceReview: null, officeChanges: null, rejectionReason: null, itemsRead: true,
    subtotal: total, total, day: localDay(facts.createdAt),
    ...facts,
  };
}

export function notePurchase(order) {
  const { customer, day } = order;
  if (countsAsSold(order) && (customer.lastOrderOn ?? '') < day) customer.lastOrderOn = day;
}

/** The age in days of each order, oldest first: busier on weekdays, before Christmas and in the latest year. */
function orderAges(random, today, count) {
  const weights = Array.from({ length: HISTORY_DAYS }, (_, age) => {
    const day = addDays(today, -age);
    return WEEK[weekday(day)] * SEASON[day.slice(5, 7) - 1] * (1.35 - (0.5 * age) / HISTORY_DAYS) * (0.7 + 0.6 * random.next());
  });
  const perWeight = count / sum(weights, (weight) => weight);
  const ages = [];
  let due = 0;
  weights.forEach((weight, age) => {
    for (due += weight * perWeight; ages.length < Math.round(due); ) ages.push(age);
  });
  return ages.reverse();
}

function progressAt(random, age) {
  if (random.chance(0.03)) return { status: CONFIRMED, stage: 'cancelled' };
  if (age > 9) return { status: CONFIRMED, stage: 'invoiced' };
  return { status: CONFIRMED, stage: age > 3 ? random.pick(['released', 'invoiced']) : random.pick(['awaiting', 'released']) };
}

function regularOrder(random, { buyers, bestSellers, createdAt, age }) {
  let customer;
  do customer = random.favourite(buyers);
  while (customer.idleDays > age);
  const kind = random.chance(0.05) ? 'bonus' : 'sale';
  const origin = random.pick(['orders', 'orders', 'orders', 'orders', 'orders', 'site', 'office']);
  const discount = kind === 'sale' ? random.pick([0, 0, 0, 0.03, 0.05, 0.1]) : 0;
  const products = new Set(Array.from({ length: kind === 'sale' ? random.between(3, 9) : 1 }, () => random.favourite(bestSellers)));
  const items = [...products].map((product) => makeItem(product, random.between(1, 3) * product.masterBox, priceOf(product, customer.table), discount));
  const total = sum(items, (item) => item.lineTotal);
  return makeOrder({
    id: random.uuid(), origin, kind, customer, items, createdAt,
    branch: customer.branch,
    subRepId: origin === 'orders' && random.chance(0.25) ? random.pick(TEAM).id : null,
    paymentTypeCode: kind === 'sale' ? random.pick(PAYMENT_TYPES.filter((type) => (type.minimum ?? 0) <= total)).code : null,
    notes: random.chance(0.2) ? random.pick(NOTES) : null,
    ...progressAt(random, age),
  });
}

// One order in each state that a screen treats apart, all of yesterday. The README lists them.
function landmarkOrders({ customers, products }, today) {
  const item = (code, quantity, discount) => makeItem(products.get(code), quantity, products.get(code).price, discount);
  const change = { productCode: 2001, name: products.get(2001).name, kind: 'quantity', before: { quantity: 30, unitPrice: 50 }, after: { quantity: 24, unitPrice: 50 } };
  return [
    { id: 'order-invoiced', number: 9001, status: CONFIRMED, stage: 'invoiced', paymentTypeCode: 11, items: [item(123, 2, 0.1), item(2003, 1, 0.1)] },
    { id: 'order-held', number: 9002, status: 'held', items: [item(123, 48), item(1234, 24)] },
    { id: 'order-refused', number: 9003, status: REFUSED, rejectionReason: 'product_unavailable', items: [item(2001, 12), item(2006, 12), item(123, 600)] },
    { id: 'order-in-review', number: 9004, status: 'queued', priceReview: 'pending', items: [item(1234, 60, 0.15)] },
    { id: 'order-adjusted', number: 9005, status: 'sent_to_sankhya', officeChanges: [change], customerCopyEmail: 'compras@emporiosaojose.example', items: [item(2001, 24)] },
    { id: 'order-of-team', number: 9006, status: 'held', subRepId: TEAM[0].id, items: [item(2002, 96)] },
    { id: 'order-imported', number: 9007, origin: 'site', status: CONFIRMED, stage: 'released', items: [item(123, 36, 0.05), item(2001, 8)] },
    { id: 'order-items-pending', number: 9008, origin: 'office', status: CONFIRMED, stage: 'awaiting', itemsRead: false, items: [], total: 1280 },
  ].map((facts, i) => makeOrder({
    customer: customers.get(i % 2 ? 1002 : 1001),
    branch: 'SADIK',
    paymentTypeCode: 12,
    createdAt: localInstant(addDays(today, -1), 18 * 60 + 5 * i),
    ...facts,
  }));
}

export function seedOrders(random, db, count) {
  const today = db.clock.today();
  const justNow = db.clock.now() - 60_000;
  const landmarks = landmarkOrders(db, today);
  const buyers = random.shuffled([...db.customers.values()]);
  const bestSellers = random.shuffled([...db.products.values()].filter((product) => !product.flatPrice));
  const regular = orderAges(random, today, count - landmarks.length).map((age, i) => {
    const inOfficeHours = localInstant(addDays(today, -age), random.between(8 * 60, 18 * 60 - 1));
    const createdAt = new Date(Math.min(inOfficeHours, justNow));
    return Object.assign(regularOrder(random, { buyers, bestSellers, createdAt, age }), { number: FIRST_NUMBER + i });
  });
  return [...landmarks, ...regular];
}

export const nextOrderNumber = (db) => FIRST_NUMBER + db.orders.size;
