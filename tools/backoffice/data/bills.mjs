import { cents, sum } from '../lists.mjs';
import { addDays } from './calendar.mjs';
import { paymentTypeOf } from './catalogue.mjs';

export const BILL_TYPES = [{ code: 4, name: 'Boleto' }, { code: 7, name: 'Cartão de crédito' }];
const CARD_PAYMENT = 15;
const DUE_SOON_DAYS = 7;
const LANDMARK_CUSTOMER = 1001;
const LANDMARK_DUE_IN_DAYS = [-1, 0, DUE_SOON_DAYS, DUE_SOON_DAYS + 1];

function addBill(customer, invoice, { part, parts, issued, due, amount, type }) {
  customer.bills.push({
    nufin: invoice * 10 + part,
    numeroNota: invoice,
    parcela: `${part}/${parts}`,
    emissao: issued,
    vencimento: due,
    valor: cents(amount),
    tipoTitulo: type.code,
    tipoTituloDescricao: type.name,
  });
}

/** The unpaid instalments of invoiced sales. Most are paid when due; a few stay overdue. */
export function seedBills(random, customers, orders, today) {
  const oldestOpen = addDays(today, -150);
  for (const order of orders) {
    const { customer, day } = order;
    if (order.stage !== 'invoiced' || order.kind !== 'sale' || day < oldestOpen || customer.code === LANDMARK_CUSTOMER) continue;
    const parts = Math.round(paymentTypeOf(order.paymentTypeCode).termDays / 22);
    const type = BILL_TYPES[Number(order.paymentTypeCode === CARD_PAYMENT)];
    for (let part = 1; part <= parts; ++part) {
      const due = addDays(day, 30 * part);
      if (due >= today || random.chance(0.07)) addBill(customer, order.number, { part, parts, issued: day, due, amount: order.total / parts, type });
    }
  }
  LANDMARK_DUE_IN_DAYS.forEach((days, i) =>
    addBill(customers.get(LANDMARK_CUSTOMER), 900 + i, {
      part: 1, parts: 1, issued: addDays(today, days - 28), due: addDays(today, days), amount: 100 * (i + 1), type: BILL_TYPES[i % 2],
    }));
}

export function billState(bill, today) {
  if (bill.vencimento < today) return 'overdue';
  return bill.vencimento <= addDays(today, DUE_SOON_DAYS) ? 'dueSoon' : 'due';
}

export const billTotal = (bills) => ({ count: bills.length, total: cents(sum(bills, (bill) => bill.valor)) });
export const overdueBills = (customer, today) => customer.bills.filter((bill) => bill.vencimento < today);

export function activityOf(customer, today) {
  const [open, overdue] = [customer.bills, overdueBills(customer, today)].map(billTotal);
  return { lastOrderOn: customer.lastOrderOn, openBills: open.count, openBillsTotal: open.total, overdueBills: overdue.count, overdueBillsTotal: overdue.total };
}
