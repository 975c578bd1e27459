export const sum = (list, amountOf) => list.reduce((total, item) => total + amountOf(item), 0);
export const cents = (amount) => Math.round(amount * 100) / 100;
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
