import { TRPCError, initTRPC } from '@trpc/server';
import superjson from 'superjson';
import { z } from 'zod';
import { BRANCH_CODES } from '../data/places.mjs';

const plainAnswers = new WeakSet();

/** Promises that the answer is JSON already. superjson would take seconds to find that out for a whole price list. */
export function plain(answer) {
  if (answer instanceof Object) plainAnswers.add(answer);
  return answer;
}

const trpc = initTRPC.create({
  isDev: false,
  transformer: {
    serialize: (value) => (plainAnswers.has(value) ? { json: value } : superjson.serialize(value)),
    deserialize: superjson.deserialize,
  },
  errorFormatter: ({ shape, error }) => ({
    ...shape,
    data: { ...shape.data, zodError: error.cause instanceof z.ZodError ? z.flattenError(error.cause) : null },
  }),
});

export const router = trpc.router;

export function fail(code, message) {
  throw new TRPCError({ code, message });
}

export const found = (record, what) => record ?? fail('NOT_FOUND', `no such ${what}`);

const signedIn = trpc.procedure.use(({ ctx, next }) => (ctx.user ? next() : fail('UNAUTHORIZED', 'not signed in')));

const scriptedOr = (resolve) => ({ ctx, input, batchIndex }) => {
  const scripted = ctx.scriptedAnswers[batchIndex];
  if (!scripted) return resolve(ctx, input);
  return scripted.error ? fail(scripted.error, 'scripted failure') : plain(scripted.value);
};

/** `resolve` takes `{ db, user }` and the checked input. */
export const query = (input, resolve) => signedIn.input(input).query(scriptedOr(resolve));
export const mutation = (input, resolve) => signedIn.input(input).mutation(scriptedOr(resolve));

/** What the inputs of several families hold. */
export const field = {
  nothing: z.undefined(),
  code: z.int(),
  day: z.iso.date(),
  instant: z.iso.datetime({ offset: true }),
  branch: z.enum(BRANCH_CODES),
  kind: z.enum(['sale', 'bonus']),
  search: z.string().optional(),
  limit: z.int().min(1),
  offset: z.int().min(0),
  seller: z.string().regex(/^(all|mine|team|sub:.+)$/),
  textOrNull: z.string().nullable(),
};
