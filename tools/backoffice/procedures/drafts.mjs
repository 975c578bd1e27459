import { z } from 'zod';
import { changedSince, cursorOf, touch } from '../data/seed.mjs';
import { field, query } from './trpc.mjs';

/** Of two changes to one draft the later stands, in whatever order they arrive. */
function change({ db, user }, id, at, content) {
  const key = `${user.id}/${id}`;
  if (Date.parse(db.drafts.get(key)?.at) > Date.parse(at)) return;
  db.drafts.set(key, touch(db, { userId: user.id, id, at, content }));
}

const { textOrNull } = field;

export const saveDraft = {
  payload: z.strictObject({
    id: z.string(),
    savedAt: field.instant,
    content: z.strictObject({
      kind: field.kind,
      customerCode: field.code.nullable(),
      customerName: textOrNull,
      branch: field.branch.nullable(),
      paymentTypeCode: textOrNull,
      dueDate: textOrNull,
      notes: z.string(),
      lines: z.array(z.strictObject({
        code: field.code, name: z.string(), imageHash: textOrNull, quantity: z.number(), unitPrice: z.number(), discount: z.number(),
      })),
      // Written only where it is set: the order may be at the office already, and is asked for before it goes.
      mayBeAtServer: z.literal(true).optional(),
    }),
  }),
  take: (ctx, { id, savedAt, content }) => change(ctx, id, savedAt, content),
};

export const deleteDraft = {
  payload: z.strictObject({ id: z.string(), deletedAt: field.instant }),
  take: (ctx, { id, deletedAt }) => change(ctx, id, deletedAt, null),
};

export const draftChanges = query(z.strictObject({ since: textOrNull }), ({ db, user }, { since }) => {
  const changes = changedSince(db, since, db.drafts.values()).filter((draft) => draft.userId === user.id);
  return {
    cursor: cursorOf(db),
    drafts: changes.filter(({ content }) => content).map(({ id, at, content }) => ({ id, savedAt: at, content })),
    deleted: changes.filter(({ content }) => !content).map(({ id, at }) => ({ id, deletedAt: at })),
  };
});
