// Exports, the order e-mail (which goes nowhere) and order sheets.

import { z } from 'zod';
import { REP } from '../data/accounts.mjs';
import { obstacleTo, paymentTypeOf } from '../data/catalogue.mjs';
import { placeOf } from '../data/customers.mjs';
import { erpNumberOf } from '../data/orders.mjs';
import { orderLayout, reportLayout } from '../files/layouts.mjs';
import { pdfOf } from '../files/pdf.mjs';
import { ascending, cents, sorted, sum } from '../lists.mjs';
import { appOrder, importedOrder } from '../procedures/orders.mjs';
import { reportTable, tableInput } from '../procedures/sales.mjs';
import { field } from '../procedures/trpc.mjs';
import { bytes, checked, json, refuse, signedIn } from '../replies.mjs';

const TYPES = { pdf: 'application/pdf', xlsx: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet' };
const workbooks = () => import('../files/workbooks.mjs');

const format = z.enum(Object.keys(TYPES));
const exportQuery = z.strictObject({ format, lang: z.enum(['pt-BR', 'en', 'es']) });

const { textOrNull } = field;
const amount = z.number();
const orderDocument = z.strictObject({
  kind: field.kind, orderNumber: textOrNull, createdAt: field.instant, status: z.string(), stage: textOrNull,
  customer: z.strictObject({ code: field.code.nullable(), companyName: z.string(), tradeName: textOrNull, taxId: textOrNull, email: textOrNull, city: textOrNull }),
  branch: field.branch.nullable(), priceTable: textOrNull, paymentType: textOrNull, salesRep: textOrNull,
  items: z.array(z.strictObject({ code: field.code, description: z.string(), unit: textOrNull, quantity: amount, unitPrice: amount, discount: amount, lineTotal: amount })),
  subtotal: amount, discount: amount, shipping: amount, total: amount, notes: textOrNull,
});

function documentOf(order) {
  if (!order) refuse(404, 'not_found');
  if (!order.itemsRead) refuse(409, 'items_pending');
  const { kind, customer, branch, total, notes } = order;
  const subtotal = cents(sum(order.items, (item) => item.quantity * item.unitPrice));
  return {
    kind, branch, subtotal, total, notes,
    orderNumber: erpNumberOf(order) ?? `P-${order.number}`,
    createdAt: order.createdAt,
    customer: { companyName: customer.companyName, taxId: customer.taxId, city: placeOf(customer) },
    priceTable: customer.table.name,
    paymentType: paymentTypeOf(order.paymentTypeCode)?.description,
    salesRep: REP.name,
    items: order.items.map(({ product, ...item }) => ({ code: product.code, description: product.name, ...item })),
    discount: cents(subtotal - order.subtotal),
  };
}

const attachment = (name, extension, body) => bytes(TYPES[extension], body, { 'content-disposition': `attachment; filename="${name}.${extension}"` });

/** `layoutOf` takes the request and the language. */
const exported = (layoutOf) => signedIn(async (request) => {
  const wanted = checked(exportQuery, request.query);
  const layout = layoutOf(request, wanted.lang);
  return attachment(layout.fileName, wanted.format, wanted.format === 'pdf' ? pdfOf(layout) : await (await workbooks()).workbookOf(layout));
});

const emailInput = z.strictObject({
  source: z.discriminatedUnion('kind', [
    z.strictObject({ kind: z.literal('app'), id: z.string() }),
    z.strictObject({ kind: z.literal('imported'), nunota: field.code }),
    z.strictObject({ kind: z.literal('document'), document: orderDocument }),
  ]),
  to: z.array(z.string().includes('@')).min(1),
  subject: z.string().min(1),
  message: z.string(),
  attachments: z.array(format),
  language: z.enum(['pt-br', 'en', 'es']),
});

function sendEmail(request) {
  const { source } = checked(emailInput, request.input);
  if (source.kind !== 'document') documentOf(source.kind === 'app' ? appOrder(request, source.id) : importedOrder(request, source.nunota));
  return json({ sent: true });
}

export async function orderSheet(db, branch, options) {
  const available = [...db.products.values()].filter((product) => !obstacleTo(product, db.tables[0], branch));
  return (await workbooks()).orderSheetOf({ branch, products: sorted(available, ascending((product) => product.key)), now: db.clock.now(), ...options });
}

async function downloadSheet({ db, user, params: { branch }, query }) {
  const { photos } = checked(z.strictObject({ photos: z.literal('1').optional() }), query);
  if (!user.branches.includes(branch)) refuse(403, 'branch_unavailable');
  return attachment(`Pedido-Corvanta-${branch}`, 'xlsx', await orderSheet(db, branch, { photos: Boolean(photos) }));
}

export const documentEndpoints = {
  'GET /api/orders/:id/export': exported((request, lang) => orderLayout(documentOf(appOrder(request, request.params.id)), lang)),
  'GET /api/orders/imported/:nunota/export': exported((request, lang) => orderLayout(documentOf(importedOrder(request, Number(request.params.nunota))), lang)),
  'POST /api/orders/export': exported((request, lang) => orderLayout(checked(orderDocument, request.input), lang)),
  'POST /api/reports/export': exported((request, lang) => reportLayout(reportTable(request, checked(tableInput, request.input)), lang)),
  'POST /api/orders/email': signedIn(sendEmail),
  'GET /api/order-sheets/:branch': signedIn(downloadSheet),
};
