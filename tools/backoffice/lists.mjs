export const sum = (list, amountOf) => list.reduce((total, item) => total + amountOf(item), 0);
export const cents = (amount) => Math.round(amount * 100) / 100;

/** The digits that a number is written with, to `places` decimals (half up on the next one), as a whole number. */
function scaled(number, places) {
  const size = Math.abs(number);
  const text = String(size).includes('e') ? size.toFixed(places + 1) : String(size);
  const [whole, fraction = ''] = text.split('.');
  const rounded = (BigInt(whole + fraction.padEnd(places + 1, '0').slice(0, places + 1)) + 5n) / 10n;
  return number < 0 ? -rounded : rounded;
}

/**
 * quantity × unitPrice × (1 − discount) in reais to the cent, half a cent up. The office keeps its amounts as decimals,
 * so the figure is worked out exactly from the numbers as written: 1 × 25.50 at 0.05 is 24.225, which gives 24.23.
 */
export function lineCents(quantity, unitPrice, discount = 0) {
  const exact = scaled(quantity, 3) * scaled(unitPrice, 6) * (10n ** 6n - scaled(discount, 6));
  const unit = 10n ** 13n;
  const shifted = exact + unit / 2n;
  const floor = shifted / unit - (shifted < 0n && shifted % unit !== 0n ? 1n : 0n);
  return Number(floor) / 100;
}
export const ratio = (part, whole) => (whole ? part / whole : 0);
export const page = (list, offset, limit) => list.slice(offset, offset + limit);
export const indexBy = (list, keyOf) => new Map(list.map((item) => [keyOf(item), item]));

/** A filter's list of choices: an empty one lets everything through. */
export const allows = (choices, value) => choices.length === 0 || choices.includes(value);

export function groupBy(list, keyOf) {
  const groups = new Map();
  for (const item of list) {
    const key = keyOf(item);
    if (!groups.has(key)) groups.set(key, []);
    groups.get(key).push(item);
  }
  return groups;
}

export function ascending(keyOf) {
  return (left, right) => {
    const [a, b] = [keyOf(left), keyOf(right)];
    return a < b ? -1 : Number(a > b);
  };
}

export function descending(keyOf) {
  const compare = ascending(keyOf);
  return (left, right) => compare(right, left);
}

/** A copy, in the first order; later orders break its ties. */
export const sorted = (list, ...orders) =>
  list.toSorted((left, right) => orders.reduce((verdict, order) => verdict || order(left, right), 0));
