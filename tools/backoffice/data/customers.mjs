import { completeCnpj, searchKey } from '../text.mjs';
import { addMonths, monthStart } from './calendar.mjs';
import { BRANCHES, BRANCH_CODES, TERRITORY, stateOf } from './places.mjs';

export const SEGMENTS = ['Loja de presentes', 'Utilidades domésticas', 'Decoração', 'Supermercado', 'Hotelaria e restaurantes', 'Floricultura']
  .map((name, i) => ({ code: i + 1, name }));

const SHOPS = ['Empório', 'Casa', 'Bazar', 'Armazém', 'Ateliê', 'Magazine', 'Espaço', 'Lojas', 'Mercado', 'Galeria', 'Boutique'];
const SHOP_NAMES = [
  'Bela Vista', 'Primavera', 'São Bento', 'Flor de Lis', 'Santa Cecília', 'Ipê Amarelo', 'Boa Mesa', 'Aconchego', 'Três Irmãos',
  'Girassol', 'Imperial', 'Manacá', 'Vila Rica', 'Alecrim', 'Dona Benta', 'Araucária', 'Bom Gosto', 'Estação', 'Harmonia',
  'Pitanga', 'Recanto', 'Sabiá', 'Tradição', 'Varanda', 'Canela', 'Horizonte', 'Lumière', 'Maré Alta', 'Nobre', 'Orquídea', 'Quintal',
];
const FIRST_NAMES = ['Ana Luíza', 'Antônio', 'Beatriz', 'Caio', 'Cláudia', 'Débora', 'Fábio', 'Helena', 'Inês', 'Márcio', 'Patrícia', 'Sérgio', 'Vitória'];
const SURNAMES = ['Almeida', 'Brandão', 'Camargo', 'Conceição', 'Falcão', 'Figueiredo', 'Magalhães', 'Monteiro', 'Nogueira', 'Peçanha', 'Rezende', 'Simões', 'Teixeira', 'Vasconcelos', 'Zanetti'];
const TRADES = ['Presentes', 'Utilidades', 'Decorações', 'Comércio de Louças', 'Casa e Jardim', 'Artigos para o Lar'];
const STREETS = ['Rua das Palmeiras', 'Avenida Brasil', 'Rua XV de Novembro', 'Rua Sete de Setembro', 'Avenida Getúlio Vargas', 'Rua Marechal Deodoro', 'Praça da Matriz', 'Alameda dos Jacarandás', 'Rua Barão do Rio Branco'];
const NEIGHBOURHOODS = ['Centro', 'Jardim América', 'Vila Nova', 'Boa Vista', 'Santo Antônio', 'Cidade Alta', 'Higienópolis'];

// Days for which a customer has not bought: most buy all the time, some have lapsed, a few never began.
const IDLE_DAYS = [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 35, 35, 95, 95, 190, 380, Infinity];

// The README lists these.
const LANDMARKS = [
  { code: 1001, tradeName: 'Empório São José', companyName: 'José da Silva Presentes Ltda', taxId: '11222333000181',
    email: 'compras@emporiosaojose.example', uf: 'SP', city: 'São Paulo', branch: 'SADIK' },
  { code: 1002, tradeName: 'Casa Açucena', companyName: 'Açucena Utilidades Domésticas Ltda', taxId: '11444777000161',
    email: null, uf: 'SP', city: 'Campinas', branch: 'TWB' },
  { code: 1003, tradeName: 'Bazar Guanabara', companyName: 'Guanabara Comércio de Louças Ltda', uf: 'RJ', city: 'Niterói',
    branch: 'SADIK', active: false, idleDays: 400 },
];

export function makeAddress(random, state, city = random.favourite(state.cities).name) {
  return {
    street: random.pick(STREETS),
    number: String(random.between(12, 2400)),
    complement: random.chance(0.3) ? `Loja ${random.between(1, 30)}` : null,
    neighborhood: random.pick(NEIGHBOURHOODS),
    city,
    state: state.uf,
    zipCode: state.zipStart + random.digits(6),
  };
}

export function makeFirm(random, i) {
  const round = Math.floor(i / (SHOPS.length * SHOP_NAMES.length));
  const tradeName = `${SHOPS[i % SHOPS.length]} ${SHOP_NAMES[i % SHOP_NAMES.length]}${round ? ` ${SURNAMES[round % SURNAMES.length]}` : ''}`;
  const domain = `${searchKey(tradeName).replaceAll(' ', '').toLowerCase()}.example`;
  const partners = `${random.pick(SURNAMES)} ${random.chance(0.5) ? '& ' : ''}${SURNAMES[i % SURNAMES.length]}`;
  return { tradeName, companyName: `${partners} ${random.pick(TRADES)} Ltda`, email: `compras@${domain}`, domain, phoneNumber: `3${random.digits(7)}` };
}

function makeContact(random, role, state, domain) {
  const name = `${random.pick(FIRST_NAMES)} ${random.pick(SURNAMES)}`;
  const email = `${searchKey(name).split(' ')[0].toLowerCase()}@${domain}`;
  return { name, role, email, phone: null, mobile: `${state.areaCode}99${random.digits(7)}` };
}

const nearestBranch = (uf) => (['SC', 'PR'].includes(uf) ? 'WMB' : BRANCH_CODES.find((code) => BRANCHES[code].state === uf) ?? 'SADIK');

function makeCustomer(random, tables, i) {
  const { uf, city, ...landmark } = LANDMARKS[i] ?? {};
  const state = uf ? stateOf(uf) : random.favourite(TERRITORY);
  const { domain, ...firm } = makeFirm(random, i);
  const roles = ['Compras', 'Financeiro'].slice(0, random.between(1, 2));
  return {
    code: 1001 + i,
    ...firm,
    taxId: completeCnpj(`${20_000_000 + i * 7919}0001`),
    stateRegistration: random.digits(12),
    areaCode: state.areaCode,
    address: makeAddress(random, state, city),
    billingAddress: random.chance(0.2) ? makeAddress(random, state) : null,
    contacts: roles.map((role) => makeContact(random, role, state, domain)),
    segment: random.favourite(SEGMENTS),
    table: uf || random.chance(0.5) ? tables[0] : random.pick(tables),
    branch: nearestBranch(state.uf),
    creditLimit: random.between(2, 24) * 2500,
    active: true,
    idleDays: uf ? 0 : random.pick(IDLE_DAYS),
    lastOrderOn: null,
    bills: [],
    revision: 0,
    ...landmark,
  };
}

export function withSearchKeys(customer) {
  const { tradeName, companyName, address } = customer;
  const keys = {
    name: searchKey(`${tradeName} ${companyName}`),
    address: searchKey(`${address.street} ${address.neighborhood}`),
    city: searchKey(address.city),
  };
  return Object.assign(customer, { keys });
}

export const seedCustomers = (random, tables, count) =>
  Array.from({ length: count }, (_, i) => withSearchKeys(makeCustomer(random, tables, i)));

export const placeOf = ({ address }) => `${address.city} / ${address.state}`;
export const phoneOf = (customer) => customer.areaCode + customer.phoneNumber;

export const RECENCY_BANDS = ['today', 'month', 'quarter', 'semester', 'year', 'none'];

/** Gives a function from a customer to the band of their last purchase. */
export function recencyOn(today) {
  const starts = [today, monthStart(today), ...[-3, -6, -12].map((months) => addMonths(today, months))];
  return ({ lastOrderOn }) => RECENCY_BANDS[starts.findIndex((start) => lastOrderOn && lastOrderOn >= start)] ?? 'none';
}

export const seedProposals = () => [
  ['Brandão & Filhos Presentes Ltda', '318274650001', 'processing', null, null],
  ['Floricultura Jasmim do Vale Ltda', '405918230001', 'queued', null, 'sub-1'],
  ['Cantina Nonna Amélia Ltda', '296473810001', 'refused', 'refused_by_office', null],
].map(([companyName, taxIdStart, status, rejectionCode, subRepId], i) => ({
  id: `proposal-${i + 1}`,
  companyName,
  taxId: completeCnpj(taxIdStart),
  status,
  rejectionCode,
  rejectedReason: rejectionCode && 'A inscrição estadual está suspensa.',
  subRepId,
}));
