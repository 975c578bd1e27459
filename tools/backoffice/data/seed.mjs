import { randomUUID } from 'node:crypto';
import { indexBy } from '../lists.mjs';
import { seedAccounts } from './accounts.mjs';
import { seedBills } from './bills.mjs';
import { makeClock } from './calendar.mjs';
import { seedPriceTables, seedProducts } from './catalogue.mjs';
import { seedCustomers, seedProposals } from './customers.mjs';
import { seedAnnouncements, seedStockAlerts } from './notices.mjs';
import { notePurchase, seedOrders } from './orders.mjs';
import { makeRandom } from './random.mjs';

export const SIZES = {
  small: { products: 180, tables: 3, customers: 130, orders: 1600 },
  large: { products: 10_000, tables: 10, customers: 5000, orders: 5000 },
  // Ten times the large set, for what must not grow with the data.
  tenfold: { products: 100_000, tables: 10, customers: 50_000, orders: 50_000 },
  thirtyfold: { products: 300_000, tables: 10, customers: 150_000, orders: 150_000 },
};

/** Everything the back office knows. Each family draws from its own sequence, so only dates depend on the day. */
export function seed({ data, today, password }) {
  const size = SIZES[data];
  const tables = seedPriceTables(size.tables);
  const byCode = (list) => indexBy(list, (record) => record.code);
  const db = {
    clock: makeClock(today),
    // Cursors and mirrors of another run are told apart by this.
    scope: randomUUID(),
    revision: 0,
    accounts: seedAccounts(password),
    signInRound: 0,
    invitations: new Map(),
    resetRequests: [],
    tables,
    products: byCode(seedProducts(makeRandom(1), size.products)),
    removedProducts: [],
    customers: byCode(seedCustomers(makeRandom(2), tables, size.customers)),
    proposals: seedProposals(),
    drafts: new Map(),
    takenOperations: new Set(),
    refusals: [],
    announcements: [],
    stockAlerts: [],
    monitoring: false,
    reports: [],
    release: null,
  };
  const orders = seedOrders(makeRandom(3), db, size.orders);
  orders.forEach(notePurchase);
  db.orders = indexBy(orders, (order) => order.id);
  seedBills(makeRandom(4), db.customers, orders, db.clock.today());
  seedAnnouncements(db);
  seedStockAlerts(makeRandom(5), db, 28);
  return db;
}

/** Marks a record as changed, so that the next pull brings it. */
export const touch = (db, record) => Object.assign(record, { revision: ++db.revision });

export const cursorOf = (db) => `${db.scope}/${db.revision}`;

/** Without a cursor of this run, everything counts as changed. */
export function changedSince(db, cursor, records) {
  const [scope, revision] = (cursor ?? '').split('/');
  return scope === db.scope ? [...records].filter((record) => record.revision > Number(revision)) : [...records];
}
