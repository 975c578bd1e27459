// A layout is what an export shows, in either format: a title, labelled facts, a table and labelled totals.
// A column has a title, a share of the width and a style: "text", "count", "money" or "percent".

import { punctuatedCnpj } from '../text.mjs';

const LANGUAGES = ['pt-BR', 'en', 'es'];
const WORDS = {
  sale: ['Pedido', 'Order', 'Pedido'],
  bonus: ['Bonificação', 'Bonus order', 'Bonificación'],
  report: ['Relatório de vendas', 'Sales report', 'Informe de ventas'],
  date: ['Data', 'Date', 'Fecha'],
  period: ['Período', 'Period', 'Período'],
  customer: ['Cliente', 'Customer', 'Cliente'],
  customers: ['Clientes', 'Customers', 'Clientes'],
  city: ['Cidade', 'City', 'Ciudad'],
  branch: ['Filial', 'Branch', 'Sucursal'],
  priceTable: ['Tabela de preço', 'Price table', 'Tabla de precios'],
  payment: ['Pagamento', 'Payment', 'Pago'],
  rep: ['Representante', 'Representative', 'Representante'],
  notes: ['Observações', 'Notes', 'Observaciones'],
  code: ['Código', 'Code', 'Código'],
  name: ['Descrição', 'Description', 'Descripción'],
  quantity: ['Qtd.', 'Qty', 'Cant.'],
  price: ['Preço', 'Price', 'Precio'],
  discount: ['Desconto', 'Discount', 'Descuento'],
  orders: ['Pedidos', 'Orders', 'Pedidos'],
  ticket: ['Tíquete médio', 'Average ticket', 'Ticket medio'],
  sales: ['Vendas', 'Sales', 'Ventas'],
};

const wordsIn = (lang) => Object.fromEntries(Object.entries(WORDS).map(([key, texts]) => [key, texts[LANGUAGES.indexOf(lang)]]));
const columns = (...list) => list.map(([title, share, style]) => ({ title, share, style }));

export function orderLayout(order, lang) {
  const words = wordsIn(lang);
  const { customer, orderNumber } = order;
  return {
    lang,
    fileName: ['Pedido', orderNumber?.replace(/[^\w-]/g, '')].filter(Boolean).join('-'),
    title: `${words[order.kind]} ${orderNumber ?? ''}`.trim(),
    facts: [
      [words.date, new Date(order.createdAt).toLocaleDateString(lang)],
      [words.customer, customer.companyName],
      ['CNPJ', customer.taxId && punctuatedCnpj(customer.taxId)],
      [words.city, customer.city],
      [words.branch, order.branch],
      [words.priceTable, order.priceTable],
      [words.payment, order.paymentType],
      [words.rep, order.salesRep],
      [words.notes, order.notes],
    ].filter(([, value]) => value),
    columns: columns(
      [words.code, 0.1, 'text'], [words.name, 0.42, 'text'], [words.quantity, 0.08, 'count'],
      [words.price, 0.14, 'money'], [words.discount, 0.11, 'percent'], ['Total', 0.15, 'money']),
    rows: order.items.map((item) => [String(item.code), item.description, item.quantity, item.unitPrice, item.discount, item.lineTotal]),
    totals: [['Subtotal', order.subtotal], [words.discount, order.discount], ['Total', order.total]],
  };
}

export function reportLayout({ dimension, rows, totals, range }, lang) {
  const words = wordsIn(lang);
  const shown = (day) => new Date(day).toLocaleDateString(lang, { timeZone: 'UTC' });
  return {
    lang,
    fileName: `relatorio-${dimension}-${range.from}-${range.to}`,
    title: words.report,
    facts: [[words.period, `${shown(range.from)} - ${shown(range.to)}`]],
    columns: columns(
      [words.name, 0.38, 'text'], [words.quantity, 0.09, 'count'], [words.orders, 0.1, 'count'],
      [words.customers, 0.11, 'count'], [words.ticket, 0.15, 'money'], [words.sales, 0.17, 'money']),
    rows: rows.map((row) => [row.label ?? '-', row.quantity, row.orders, row.customers, row.averageTicket, row.value]),
    totals: [['Total', totals.value]],
  };
}
