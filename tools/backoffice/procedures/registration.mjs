import { z } from 'zod';
import { sees, subRepOf } from '../data/accounts.mjs';
import { SEGMENTS, makeAddress, makeFirm } from '../data/customers.mjs';
import { STATES, TERRITORY, stateOf } from '../data/places.mjs';
import { makeRandom } from '../data/random.mjs';
import { ascending, sorted } from '../lists.mjs';
import { bareTaxId, digitsOf, isCnpj } from '../text.mjs';
import { fail, field, query } from './trpc.mjs';

export const customerWithTaxId = (db, taxId) => [...db.customers.values()].find((customer) => customer.taxId === taxId);
const openTables = (db) => db.tables.filter((table) => table.enabledForRegistration);

function registeredCompany({ companyName, tradeName, email, phoneNumber, address: { city, ...address } }, active) {
  const state = stateOf(address.state);
  return {
    companyName, tradeName, email, active,
    phone: state.areaCode + phoneNumber,
    address: { ...address, cityName: city, cityCode: state.cities.find(({ name }) => name === city).code },
    registrationStatus: active ? 'ATIVA' : 'BAIXADA',
  };
}

function inventedFirm(taxId) {
  const number = Number(digitsOf(taxId).slice(0, 8));
  const random = makeRandom(number);
  return { ...makeFirm(random, number % 5000), address: makeAddress(random, random.favourite(TERRITORY)) };
}

// The public registry is played by the first two digits: 99 is unknown, 98 does not answer and 97 has closed down.
function lookupTaxId({ db }, { taxId }) {
  if (!isCnpj(taxId)) fail('BAD_REQUEST', 'not a CNPJ');
  const customer = customerWithTaxId(db, taxId);
  const alreadyCustomer = Boolean(customer);
  if (taxId.startsWith('99')) return { status: 'not_found', alreadyCustomer };
  if (taxId.startsWith('98')) return { status: 'unavailable', alreadyCustomer };
  return { status: 'found', alreadyCustomer, company: registeredCompany(customer ?? inventedFirm(taxId), !taxId.startsWith('97')) };
}

export const registration = {
  listProposals: query(field.nothing, ({ db, user }) =>
    db.proposals.filter((proposal) => sees(user, proposal)).map(({ subRepId, ...proposal }) => ({ ...proposal, seller: subRepOf(subRepId) }))),

  registrationOptions: query(field.nothing, ({ db }) => ({
    segments: SEGMENTS,
    priceTables: openTables(db).map(({ code, name }) => ({ code, name })),
    states: STATES.map((state) => state.uf).sort(),
  })),

  cities: query(z.strictObject({ uf: z.string().length(2) }), (_, { uf }) => sorted(stateOf(uf)?.cities ?? [], ascending((city) => city.searchKey))),
  lookupTaxId: query(z.strictObject({ taxId: z.string() }), lookupTaxId),
};

const { textOrNull } = field;
const address = z.strictObject({
  zipCode: z.string(), street: z.string(), number: z.string(), complement: textOrNull, neighborhood: z.string(),
  cityCode: field.code, cityName: z.string(), state: z.string().length(2),
});

const isKnownCity = (place) => !place || stateOf(place.state)?.cities.some((city) => city.code === place.cityCode);

/** The pushed operation "create_customer". */
export const createCustomer = {
  payload: z.strictObject({
    taxId: z.string().transform(bareTaxId),
    companyName: z.string().min(1),
    tradeName: textOrNull,
    stateRegistration: textOrNull,
    stateRegistrationExempt: z.boolean(),
    phone: z.string(),
    email: z.string(),
    businessSegmentCode: field.code,
    priceTableCode: z.string(),
    mainAddress: address,
    billingAddress: address.nullable(),
    contacts: z.array(z.strictObject({ name: z.string(), role: textOrNull, email: textOrNull, phone: textOrNull, mobile: textOrNull })).min(1).max(10),
    localProposedId: z.string(),
    schemaVersion: z.literal(2),
  }),

  refusal({ db }, payload) {
    if (!isCnpj(payload.taxId)) return 'invalid_tax_id';
    if (customerWithTaxId(db, payload.taxId)) return 'customer_already_exists';
    if (db.proposals.some(({ taxId, status }) => taxId === payload.taxId && status !== 'refused')) return 'customer_already_proposed';
    if (!SEGMENTS.some(({ code }) => code === payload.businessSegmentCode)) return 'segment_unavailable';
    if (!openTables(db).some(({ code }) => code === payload.priceTableCode)) return 'price_table_unavailable';
    return [payload.mainAddress, payload.billingAddress].every(isKnownCity) ? null : 'city_unavailable';
  },

  take({ db, user }, { localProposedId, companyName, taxId }) {
    db.proposals.unshift({ id: localProposedId, companyName, taxId, status: 'queued', rejectionCode: null, rejectedReason: null, subRepId: user.subRepId });
  },
};
