// The dashboard's panels. Changes, shares and coverage are ratios: 0.25 is a quarter.

import { billTotal, overdueBills } from '../data/bills.mjs';
import { addDays, addMonths, daysBetween, monthEnd, monthOf, monthStart, within } from '../data/calendar.mjs';
import { RECENCY_BANDS, placeOf, recencyOn } from '../data/customers.mjs';
import { legendOf } from '../data/orders.mjs';
import { cents, descending, groupBy, ratio, sorted, sum } from '../lists.mjs';
import { linesOf, reportInput, reportTable, rowsBy, select, soldIn, soldLines, tableInput, totalsOf } from './sales.mjs';
import { field, query } from './trpc.mjs';

const LONGEST_DAILY_TREND = 92;
const MOST_TREND_POINTS = 240;
const MONTHS_BACK = { thisMonth: 1, lastMonth: 1, thisYear: 12, last12: 12 };

const valueOf = (orders) => cents(sum(orders, (order) => order.total));

function rangeBefore({ from, to }, period) {
  const months = MONTHS_BACK[period];
  if (!months) return { from: addDays(from, -daysBetween(from, to) - 1), to: addDays(from, -1) };
  const end = addMonths(to, -months);
  return { from: addMonths(from, -months), to: to === monthEnd(to) ? monthEnd(end) : end };
}

function figures(orders, range) {
  const sales = totalsOf(linesOf(soldIn(orders, range)));
  const bonuses = soldIn(orders, range, 'bonus');
  return {
    sales: sales.value, orders: sales.orders, averageTicket: sales.averageTicket, customers: sales.customers,
    units: sales.quantity, bonus: valueOf(bonuses), bonusOrders: bonuses.length,
  };
}

function series(orders, range, daily) {
  const keyOf = daily ? (day) => day : monthOf;
  const groups = groupBy(soldIn(orders, range), (order) => keyOf(order.day));
  const points = [];
  let day = daily ? range.from : monthStart(range.from);
  for (; day <= range.to && points.length < MOST_TREND_POINTS; day = daily ? addDays(day, 1) : addMonths(day, 1))
    points.push({ key: keyOf(day), value: valueOf(groups.get(keyOf(day)) ?? []) });
  return points;
}

function overview(ctx, input) {
  const { orders, range } = select(ctx, input);
  const previousRange = rangeBefore(range, input.filters.period);
  const comparable = input.filters.period !== 'all';
  const [current, previous] = [range, previousRange].map((days) => figures(orders, days));
  const changeOf = (name) => [name, previous[name] ? current[name] / previous[name] - 1 : null];
  const daily = daysBetween(range.from, range.to) < LONGEST_DAILY_TREND;
  const before = comparable ? series(orders, previousRange, daily) : [];
  const points = series(orders, range, daily).map(({ key, value }, i) => ({ key, current: value, previous: before[i]?.value ?? null }));
  return {
    range, previousRange, comparable, current, previous,
    change: Object.fromEntries(['sales', 'orders', 'averageTicket', 'customers', 'units', 'bonus'].map(changeOf)),
    trend: { granularity: daily ? 'day' : 'month', points },
  };
}

function orderMarks(ctx, input) {
  const { orders, range } = select(ctx, input);
  const placed = orders.filter((order) => within(order.day, range));
  const byLegend = groupBy(placed, legendOf);
  const marks = [...byLegend].map(([legend, group]) => ({ legend, count: group.length }));
  return { total: placed.length, pending: byLegend.get('pending_send')?.length ?? 0, marks: sorted(marks, descending((mark) => mark.count)) };
}

/** Class A makes the first 80 % of the sales, and class B the next 15 %. */
function ranking(dimension, lines, limit) {
  const whole = totalsOf(lines).value;
  let shareAbove = 0;
  return rowsBy(dimension, lines).slice(0, limit).map(({ key, label, detail, value, quantity, orders }) => {
    const abc = shareAbove < 0.8 ? 'A' : shareAbove < 0.95 ? 'B' : 'C';
    const share = ratio(value, whole);
    shareAbove += share;
    return { key, label, detail, value, quantity, orders, share, abc };
  });
}

function rankings(ctx, input) {
  const { lines } = soldLines(ctx, input);
  const [customers, products, segments, categories] = ['customer', 'product', 'segment', 'category'].map((by) => ranking(by, lines, input.limit));
  return { customers, products, segments, categories };
}

function byRegion(ctx, input) {
  const { lines } = soldLines(ctx, input);
  const region = (state, city, { value, orders, customers }) => ({ state, city, sales: value, orders, customers });
  return {
    states: rowsBy('state', lines).map((row) => region(row.label, null, row)),
    cities: rowsBy('city', lines).slice(0, input.cities).map((row) => region(row.detail, row.label, row)),
  };
}

function byOrigin(ctx, input) {
  const { orders, range } = select(ctx, input);
  const sold = soldIn(orders, range);
  const shares = [...groupBy(sold, (order) => order.origin)]
    .map(([origin, group]) => ({ origin, value: valueOf(group), orders: group.length, share: ratio(valueOf(group), valueOf(sold)) }));
  return sorted(shares, descending((share) => share.value));
}

function portfolio(ctx, input) {
  const active = [...ctx.db.customers.values()].filter((customer) => customer.active);
  const bought = totalsOf(soldLines(ctx, input).lines.filter((line) => line.order.customer.active)).customers;
  const byBand = groupBy(active, recencyOn(input.today));
  const owing = (billsOf) => active.map(billsOf).filter((bills) => bills.length > 0);
  const [open, overdue] = [owing((customer) => customer.bills), owing((customer) => overdueBills(customer, input.today))];
  return {
    customers: active.length,
    bought,
    coverage: ratio(bought, active.length),
    bands: RECENCY_BANDS.map((band) => ({ band, customers: byBand.get(band)?.length ?? 0 })),
    overdueCustomers: overdue.length,
    overdueValue: billTotal(overdue.flat()).total,
    openBillsCustomers: open.length,
    openBillsValue: billTotal(open.flat()).total,
  };
}

function lapsedCustomers(ctx, input) {
  const { today, limit } = input;
  const buyers = [...groupBy(soldIn(select(ctx, input).orders, {}), (order) => order.customer)]
    .filter(([customer]) => customer.active)
    .map(([customer, orders]) => ({
      key: String(customer.code), name: customer.tradeName, place: placeOf(customer), lastPurchase: customer.lastOrderOn,
      daysIdle: daysBetween(customer.lastOrderOn, today), value: valueOf(orders),
    }));
  const lastBought = (range) => {
    const rows = sorted(buyers.filter((buyer) => within(buyer.lastPurchase, range)), descending((buyer) => buyer.value));
    return { total: rows.length, rows: rows.slice(0, limit) };
  };
  const [quarterAgo, semesterAgo] = [addMonths(today, -3), addMonths(today, -6)];
  return { quarter: lastBought({ from: semesterAgo, to: addDays(quarterAgo, -1) }), semester: lastBought({ to: addDays(semesterAgo, -1) }) };
}

const limitedInput = reportInput.extend({ limit: field.limit });

export const reports = {
  overview: query(reportInput, overview),
  orderMarks: query(reportInput, orderMarks),
  rankings: query(limitedInput, rankings),
  byRegion: query(reportInput.extend({ cities: field.limit }), byRegion),
  byOrigin: query(reportInput, byOrigin),
  portfolio: query(reportInput, portfolio),
  lapsedCustomers: query(limitedInput, lapsedCustomers),
  table: query(tableInput, reportTable),
};
