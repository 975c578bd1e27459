import { z } from 'zod';
import { BILL_TYPES, activityOf, billState, billTotal, overdueBills } from '../data/bills.mjs';
import { periodRange, within } from '../data/calendar.mjs';
import { RECENCY_BANDS, phoneOf, recencyOn } from '../data/customers.mjs';
import { STATES } from '../data/places.mjs';
import { allows, ascending, descending, groupBy, page, sorted } from '../lists.mjs';
import { digitsOf, searchKey, wordMatcher } from '../text.mjs';
import { field, found, query } from './trpc.mjs';

export const findCustomer = (db, code) => found(db.customers.get(code), 'customer');

function customerRow(customer, today) {
  const { companyName, tradeName, taxId, email, address } = customer;
  return {
    sankhyaCustomerCode: customer.code, companyName, tradeName, taxId, type: 'PJ', email, phone: phoneOf(customer),
    isActive: customer.active, priceTableCode: customer.table.code, preferredBranch: customer.branch,
    city: address.city, state: address.state, activity: activityOf(customer, today),
  };
}

const listed = (db, sellableOnly) => [...db.customers.values()].filter((customer) => customer.active || !sellableOnly);
const placeKey = ({ address }) => `${address.state}|${address.city}`;

/** The fields through which the search can find a customer, each with its test. */
function searchFields(search) {
  const key = searchKey(search);
  if (!key) return [];
  const matchesName = wordMatcher(search);
  const digits = /^[\d\s./-]+$/.test(key) ? digitsOf(key) : '';
  const state = STATES.find((candidate) => candidate.uf === key || candidate.key === key);
  return Object.entries({
    name: (customer) => matchesName(customer.keys.name),
    code: (customer) => String(customer.code) === key,
    document: (customer) => digits.length >= 5 && customer.taxId.includes(digits),
    address: (customer) => customer.keys.address.includes(key),
    city: (customer) => customer.keys.city.includes(key),
    state: (customer) => customer.address.state === state?.uf,
  });
}

function billStanding(customer, today) {
  if (customer.bills.length === 0) return 'clear';
  return overdueBills(customer, today).length ? 'overdue' : 'bills';
}

const listInput = z.strictObject({
  search: field.search,
  limit: field.limit,
  offset: field.offset,
  sellableOnly: z.boolean(),
  today: field.day,
  filters: z.strictObject({
    purchases: z.array(z.enum(RECENCY_BANDS)),
    bills: z.array(z.enum(['bills', 'overdue', 'clear'])),
    states: z.array(z.string()).default([]),
    cities: z.array(z.string()).default([]),
    sort: z.enum(['name', 'recent', 'oldest', 'overdue']),
  }),
});

function list({ db }, { search = '', limit, offset, sellableOnly, today, filters }) {
  const fields = searchFields(search);
  const recencyOf = recencyOn(today);
  const matches = listed(db, sellableOnly).filter((customer) =>
    (fields.length === 0 || fields.some(([, finds]) => finds(customer))) &&
    allows(filters.purchases, recencyOf(customer)) && allows(filters.bills, billStanding(customer, today)) &&
    allows(filters.states, customer.address.state) && allows(filters.cities, placeKey(customer)));
  const order = {
    name: () => 0,
    recent: descending((customer) => customer.lastOrderOn ?? ''),
    oldest: ascending((customer) => customer.lastOrderOn ?? ''),
    overdue: descending((customer) => billTotal(overdueBills(customer, today)).total),
  }[filters.sort];
  return {
    items: page(sorted(matches, order, ascending((customer) => customer.keys.name)), offset, limit).map((customer) => customerRow(customer, today)),
    total: matches.length,
    limit,
    offset,
    matchedBy: fields.filter(([, finds]) => matches.some(finds)).map(([name]) => name),
  };
}

function places({ db }, { sellableOnly }) {
  const inOrder = sorted(listed(db, sellableOnly), ascending(placeKey));
  const counted = (keyOf, describe) => [...groupBy(inOrder, keyOf).values()].map((group) => ({ ...describe(group[0].address), count: group.length }));
  return {
    states: counted(({ address }) => address.state, ({ state }) => ({ uf: state })),
    cities: counted(placeKey, ({ state, city }) => ({ uf: state, name: city })),
  };
}

function get({ db }, { sankhyaCustomerCode }) {
  const customer = findCustomer(db, sankhyaCustomerCode);
  const { stateRegistration, address, billingAddress, segment, table, creditLimit, contacts } = customer;
  return {
    ...customerRow(customer, db.clock.today()),
    stateRegistration, address, billingAddress, businessSegment: segment, priceTable: { code: table.code, name: table.name }, creditLimit, contacts,
  };
}

const BILL_ORDERS = {
  dueAsc: ascending((bill) => bill.vencimento),
  dueDesc: descending((bill) => bill.vencimento),
  valueDesc: descending((bill) => bill.valor),
  valueAsc: ascending((bill) => bill.valor),
};

const receivablesInput = z.strictObject({
  sankhyaCustomerCode: field.code,
  search: field.search,
  today: field.day,
  filters: z.strictObject({
    states: z.array(z.enum(['overdue', 'dueSoon', 'due'])),
    period: z.enum(['all', 'thisMonth', 'nextMonth', 'next30']),
    types: z.array(field.code),
    sort: z.enum(Object.keys(BILL_ORDERS)),
  }),
});

// Bills fall due by the office's calendar, whatever day the caller has.
function receivables({ db }, { sankhyaCustomerCode, search, filters }) {
  const today = db.clock.today();
  const { bills } = findCustomer(db, sankhyaCustomerCode);
  const range = periodRange(filters.period, today);
  const matchesSearch = wordMatcher(search);
  const items = bills.filter((bill) =>
    matchesSearch(searchKey(`${bill.numeroNota} ${bill.nufin} ${bill.tipoTituloDescricao}`)) &&
    allows(filters.states, billState(bill, today)) && allows(filters.types, bill.tipoTitulo) && within(bill.vencimento, range));
  const totalOf = (state) => billTotal(bills.filter((bill) => billState(bill, today) === state));
  return {
    items: sorted(items, BILL_ORDERS[filters.sort]),
    summary: { open: billTotal(bills), overdue: totalOf('overdue'), dueSoon: totalOf('dueSoon') },
    types: BILL_TYPES.filter((type) => bills.some((bill) => bill.tipoTitulo === type.code)),
    today,
  };
}

export const customers = {
  list: query(listInput, list),
  places: query(z.strictObject({ sellableOnly: z.boolean() }), places),
  get: query(z.strictObject({ sankhyaCustomerCode: field.code }), get),
  receivables: query(receivablesInput, receivables),
};
