// The ERP's tables as clients mirror them, under the ERP's own field names.

import { z } from 'zod';
import { REP } from '../data/accounts.mjs';
import { activityOf } from '../data/bills.mjs';
import { PAYMENT_TYPES, priceRows } from '../data/catalogue.mjs';
import { BRANCHES } from '../data/places.mjs';
import { changedSince, cursorOf } from '../data/seed.mjs';
import { plain, query } from './trpc.mjs';

const STOCK_LOCATION = '10100';

function customerRecord(customer, db) {
  const { address } = customer;
  const activity = activityOf(customer, db.clock.today());
  return {
    id: `customer-${customer.code}`, codigoCliente: customer.code, tipo: 'PJ', cnpjCpf: customer.taxId, ieRg: customer.stateRegistration,
    nome: customer.tradeName, razao: customer.companyName, ativo: customer.active, email: customer.email,
    telefoneDdd: customer.areaCode, telefoneNumero: customer.phoneNumber, limiteCredito: customer.creditLimit.toFixed(2),
    codigoTabelaPreco: customer.table.code, codigoVendedor: REP.code, codigoEmpresaPreferencial: BRANCHES[customer.branch].company,
    codigoSegmento: customer.segment.code, endLogradouro: address.street, endNumero: address.number, endComplemento: address.complement,
    endBairro: address.neighborhood, endCidade: address.city, endUf: address.state, endCep: address.zipCode,
    contatos: customer.contacts, enderecoCobranca: customer.billingAddress, ultimoPedidoEm: activity.lastOrderOn,
    titulosAbertos: activity.openBills, valorTitulosAbertos: activity.openBillsTotal,
    titulosVencidos: activity.overdueBills, valorTitulosVencidos: activity.overdueBillsTotal, deletedAt: null,
  };
}

const productRecord = (product) => ({
  id: `product-${product.code}`, codigoProduto: product.code, descricao: product.name, unidade: product.unit, referencia: product.barcode,
  ativo: product.active ? 'S' : 'N', imageHash: product.imageHash, caixaMaster: product.masterBox, capacidade: product.capacity,
  alturaCm: product.heightCm, larguraCm: product.widthCm, profundidadeCm: product.widthCm, pesoBrutoKg: product.grossWeightKg,
  pesoLiquidoKg: product.netWeightKg, cubagemM3: product.volumeM3, marca: product.brand, ncm: product.ncm,
  caracteristicas: product.description, lancamento: product.isLaunch, outlet: product.isOutlet,
  classificacoes: [product.classification], deletedAt: null,
});

const priceRecords = (product, db) => db.tables.flatMap((table) => priceRows(product, table).map((row) => ({
  id: `price-${product.code}-${table.code}-${row.unit}`, codigoProduto: product.code, codigoTabela: table.code,
  codigoLocalEstoque: '0', controle: '', unidade: row.unit, valorUnitario: row.price, precoAnterior: row.previousPrice,
})));

const inventoryRecords = (product) => Object.entries(BRANCHES).map(([branch, { company }]) => ({
  id: `stock-${product.code}-${company}`, codigoProduto: product.code, codigoEmpresa: company, codigoLocal: STOCK_LOCATION,
  controle: '', qtdDisponivel: product.stock[branch], qtdReservado: product.reserved[branch],
}));

const tableRecord = ({ code, name, enabledForRegistration }) =>
  ({ id: `table-${code}`, codigoTabela: code, nome: name, enabledForRegistration, deletedAt: null });

const paymentRecord = ({ code, description, minimum, termDays }) =>
  ({ id: `payment-${code}`, codigoTipoVenda: code, descricao: description, vendaMin: minimum, prazoMedio: termDays, deletedAt: null });

const alertRecord = ({ id, code, branch, kind, detectedAt }) =>
  ({ id, passId: `pass-${detectedAt.getTime()}`, codigoProduto: code, branch, kind, detectedAt: detectedAt.toISOString() });

const everyProduct = (db) => [...db.products.values(), ...db.removedProducts];

// resource: what it is made from, and the record or records that each of those gives
const RESOURCES = new Map([
  ['price-tables', [(db) => db.tables, tableRecord]],
  ['payment-types', [() => PAYMENT_TYPES, paymentRecord]],
  ['customers', [(db) => db.customers.values(), customerRecord]],
  ['products', [everyProduct, productRecord]],
  ['prices', [everyProduct, priceRecords]],
  ['inventory', [everyProduct, inventoryRecords]],
  ['stock-alerts', [(db) => db.stockAlerts, alertRecord]],
]);

/** A resource's delta, whose records are made as they are read: a whole table of a large portfolio is long. */
function deltaOf(db, resource, since, now) {
  const [sourcesOf, recordsOf] = RESOURCES.get(resource);
  const changed = changedSince(db, since, sourcesOf(db));
  const stamps = { syncedAt: now, createdAt: now, updatedAt: now };
  return {
    resource,
    cursor: cursorOf(db),
    scope: db.scope,
    *records() {
      for (const source of changed) if (!source.removed) for (const record of [recordsOf(source, db)].flat()) yield Object.assign(record, stamps);
    },
    deleted: changed.filter((source) => source.removed).flatMap((source) => recordsOf(source, db)).map((record) => record.id),
  };
}

const PULL_INPUT = z.strictObject({ resources: z.array(z.string()), since: z.string().optional() });

function deltasOf(db, { resources, since }, serverTime) {
  return resources.filter((resource) => RESOURCES.has(resource)).map((resource) => deltaOf(db, resource, since, serverTime));
}

/** A resource that no client asks for gets no delta. */
export const syncPull = query(PULL_INPUT, ({ db }, input) => {
  const serverTime = db.clock.now().toISOString();
  const deltas = deltasOf(db, input, serverTime)
    .map(({ resource, cursor, scope, records, deleted }) => ({ resource, cursor, scope, records: [...records()], deleted }));
  return plain({ deltas, serverTime });
});

const PIECE_LENGTH = 1 << 16;

/**
 * The answer to a pull alone in its batch, as tRPC writes it, in pieces of about 64 kB made as they are asked for, so
 * that no answer is ever one text: the prices of thirty times the large set are longer than a text may be. Null for an
 * input that tRPC is to refuse.
 */
export function pullPieces(db, input) {
  const checked = PULL_INPUT.safeParse(input);
  if (!checked.success) return null;
  const serverTime = db.clock.now().toISOString();
  const deltas = deltasOf(db, checked.data, serverTime);
  return (function* pieces() {
    let piece = '[{"result":{"data":{"json":{"deltas":[';
    for (const [place, { resource, cursor, scope, records, deleted }] of deltas.entries()) {
      piece += `${place ? ',' : ''}{"resource":${JSON.stringify(resource)},"cursor":${JSON.stringify(cursor)},"scope":${JSON.stringify(scope)},"records":[`;
      let first = true;
      for (const record of records()) {
        piece += (first ? '' : ',') + JSON.stringify(record);
        first = false;
        if (piece.length >= PIECE_LENGTH) {
          yield piece;
          piece = '';
        }
      }
      piece += `],"deleted":${JSON.stringify(deleted)}}`;
    }
    yield `${piece}],"serverTime":${JSON.stringify(serverTime)}}}}}]`;
  })();
}
