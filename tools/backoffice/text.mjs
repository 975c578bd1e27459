/** Without accents, in capitals, with single blanks: the form in which searches compare. */
export const searchKey = (text) =>
  text.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toUpperCase().replace(/\s+/g, ' ').trim();

export const digitsOf = (text) => text.replace(/\D/g, '');

/** Every word of the search is in the key; a punctuated number also counts by its digits alone. */
export function wordMatcher(search = '') {
  const words = searchKey(search).split(' ');
  const isNumber = (word) => /^[\d./-]*\d[\d./-]*$/.test(word);
  return (key) => words.every((word) => key.includes(word) || (isNumber(word) && key.includes(digitsOf(word))));
}

function cnpjDigit(base) {
  const total = [...base].reverse().reduce((soFar, char, i) => soFar + (char.charCodeAt(0) - 48) * (2 + (i % 8)), 0);
  return total % 11 < 2 ? 0 : 11 - (total % 11);
}

export function completeCnpj(firstTwelve) {
  const thirteen = firstTwelve + cnpjDigit(firstTwelve);
  return thirteen + cnpjDigit(thirteen);
}

export const bareTaxId = (text) => text.toUpperCase().replace(/[^0-9A-Z]/g, '');
export const isCnpj = (bare) => bare.length === 14 && new Set(bare).size > 1 && completeCnpj(bare.slice(0, 12)) === bare;
export const punctuatedCnpj = (bare) => bare.replace(/^(\w{2})(\w{3})(\w{3})(\w{4})(\d{2})$/, '$1.$2.$3/$4-$5');

export function completeBarcode(firstTwelve) {
  const total = [...firstTwelve].reduce((soFar, digit, i) => soFar + digit * (i % 2 ? 3 : 1), 0);
  return firstTwelve + ((10 - (total % 10)) % 10);
}
