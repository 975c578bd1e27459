import { COMPANY, REP, TEAM, subRepOf } from '../data/accounts.mjs';
import { PAYMENT_TYPES } from '../data/catalogue.mjs';
import { announcements } from './announcements.mjs';
import { customers } from './customers.mjs';
import { draftChanges } from './drafts.mjs';
import { orders } from './orders.mjs';
import { products } from './products.mjs';
import { syncPull } from './pull.mjs';
import { syncPush } from './push.mjs';
import { checkImport, redo } from './rebuild.mjs';
import { registration } from './registration.mjs';
import { reports } from './reports.mjs';
import { field, query, router } from './trpc.mjs';

const account = query(field.nothing, ({ user }) => ({
  user: { name: user.name, email: user.email, role: user.role },
  rep: REP,
  company: COMPANY,
  branches: user.branches,
  subRep: subRepOf(user.subRepId),
  team: user.subRepId ? [] : TEAM,
}));

const listEnabled = query(field.nothing, () =>
  PAYMENT_TYPES.map((type) => ({
    codigoTipoVenda: type.code,
    descricao: type.description,
    prazoMedio: type.termDays,
    vendaMin: type.minimum?.toFixed(2) ?? null,
  })));

export const appRouter = router({
  announcements,
  core: { account },
  customers: { ...customers, ...registration },
  orders: { ...orders, redo, checkImport, syncPush, syncPull, drafts: { changes: draftChanges } },
  paymentTypes: { listEnabled },
  products,
  reports,
});
