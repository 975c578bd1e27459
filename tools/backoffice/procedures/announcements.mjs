import { z } from 'zod';
import { productRow } from './products.mjs';
import { field, found, mutation, query } from './trpc.mjs';

function announcementRecord({ picture, productCodes, reactions, ...shown }, user) {
  return {
    ...shown,
    imageHash: picture ? `${shown.id}-card` : null,
    wideImageHash: picture ? `${shown.id}-wide` : null,
    myReaction: reactions.get(user.id) ?? null,
  };
}

const find = (db, id) => found(db.announcements.find((announcement) => announcement.id === id), 'announcement');

export const announcements = {
  listActive: query(field.nothing, ({ db, user }) => db.announcements.map((announcement) => announcementRecord(announcement, user))),

  page: query(z.strictObject({ id: z.string() }), ({ db, user }, { id }) => {
    const announcement = find(db, id);
    const products = announcement.productCodes.flatMap((code) => db.products.get(code) ?? []);
    return { ...announcementRecord(announcement, user), products: products.map((product) => productRow(product, db.tables[0], user.branches)) };
  }),

  react: mutation(z.strictObject({ id: z.string(), reaction: z.enum(['like', 'dislike']).nullable() }), ({ db, user }, { id, reaction }) => {
    find(db, id).reactions.set(user.id, reaction);
    return { reaction };
  }),
};
