-- The active customers that each word of their keys, each two words in a row, each state, place and kind of bills
-- finds, as sets of row ids, so that a question is counted from the few sets that it names rather than from every
-- customer that it finds. Made with what the searches hold in memory, and taken only under the count of the customers'
-- writes that `held_copies` keeps beside them under 'customer marks', written in the same transaction; a store of an
-- earlier version has none, and counts by its statements until they are made.
create table customer_marks (
  kind integer not null,
  mark text not null,
  customers blob not null,
  primary key (kind, mark)
);
