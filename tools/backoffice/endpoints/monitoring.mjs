// The monitoring settings, and the Sentry project that they point to.

import { z } from 'zod';
import { checked, json, refuse } from '../replies.mjs';

const PUBLIC_KEY = 'public';

function settings({ db, query, headers }) {
  checked(z.strictObject({ client: z.literal('desktop') }), query);
  if (!db.monitoring) return json({ enabled: false });
  return json({ enabled: true, dsn: `http://${PUBLIC_KEY}@${headers.host}/1`, environment: 'development', tracesSampleRate: 0 });
}

/** An envelope is lines of JSON: its header, then a header and a payload for each item. */
function eventsOf(envelope) {
  try {
    const [, ...items] = envelope.split('\n').filter(Boolean).map((line) => JSON.parse(line));
    return items.filter((_, i) => i % 2 === 1 && items[i - 1].type === 'event');
  } catch {
    return refuse(400, 'invalid_envelope');
  }
}

function receive({ db, body, headers, query }) {
  const key = query.sentry_key ?? /sentry_key=(\w+)/.exec(headers['x-sentry-auth'] ?? '')?.[1];
  if (key !== PUBLIC_KEY) refuse(401, 'unknown_key');
  const events = eventsOf(body);
  db.reports.push(...events);
  return json({ id: events[0]?.event_id });
}

export const monitoringEndpoints = {
  'GET /api/monitoring': settings,
  'POST /api/:project/envelope': receive,
};
