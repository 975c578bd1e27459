import { completeCnpj } from '../text.mjs';
import { BRANCH_CODES } from './places.mjs';

export const REP = { code: 42, name: 'Mariana Albuquerque', email: 'rep@example.com', manager: 'Otávio Guimarães', region: 'Sul e Sudeste' };

export const TEAM = [
  { id: 'sub-1', code: '42.1', name: 'João Pedro Araújo' },
  { id: 'sub-2', code: '42.2', name: 'Letícia Gonçalves' },
];
export const subRepOf = (id) => TEAM.find((member) => member.id === id) ?? null;

export const COMPANY = {
  name: 'Albuquerque Representações Comerciais Ltda',
  tradeName: 'Albuquerque Representações',
  taxId: completeCnpj('274815930001'),
  stateRegistration: '0627418530074',
  phone: '3132741850',
  email: 'contato@albuquerque.example',
  address: 'Avenida do Contorno, 6594, sala 702, Savassi',
  city: 'Belo Horizonte / MG',
};

export const salesAccount = (account) => ({ role: 'sales_rep', subRepId: null, branches: BRANCH_CODES, ...account });

export const seedAccounts = (password) => [
  salesAccount({ id: 'user-rep', email: REP.email, name: REP.name, password }),
  salesAccount({ id: 'user-subrep', email: 'subrep@example.com', name: TEAM[0].name, password, subRepId: TEAM[0].id, branches: ['SADIK', 'TWB'] }),
  salesAccount({ id: 'user-office', email: 'office@example.com', name: REP.manager, password, role: 'admin' }),
];

/** A representative sees the whole team's records; a sub-representative only their own. */
export const sees = (user, record) => !user.subRepId || record.subRepId === user.subRepId;
export const owns = (user, record) => record.subRepId === user.subRepId;

/** `scope` is "all", "mine", "team" or "sub:" and an id. */
export function inSellerScope(user, record, scope) {
  if (scope === 'all') return true;
  if (scope === 'mine') return owns(user, record);
  return scope === 'team' ? !owns(user, record) : scope === `sub:${record.subRepId}`;
}
