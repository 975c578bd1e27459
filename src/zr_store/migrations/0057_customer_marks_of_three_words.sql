-- The customers' sets gain each three words in a row, so that a text of three words is counted from them alone. Those
-- kept before have none: they are let go, and made again with them as the customers are next held.
delete from held_copies where name = 'customer marks';
--> statement-breakpoint
delete from customer_marks;
