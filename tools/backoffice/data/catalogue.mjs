// A maker of tableware and decoration: every product is one kind of piece, in one collection and one glaze.

import { cents, sum } from '../lists.mjs';
import { completeBarcode, searchKey } from '../text.mjs';
import { BRANCH_CODES } from './places.mjs';

// shape, name, segment, category, price, capacity, height and width in cm, kg, units in a box
const KINDS = [
  ['mug', 'Caneca', 'CAFÉ E CHÁ', 'CANECAS', 24, '350 ml', 10, 12, 0.32, 12],
  ['vase', 'Vaso', 'DECORAÇÃO', 'VASOS', 89, null, 28, 16, 1.2, 4],
  ['plate', 'Prato Raso', 'MESA POSTA', 'PRATOS', 32, null, 3, 27, 0.62, 12],
  ['teapot', 'Bule', 'CAFÉ E CHÁ', 'BULES', 98, '900 ml', 16, 24, 0.85, 4],
  ['bowl', 'Tigela', 'MESA POSTA', 'TIGELAS', 27, '500 ml', 8, 15, 0.38, 12],
  ['casserole', 'Caçarola', 'COZINHA', 'PANELAS', 189, '3,2 L', 17, 30, 2.4, 2],
  ['cup', 'Xícara com Pires', 'CAFÉ E CHÁ', 'XÍCARAS', 29, '200 ml', 7, 14, 0.34, 12],
  ['pitcher', 'Jarra', 'MESA POSTA', 'JARRAS', 76, '1,5 L', 23, 18, 0.95, 6],
  ['jar', 'Pote com Tampa', 'COZINHA', 'POTES', 46, '1 L', 18, 12, 0.7, 6],
  ['goblet', 'Taça', 'MESA POSTA', 'COPOS E TAÇAS', 34, '280 ml', 16, 9, 0.28, 12],
  ['bottle', 'Moringa', 'DECORAÇÃO', 'MORINGAS', 68, '1,2 L', 26, 14, 0.9, 6],
  ['planter', 'Cachepô', 'DECORAÇÃO', 'CACHEPÔS', 54, null, 15, 17, 0.8, 6],
].map(([shape, name, segment, category, price, capacity, heightCm, widthCm, netWeightKg, masterBox]) => (
  { shape, name, segment, category, price, capacity, heightCm, widthCm, netWeightKg, masterBox }));

const COLLECTIONS = [
  { name: 'Aurora', pattern: 'dipped', brand: 'Corvanta Casa' },
  { name: 'Paraty', pattern: 'stripes', brand: 'Corvanta Casa' },
  { name: 'Jabuticaba', pattern: 'dots', brand: 'Corvanta Ateliê' },
  { name: 'Maré', pattern: 'waves', brand: 'Corvanta Ateliê' },
  { name: 'Essência', pattern: 'plain', brand: 'Corvanta Casa' },
  { name: 'Tiradentes', pattern: 'fluted', brand: 'Corvanta Clássica' },
  { name: 'Ipê', pattern: 'band', brand: 'Corvanta Clássica' },
];

const GLAZES = [
  ['Azul Cobalto', 0x2b54a8], ['Terracota', 0xc8643c], ['Verde Sálvia', 0x86a98b], ['Mostarda', 0xe0a92e],
  ['Rosé', 0xe0a0a0], ['Petróleo', 0x1d6f7c], ['Grafite', 0x4a4f58], ['Coral', 0xee7560], ['Lavanda', 0x9c8fcb],
  ['Oliva', 0x78823f], ['Vinho', 0x8c2b44], ['Turquesa', 0x48b9bd], ['Azul Céu', 0x86b5e0],
].map(([name, colour]) => ({ name, colour }));

const SERIES = ['', 'Mini', 'Grande', 'Bistrô', 'Gourmet', 'Fosco', 'Rústico', 'Premium', 'Hotelaria', 'Edição Especial'];

// Round prices, the same in every table, for tests and demonstrations. The README lists them.
const LANDMARKS = [
  { code: 123, shape: 'mug', name: 'Caneca Lisa Azul Cobalto', price: 10, stock: { SADIK: 500, WMB: 3, TWB: 500 } },
  { code: 1234, shape: 'plate', name: 'Prato de Sobremesa Terracota', price: 25.5, stock: { SADIK: 500, WMB: 0, TWB: 500 } },
  { code: 2001, shape: 'vase', name: 'VASO DE CERÂMICA ARTESANAL', price: 50 },
  { code: 2002, shape: 'cup', name: 'Xícara de Cafezinho Mostarda', price: 8, previousPrice: 12, isOutlet: true },
  { code: 2003, shape: 'bowl', name: 'Molheira 50% Reciclada Rosé', price: 5, boxPrice: 54 },
  { code: 2004, shape: 'teapot', name: 'Bule de Mostruário Petróleo', price: null },
  { code: 2005, shape: 'jar', name: 'Pote Hermético Grafite', price: 40, stock: { SADIK: 0, WMB: 0, TWB: 0 } },
  { code: 2006, shape: 'goblet', name: 'Taça Fora de Linha Coral', price: 20, active: false },
  { code: 2007, shape: 'planter', name: 'Prato para Cachepô', price: 15, imageHash: null },
];

const PRICE_TABLES = [
  ['Varejo Sudeste', 1], ['Varejo Sul', 1.04], ['Atacado', 0.88], ['Redes', 0.84], ['Hotelaria', 0.93],
  ['Centro-Oeste', 1.07], ['Nordeste', 1.1], ['Norte', 1.14], ['Feiras', 0.9], ['Distribuidor', 0.8],
].map(([name, factor], i) => ({ code: String(i + 1), name, factor, enabledForRegistration: i < 2, revision: 0 }));

export const DEFAULT_TABLE = '1';
export const seedPriceTables = (count) => PRICE_TABLES.slice(0, count);

export const PAYMENT_TYPES = [
  [11, 'À vista (PIX)', 0, null], [12, 'Boleto 28 dias', 28, 150], [13, 'Boleto 30/60 dias', 45, 800],
  [14, 'Boleto 30/60/90 dias', 60, 1500], [15, 'Cartão de crédito', 30, 300],
].map(([code, description, termDays, minimum]) => ({ code, description, termDays, minimum, revision: 0 }));
export const paymentTypeOf = (code) => PAYMENT_TYPES.find((type) => String(type.code) === String(code));

function describePiece(code, kind, collection, glaze) {
  const { shape, capacity, heightCm, widthCm, netWeightKg, masterBox } = kind;
  return {
    code,
    description: `Cerâmica esmaltada à mão, na cor ${glaze.name.toLowerCase()}. Pode ir ao micro-ondas e à lava-louças.`,
    unit: 'UN',
    barcode: completeBarcode(`7891000${String(code).padStart(5, '0')}`),
    imageHash: `${shape}${code.toString(16)}`,
    look: { shape, pattern: collection.pattern, colour: glaze.colour },
    classification: [kind.segment, kind.category, collection.name.toUpperCase()],
    brand: collection.brand,
    ncm: kind.segment === 'DECORAÇÃO' ? '69139000' : '69120000',
    capacity, heightCm, widthCm, netWeightKg, masterBox,
    grossWeightKg: cents(netWeightKg * 1.15),
    volumeM3: (heightCm * widthCm * widthCm) / 1e6,
    previousPrice: null,
    isLaunch: false,
    isOutlet: false,
    active: true,
    revision: 0,
  };
}

const perBranch = (amount) => Object.fromEntries(BRANCH_CODES.map((branch) => [branch, amount()]));

function landmarkProduct({ shape, stock, ...facts }, i) {
  const piece = describePiece(facts.code, KINDS.find((kind) => kind.shape === shape), COLLECTIONS[4], GLAZES[i]);
  // A stock of its own: a change that a test makes goes with the data at the next reset, not into the list above.
  return { ...piece, flatPrice: true, stock: stock ? { ...stock } : perBranch(() => 500), reserved: perBranch(() => 0), ...facts };
}

// The three lists' lengths share no factor, so stepping through them together meets every combination once.
function regularProduct(random, i) {
  const [kind, collection, glaze] = [KINDS, COLLECTIONS, GLAZES].map((list) => list[i % list.length]);
  const series = SERIES[Math.floor(i / (KINDS.length * COLLECTIONS.length * GLAZES.length))];
  const price = Math.round(kind.price * (0.85 + random.next() * 0.5)) - 0.1;
  const isOutlet = random.chance(0.1);
  return {
    ...describePiece(30_001 + i, kind, collection, glaze),
    name: [kind.name, collection.name, series, glaze.name].filter(Boolean).join(' '),
    price,
    previousPrice: isOutlet ? Math.round(price * 1.35) - 0.1 : null,
    isOutlet,
    isLaunch: !isOutlet && random.chance(0.14),
    stock: perBranch(() => (random.chance(0.08) ? 0 : random.between(2, 80) * kind.masterBox)),
    reserved: perBranch(() => random.between(0, 4) * kind.masterBox),
  };
}

export function seedProducts(random, count) {
  const regular = Array.from({ length: count - LANDMARKS.length }, (_, i) => regularProduct(random, i));
  return [...LANDMARKS.map(landmarkProduct), ...regular].map((product) => Object.assign(product, { key: searchKey(product.name) }));
}

const inTable = (amount, product, table) => (amount === null ? null : cents(amount * (product.flatPrice ? 1 : table.factor)));
export const priceOf = (product, table) => inTable(product.price, product, table);
export const previousPriceOf = (product, table) => inTable(product.previousPrice, product, table);
export const stockOf = (product, branches) => sum(branches, (branch) => product.stock[branch]);

/** One row for each unit in which the table sells the product. */
export function priceRows(product, table) {
  if (product.price === null) return [];
  const single = { unit: product.unit, price: priceOf(product, table), previousPrice: previousPriceOf(product, table) };
  return product.boxPrice ? [{ unit: 'CX', price: product.boxPrice, previousPrice: null }, single] : [single];
}

/** Why the product cannot be ordered there, or null. */
export function obstacleTo(product, table, branch) {
  if (!product) return 'product_not_found';
  if (!product.active) return 'product_inactive';
  if (priceOf(product, table) === null) return 'no_price';
  return product.stock[branch] > 0 ? null : 'not_available_in_branch';
}
