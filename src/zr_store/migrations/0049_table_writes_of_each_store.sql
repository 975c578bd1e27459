-- Each store counts the writes to its tables from a start of its own, so that what was made of one store, as of one
-- set aside as damaged and made again in its place, is never taken by another that was written as often.
update table_writes set writes = abs(random() % 1099511627776);
