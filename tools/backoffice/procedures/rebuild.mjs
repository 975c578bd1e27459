// A new order made from an earlier one or from a filled-in sheet, at today's prices and within today's stock.

import { z } from 'zod';
import { obstacleTo, priceOf } from '../data/catalogue.mjs';
import { cents, groupBy, sum } from '../lists.mjs';
import { bareTaxId, isCnpj } from '../text.mjs';
import { appOrder, importedOrder, isCorrectable } from './orders.mjs';
import { customerWithTaxId } from './registration.mjs';
import { fail, field, found, mutation, query } from './trpc.mjs';

const ifActive = (customer) => (customer?.active ? customer : null);

const customerSnapshot = (customer) =>
  customer && { code: customer.code, companyName: customer.companyName, taxId: customer.taxId, priceTable: customer.table.code, preferredBranch: customer.branch };

/** How much of the quantity can be had, and why not all of it. */
function fit(product, requested, table, branch) {
  const obstacle = obstacleTo(product, table, branch);
  if (obstacle) return { kept: 0, reason: obstacle };
  const kept = Math.min(requested, product.stock[branch]);
  return { kept, reason: kept < requested ? 'above_available_stock' : null };
}

const pricedLine = (product, quantity, table) =>
  ({ code: product.code, name: product.name, imageHash: product.imageHash, quantity, unitPrice: priceOf(product, table) });

const forCustomer = { customer: field.code.optional() };
const redoInput = z.discriminatedUnion('source', [
  z.strictObject({ source: z.literal('app'), id: z.string(), edit: z.boolean(), ...forCustomer }),
  z.strictObject({ source: z.literal('imported'), nunota: field.code, ...forCustomer }),
]);

export const redo = query(redoInput, (ctx, input) => {
  const order = found(input.source === 'app' ? appOrder(ctx, input.id) : importedOrder(ctx, input.nunota), 'order');
  if (input.edit && !isCorrectable(ctx.user, order)) fail('PRECONDITION_FAILED', 'only a refused order of yours can be corrected');
  const customer = ifActive(ctx.db.customers.get(input.customer ?? order.customer.code));
  const { table } = customer ?? order.customer;
  const fitted = order.items.map((item) => ({ ...item, ...fit(item.product, item.quantity, table, order.branch) }));
  return {
    kind: order.kind,
    customer: customerSnapshot(customer),
    branch: order.branch,
    paymentTypeCode: order.paymentTypeCode?.toString() ?? null,
    notes: order.notes ?? '',
    lines: fitted.filter(({ kept }) => kept > 0).map(({ product, kept, discount }) => ({ ...pricedLine(product, kept, table), discount })),
    adjustments: fitted.filter(({ reason }) => reason)
      .map(({ product, quantity, kept, reason }) => ({ code: product.code, name: product.name, requested: quantity, kept, reason })),
    editing: input.edit ? { id: order.id, refusal: order.rejectionReason } : null,
  };
});

const cell = z.union([z.string(), z.number(), z.boolean(), z.null()]);
const { textOrNull } = field;
const sheetInput = z.strictObject({
  pickedCustomerCode: field.code.nullable(),
  sheet: z.strictObject({
    branch: field.branch,
    version: z.literal(1),
    generatedAt: textOrNull, customerTaxId: textOrNull, customerName: textOrNull, buyer: textOrNull, notes: textOrNull,
    rows: z.array(z.strictObject({ row: z.int().min(1), code: cell, quantity: cell })).max(5000),
  }),
});

/** The CNPJ written in the sheet wins over the customer picked in the form. */
function sheetCustomer(db, { pickedCustomerCode, sheet }) {
  const taxId = bareTaxId(sheet.customerTaxId ?? '');
  if (!taxId) return { customer: ifActive(db.customers.get(pickedCustomerCode)), otherwise: 'customer_missing' };
  if (!isCnpj(taxId)) return { customer: null, otherwise: 'customer_tax_id_invalid' };
  return { customer: ifActive(customerWithTaxId(db, taxId)), otherwise: 'customer_not_found' };
}

const cellText = (value) => String(value ?? '').trim();
const positiveWhole = (value) => (/^0*[1-9]\d*$/.test(cellText(value)) ? Number(cellText(value)) : null);

function readableRows(rows, issues) {
  return rows.flatMap((cells) => {
    const [code, quantity] = [cells.code, cells.quantity].map(positiveWhole);
    if (code && quantity) return { row: cells.row, code, quantity };
    const problem = code ? { code: 'invalid_quantity', value: cellText(cells.quantity) } : { code: 'invalid_code' };
    issues.push({ severity: 'skipped', row: cells.row, productCode: cellText(cells.code), ...problem });
    return [];
  });
}

function sheetLines(db, sheet, table, issues) {
  return [...groupBy(readableRows(sheet.rows, issues), (row) => row.code)].flatMap(([code, rows]) => {
    const product = db.products.get(code);
    const requested = sum(rows, (row) => row.quantity);
    const { kept, reason } = fit(product, requested, table, sheet.branch);
    const where = { row: rows[0].row, productCode: String(code) };
    if (rows.length > 1) issues.push({ severity: 'warning', code: 'duplicate_code', ...where, rows: rows.map(({ row }) => row) });
    if (reason) issues.push({ severity: kept ? 'warning' : 'skipped', code: reason, ...where, available: kept, requested });
    return kept ? { row: where.row, ...pricedLine(product, kept, table) } : [];
  });
}

export const checkImport = mutation(sheetInput, ({ db }, input) => {
  const { customer, otherwise } = sheetCustomer(db, input);
  const issues = customer ? [] : [{ severity: 'blocking', code: otherwise }];
  const lines = sheetLines(db, input.sheet, customer?.table ?? db.tables[0], issues);
  if (lines.length === 0) issues.push({ severity: 'blocking', code: 'no_lines' });
  return {
    branch: input.sheet.branch,
    customer: customerSnapshot(customer),
    lines,
    issues,
    blocked: issues.some((issue) => issue.severity === 'blocking'),
    total: cents(sum(lines, (line) => line.quantity * line.unitPrice)),
    notes: input.sheet.notes,
  };
});
