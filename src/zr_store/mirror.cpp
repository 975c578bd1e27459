#include "zr_store/mirror.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <future>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "zr_base/clock.h"
#include "zr_base/match.h"
#include "zr_base/numbers.h"
#include "zr_base/path.h"
#include "zr_base/random.h"
#include "zr_base/text.h"
#include "zr_store/queries/customer_marks.h"

namespace zr_store::pull {
namespace {

namespace text = zr_base::text;
using zr_base::Json;

/// By their places in the table's list.
using ColumnSet = std::bitset<64>;
constexpr std::size_t id_column = 0;
/// Rows written or removed by one statement of a transaction that changes a whole table.
constexpr std::int64_t most_rows_at_once = 1000;
/// Records written into an empty table by one statement. The cache holds what the statement changes before it ends.
constexpr std::int64_t most_rows_into_empty_at_once = 5000;
/// Of the store's free pages, so many may be taken again by a statement that writes many records.
constexpr std::int64_t most_free_pages_taken_at_once = 1000;
/// The cache of a file that keeps a table's records with its indexes. Each record goes into every index at a place of
/// its own; yet twice as large a cache made the first pull of ten times the data no faster, and held its peak 8 MB
/// higher while the table before was written.
constexpr int shaped_cache_kib = 8192;

std::string quoted_name(std::string_view name) { return fmt::format(R"("{}")", name); }

/// The quoted names of the chosen columns.
std::vector<std::string> names_of(const PullTable& table, ColumnSet chosen) {
  std::vector<std::string> names;
  for (std::size_t place = 0; place < table.columns.size(); ++place)
    if (chosen[place]) names.push_back(quoted_name(table.columns[place].name()));
  return names;
}

const std::string& string_of(const Json& json) { return json.get_ref<const std::string&>(); }

Value flag(bool set) { return std::int64_t{set}; }

Value whole_or_real(double number) {
  constexpr double exact_below = 9e15;
  if (std::abs(number) < exact_below && number == std::trunc(number)) return static_cast<std::int64_t>(number);
  return number;
}

Value number_value(const Json& json) {
  if (json.is_number()) return whole_or_real(json.get<double>());
  if (json.is_boolean()) return flag(json.get<bool>());
  if (!json.is_string()) return Null{};
  const auto number = text::parse_float(text::trim(string_of(json)));
  return number && std::isfinite(*number) ? whole_or_real(*number) : Null{};
}

Value bool_value(const Json& json) {
  if (json.is_boolean()) return flag(json.get<bool>());
  if (json.is_number()) return flag(json.get<double>() != 0);
  return flag(!json.is_string() || !string_of(json).empty());
}

Value timestamp_value(const Json& json) {
  if (json.is_number()) return unix_seconds(zr_base::saturating_cast<std::int64_t>(json.get<double>()));
  if (!json.is_string()) return Null{};
  const auto moment = zr_base::clock::parse_timestamp(string_of(json));
  return moment ? Value(unix_seconds(*moment)) : Null{};
}

Value column_value(const Json& json, ColumnKind kind) {
  if (json.is_null()) return Null{};
  if (kind == ColumnKind::Number) return number_value(json);
  if (kind == ColumnKind::Bool) return bool_value(json);
  if (kind == ColumnKind::Timestamp) return timestamp_value(json);
  return kind == ColumnKind::Text && json.is_string() ? string_of(json) : zr_base::json_text(json);
}

/// Fills `values` with those of the columns that it gives.
ColumnSet read_record(const PullTable& table, const Json& record, std::int64_t now, Values& values) {
  ColumnSet chosen;
  values.clear();
  // Each record of a slice waits with its values: grown one by one, they would keep up to half as many again unused,
  // megabytes of a large answer's slices. One more for the place that a kept record is written at.
  values.reserve(table.columns.size() + 1);
  for (std::size_t place = 0; place < table.columns.size(); ++place) {
    const auto& [key, kind] = table.columns[place];
    if (const auto field = record.find(key); field != record.end())
      values.push_back(column_value(*field, kind));
    else if (key == "createdAt" || key == "updatedAt")
      values.push_back(now);
    else
      continue;
    chosen.set(place);
  }
  return chosen;
}

/// What a record whose id is known changes: the other columns that it has.
std::string on_known_id(const PullTable& table, ColumnSet chosen) {
  std::vector<std::string> updates;
  for (const auto& name : names_of(table, chosen.reset(id_column)))
    updates.push_back(fmt::format("{0} = excluded.{0}", name));
  return fmt::format(R"(on conflict("id") do update set {})", text::join(updates, ", "));
}

std::string upsert_sql(const PullTable& table, ColumnSet chosen) {
  const auto names = names_of(table, chosen);
  std::vector<std::string> placeholders;
  for (std::size_t number = 1; number <= names.size(); ++number) placeholders.push_back(fmt::format("?{}", number));
  return fmt::format("insert into {} ({}) values ({}) {}", quoted_name(table.table), text::join(names, ", "),
                     text::join(placeholders, ", "), on_known_id(table, chosen));
}

Stored<> upsert_records(Connection& connection, const PullTable& table, std::span<const zr_base::FreeJson> records) {
  const auto now = unix_now();
  Values values;
  Statement* upsert = nullptr;
  ColumnSet prepared_for;
  for (const auto& record : records) {
    const auto chosen = read_record(table, *record, now, values);
    if (!chosen[id_column]) continue;
    if (chosen != prepared_for) {
      upsert = ZR_TRY(connection.cached(upsert_sql(table, chosen)));
      prepared_for = chosen;
    }
    ZR_TRY(upsert->run(values));
  }
  return {};
}

/// `ids`: texts, or what is kept of them end to end.
template <class Ids>
Stored<> delete_records(Connection& connection, const PullTable& table, const Ids& ids) {
  if (ids.empty()) return {};
  auto* removal = ZR_TRY(connection.cached(fmt::format(R"(delete from "{}" where "id" = ?1)", table.table)));
  for (const auto& id : ids) ZR_TRY(removal->run({std::string(id)}));
  return {};
}

template <class Ids>
Stored<std::uint64_t> apply_delta_removing(Connection& connection, const PullTable& table,
                                           std::span<const zr_base::FreeJson> records, const Ids& removed_ids) {
  ZR_TRY(connection.transaction([&]() -> Stored<> {
    // Removed before as well as after: a record made anew under another id brings the same unique code.
    ZR_TRY(delete_records(connection, table, removed_ids));
    ZR_TRY(upsert_records(connection, table, records));
    return delete_records(connection, table, removed_ids);
  }));
  return count_rows(connection, table);
}

}  // namespace

Stored<std::uint64_t> apply_delta(Connection& connection, const PullTable& table,
                                  std::span<const zr_base::FreeJson> records,
                                  std::span<const std::string> removed_ids) {
  return apply_delta_removing(connection, table, records, removed_ids);
}

Stored<std::uint64_t> apply_received_delta(Connection& connection, const PullTable& table,
                                           std::span<const zr_base::FreeJson> records, const RemovedIds& removed_ids) {
  return apply_delta_removing(connection, table, records, removed_ids);
}

Stored<> remove_records(Connection& connection, const PullTable& table, const RemovedIds& ids) {
  return delete_records(connection, table, ids);
}

Stored<> clear_table(Connection& connection, const PullTable& table) {
  // Inside a transaction, a statement that can fail halfway keeps what it overwrites in memory until it ends, and the
  // triggers of a table make its emptying such a statement: so it goes in steps. A table without triggers is emptied
  // page by page, which keeps nothing.
  const auto triggered =
      ZR_TRY(connection.integer("select exists(select 1 from sqlite_master where type = 'trigger' and tbl_name = ?1)",
                                {std::string(table.table)}));
  if (!triggered) return connection.execute(fmt::format(R"(delete from "{}")", table.table));
  const auto step = fmt::format(R"(delete from "{0}" where rowid in (select rowid from "{0}" limit {1}))", table.table,
                                most_rows_at_once);
  for (;;) {
    ZR_TRY(connection.execute(step));
    if (ZR_TRY(connection.integer("select changes()")) < most_rows_at_once) return {};
  }
}

namespace {

/// A statement, or work that the statements would do at a greater cost.
using Remaking = std::variant<std::string_view, Stored<> (*)(Connection&)>;

/// What the triggers of a table keep from it, and how it is made from the whole table at once.
struct Kept {
  std::string_view table;
  /// Those whose triggers are set aside: the table's own, and those of what they write that only keep counts.
  std::vector<std::string_view> triggered;
  std::vector<Remaking> remade;
  /// The indexes of what is made again whose entries it rewrites: each is made again once, after it.
  std::vector<std::string_view> reordered;
  /// What rows kept as they arrive in a table of their own definition bring with them, as the views and triggers
  /// named here make it there (`definition_of`), or as `Staged` makes it beside them; otherwise made again first.
  std::vector<std::string_view> made_with_rows;
  std::vector<Remaking> remade_unless_with_rows;
  /// Whether the indexes that only order the rows are left out of the rows kept as they arrive, and made once the
  /// table is copied, by one sort each: a table with many of them, each grown at a place of its own for every record,
  /// is kept more slowly than it arrives, and the next answer waits for it.
  bool ordered_after_rows = false;
};

/// In the order of the table's key, which is then written from front to back. SQLite would sort every row at once, in
/// memory.
constexpr std::string_view remade_prices =
    "insert into product_prices select * from product_prices_source order by 1, 2, 3 collate nocase, 4";

/// The search's stock of each product as its view sums it, summed for all products in one pass over the stock rather
/// than three lookups a product: those left without a stock row first, then the others.
constexpr std::string_view stock_gone =
    "update product_search set (stock_sadik, stock_wmb, stock_twb) = (0, 0, 0) "
    "where (stock_sadik, stock_wmb, stock_twb) != (0, 0, 0) "
    "and not exists (select 1 from sk_inventory i where i.codigo_produto = product_search.codigo_produto)";
const std::string& stock_summed() {
  static const std::string sql = [] {
    const auto summed = [](int company) {
      return fmt::format(
          "max(coalesce(sum(qtd_disponivel) filter (where codigo_empresa = {} and codigo_local in "
          "('10100', '10400', '11200')), 0), 0)",
          company);
    };
    return fmt::format(
        "update product_search set (stock_sadik, stock_wmb, stock_twb) = (s.sadik, s.wmb, s.twb) from (select "
        "codigo_produto, {} as sadik, {} as wmb, {} as twb from sk_inventory group by codigo_produto) s "
        "where s.codigo_produto = product_search.codigo_produto",
        summed(1), summed(2), summed(4));
  }();
  return sql;
}

/// Rows written into the prices kept in order by one statement.
constexpr std::size_t rows_into_kept_order_at_once = 100;

/// The products of the search in the order that the prices' key gives those of one price: by name as it compares them,
/// then by code.
struct NamesInOrder {
  /// By code, each with its place.
  std::vector<std::pair<std::int64_t, std::uint32_t>> places;
  /// By place.
  std::vector<std::int64_t> codes;
  std::string names;
  std::vector<std::size_t> name_ends;

  std::string_view name(std::uint32_t place) const {
    const auto begin = place == 0 ? 0 : name_ends[place - 1];
    return std::string_view(names).substr(begin, name_ends[place] - begin);
  }

  std::optional<std::uint32_t> place_of(std::int64_t code) const {
    const auto found = std::ranges::lower_bound(places, code, {}, &std::pair<std::int64_t, std::uint32_t>::first);
    return found != places.end() && found->first == code ? std::optional(found->second) : std::nullopt;
  }
};

Stored<NamesInOrder> names_in_order(Connection& connection) {
  NamesInOrder order;
  ZR_TRY(connection.execute("select codigo_produto, name from product_search order by name collate nocase, 1", {},
                            [&](Row& row) {
                              order.codes.push_back(row.integer(0));
                              order.names += row.text(1);
                              order.name_ends.push_back(order.names.size());
                            }));
  for (std::uint32_t place = 0; place < order.codes.size(); ++place)
    order.places.emplace_back(order.codes[place], place);
  std::ranges::sort(order.places);
  return order;
}

/// What the statement above makes, without its sort of every row: the prices come a table at a time, and only those
/// of one table are sorted, by price and then by the product's place among the names, before they are written.
/// `from` holds the prices, `into` the table that takes them, empty; they may be one. False, and nothing written, where
/// a price is not a number, which no pull writes: that is left to the statement.
Stored<bool> write_prices_in_order(Connection& from, const NamesInOrder& order, Connection& into) {
  struct Priced {
    double price;
    std::uint32_t place;
    auto operator<=>(const Priced&) const = default;
  };
  std::vector<Priced> prices;
  std::string table;
  bool numbers = true;
  // Many rows a statement: its cursor then stays at the end of the table, where each row goes.
  const auto many =
      fmt::format("insert into product_prices values {}",
                  text::join(std::vector<std::string>(rows_into_kept_order_at_once, "(?, ?, ?, ?)"), ", "));
  Values values;
  const auto write_table = [&]() -> Stored<> {
    std::ranges::sort(prices);
    for (std::size_t first = 0; first < prices.size(); first += rows_into_kept_order_at_once) {
      const auto last = std::min(prices.size(), first + rows_into_kept_order_at_once);
      values.clear();
      for (auto at = first; at < last; ++at) {
        const auto [price, place] = prices[at];
        values.insert(values.end(), {table, price, std::string(order.name(place)), order.codes[place]});
      }
      if (last - first == rows_into_kept_order_at_once) {
        ZR_TRY(ZR_TRY(into.cached(many))->run(values));
        continue;
      }
      auto* const one = ZR_TRY(into.cached("insert into product_prices values (?, ?, ?, ?)"));
      for (std::size_t row = 0; row < values.size(); row += 4)
        ZR_TRY(one->run(Values(values.begin() + row, values.begin() + row + 4)));
    }
    prices.clear();
    return {};
  };
  std::optional<StoreError> failed;
  ZR_TRY(from.execute(
      "select codigo_tabela, codigo_produto, min(valor_unitario) from sk_prices where valor_unitario > 0 "
      "group by 1, 2 order by 1, 2",
      {}, [&](Row& row) {
        if (failed || !numbers) return;
        auto price_table = row.value(0);
        const auto code = row.value(1), price = row.value(2);
        const auto* const text = std::get_if<std::string>(&price_table);
        numbers = text && (std::holds_alternative<double>(price) || std::holds_alternative<std::int64_t>(price));
        // A code that is not a whole number matches no product.
        const auto* const whole = std::get_if<std::int64_t>(&code);
        if (!numbers || !whole) return;
        if (*text != table) {
          if (auto written = write_table(); !written) failed = written.error();
          table = *text;
        }
        if (const auto place = order.place_of(*whole))
          prices.push_back({std::holds_alternative<double>(price) ? std::get<double>(price)
                                                                  : static_cast<double>(std::get<std::int64_t>(price)),
                            *place});
      }));
  if (failed) return zr_base::fail(*failed);
  if (!numbers) {
    ZR_TRY(into.execute("delete from product_prices"));
    return false;
  }
  ZR_TRY(write_table());
  return true;
}

}  // namespace

Stored<> remake_prices_in_order(Connection& connection) {
  ZR_TRY(connection.execute("delete from product_prices"));
  if (ZR_TRY(write_prices_in_order(connection, ZR_TRY(names_in_order(connection)), connection))) return {};
  return connection.execute(remade_prices);
}

namespace {

/// Customers written into the indexes of their texts' pieces by one statement. Each statement keeps in memory, until it
/// ends, the pages that it takes again from those that the emptied index gave up, and there are many at ten times the
/// data: in statements of some thousand customers it keeps a few of them at a time.
constexpr std::int64_t customers_into_pieces_at_once = 2000;

/// The indexes of the customers' keys and tax ids, made again from the whole table.
Stored<> remake_customer_pieces(Connection& connection) {
  ZR_TRY(connection.execute("delete from customer_words"));
  ZR_TRY(connection.execute("delete from customer_tax_ids"));
  auto* const words = ZR_TRY(
      connection.cached("insert into customer_words (rowid, name_key, address_key, city_key) select rowid, name_key, "
                        "address_key, city_key from sk_customers where rowid between ?1 and ?2 order by rowid"));
  auto* const tax_ids =
      ZR_TRY(connection.cached("insert into customer_tax_ids (rowid, tax_id) select rowid, cnpj_cpf from sk_customers "
                               "where rowid between ?1 and ?2 order by rowid"));
  const auto last = ZR_TRY(connection.integer("select coalesce(max(rowid), 0) from sk_customers"));
  const auto first = ZR_TRY(connection.integer("select coalesce(min(rowid), 1) from sk_customers"));
  for (auto from = first; from <= last; from += customers_into_pieces_at_once) {
    const auto to = std::min(last, from + customers_into_pieces_at_once - 1);
    ZR_TRY(words->run({from, to}));
    ZR_TRY(tax_ids->run({from, to}));
  }
  return {};
}

const std::vector<Kept>& kept_from_tables() {
  static const std::vector<Kept> kept{
      {"sk_products",
       {"sk_products", "product_search"},
       {"delete from product_search", "insert into product_search select * from product_search_source",
        "delete from product_words",
        "insert into product_words (rowid, name_key) select codigo_produto, name_key from product_search",
        "delete from products_in_stock", "delete from products_found",
        "update table_writes set writes = writes + 1 where name = 'product_search'", remake_prices_in_order},
       {"product_search_by_name", "product_search_by_stock", "product_search_by_kind"}},
      // Prices kept as they arrive bring those kept in order, made beside them while they are copied.
      {"sk_prices", {"sk_prices"}, {}, {}, {}, {remake_prices_in_order}},
      {"sk_inventory",
       {"sk_inventory", "product_search"},
       {stock_gone, stock_summed(), "delete from products_in_stock", "delete from products_found",
        "update table_writes set writes = writes + 1 where name = 'product_search'"},
       {"product_search_by_stock", "product_search_by_kind"}},
      {"sk_customers",
       {"sk_customers"},
       {remake_customer_pieces, "delete from customers_by_price_table", "delete from customers_found",
        "update table_writes set writes = writes + 1 where name = 'sk_customers'",
        "insert into customers_written select -1, writes from table_writes where name = 'sk_customers'"},
       {},
       {"customer_keys_source", "customer_keys_added", "customer_keys_changed"},
       {"update sk_customers set (name_key, address_key, city_key) = (select name_key, address_key, city_key from "
        "customer_keys_source s where s.customer = sk_customers.rowid)"},
       true},
  };
  return kept;
}

}  // namespace

Stored<> write_delta(Connection& connection, const PullTable& table, std::uint64_t changes,
                     const std::function<Stored<>()>& write) {
  if (table.table != "sk_customers" || changes <= static_cast<std::uint64_t>(queries::most_written_since_marks))
    return write();
  const auto noting = ZR_TRY(connection.rows(
      "select name, sql from sqlite_master where type = 'trigger' and tbl_name = 'sk_customers' and name like "
      "'customers\\_written\\_%' escape '\\' order by rowid",
      {}, [](Row& row) {
        return std::pair{row.text(0), row.text(1)};
      }));
  for (const auto& [name, sql] : noting) ZR_TRY(connection.execute(fmt::format(R"(drop trigger "{}")", name)));
  ZR_TRY(write());
  ZR_TRY(connection.execute(
      "insert into customers_written select -1, writes from table_writes where name = 'sk_customers'"));
  for (const auto& [name, sql] : noting) ZR_TRY(connection.execute(sql));
  return {};
}

Stored<> replace_whole(Connection& connection, const PullTable& table, const std::function<Stored<>()>& write,
                       bool ordered_with_rows) {
  const auto found = std::ranges::find(kept_from_tables(), table.table, &Kept::table);
  const auto* const kept = found == kept_from_tables().end() ? nullptr : &*found;
  // Set aside with the triggers are the indexes that only order the rows: each is made again by one sort of the whole
  // table, rather than grown by a search for the place of every row. Those that hold a key unique stay, to refuse
  // what they refused.
  // Those of a table, or the one of that name.
  const auto set_aside = [&](std::string_view kind, std::string_view of) -> Stored<std::vector<std::string>> {
    const auto found = ZR_TRY(
        connection.rows("select name, sql from sqlite_master where type = ?1 and ?2 in (tbl_name, name) and sql is not "
                        "null and sql not like 'create unique%' order by rowid",
                        {std::string(kind), std::string(of)}, [](Row& row) {
                          return std::pair{row.text(0), row.text(1)};
                        }));
    std::vector<std::string> made_by;
    for (const auto& [name, sql] : found) {
      ZR_TRY(connection.execute(fmt::format(R"(drop {} "{}")", kind, name)));
      made_by.push_back(sql);
    }
    return made_by;
  };
  const bool rows_ordered = ordered_with_rows && !(kept && kept->ordered_after_rows);
  const auto indexes = rows_ordered ? std::vector<std::string>{} : ZR_TRY(set_aside("index", table.table));
  std::vector<std::string> triggers, indexes_of_kept;
  for (const auto& name : kept ? kept->triggered : std::vector<std::string_view>{})
    std::ranges::move(ZR_TRY(set_aside("trigger", name)), std::back_inserter(triggers));
  for (const auto& name : kept ? kept->reordered : std::vector<std::string_view>{})
    std::ranges::move(ZR_TRY(set_aside("index", name)), std::back_inserter(indexes_of_kept));
  ZR_TRY(write());
  // The table's indexes first: what is made again reads the table through them.
  for (const auto& sql : indexes) ZR_TRY(connection.execute(sql));
  const auto remake = [&](const std::vector<Remaking>& all) -> Stored<> {
    for (const auto& remaking : all)
      ZR_TRY(zr_base::match(
          remaking, [&](std::string_view statement) { return connection.execute(statement); },
          [&](Stored<> (*work)(Connection&)) { return work(connection); }));
    return {};
  };
  if (kept && !ordered_with_rows) ZR_TRY(remake(kept->remade_unless_with_rows));
  if (kept) ZR_TRY(remake(kept->remade));
  for (const auto& sql : indexes_of_kept) ZR_TRY(connection.execute(sql));
  for (const auto& sql : triggers) ZR_TRY(connection.execute(sql));
  return {};
}

Stored<std::vector<std::string>> definition_of(Connection& connection, std::string_view table) {
  const auto kept = std::ranges::find(kept_from_tables(), table, &Kept::table);
  // Those that hold a key unique stay, to refuse what the store's table would refuse.
  const bool ordered_after = kept != kept_from_tables().end() && kept->ordered_after_rows;
  auto definition = ZR_TRY(connection.rows(
      "select sql from sqlite_master where tbl_name = ?1 and type in ('table', 'index') and sql is not null "
      "and (type = 'table' or not ?2 or sql like 'create unique%') order by type = 'index', rowid",
      {std::string(table), std::int64_t{ordered_after}}, [](Row& row) { return row.text(0); }));
  if (kept == kept_from_tables().end()) return definition;
  // The views before the triggers that read them.
  for (const auto* kind : {"view", "trigger"})
    for (const auto& name : kept->made_with_rows)
      std::ranges::move(
          ZR_TRY(connection.rows("select sql from sqlite_master where type = ?1 and name = ?2",
                                 {std::string(kind), std::string(name)}, [](Row& row) { return row.text(0); })),
          std::back_inserter(definition));
  return definition;
}

Stored<std::uint64_t> count_rows(Connection& connection, const PullTable& table) {
  return connection.integer(fmt::format(R"(select count(*) from "{}")", table.table));
}

Staged::Staged(const PullTable& table, std::filesystem::path file, std::int64_t now)
    : table_(table), name_(zr_base::to_utf8(file.filename())), file_(std::move(file)), now_(now) {}

void Staged::add(const Json& record) {
  Waiting converted;
  converted.chosen = read_record(table_, record, now_, converted.values);
  if (converted.chosen[id_column]) waiting_.push_back(std::move(converted));
}

void Staged::shape_as(std::vector<std::string> definition) { definition_ = std::move(definition); }

std::string Staged::records() const { return fmt::format(R"({}."records")", quoted_name(name_)); }

std::string Staged::shaped() const { return fmt::format("{}.{}", quoted_name(name_), quoted_name(table_.table)); }

Stored<> Staged::make() {
  // Beside the store, under a key of its own. What it holds is read once and then thrown away, so it needs neither a
  // journal nor to reach the disk before it is read: a pull that breaks off leaves the store as it was either way.
  key_ = fmt::format("x'{}'", text::to_hex(zr_base::random_bytes(32)));
  own_ = ZR_TRY(Connection::open(file_));
  made_ = true;
  ZR_TRY(own_->batch(fmt::format(R"(PRAGMA key = "{}"; PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;)", key_)));
  if (!definition_.empty()) {
    ZR_TRY(own_->batch(fmt::format("PRAGMA cache_size = -{}", shaped_cache_kib)));
    for (const auto& sql : definition_) ZR_TRY(own_->execute(sql));
    // One transaction until the file is whole: each commit would write every page that a slice changed, and the
    // records of the next change most of them again.
    return own_->batch("begin");
  }
  // Untyped columns keep each value as it was converted; the table's own types then take it as they would have.
  return own_->execute(
      fmt::format(R"(create table "records" ({}))", text::join(names_of(table_, ColumnSet().set()), ", ")));
}

Staged::Slice Staged::take_waiting() { return {std::exchange(waiting_, {})}; }

Stored<> Staged::keep(Slice& slice) { return keep(slice.records); }

Stored<> Staged::keep(std::vector<Waiting>& waiting) {
  if (waiting.empty()) return {};
  if (!made_) ZR_TRY(make());
  if (!definition_.empty()) return keep_shaped(waiting);
  return own_->transaction([&]() -> Stored<> {
    Statement* insert = nullptr;
    std::optional<ColumnSet> prepared_for;
    for (auto& [chosen, values] : waiting) {
      const std::int64_t place = runs_.empty() ? 1 : runs_.back().last + 1;
      if (runs_.empty() || runs_.back().chosen != chosen) runs_.push_back({chosen, place, place});
      runs_.back().last = place;
      if (prepared_for != chosen) {
        auto names = names_of(table_, chosen);
        std::vector<std::string> placeholders;
        for (std::size_t number = 2; number <= names.size() + 1; ++number)
          placeholders.push_back(fmt::format("?{}", number));
        insert = ZR_TRY(own_->cached(fmt::format(R"(insert into "records" (rowid, {}) values (?1, {}))",
                                                 text::join(names, ", "), text::join(placeholders, ", "))));
        prepared_for = chosen;
      }
      values.insert(values.begin(), place);
      ZR_TRY(insert->run(values));
    }
    waiting.clear();
    return {};
  });
}

Stored<> Staged::keep_shaped(std::vector<Waiting>& waiting) {
  ZR_TRY(upsert_each(*own_, waiting));
  waiting.clear();
  return {};
}

Stored<> Staged::close() {
  // A few records, none kept yet, are written as they are.
  if (!made_ || !own_) return {};
  ZR_TRY(keep(waiting_));
  if (own_->in_transaction()) ZR_TRY(own_->batch("commit"));
  own_.reset();
  return {};
}

Stored<> Staged::open_to(Connection& connection) {
  if (!made_) return {};
  ZR_TRY(close());
  ZR_TRY(connection.execute(fmt::format("attach database ?1 as {} key ?2", quoted_name(name_)),
                            {zr_base::to_utf8(file_), key_}));
  opened_ = true;
  return comes_ordered() && brings_prices_in_order() ? open_beside(connection) : Stored<>();
}

bool Staged::brings_prices_in_order() const { return table_.table == "sk_prices"; }

std::string Staged::beside() const { return quoted_name(name_ + "-in-order"); }

Stored<> Staged::open_beside(Connection& connection) {
  const auto definition = ZR_TRY(connection.rows("select sql from main.sqlite_master where name = 'product_prices'", {},
                                                 [](Row& row) { return row.text(0); }));
  if (definition.empty()) return {};
  // As the file of the records, and attached before the store's transaction, which could not attach it.
  beside_file_ = file_;
  beside_file_ += "-in-order";
  beside_key_ = fmt::format("x'{}'", text::to_hex(zr_base::random_bytes(32)));
  beside_ = ZR_TRY(Connection::open(beside_file_));
  ZR_TRY(beside_->batch(
      fmt::format(R"(PRAGMA key = "{}"; PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;)", beside_key_)));
  ZR_TRY(beside_->execute(definition.front()));
  ZR_TRY(connection.execute(fmt::format("attach database ?1 as {} key ?2", beside()),
                            {zr_base::to_utf8(beside_file_), beside_key_}));
  beside_opened_ = true;
  return {};
}

Stored<> Staged::write(Connection& connection) {
  if (!made_) {
    ZR_TRY(upsert_each(connection, waiting_));
    waiting_.clear();
    return {};
  }
  if (comes_ordered()) return write_shaped(connection);
  // A statement that writes many rows keeps, until it ends, each page that it changes and that was there before it
  // began, so as to undo itself; and keeps them in memory. Into an empty table, with few free pages to take again,
  // those are few, and many records are written at once. Otherwise each record has a statement of its own.
  const auto table = quoted_name(table_.table);
  for (const auto& run : runs_) {
    const auto names = text::join(names_of(table_, run.chosen), ", ");
    const bool at_once = ZR_TRY(connection.integer(fmt::format("select not exists (select 1 from {})", table))) &&
                         ZR_TRY(connection.integer("PRAGMA freelist_count")) <= most_free_pages_taken_at_once;
    if (at_once) {
      auto* const insert = ZR_TRY(connection.cached(
          fmt::format("insert into {} ({}) select {} from {} where rowid between ?1 and ?2 order by rowid {}", table,
                      names, names, records(), on_known_id(table_, run.chosen))));
      for (auto first = run.first; first <= run.last; first += most_rows_into_empty_at_once)
        ZR_TRY(insert->run({first, std::min(run.last, first + most_rows_into_empty_at_once - 1)}));
      continue;
    }
    const auto select = fmt::format("select {} from {} where rowid between ?1 and ?2 order by rowid", names, records());
    for (auto first = run.first; first <= run.last; first += most_rows_at_once) {
      const auto read =
          ZR_TRY(connection.rows(select, {first, std::min(run.last, first + most_rows_at_once - 1)}, [&](Row& row) {
            Waiting record{run.chosen, {}};
            for (std::size_t column = 0; column < run.chosen.count(); ++column)
              record.values.push_back(row.value(static_cast<int>(column)));
            return record;
          }));
      ZR_TRY(upsert_each(connection, read));
    }
  }
  return {};
}

Stored<> Staged::write_shaped(Connection& connection) {
  // The kept table already holds each row as the store's table would: the same values, under the same row ids, as
  // they are the rows of an emptied table written in the order the records came. Into the emptied table of the same
  // definition, rows and indexes are copied as they are, each in its order. A statement that could fail halfway would
  // keep in memory, to undo itself, each free page that it takes again; this one fails as a whole transaction does.
  const auto copy = [&] {
    return connection.execute(
        fmt::format("insert or fail into main.{} select * from {}", quoted_name(table_.table), shaped()));
  };
  if (!beside_opened_) return copy();
  // Made on a thread of their own, from the kept records and the names as this transaction reads them, which its copy
  // does not change; then copied as the records are. Made here as they would be otherwise, should that fail.
  const auto names = ZR_TRY(names_in_order(connection));
  auto made = std::async(std::launch::async, [&]() -> Stored<bool> {
    try {
      auto from = ZR_TRY(Connection::open(file_));
      ZR_TRY(from.batch(fmt::format(R"(PRAGMA key = "{}";)", key_)));
      ZR_TRY(beside_->batch("begin"));
      const bool written = ZR_TRY(write_prices_in_order(from, names, *beside_));
      ZR_TRY(beside_->batch("commit"));
      beside_.reset();
      return written;
    } catch (const std::exception& fault) {
      return zr_base::fail(StoreError::task(fault.what()));
    }
  });
  const auto copied = copy();
  const auto made_beside = made.get();
  ZR_TRY(copied);
  ZR_TRY(connection.execute("delete from product_prices"));
  if (made_beside && *made_beside)
    return connection.execute(
        fmt::format("insert or fail into main.product_prices select * from {}.product_prices", beside()));
  return remake_prices_in_order(connection);
}

Stored<> Staged::upsert_each(Connection& connection, const std::vector<Waiting>& records) {
  ColumnSet prepared_for;
  Statement* upsert = nullptr;
  for (const auto& [chosen, values] : records) {
    if (!upsert || chosen != prepared_for) {
      upsert = ZR_TRY(connection.cached(upsert_sql(table_, chosen)));
      prepared_for = chosen;
    }
    ZR_TRY(upsert->run(values));
  }
  return {};
}

Stored<> Staged::drop(Connection* connection) {
  if (opened_) {
    ZR_TRY(connection->execute(fmt::format("detach database {}", quoted_name(name_))));
    opened_ = false;
  }
  if (beside_opened_) {
    ZR_TRY(connection->execute(fmt::format("detach database {}", beside())));
    beside_opened_ = false;
  }
  own_.reset();
  beside_.reset();
  if (!beside_file_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(std::exchange(beside_file_, {}), ignored);
  }
  if (!std::exchange(made_, false)) return {};
  runs_.clear();
  std::error_code ignored;
  std::filesystem::remove(file_, ignored);
  return {};
}

void remove_staged_files(const std::filesystem::path& store) {
  const auto mark = zr_base::to_utf8(store.filename()) + "-" + std::string(staged_file_mark);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(store.parent_path(), error))
    if (zr_base::to_utf8(entry.path().filename()).starts_with(mark)) std::filesystem::remove(entry.path(), error);
}

}  // namespace zr_store::pull
