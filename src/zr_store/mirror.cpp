#include "zr_store/mirror.h"

#include <algorithm>
#include <bitset>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "zr_base/clock.h"
#include "zr_base/numbers.h"
#include "zr_base/text.h"

namespace zr_store::pull {
namespace {

namespace text = zr_base::text;
using zr_base::Json;

/// By their places in the table's list.
using ColumnSet = std::bitset<64>;
constexpr std::size_t id_column = 0;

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

Stored<> delete_records(Connection& connection, const PullTable& table, std::span<const std::string> ids) {
  if (ids.empty()) return {};
  auto* removal = ZR_TRY(connection.cached(fmt::format(R"(delete from "{}" where "id" = ?1)", table.table)));
  for (const auto& id : ids) ZR_TRY(removal->run({id}));
  return {};
}

}  // namespace

Stored<std::uint64_t> apply_delta(Connection& connection, const PullTable& table,
                                  std::span<const zr_base::FreeJson> records,
                                  std::span<const std::string> removed_ids) {
  ZR_TRY(connection.transaction([&]() -> Stored<> {
    // Removed before as well as after: a record made anew under another id brings the same unique code.
    ZR_TRY(delete_records(connection, table, removed_ids));
    ZR_TRY(upsert_records(connection, table, records));
    return delete_records(connection, table, removed_ids);
  }));
  return count_rows(connection, table);
}

Stored<> remove_records(Connection& connection, const PullTable& table, std::span<const std::string> ids) {
  return delete_records(connection, table, ids);
}

Stored<> clear_table(Connection& connection, const PullTable& table) {
  return connection.execute(fmt::format(R"(delete from "{}")", table.table));
}

Stored<std::uint64_t> count_rows(Connection& connection, const PullTable& table) {
  return connection.integer(fmt::format(R"(select count(*) from "{}")", table.table));
}

Staged::Staged(const PullTable& table, std::int64_t number, std::int64_t now)
    : table_(table), name_(fmt::format("pull_arriving_{}", number)), now_(now) {}

void Staged::add(const Json& record) {
  Waiting converted;
  converted.chosen = read_record(table_, record, now_, converted.values);
  if (converted.chosen[id_column]) waiting_.push_back(std::move(converted));
}

Stored<> Staged::keep(Connection& connection) {
  if (waiting_.empty()) return {};
  if (!made_) {
    // Untyped columns keep each value as it was converted; the table's own types then take it as they would have.
    ZR_TRY(connection.execute(fmt::format("create table {} ({})", quoted_name(name_),
                                          text::join(names_of(table_, ColumnSet().set()), ", "))));
    made_ = true;
  }
  Statement* insert = nullptr;
  std::optional<ColumnSet> prepared_for;
  for (auto& [chosen, values] : waiting_) {
    const std::int64_t place = runs_.empty() ? 1 : runs_.back().last + 1;
    if (runs_.empty() || runs_.back().chosen != chosen) runs_.push_back({chosen, place, place});
    runs_.back().last = place;
    if (prepared_for != chosen) {
      auto names = names_of(table_, chosen);
      std::vector<std::string> placeholders;
      for (std::size_t number = 2; number <= names.size() + 1; ++number)
        placeholders.push_back(fmt::format("?{}", number));
      insert = ZR_TRY(connection.cached(fmt::format("insert into {} (rowid, {}) values (?1, {})", quoted_name(name_),
                                                    text::join(names, ", "), text::join(placeholders, ", "))));
      prepared_for = chosen;
    }
    values.insert(values.begin(), place);
    ZR_TRY(insert->run(values));
  }
  waiting_.clear();
  return {};
}

Stored<> Staged::write(Connection& connection) {
  // A statement that can fail halfway keeps, until it ends, what it overwrote so as to undo itself, and keeps it in
  // memory; so each writes a bounded number of records.
  constexpr std::int64_t most_rows_at_once = 5000;
  ZR_TRY(keep(connection));
  for (const auto& run : runs_) {
    const auto names = text::join(names_of(table_, run.chosen), ", ");
    auto* const insert = ZR_TRY(connection.cached(
        fmt::format("insert into {} ({}) select {} from {} where rowid between ?1 and ?2 order by rowid {}",
                    quoted_name(table_.table), names, names, quoted_name(name_), on_known_id(table_, run.chosen))));
    for (auto first = run.first; first <= run.last; first += most_rows_at_once)
      ZR_TRY(insert->run({first, std::min(run.last, first + most_rows_at_once - 1)}));
  }
  return {};
}

Stored<> Staged::drop(Connection& connection) {
  if (!made_) return {};
  ZR_TRY(connection.execute(fmt::format("drop table if exists {}", quoted_name(name_))));
  made_ = false;
  runs_.clear();
  return {};
}

}  // namespace zr_store::pull
