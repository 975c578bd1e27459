// What a test asked to go wrong, and the record of what was received.
//
// A call is one procedure of a batch, or one request to any other endpoint. A target selects calls: a procedure's
// name, the start of a path ("/api/auth/login") or "*". `containing` narrows it to calls whose input or query has that text.

import { EventEmitter, once } from 'node:events';

const MOST_RECORDED_CALLS = 20_000;

function selects({ target, containing = '' }, call) {
  const named = target === '*' || (target.startsWith('/') ? call.path.startsWith(target) : call.name === target);
  return named && (JSON.stringify(call.input).includes(containing) || (!call.isProcedure && call.url.includes(containing)));
}

/** Uses up one turn of the first rule that selects one of the calls. */
function take(rules, calls) {
  const rule = rules.find((candidate) => candidate.times !== 0 && calls.some((call) => selects(candidate, call)));
  if (rule?.times > 0) rule.times -= 1;
  return rule;
}

export class Script {
  faults = [];
  answers = [];
  outage = null;
  #held = [];
  #calls = [];
  #arrivals = new EventEmitter().setMaxListeners(0);

  /** Records a request's calls and decides at once what happens to them, so that later rules do not reach back. */
  arrive(calls) {
    this.#calls.push(...calls);
    if (this.#calls.length > 2 * MOST_RECORDED_CALLS) this.#calls.splice(0, MOST_RECORDED_CALLS);
    this.#arrivals.emit('call');
    if (this.outage) return { fault: this.outage, answers: [] };
    const fault = take(this.faults, calls)?.fault ?? {};
    const replacesAnswer = fault.status || fault.drop === 'before';
    return { fault, answers: replacesAnswer ? [] : calls.map((call) => take(this.answers, [call])) };
  }

  hold(calls) {
    return new Promise((resume) => this.#held.push({ calls, resume }));
  }

  /** Lets held requests go on, and tells how many. `which` is "all", "oldest" or "newest". */
  release(selector, which) {
    const selected = this.#held.filter(({ calls }) => calls.some((call) => selects(selector, call)));
    const released = { all: selected, oldest: selected.slice(0, 1), newest: selected.slice(-1) }[which];
    this.#held = this.#held.filter((request) => !released.includes(request));
    released.forEach(({ resume }) => resume());
    return released.length;
  }

  received(selector) {
    return this.#calls.filter((call) => selects(selector, call));
  }

  /** Gives what has come by then, also when it is less than `count`. */
  async waitFor(selector, count, timeoutMs) {
    const signal = AbortSignal.timeout(timeoutMs);
    while (this.received(selector).length < count && !signal.aborted) await once(this.#arrivals, 'call', { signal }).catch(() => {});
    return this.received(selector);
  }

  forgetReceived() {
    this.#calls = [];
  }

  heal() {
    Object.assign(this, { faults: [], answers: [], outage: null });
    this.release({ target: '*' }, 'all');
  }
}
