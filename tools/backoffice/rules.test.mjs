// The rules of the stand-in that the client's tests rely on without seeing them.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { runControl } from './controls.mjs';
import { seed, touch } from './data/seed.mjs';
import { Office } from './office.mjs';
import { cents, sum } from './lists.mjs';
import { pullPieces } from './procedures/pull.mjs';
import { appRouter } from './procedures/router.mjs';
import { isCnpj } from './text.mjs';

const today = '2024-05-10';
const createdAt = `${today}T12:00:00.000Z`;

function office(data = 'small') {
  const db = seed({ data, today, password: 'any' });
  const [rep, subRep] = db.accounts.map((user) => appRouter.createCaller({ db, user, scriptedAnswers: [] }));
  return { db, rep, subRep };
}

async function pushMugs(caller, localId, quantity, localOrderId = localId) {
  const total = quantity * 10;
  const payload = {
    localOrderId, kind: 'sale', branch: 'SADIK', createdAt, hold: false, notes: null, customerCopyEmail: null,
    customer: { sankhyaCustomerCode: 1001, companyName: '', taxId: '' },
    items: [{ sankhyaProductCode: 123, quantity, unitPrice: 10, discount: 0, lineTotal: total }],
    paymentTerms: [{ paymentTypeCode: '12', dueDate: createdAt, amount: total }],
    subtotal: total, shippingCost: 0, total,
  };
  const { results } = await caller.orders.syncPush({ operations: [{ localId, operation: 'create_order', payload, createdAt }] });
  return results[0].reasonCode ?? results[0].status;
}

test('a reset brings back the seeded products, whatever a test changed of them', async () => {
  const office = new Office({ data: 'small', today, password: 'any' });
  const change = { code: 1234, price: 99, stock: { WMB: 2e6 } };
  await runControl(office, 'changeProduct', { method: 'POST', headers: {}, body: true, input: change });
  assert.equal(office.db.products.get(1234).stock.WMB, 2e6);
  office.reset({});
  assert.deepEqual(office.db.products.get(1234).stock, { SADIK: 500, WMB: 0, TWB: 500 });
  assert.equal(office.db.products.get(1234).price, 25.5);
});

test('a refused order may come again under its id, and a taken one is stored once', async () => {
  const { db, rep } = office();
  const before = db.orders.size;
  assert.equal(await pushMugs(rep, 'a', 14), 'below_payment_minimum');
  assert.equal(await pushMugs(rep, 'a', 15), 'accepted');
  assert.equal(await pushMugs(rep, 'a', 20), 'accepted');
  assert.equal((await rep.orders.get({ id: 'a' })).order.total, '150.00');

  assert.equal(await pushMugs(rep, 'b', 30, 'order-refused'), 'accepted');
  assert.equal((await rep.orders.get({ id: 'order-refused' })).order.status, 'queued');
  assert.equal(db.orders.size, before + 1);
});

test('the lines of a taken order are worked out exactly to the cent, half a cent up', async () => {
  const { rep } = office();
  const lines = [[1, 25.5, 0.05, '24.23'], [8831, 996.6, 0.175, '7260804.05'], [3, 1.115, 0, '3.35'], [1, 0.01, 0.5, '0.01']];
  const items = lines.map(([quantity, unitPrice, discount], i) =>
    ({ sankhyaProductCode: [123, 1234, 2001, 2002][i], quantity, unitPrice, discount, lineTotal: quantity * unitPrice * (1 - discount) }));
  const total = 7260831.62;
  const payload = {
    localOrderId: 'exact', kind: 'sale', branch: 'SADIK', createdAt, hold: false, notes: null, customerCopyEmail: null,
    customer: { sankhyaCustomerCode: 1001, companyName: '', taxId: '' }, items,
    paymentTerms: [{ paymentTypeCode: '11', dueDate: createdAt, amount: total }],
    subtotal: total, shippingCost: 0, total,
  };
  const { results } = await rep.orders.syncPush({ operations: [{ localId: 'exact', operation: 'create_order', payload, createdAt }] });
  assert.equal(results[0].status, 'accepted');
  const detail = await rep.orders.get({ id: 'exact' });
  assert.deepEqual(detail.items.map((item) => item.lineTotal), lines.map((line) => line[3]));
  assert.equal(detail.order.total, '7260831.62');
});

test("a sub-representative's orders are seen by the representative but changed only by their maker", async () => {
  const { rep, subRep } = office();
  await assert.rejects(subRep.orders.get({ id: 'order-held' }), { code: 'NOT_FOUND' });
  await assert.rejects(rep.orders.release({ id: 'order-of-team' }), { code: 'FORBIDDEN' });
  await subRep.orders.release({ id: 'order-of-team' });
  assert.equal((await rep.orders.get({ id: 'order-of-team' })).order.status, 'queued');
});

test('a pull brings what changed since its cursor, and everything for a cursor of another run', async () => {
  const { db, rep } = office();
  const pull = async (caller, since) => (await caller.orders.syncPull({ resources: ['products'], since })).deltas[0];
  const first = await pull(rep);
  touch(db, db.products.get(123));
  assert.deepEqual((await pull(rep, first.cursor)).records.map((record) => record.codigoProduto), [123]);
  assert.equal((await pull(office().rep, first.cursor)).records.length, first.records.length);
});

test('a pull written in pieces is the answer that tRPC writes, in pieces of a bounded length', async () => {
  const { db, rep } = office();
  const removed = db.products.get(2001);
  db.removedProducts.push(Object.assign(touch(db, removed), { removed: true, active: false }));
  db.products.delete(2001);
  const input = { resources: ['price-tables', 'customers', 'products', 'prices', 'inventory', 'none'] };
  const pieces = [...pullPieces(db, input)];
  const answer = await rep.orders.syncPull(input);
  // The records are stamped with the moment of the pull.
  const [, moment] = /"serverTime":"([^"]*)"/.exec(pieces.at(-1));
  const written = pieces.join('').replaceAll(moment, 'now');
  assert.equal(written, JSON.stringify([{ result: { data: { json: answer } } }]).replaceAll(answer.serverTime, 'now'));
  assert.ok(pieces.length > 2);
  assert.ok(pieces.every((piece) => piece.length < 70_000));
  assert.deepEqual(answer.deltas.find((delta) => delta.resource === 'products').deleted, ['product-2001']);
  assert.equal(pullPieces(db, { resources: 'prices' }), null);
});

test('every report adds up to the same sales', async () => {
  const { reports } = office().rep;
  for (const period of ['thisMonth', 'last90', 'last12', 'all']) {
    const input = { today, filters: { period, from: null, to: null, origin: 'all', branches: [], reps: [], seller: 'all' } };
    const { current, trend } = await reports.overview(input);
    const tableBy = async (dimension) => (await reports.table({ ...input, dimension, sort: 'value', direction: 'desc' })).rows;
    assert.ok(current.sales > 0);
    assert.equal(cents(sum(trend.points, (point) => point.current)), current.sales, period);
    for (const rows of [await reports.byOrigin(input), await tableBy('product'), await tableBy('city')])
      assert.equal(cents(sum(rows, (row) => row.value)), current.sales, period);
  }
});

test('the large data set has the sizes that the budgets name, and valid CNPJs', async () => {
  const { db, rep } = office('large');
  const { deltas } = await rep.orders.syncPull({ resources: ['products', 'prices', 'inventory', 'customers'] });
  assert.deepEqual([...deltas.map(({ records }) => new Set(records.map(({ id }) => id)).size), db.orders.size], [10_000, 100_000, 30_000, 5000, 5000]);
  assert.ok([...db.customers.values()].every((customer) => isCnpj(customer.taxId)));
});
