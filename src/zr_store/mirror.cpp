#include "zr_store/mirror.h"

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

std::string upsert_sql(const PullTable& table, ColumnSet chosen) {
  std::vector<std::string> names, placeholders, updates;
  for (std::size_t place = 0; place < table.columns.size(); ++place) {
    if (!chosen[place]) continue;
    names.push_back(fmt::format(R"("{}")", table.columns[place].name()));
    placeholders.push_back(fmt::format("?{}", names.size()));
    if (place != id_column) updates.push_back(fmt::format("{0} = excluded.{0}", names.back()));
  }
  return fmt::format(R"(insert into "{}" ({}) values ({}) on conflict("id") do update set {})", table.table,
                     text::join(names, ", "), text::join(placeholders, ", "), text::join(updates, ", "));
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

Stored<> write_records(Connection& connection, const PullTable& table, std::span<const zr_base::FreeJson> records) {
  return upsert_records(connection, table, records);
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

}  // namespace zr_store::pull
