import { z } from 'zod';
import { DEFAULT_TABLE, previousPriceOf, priceOf, priceRows, stockOf } from '../data/catalogue.mjs';
import { BRANCH_CODES } from '../data/places.mjs';
import { allows, ascending, descending, indexBy, page, sorted } from '../lists.mjs';
import { wordMatcher } from '../text.mjs';
import { fail, field, found, query } from './trpc.mjs';

function productRecord(product) {
  const { name, description, unit, imageHash, barcode, masterBox, capacity, heightCm, widthCm } = product;
  const { grossWeightKg, netWeightKg, volumeM3, brand, ncm, isLaunch, isOutlet } = product;
  return {
    sankhyaProductCode: product.code, name, description, unit, imageHash, barcode, masterBox, capacity, heightCm, widthCm,
    depthCm: widthCm, grossWeightKg, netWeightKg, volumeM3, brand, ncm, isLaunch, isOutlet,
  };
}

export const productRow = (product, table, branches) => ({
  ...productRecord(product),
  stock: stockOf(product, branches),
  stockByBranch: Object.fromEntries(BRANCH_CODES.map((branch) => [branch, branches.includes(branch) ? product.stock[branch] : 0])),
  price: priceOf(product, table),
  previousPrice: previousPriceOf(product, table),
});

const texts = z.array(z.string());
const listInput = z.strictObject({
  activeOnly: z.boolean(),
  search: field.search,
  limit: field.limit,
  cursor: field.offset,
  filters: z.strictObject({
    segments: texts,
    categories: texts,
    collections: texts,
    marks: z.array(z.enum(['launch', 'outlet'])),
    branches: z.array(field.branch),
    sort: z.enum(['name', 'code', 'stock', 'priceLow', 'priceHigh']),
    priceTable: field.textOrNull,
  }),
});

function passes(product, { segments, categories, collections, marks }) {
  const classified = [segments, categories, collections].every((choices, level) => allows(choices, product.classification[level]));
  return classified && (marks.length === 0 || marks.some((mark) => (mark === 'launch' ? product.isLaunch : product.isOutlet)));
}

function hasBarcode(product, search) {
  if (/^\d{8,14}$/.test(search)) return product.barcode.includes(search);
  return /^\d{6,7}$/.test(search) && product.barcode.endsWith(search);
}

function listOrder(sort, branches) {
  return {
    name: () => 0,
    code: ascending((product) => product.code),
    stock: descending((product) => stockOf(product, branches)),
    priceLow: ascending((product) => product.price ?? Infinity),
    priceHigh: descending((product) => product.price ?? -Infinity),
  }[sort];
}

function list({ db, user }, { activeOnly, search = '', limit, cursor, filters }) {
  const table = db.tables.find(({ code }) => code === (filters.priceTable ?? DEFAULT_TABLE)) ?? fail('BAD_REQUEST', 'no such price table');
  const chosen = user.branches.filter((branch) => filters.branches.includes(branch));
  const branches = chosen.length ? chosen : user.branches;
  const text = search.trim();
  const matchesName = wordMatcher(text);
  const matches = [...db.products.values()].filter((product) =>
    (product.active || !activeOnly) && stockOf(product, branches) > 0 && passes(product, filters) &&
    (matchesName(product.key) || String(product.code).startsWith(text) || hasBarcode(product, text)));
  const exactCodeFirst = descending((product) => product.code === Number(text));
  const ordered = sorted(matches, exactCodeFirst, listOrder(filters.sort, branches), ascending((product) => product.key));
  return {
    items: page(ordered, cursor, limit).map((product) => productRow(product, table, branches)),
    total: matches.length,
    limit,
    offset: cursor,
    priceTable: table.code,
    byBarcode: matches.some((product) => hasBarcode(product, text)),
  };
}

function filterOptions({ db }) {
  const paths = [...db.products.values()].filter((product) => product.active).map((product) => product.classification);
  return {
    branches: [...indexBy(paths, String).values()],
    priceTables: db.tables.map(({ code, name }) => ({ code, name })),
    defaultPriceTable: DEFAULT_TABLE,
  };
}

const oneProduct = (answer) =>
  query(z.strictObject({ sankhyaProductCode: field.code }), (ctx, input) => answer(found(ctx.db.products.get(input.sankhyaProductCode), 'product'), ctx));

export const products = {
  list: query(listInput, list),
  filterOptions: query(field.nothing, filterOptions),
  get: oneProduct(({ code, name, imageHash }) => ({ sankhyaProductCode: code, name, imageHash })),

  detail: oneProduct((product, { db, user }) => ({
    product: productRecord(product),
    classifications: [product.classification],
    prices: db.tables.flatMap((table) => priceRows(product, table).map((row) => ({ table: table.code, tableName: table.name, ...row }))),
    defaultPriceTable: DEFAULT_TABLE,
    branches: user.branches.map((branch) => ({ branch, available: product.stock[branch], reserved: product.reserved[branch] })),
  })),

  branchStock: query(z.strictObject({ branch: field.branch, codes: z.array(field.code) }), ({ db }, { branch, codes }) =>
    codes.map((code) => ({ code, stock: (db.products.get(code)?.stock[branch] ?? 0).toFixed(3) }))),
};
