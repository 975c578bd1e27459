import { addDays, localInstant } from './calendar.mjs';
import { BRANCH_CODES } from './places.mjs';

export const ALERT_KINDS = ['restock', 'low', 'sold_out', 'launch', 'outlet', 'new'];

export function addAnnouncement(db, facts) {
  const announcement = {
    id: `announcement-${db.announcements.length + 1}`,
    body: null, severity: 'info', channel: 'both', ctaLabel: null, ctaUrl: null, picture: false, imageOnly: false,
    tapAction: 'page', reactionsEnabled: true, productCodes: [], reactions: new Map(), createdAt: db.clock.now(),
    ...facts,
  };
  db.announcements.unshift(announcement);
  return announcement;
}

export function seedAnnouncements(db) {
  const daysAgo = (days) => localInstant(addDays(db.clock.today(), -days), 9 * 60);
  const mare = [...db.products.values()].filter((product) => product.classification[2] === 'MARÉ').slice(0, 6);
  addAnnouncement(db, {
    title: 'Novo prazo para pedidos do mês',
    body: 'Pedidos enviados até as 16h do último dia útil são faturados no próprio mês.\n\nDepois desse horário, entram no faturamento seguinte.',
    channel: 'notification', reactionsEnabled: false, createdAt: daysAgo(9),
  });
  addAnnouncement(db, {
    title: 'Inventário na filial WMB',
    body: 'A expedição da filial WMB para por dois dias na próxima semana. Combine os prazos de entrega com seus clientes.',
    channel: 'notification', severity: 'warning', createdAt: daysAgo(4),
  });
  addAnnouncement(db, {
    title: 'Chegou a coleção Maré',
    body: 'Peças esmaltadas à mão, com ondas inspiradas no litoral brasileiro.\n\nJá disponível para pronta-entrega nas três filiais.',
    severity: 'promo', ctaLabel: 'Ver o catálogo', ctaUrl: 'https://example.com/catalogo', picture: true,
    productCodes: mare.map((product) => product.code), createdAt: daysAgo(1),
  });
}

export function addStockAlert(db, { code, branch, kind, detectedAt }, revision) {
  const id = `alert-${db.stockAlerts.length + 1}`;
  db.stockAlerts.push({ id, code, branch, kind, detectedAt, revision });
  return id;
}

const FITS_ALERT = {
  restock: (product, branch) => product.stock[branch] > 200,
  low: (product, branch) => product.stock[branch] > 0 && product.stock[branch] < 40,
  sold_out: (product, branch) => product.stock[branch] === 0,
  launch: (product) => product.isLaunch,
  outlet: (product) => product.isOutlet,
  new: (product) => product.isLaunch,
};

/** All older than today, so that an alert added later is always the newest. */
export function seedStockAlerts(random, db, count) {
  const products = [...db.products.values()].slice(0, 300).filter((product) => !product.flatPrice);
  for (let i = 0; i < count; ++i) {
    const [kind, branch] = [ALERT_KINDS[i % ALERT_KINDS.length], random.pick(BRANCH_CODES)];
    const { code } = random.pick(products.filter((product) => FITS_ALERT[kind](product, branch)));
    const detectedAt = localInstant(addDays(db.clock.today(), -1 - 2 * Math.floor(i / 4)), random.between(7 * 60, 19 * 60));
    addStockAlert(db, { code, branch, kind, detectedAt }, 0);
  }
}
