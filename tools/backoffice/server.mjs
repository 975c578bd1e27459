#!/usr/bin/env node
// The stand-in back office. See README.md.

import { createServer } from 'node:http';
import { parseArgs } from 'node:util';
import { SIZES } from './data/seed.mjs';
import { requestListener } from './http.mjs';
import { Office } from './office.mjs';

const USAGE = 'usage: server.mjs [--port N] [--data small|large|tenfold|thirtyfold] [--today YYYY-MM-DD] [--exit-with-parent] [--exit-with-stdin]';
const PARENT_CHECK_MS = 250;
// Queries carry their input in the address.
const MOST_HEADER_BYTES = 1024 * 1024;

function usage(problem) {
  console.error(`${problem}\n${USAGE}`);
  process.exit(2);
}

function readOptions() {
  const options = {
    port: { type: 'string', default: '3000' },
    data: { type: 'string', default: 'small' },
    today: { type: 'string' },
    'exit-with-parent': { type: 'boolean' },
    'exit-with-stdin': { type: 'boolean' },
  };
  try {
    return parseArgs({ options }).values;
  } catch (error) {
    return usage(error.message);
  }
}

function exitWithParent() {
  const parent = process.ppid;
  setInterval(() => process.ppid !== parent && process.exit(), PARENT_CHECK_MS);
}

const options = readOptions();
if (!Object.hasOwn(SIZES, options.data)) usage(`no data set "${options.data}"`);
if (options.today && !Date.parse(options.today)) usage(`"${options.today}" is not a day`);
if (options['exit-with-parent']) exitWithParent();
if (options['exit-with-stdin']) process.stdin.on('end', () => process.exit()).resume();

const settings = { data: options.data, today: options.today, password: process.env.BACKOFFICE_PASSWORD ?? 'demo-password' };
const office = new Office(settings);

// Idle connections stay open: a client that meets a closed one would see a fault that no test asked for.
const server = createServer({ maxHeaderSize: MOST_HEADER_BYTES, keepAliveTimeout: 0 }, requestListener(office));
server.on('error', (error) => {
  console.error(error.message);
  process.exit(1);
});
server.listen(Number(options.port), '127.0.0.1', () => console.log(`http://127.0.0.1:${server.address().port}`));
