// Days are ISO texts ("2024-05-10"), so they compare as texts.

const DAY_MS = 86_400_000;
const isoDay = (utcMs) => new Date(utcMs).toISOString().slice(0, 10);
const partsOf = (day) => day.split('-').map(Number);

export const localDay = (instant) => isoDay(instant.getTime() - instant.getTimezoneOffset() * 60_000);
export const addDays = (day, days) => isoDay(Date.parse(day) + days * DAY_MS);
export const daysBetween = (from, to) => (Date.parse(to) - Date.parse(from)) / DAY_MS;
export const monthOf = (day) => day.slice(0, 7);
export const monthStart = (day) => `${monthOf(day)}-01`;
export const monthEnd = (day) => addDays(addMonths(monthStart(day), 1), -1);
export const weekday = (day) => new Date(day).getUTCDay();

/** The day of the month is cut to the length of the month reached. */
export function addMonths(day, months) {
  const [year, month, date] = partsOf(day);
  const lastDate = new Date(Date.UTC(year, month + months, 0)).getUTCDate();
  return isoDay(Date.UTC(year, month - 1 + months, Math.min(date, lastDate)));
}

export function localInstant(day, minutes) {
  const [year, month, date] = partsOf(day);
  return new Date(year, month - 1, date, 0, minutes);
}

/** Both ends count; a missing end is open. */
export const within = (day, { from, to }) => (!from || day >= from) && (!to || day <= to);

/** The period presets of all filters. `custom` holds the days that the user typed. */
export function periodRange(period, today, custom = {}) {
  const lastDays = (days) => ({ from: addDays(today, 1 - days), to: today });
  const wholeMonth = (months) => {
    const from = addMonths(monthStart(today), months);
    return { from, to: monthEnd(from) };
  };
  return {
    all: () => ({}),
    today: () => lastDays(1),
    last7: () => lastDays(7),
    last30: () => lastDays(30),
    last90: () => lastDays(90),
    next30: () => ({ from: today, to: addDays(today, 30) }),
    lastMonth: () => wholeMonth(-1),
    thisMonth: () => wholeMonth(0),
    nextMonth: () => wholeMonth(1),
    thisYear: () => ({ from: `${today.slice(0, 4)}-01-01`, to: today }),
    last12: () => ({ from: addMonths(monthStart(today), -11), to: today }),
    custom: () => ({ from: custom.from, to: custom.to }),
  }[period]();
}

/** The real clock, or one that stays on the pinned day. */
export function makeClock(pinnedDay) {
  const shift = pinnedDay ? localInstant(pinnedDay, 0) - localInstant(localDay(new Date()), 0) : 0;
  const now = () => new Date(Date.now() + shift);
  return { now, today: () => pinnedDay ?? localDay(now()) };
}
