#include <algorithm>
#include <any>
#include <functional>
#include <span>

#include <fmt/format.h>

#include "zr_base/text.h"
#include "zr_core/places.h"
#include "zr_core/search.h"
#include "zr_store/held.h"
#include "zr_store/queries.h"
#include "zr_store/queries/customer_marks.h"
#include "zr_store/queries/customers_held.h"
#include "zr_store/queries/fragments.h"

namespace zr_store::queries {
namespace {

namespace text = zr_base::text;
using zr_api::BillsFilter;
using zr_api::CustomerSort;
using zr_api::SearchMatch;
using zr_core::search::normalize;

constexpr std::size_t fewest_document_digits = 5;
constexpr std::size_t digits_with_area_code = 10;

constexpr std::string_view customer_columns =
    "codigo_cliente, razao, nome, cnpj_cpf, tipo, email, telefone_ddd, telefone_numero, codigo_tabela_preco, "
    "codigo_empresa_preferencial, end_cidade, end_uf, ultimo_pedido_em, titulos_abertos, valor_titulos_abertos, "
    "titulos_vencidos, valor_titulos_vencidos";

constexpr std::string_view customers_table = "sk_customers";
const std::string held_customers = "customers";

/// The ERP has some numbers with their area code already in front.
std::optional<std::string> join_phone(std::string_view area_code, std::string_view number) {
  area_code = text::trim(area_code);
  number = text::trim(number);
  if (number.size() >= digits_with_area_code && number.starts_with(area_code)) area_code = {};
  auto phone = std::string(area_code).append(number);
  return phone.empty() ? std::nullopt : std::optional(std::move(phone));
}

std::optional<zr_core::Branch> branch_of(std::optional<std::int64_t> company) {
  for (const auto branch : zr_base::enum_values<zr_core::Branch>())
    if (company == company_of(branch)) return branch;
  return std::nullopt;
}

zr_api::Customer customer_from_row(Row& row) {
  const auto name = row.optional_text(2);
  const auto company_name = row.optional_text(1).value_or(name.value_or(""));
  return {.sankhya_customer_code = row.integer(0),
          .company_name = company_name,
          .trade_name = name == company_name ? std::nullopt : name,
          .tax_id = row.optional_text(3),
          .type = row.optional_text(4).value_or(""),
          .email = row.optional_text(5),
          .phone = join_phone(row.optional_text(6).value_or(""), row.optional_text(7).value_or("")),
          .is_active = true,
          .price_table_code = row.optional_text(8),
          .preferred_branch = branch_of(row.optional_integer(9)),
          .city = row.optional_text(10),
          .state = row.optional_text(11),
          .activity = {.last_order_on = row.optional_text(12),
                       .open_bills = row.optional_integer(13).value_or(0),
                       .open_bills_total = row.optional_real(14).value_or(0),
                       .overdue_bills = row.optional_integer(15).value_or(0),
                       .overdue_bills_total = row.optional_real(16).value_or(0)}};
}

bool may_be_document(std::string_view typed) {
  return text::ascii_digits(typed).size() >= fewest_document_digits &&
         std::ranges::all_of(text::decode(typed), [](char32_t c) {
           return text::is_ascii_digit(c) || text::is_white_space(c) || c == '-' || c == '.' || c == '/';
         });
}

std::optional<std::string> state_named(std::string_view key) {
  for (const auto& state : zr_core::places::states())
    if (key == state.code || key == normalize(state.name)) return std::string(state.code);
  return std::nullopt;
}

struct Alternatives {
  std::vector<SearchMatch> kinds;
  std::vector<std::string> conditions;
  /// Where the texts are found through the index of their pieces and the text names a state: the placeholders of the
  /// phrase that the index is asked for and of the state's code.
  std::optional<std::string> phrase, state;

  void add(SearchMatch kind, std::string condition) {
    kinds.push_back(kind);
    conditions.push_back(std::move(condition));
  }
};

/// The customer's key of these texts, kept folded as a typed key is, holds the typed text.
const CustomerTextMatch in_folded_keys{
    .bound = [](std::string_view key) { return std::string(key); },
    .holds =
        [](CustomerTexts texts, std::string_view key) {
          const std::string_view column = texts == CustomerTexts::Names     ? "name_key"
                                          : texts == CustomerTexts::Address ? "address_key"
                                                                            : "city_key";
          return fmt::format("instr({}, {}) > 0", column, key);
        },
};

/// A typed key shorter than this, in characters, has no piece that the index of three-character pieces holds.
constexpr std::size_t indexed_length = 3;

/// The customer's keys of these texts hold the typed key, as the index of their three-character pieces finds it.
const CustomerTextMatch in_key_words{
    .bound = [](std::string_view key) { return "\"" + text::replace_all(key, "\"", "\"\"") + "\""; },
    .holds =
        [](CustomerTexts texts, std::string_view phrase) {
          const std::string_view column = texts == CustomerTexts::Names     ? "name_key"
                                          : texts == CustomerTexts::Address ? "address_key"
                                                                            : "city_key";
          return fmt::format("rowid in (select rowid from customer_words where customer_words match '{} : ' || {})",
                             column, phrase);
        },
    .through_indexes = true,
};

/// What a typed text is looked for as, besides its key in the customers' texts.
struct Typed {
  std::string key;
  std::optional<std::int64_t> code;
  /// The digits of a tax id.
  std::optional<std::string> document;
  /// The code of the state that it names.
  std::optional<std::string> state;
};

Typed typed_as(std::string_view typed) {
  Typed as{.key = normalize(typed)};
  if (const auto code = text::parse_integer(typed); code && is_all_digits(typed)) as.code = *code;
  if (may_be_document(typed)) as.document = text::ascii_digits(typed);
  as.state = state_named(as.key);
  return as;
}

Alternatives match_text(std::string_view typed, const CustomerTextMatch& match, Values& values) {
  const auto as = typed_as(typed);
  const auto folded = placeholder(values, match.bound(as.key));
  Alternatives found;
  if (match.through_indexes) found.phrase = folded;
  found.add(SearchMatch::Name, match.holds(CustomerTexts::Names, folded));
  if (as.code) {
    const auto code = placeholder(values, *as.code);
    // Counted among customers read by row id, the code is looked up by its index all the same.
    found.add(SearchMatch::Code,
              match.through_indexes
                  ? fmt::format("rowid in (select rowid from sk_customers where codigo_cliente = {})", code)
                  : "codigo_cliente = " + code);
  }
  // The index of the tax ids' pieces finds what the pattern finds: the digits in a row, which no case changes.
  if (as.document)
    found.add(SearchMatch::Document,
              match.through_indexes ? "rowid in (select rowid from customer_tax_ids where customer_tax_ids match " +
                                          placeholder(values, "\"" + *as.document + "\"") + ")"
                                    : "cnpj_cpf like " + placeholder(values, "%" + *as.document + "%"));
  found.add(SearchMatch::Address, match.holds(CustomerTexts::Address, folded));
  found.add(SearchMatch::City, match.holds(CustomerTexts::City, folded));
  if (as.state) {
    const auto state = placeholder(values, *as.state);
    if (match.through_indexes) found.state = state;
    found.add(SearchMatch::State, match.through_indexes
                                      ? fmt::format("rowid in (select rowid from sk_customers where {} and "
                                                    "trim(end_uf) = {})",
                                                    active_customer, state)
                                      : "trim(end_uf) = " + state);
  }
  return found;
}

/// How a page is read: through the indexes of what is typed and chosen, which suits what few customers match; or by
/// walking the index of its sort, which stops at the end of the page, where many do. Walked, what is chosen of the
/// places and bills is either read from their indexes as the row ids of the customers that they hold, which are tested
/// in the sort's index as they come, so that only a customer that they name is read; or, where they hold so many that
/// reading their row ids would cost more than the customers that the walk passes, tested in each customer read.
enum class Places { ThroughIndex, InSets, Tested };

/// Tested in each customer read, a column is no term that its index serves.
std::string column_as(std::string_view column, Places places) {
  return places == Places::Tested ? fmt::format("+{}", column) : std::string(column);
}

std::vector<std::string> bills_conditions(const std::vector<BillsFilter>& chosen, Places places) {
  const auto overdue = column_as("titulos_vencidos", places), open = column_as("titulos_abertos", places);
  std::vector<std::string> conditions;
  for (const auto bills : chosen) {
    conditions.push_back(bills == BillsFilter::Overdue ? fmt::format("{} > 0", overdue)
                         : bills == BillsFilter::Clear ? fmt::format("{} = 0", open)
                                                       : fmt::format("({} > 0 and {} = 0)", open, overdue));
  }
  return conditions;
}

/// The condition, or where the sort's index is walked by row ids, the customers that it holds.
std::string chosen_as(std::string condition, Places places) {
  if (places != Places::InSets) return condition;
  return fmt::format("rowid in (select rowid from sk_customers where {} and {})", active_customer, condition);
}

std::vector<std::string> place_conditions(const std::vector<std::string>& places, Values& values, Places found) {
  std::vector<std::string> conditions;
  for (const auto& place : places) {
    const auto parts = zr_api::find_bar(place);
    if (!parts) continue;
    const auto state = placeholder(values, std::string(parts->first));
    const auto city = placeholder(values, std::string(parts->second));
    conditions.push_back(
        fmt::format("({} = {} and trim(end_cidade) = {})", column_as("trim(end_uf)", found), state, city));
  }
  return conditions;
}

/// The first and the day after the last day of each chosen recency of purchases that bounds them, as the texts that
/// the store's days compare with.
struct DaysBought {
  std::optional<std::string> from, until;
};

std::vector<DaysBought> days_bought(const zr_api::CustomersQuery& query) {
  const auto today = zr_base::clock::parse_date(query.today).value_or(zr_core::dates::today());
  const auto day = [](const std::optional<zr_core::Date>& date) {
    return date ? std::optional(zr_core::dates::date_iso(*date)) : std::nullopt;
  };
  std::vector<DaysBought> windows;
  for (const auto recency : query.filters.purchases) {
    const auto window = zr_core::dates::recency_window(recency, today);
    if (window.from || window.until) windows.push_back({day(window.from), day(window.until)});
  }
  return windows;
}

std::vector<std::string> recency_conditions(const zr_api::CustomersQuery& query, Values& values) {
  std::vector<std::string> conditions;
  for (const auto& [from, until] : days_bought(query)) {
    // Without an order the day is the empty text, which comes before every other.
    std::vector<std::string> bounds;
    if (from) bounds.push_back("coalesce(ultimo_pedido_em, '') >= " + placeholder(values, *from));
    if (until) bounds.push_back("coalesce(ultimo_pedido_em, '') < " + placeholder(values, *until));
    conditions.push_back("(" + all_of(bounds) + ")");
  }
  return conditions;
}

std::string where_clause(const zr_api::CustomersQuery& query, const Alternatives& alternatives, Values& values,
                         Places places = Places::ThroughIndex) {
  const auto& filter = query.filters;
  std::vector conditions{std::string(active_customer)};
  if (!filter.states.empty())
    conditions.push_back(chosen_as(
        fmt::format("{} in ({})", column_as("trim(end_uf)", places), placeholders(values, filter.states)), places));
  for (const auto& choices : {bills_conditions(filter.bills, places), place_conditions(filter.cities, values, places)})
    if (!choices.empty()) conditions.push_back(chosen_as(any_of(choices), places));
  for (const auto& choices : {recency_conditions(query, values), alternatives.conditions})
    if (!choices.empty()) conditions.push_back(any_of(choices));
  return all_of(conditions);
}

/// The phrase asked of the index of the pieces in these texts.
std::string asked_of_words(std::string_view columns, std::string_view phrase) {
  return fmt::format("customer_words match '{{{}}} : ' || {}", columns, phrase);
}

/// The customers whose names, address or city hold the phrase, as the index of the pieces finds them in one asking.
std::string in_any_text(std::string_view phrase) {
  return fmt::format("rowid in (select rowid from customer_words where {})",
                     asked_of_words("name_key address_key city_key", phrase));
}

/// The count of a text whose every match is found by row id, with nothing chosen, with what each alternative found.
/// The customers are counted in the index of the places, which holds every active customer's row id and what tells it
/// active, so that no customer's row is read; the phrase is asked of the index of the pieces once for the three texts,
/// and once more for each text only until an active customer holds it. A state's customers are counted in that index
/// alone, and beside them those that the rest found outside the state. Each text asked of the index apart, as a set of
/// its own for every customer counted, cost a third more at ten times the large set; testing every active customer's
/// row id in those sets and reading the customers of a state, 80–190 ms, where the state's are a third of them.
std::string count_by_row_ids(const Alternatives& alternatives) {
  const auto in_places = fmt::format("sk_customers indexed by idx_sk_customers_by_place where {}", active_customer);
  std::vector<std::string> others{in_any_text(*alternatives.phrase)};
  std::vector<std::string> columns;
  for (std::size_t index = 0; index < alternatives.kinds.size(); ++index) {
    const auto kind = alternatives.kinds[index];
    const auto held_by = [&](std::string_view column) {
      return fmt::format(
          "exists(select 1 from customer_words w join sk_customers c on c.rowid = w.rowid where w.{} "
          "and c.deleted_at is null and coalesce(c.ativo, 1) = 1)",
          asked_of_words(column, *alternatives.phrase));
    };
    if (kind == SearchMatch::State) {
      columns.push_back(fmt::format("exists(select 1 from {} and trim(end_uf) = {})", in_places, *alternatives.state));
    } else if (kind == SearchMatch::Name) {
      columns.push_back(held_by("name_key"));
    } else if (kind == SearchMatch::Address) {
      columns.push_back(held_by("address_key"));
    } else if (kind == SearchMatch::City) {
      columns.push_back(held_by("city_key"));
    } else {
      others.push_back(alternatives.conditions[index]);
      columns.push_back(fmt::format("exists(select 1 from sk_customers where {} and {})", active_customer,
                                    alternatives.conditions[index]));
    }
  }
  if (!alternatives.state)
    return fmt::format("select (select count(*) from {} and {}), {}", in_places, any_of(others),
                       text::join(columns, ", "));
  return fmt::format(
      "select (select count(*) from {0} and trim(end_uf) = {1}) + (select count(*) from {0} and trim(end_uf) is not "
      "{1} and {2}), {3}",
      in_places, *alternatives.state, any_of(others), text::join(columns, ", "));
}

/// The alternatives as a page asks them, where what any of them found is all it needs: the names, address and city
/// that the index of the pieces finds are found in one asking.
Alternatives for_a_page(Alternatives alternatives) {
  if (!alternatives.phrase) return alternatives;
  Alternatives page;
  page.add(SearchMatch::Name, in_any_text(*alternatives.phrase));
  for (std::size_t index = 0; index < alternatives.kinds.size(); ++index) {
    const auto kind = alternatives.kinds[index];
    if (kind != SearchMatch::Name && kind != SearchMatch::Address && kind != SearchMatch::City)
      page.add(kind, std::move(alternatives.conditions[index]));
  }
  return page;
}

/// How many customers match, and which of the alternatives any of them matched.
Stored<> count_matches(Connection& connection, std::string_view where, const Values& values,
                       const Alternatives& alternatives, const zr_api::CustomersFilter& filter, bool by_ids,
                       zr_api::CustomerPage& page) {
  std::string counts = "count(*)";
  for (const auto& condition : alternatives.conditions) counts += fmt::format(", max({})", condition);
  // Every match is counted: the indexes of the sorts would have it look up every customer from them, one by one,
  // where the customers themselves are read in a row. Those that the index of the keys finds are looked up by id, and
  // where nothing is typed, those of the chosen places and bills through the indexes of the places and the bills.
  const bool by_places =
      alternatives.conditions.empty() && (!filter.states.empty() || !filter.cities.empty() || !filter.bills.empty());
  // A text whose every match is found by row id, with nothing chosen, is counted in the index of the places, which
  // holds every active customer's row id and what tells it active: the matches are tested there as they come, and
  // no customer is read, where many found, as a state's, would be read out of the order of the rows.
  const bool by_row_ids = by_ids && where == all_of({std::string(active_customer), any_of(alternatives.conditions)});
  const auto sql = by_row_ids ? count_by_row_ids(alternatives)
                              : fmt::format("select {} from sk_customers{} where {}", counts,
                                            by_places ? "" : " not indexed", where);
  return connection.execute(sql, values, [&](Row& row) {
    int column = 0;
    page.total = page_total(row.integer(column++));
    for (const auto kind : alternatives.kinds)
      if (row.optional_integer(column++) == 1) page.matched_by.push_back(kind);
  });
}

/// How many customers a counted question found, and which of its alternatives found any: a bit for each, in the order
/// of the alternatives.
struct Found {
  std::int64_t customers = 0;
  std::int64_t matched = 0;
};

Stored<std::optional<Found>> kept_found(Connection& connection, const std::string& question) {
  return connection.first_row("select customers, matched_by from customers_found where question = ?1", {question},
                              [](Row& row) {
                                return Found{row.integer(0), row.integer(1)};
                              });
}

/// Kept for the next page, sort or search of the same text. A store that cannot be written now counts again then.
void keep_found(Connection& connection, const std::string& question, const Found& found) {
  keep_counted(connection, [&]() -> Stored<> {
    ZR_TRY(connection.execute("insert or replace into customers_found values (?1, ?2, ?3)",
                              {question, found.customers, found.matched}));
    return connection.execute(
        "delete from customers_found where rowid <= (select max(rowid) from customers_found) - ?1",
        {most_kept_questions});
  });
}

Found found_of(const zr_api::CustomerPage& page, const Alternatives& alternatives) {
  Found found{page.total, 0};
  for (std::size_t index = 0; index < alternatives.kinds.size(); ++index)
    if (std::ranges::count(page.matched_by, alternatives.kinds[index]) > 0) found.matched |= std::int64_t{1} << index;
  return found;
}

void take_found(zr_api::CustomerPage& page, const Found& found, const Alternatives& alternatives) {
  page.total = page_total(found.customers);
  for (std::size_t index = 0; index < alternatives.kinds.size(); ++index)
    if ((found.matched >> index & 1) != 0) page.matched_by.push_back(alternatives.kinds[index]);
}

/// The count of a text too short for the index of the pieces, with nothing chosen, found by nothing but the customers'
/// texts and a state, with what each alternative found. The texts' keys are read where the index of the pieces keeps
/// them, without the rest of the customers' rows, and the active customers and their states from the index of the
/// places. None where the text is looked for as more than that, as a code. Reading every customer's row for its keys
/// cost 130 ms for "sp" on a store just opened at ten times the large set.
Stored<std::optional<Found>> count_short_text(Connection& connection, const Typed& as,
                                              const Alternatives& alternatives) {
  constexpr std::uint8_t in_names = 1, in_address = 2, in_city = 4;
  for (const auto kind : alternatives.kinds)
    if (kind != SearchMatch::Name && kind != SearchMatch::Address && kind != SearchMatch::City &&
        kind != SearchMatch::State)
      return std::nullopt;
  // The keys that hold the text, by row id, and in which of the three texts, from the table where the index of the
  // pieces keeps them.
  std::vector<std::pair<std::int64_t, std::uint8_t>> holding;
  ZR_TRY(connection.execute(
      "select id, (instr(c0, ?1) > 0) + 2 * (instr(c1, ?1) > 0) + 4 * (instr(c2, ?1) > 0) from "
      "customer_words_content where instr(c0, ?1) > 0 or instr(c1, ?1) > 0 or instr(c2, ?1) > 0 order by id",
      {as.key}, [&](Row& row) {
        holding.emplace_back(row.integer(0), static_cast<std::uint8_t>(row.optional_integer(1).value_or(0)));
      }));
  // The state's customers are counted in that index, and only the others are looked up among those that the keys
  // found: reading every active customer's row id and state cost a third more.
  const auto in_places = fmt::format("sk_customers indexed by idx_sk_customers_by_place where {}", active_customer);
  Found found;
  if (as.state)
    found.customers = ZR_TRY(
        connection.integer(fmt::format("select count(*) from {} and trim(end_uf) = ?1", in_places), {*as.state}));
  const bool in_state = found.customers > 0;
  std::uint8_t texts = 0, held_texts = 0;
  for (const auto& [customer, in] : holding) held_texts |= in;
  const auto texts_of = [&](Row& row) {
    const auto held = std::ranges::lower_bound(holding, std::pair(row.integer(0), std::uint8_t{0}));
    if (held == holding.end() || held->first != row.integer(0)) return false;
    texts |= held->second;
    return true;
  };
  if (!holding.empty()) {
    const auto outside = as.state ? fmt::format("select rowid from {} and trim(end_uf) is not ?1", in_places)
                                  : fmt::format("select rowid from {}", in_places);
    ZR_TRY(connection.execute(outside, as.state ? Values{*as.state} : Values{}, [&](Row& row) {
      if (texts_of(row)) ++found.customers;
    }));
  }
  // The state's customers are counted already, but their texts match as well: they are read for what the others left
  // unsaid of the texts that some key holds, as where only the state's customers hold its code in their names.
  if (in_state && (held_texts & ~texts) != 0)
    ZR_TRY(connection.execute(fmt::format("select rowid from {} and trim(end_uf) = ?1", in_places), {*as.state},
                              [&](Row& row) { texts_of(row); }));
  for (std::size_t index = 0; index < alternatives.kinds.size(); ++index) {
    const auto kind = alternatives.kinds[index];
    const bool matched = kind == SearchMatch::State     ? in_state
                         : kind == SearchMatch::Name    ? (texts & in_names) != 0
                         : kind == SearchMatch::Address ? (texts & in_address) != 0
                                                        : (texts & in_city) != 0;
    if (matched) found.matched |= std::int64_t{1} << index;
  }
  return std::optional(found);
}

/// The customers that the rows of `sql` name.
Stored<CustomerSet> rows_of(Connection& connection, std::string_view sql, const Values& values) {
  CustomerSet rows;
  ZR_TRY(connection.execute(sql, values, [&](Row& row) { rows.add(row.integer(0)); }));
  return rows;
}

/// What a question found, counted from the customers' sets.
struct Marked {
  Found found;
  /// The customers found.
  CustomerSet customers;
  /// How many customers are active.
  std::int64_t active = 0;
  /// Whether the sets are of the customers as they are, and so the kept orders: else some written since were read
  /// again, and are placed among the others by the statements.
  bool in_kept_order = true;
  /// The customers written since the sets were made.
  CustomerSet written;
};

/// Of the customers written since the sets were made, those that the question finds now, by its own statement, with
/// the alternatives that found each, as a bit for each in their order.
Stored<std::vector<std::pair<std::int64_t, std::int64_t>>> found_again(Connection& connection,
                                                                       const zr_api::CustomersQuery& query,
                                                                       const CustomerSet& written) {
  Values values;
  const auto typed = search_text(query.search);
  const auto alternatives = typed ? match_text(*typed, in_folded_keys, values) : Alternatives{};
  const auto where = where_clause(query, alternatives, values);
  std::vector<std::string> rows;
  for (const auto row : written.rows()) rows.push_back(placeholder(values, row));
  std::string columns;
  for (const auto& condition : alternatives.conditions) columns += fmt::format(", coalesce({}, 0)", condition);
  std::vector<std::pair<std::int64_t, std::int64_t>> found;
  ZR_TRY(connection.execute(fmt::format("select rowid{} from sk_customers where rowid in ({}) and {}", columns,
                                        text::join(rows, ", "), where),
                            values, [&](Row& row) {
                              std::int64_t matched = 0;
                              for (std::size_t index = 0; index < alternatives.conditions.size(); ++index)
                                if (row.integer(static_cast<int>(index) + 1) != 0) matched |= std::int64_t{1} << index;
                              found.emplace_back(row.integer(0), matched);
                            }));
  return found;
}

/// The count of a question from the customers' sets, with what each alternative found among the customers counted:
/// the sets of what is chosen, and of what each alternative finds, in place of reading what they find. None where the
/// store keeps no sets of the customers as they are now, or where the question asks what they do not hold: a recency
/// bounded by a day that is not of ten characters.
Stored<std::optional<Marked>> count_by_marks(Connection& connection, const zr_api::CustomersQuery& query,
                                             const Alternatives& alternatives) {
  const auto& filter = query.filters;
  const auto typed = search_text(query.search);
  const auto as = typed ? std::optional(typed_as(*typed)) : std::nullopt;
  if (as && as->key.empty()) return std::nullopt;
  std::optional<Marked> found;
  ZR_TRY(reading_at_once(connection, [&]() -> Stored<> {
    // Sets made before a few customers were written, as right after a pass, hold all the others as they are: those
    // written are left out of every set and read again.
    const auto written = ZR_TRY(written_since_marks(connection));
    if (!written) return {};
    // Held as the customers are now, their keys are read there.
    auto held = ZR_TRY(current_held<HeldCustomers>(connection, customers_table, held_customers));
    if (held && !held->whole()) held = nullptr;
    auto chosen = ZR_TRY(marked(connection, MarkKind::Active, ""));
    const auto active = chosen.count();
    chosen -= *written;
    const auto take_written = [&](Found& counted, CustomerSet& customers) -> Stored<> {
      if (written->empty()) return {};
      for (const auto& [row, matched] : ZR_TRY(found_again(connection, query, *written))) {
        customers.add(row);
        counted.matched |= matched;
      }
      counted.customers = customers.count();
      return {};
    };
    const auto narrowed = [&](MarkKind kind, const std::vector<std::string>& marks) -> Stored<> {
      if (marks.empty()) return {};
      CustomerSet any;
      for (const auto& mark : marks) any |= ZR_TRY(marked(connection, kind, mark));
      chosen &= any;
      return {};
    };
    ZR_TRY(narrowed(MarkKind::State, filter.states));
    std::vector<std::string> places;
    for (const auto& place : filter.cities)
      if (const auto parts = zr_api::find_bar(place))
        places.push_back(fmt::format("{}|{}", parts->first, parts->second));
    ZR_TRY(narrowed(MarkKind::Place, places));
    std::vector<std::string> bills;
    for (const auto kind : filter.bills) bills.emplace_back(zr_base::enum_name(kind));
    ZR_TRY(narrowed(MarkKind::Bills, bills));
    // A recency of purchases whose window bounds nothing narrows nothing, as its statement has it.
    if (const auto windows = days_bought(query); !windows.empty()) {
      CustomerSet bought;
      for (const auto& [from, until] : windows) {
        const auto within = ZR_TRY(ordered_between(connection, from, until));
        if (!within) return {};
        bought |= *within;
      }
      chosen &= bought;
    }
    Found counted;
    if (!as) {
      counted.customers = chosen.count();
      ZR_TRY(take_written(counted, chosen));
      found = Marked{counted, std::move(chosen), active, written->empty(), *written};
      return {};
    }
    CustomerSet any;
    for (std::size_t index = 0; index < alternatives.kinds.size(); ++index) {
      CustomerSet of_kind;
      switch (alternatives.kinds[index]) {
        case SearchMatch::Name:
        case SearchMatch::Address:
        case SearchMatch::City: {
          const auto kind = alternatives.kinds[index];
          const auto texts = kind == SearchMatch::Name      ? CustomerTexts::Names
                             : kind == SearchMatch::Address ? CustomerTexts::Address
                                                            : CustomerTexts::City;
          auto holding = ZR_TRY(texts_holding(connection, texts, as->key, held.get()));
          if (!holding) return {};
          of_kind = std::move(*holding);
          break;
        }
        case SearchMatch::Code:
          of_kind =
              ZR_TRY(rows_of(connection, "select rowid from sk_customers where codigo_cliente = ?1", {*as->code}));
          break;
        case SearchMatch::Document:
          of_kind = ZR_TRY(rows_of(connection, "select rowid from customer_tax_ids where customer_tax_ids match ?1",
                                   {"\"" + *as->document + "\""}));
          break;
        case SearchMatch::State: of_kind = ZR_TRY(marked(connection, MarkKind::State, *as->state)); break;
        case SearchMatch::Other: return {};
      }
      of_kind &= chosen;
      if (!of_kind.empty()) counted.matched |= std::int64_t{1} << index;
      any |= of_kind;
    }
    counted.customers = any.count();
    ZR_TRY(take_written(counted, any));
    found = Marked{counted, std::move(any), active, written->empty(), *written};
    return {};
  }));
  return found;
}

/// Looking a customer up by its row id costs about as much as reading five customers in a row.
constexpr std::int64_t lookup_in_reads = 5;

/// Walking a sort's index reads about as many customers for each row of the page as there are active customers for
/// each one found, where the index of pieces looks up every one found.
bool walks_in_order(std::int64_t found, std::int64_t active, std::uint64_t rows_of_page) {
  return found * found * lookup_in_reads > static_cast<std::int64_t>(rows_of_page) * active;
}

/// Reading a row id from an index costs about a twentieth of reading a customer.
constexpr std::int64_t row_ids_in_reads = 20;

/// How a page of so many found is read: walked, the customers that the walk passes cost more to read than the row ids
/// of what is chosen, unless they are few for each one found.
Places places_for(std::int64_t found, std::int64_t active, std::uint64_t rows_of_page) {
  if (!walks_in_order(found, active, rows_of_page)) return Places::ThroughIndex;
  return found * found > row_ids_in_reads * static_cast<std::int64_t>(rows_of_page) * active ? Places::Tested
                                                                                             : Places::InSets;
}

/// The index that holds the active customers in the order of the sort.
std::string_view index_in_order(CustomerSort sort) {
  switch (sort) {
    case CustomerSort::Name: break;
    case CustomerSort::Recent: return "idx_sk_customers_by_recent";
    case CustomerSort::Oldest: return "idx_sk_customers_by_oldest";
    case CustomerSort::Overdue: return "idx_sk_customers_by_overdue";
  }
  return "idx_sk_customers_by_name";
}

Stored<std::vector<zr_api::Customer>> page_of(Connection& connection, const zr_api::CustomersQuery& query,
                                              const CustomerTextMatch& match, Places places) {
  Values values;
  const auto typed = search_text(query.search);
  // A page needs no kind apart: the index of the pieces is asked once for the three texts. Tested in each customer
  // that a walk reads instead, the texts cost every customer passed where those found lie together late in the order,
  // as names that begin alike do: 0.9 s at thirty times the large set, where a set of row ids is tested in the index.
  const auto where =
      where_clause(query, typed ? for_a_page(match_text(*typed, match, values)) : Alternatives{}, values, places);
  // Walked, the row ids that the indexes of the keys, tax ids and states find are tested in the sort's index as they
  // come, and only a customer that one of them names is read: the matches may lie together in the order, as names
  // that begin alike do, and the walk then passes over many that match nothing.
  const auto walked = places != Places::ThroughIndex ? fmt::format(" indexed by {}", index_in_order(query.filters.sort))
                                                     : std::string();
  return connection.rows(
      fmt::format("select {} from sk_customers{} where {} order by {} limit {} offset {}", customer_columns, walked,
                  where, customers_in_order(query.filters.sort), query.limit, query.offset),
      values, customer_from_row);
}

Stored<std::vector<zr_api::Customer>> customers_at(Connection& connection, const std::vector<std::int64_t>& rows);

/// The page of the customers that a set holds, in the order of the sort: where they are many, the store's kept order
/// of the sort read until the page is full, each row id tested in the set, and only the page's customers read; else
/// looked up by row id and sorted. The sort's index walked so passed every customer before the first found, as where
/// names that begin alike lie together late in the order: 20 ms for "emporio" on a store just opened at thirty times
/// the large set; through the statements, reading every match from the index of the pieces, 34 ms.
Stored<std::vector<zr_api::Customer>> page_of_set(Connection& connection, const zr_api::CustomersQuery& query,
                                                  const Marked& marked) {
  const auto sort = query.filters.sort;
  const auto rows_of_page = std::uint64_t{query.limit} + query.offset;
  // The kept order costs a few bytes for each customer that it passes, where a customer looked up by row id costs a few
  // pages of the store.
  // Past the page's end too where they are more than a part: looked up by row id, each is bound, and a question that
  // finds more than a statement binds failed on its last page.
  if (marked.found.customers * static_cast<std::int64_t>(2 * in_order_part) > marked.active &&
      (static_cast<std::uint64_t>(marked.found.customers) > rows_of_page ||
       marked.found.customers > static_cast<std::int64_t>(in_order_part)))
    return customers_at(connection, ZR_TRY(in_order_of(connection, sort, marked.customers, query.offset, query.limit)));
  Values values;
  std::vector<std::string> ids;
  for (const auto row : marked.customers.rows()) ids.push_back(placeholder(values, row));
  if (ids.empty()) return std::vector<zr_api::Customer>{};
  return connection.rows(fmt::format("select {} from sk_customers where rowid in ({}) and {} order by {} limit {} "
                                     "offset {}",
                                     customer_columns, text::join(ids, ", "), active_customer, customers_in_order(sort),
                                     query.limit, query.offset),
                         values, customer_from_row);
}

/// A page of a set mended by the customers written since it was made: the others keep their places in the kept order,
/// so that the page is among the first of them to its end and those written, which the statements sort. None where the
/// page ends so far on that more are bound than a statement takes at once.
Stored<std::optional<std::vector<zr_api::Customer>>> page_of_mended(Connection& connection,
                                                                    const zr_api::CustomersQuery& query,
                                                                    const Marked& marked) {
  constexpr std::uint64_t most_placed = 2000;
  const auto rows_of_page = std::uint64_t{query.limit} + query.offset;
  if (rows_of_page > most_placed) return std::nullopt;
  auto unwritten = marked.customers;
  unwritten -= marked.written;
  auto written = marked.customers;
  written &= marked.written;
  auto rows =
      ZR_TRY(in_order_of(connection, query.filters.sort, unwritten, 0, static_cast<std::uint32_t>(rows_of_page)));
  for (const auto row : written.rows()) rows.push_back(row);
  if (rows.empty()) return std::optional(std::vector<zr_api::Customer>{});
  Values values;
  std::vector<std::string> ids;
  for (const auto row : rows) ids.push_back(placeholder(values, row));
  return std::optional(ZR_TRY(connection.rows(
      fmt::format("select {} from sk_customers where rowid in ({}) and {} order by {} limit {} offset {}",
                  customer_columns, text::join(ids, ", "), active_customer, customers_in_order(query.filters.sort),
                  query.limit, query.offset),
      values, customer_from_row)));
}

Stored<std::int64_t> active_customers(Connection& connection) {
  std::int64_t total = 0;
  for (const auto& table : ZR_TRY(customers_by_price_table(connection))) total += table.customers;
  return total;
}

/// The held customers that a typed text finds, ascending, and the kinds of match that found any, in their order.
struct FoundHeld {
  std::vector<HeldCustomers::Entry> entries;
  std::vector<SearchMatch> kinds;
};

/// Where `within` is given, only those that it holds are found.
FoundHeld find_held(const HeldCustomers& held, const Typed& as,
                    const std::function<bool(HeldCustomers::Entry)>& within = {}) {
  std::vector<std::pair<SearchMatch, std::vector<HeldCustomers::Entry>>> lists;
  lists.emplace_back(SearchMatch::Name, held.names_holding(as.key));
  if (as.code) {
    auto& coded = lists.emplace_back(SearchMatch::Code, std::vector<HeldCustomers::Entry>{}).second;
    if (const auto entry = held.coded(*as.code)) coded.push_back(*entry);
  }
  if (as.document) lists.emplace_back(SearchMatch::Document, held.tax_ids_holding(*as.document));
  lists.emplace_back(SearchMatch::Address, held.addresses_holding(as.key));
  lists.emplace_back(SearchMatch::City, held.cities_holding(as.key));
  if (as.state) lists.emplace_back(SearchMatch::State, held.in_state(*as.state));
  FoundHeld found;
  for (auto& [kind, entries] : lists) {
    if (within) std::erase_if(entries, [&](HeldCustomers::Entry entry) { return !within(entry); });
    if (entries.empty()) continue;
    found.kinds.push_back(kind);
    if (found.entries.empty()) {
      found.entries = std::move(entries);
      continue;
    }
    std::vector<HeldCustomers::Entry> both;
    both.reserve(found.entries.size() + entries.size());
    std::ranges::set_union(found.entries, entries, std::back_inserter(both));
    found.entries = std::move(both);
  }
  return found;
}

/// The entries of the page, in the order of the sort: only those before its end are sorted.
std::vector<HeldCustomers::Entry> page_entries(const std::vector<std::uint32_t>& places, const FoundHeld& found,
                                               const zr_api::CustomersQuery& query) {
  std::vector<std::uint64_t> ordered;
  ordered.reserve(found.entries.size());
  for (const auto entry : found.entries) ordered.push_back(std::uint64_t{places[entry]} << 32 | entry);
  const auto end = std::min<std::uint64_t>(ordered.size(), std::uint64_t{query.offset} + query.limit);
  if (query.offset >= end) return {};
  const auto last = ordered.begin() + static_cast<std::ptrdiff_t>(end);
  if (last != ordered.end()) std::ranges::nth_element(ordered, last);
  std::sort(ordered.begin(), last);
  std::vector<HeldCustomers::Entry> page;
  for (auto at = ordered.begin() + query.offset; at != last; ++at)
    page.push_back(static_cast<HeldCustomers::Entry>(*at & 0xffffffffu));
  return page;
}

/// A page of at most this many is read a customer at a time.
constexpr std::size_t rows_looked_up_one_by_one = 200;

/// The customers of these row ids, in their order.
Stored<std::vector<zr_api::Customer>> customers_at(Connection& connection, const std::vector<std::int64_t>& rows) {
  // A page's few are each looked up by one statement kept prepared, all in one reading of the store: one that binds
  // them all is parsed anew for each page, at a cost that grows with the page.
  if (rows.size() <= rows_looked_up_one_by_one) {
    std::vector<zr_api::Customer> customers;
    customers.reserve(rows.size());
    auto* by_row =
        ZR_TRY(connection.cached(fmt::format("select {} from sk_customers where rowid = ?1", customer_columns)));
    ZR_TRY(reading_at_once(connection, [&]() -> Stored<> {
      for (const auto row : rows)
        ZR_TRY(by_row->run({row}, [&](Row& found) { customers.push_back(customer_from_row(found)); }));
      return {};
    }));
    return customers;
  }
  std::vector<std::optional<zr_api::Customer>> placed(rows.size());
  std::vector<std::pair<std::int64_t, std::size_t>> at;
  for (std::size_t index = 0; index < rows.size(); ++index) at.emplace_back(rows[index], index);
  std::ranges::sort(at);
  // A part at a time, since a statement binds at most 32,766 values and a page may be larger.
  constexpr std::size_t most_bound = 10000;
  for (std::size_t first = 0; first < rows.size(); first += most_bound) {
    Values values;
    std::string ids;
    for (std::size_t index = first; index < std::min(rows.size(), first + most_bound); ++index)
      ids += (ids.empty() ? "" : ", ") + placeholder(values, rows[index]);
    ZR_TRY(connection.execute(
        fmt::format("select {}, rowid from sk_customers where rowid in ({})", customer_columns, ids), values,
        [&](Row& row) {
          const auto found = std::ranges::lower_bound(at, std::pair(row.integer(17), std::size_t{0}));
          if (found != at.end() && found->first == row.integer(17)) placed[found->second] = customer_from_row(row);
        }));
  }
  std::vector<zr_api::Customer> customers;
  for (auto& customer : placed)
    if (customer) customers.push_back(std::move(*customer));
  return customers;
}

/// Walking the held customers in the order of the sort tests about as many of them for each row of the page as are held
/// for each one found, where finding them all reads every one found and sorts the page out of them.
bool walks_held(std::int64_t found, std::size_t held, std::uint64_t rows_of_page) {
  return found * found > static_cast<std::int64_t>(rows_of_page * held);
}

/// A walk that has tested this many times what it would where those found were spread evenly through the order gives
/// way to finding them all.
constexpr std::uint64_t walked_beyond_even = 4;

/// Found among the held customers, more than this are counted once and kept: counting them again costs more than the
/// keeping.
constexpr std::size_t kept_from = 1000;

/// What the last typed question of many found found among the held customers, in the order of its sort, for its next
/// pages. It holds for as long as those are the held customers and the store keeps the count of the question, which
/// every write to the customers empties. It does not keep those customers in memory once the store has let them go.
struct LastFound {
  std::weak_ptr<const HeldCustomers> among;
  std::string question;
  CustomerSort sort{};
  std::vector<HeldCustomers::Entry> in_order;
};

const std::string last_found = "customers last found";

/// The entries from `offset`, at most `limit` of them.
std::vector<HeldCustomers::Entry> slice(std::span<const HeldCustomers::Entry> entries, std::uint32_t offset,
                                        std::uint32_t limit) {
  if (offset >= entries.size()) return {};
  const auto rest = entries.subspan(offset);
  return {rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(rest.size(), limit))};
}

/// A typed question with nothing chosen, answered from the customers held in memory. None where they are not held as
/// they are now, or where its key is empty, which every customer's key holds. Of a question whose count the store
/// keeps, the page comes from what the last asking of it found, or from walking the sort's order until it is full, each
/// customer tested in `found_set` where the store's sets counted it, else by its texts;
/// else every one found is counted, and where they are many, the count is kept and what was found is kept in order.
Stored<std::optional<zr_api::CustomerPage>> search_held(Connection& connection, const zr_api::CustomersQuery& query,
                                                        std::string_view typed, const std::string& question,
                                                        const Alternatives& alternatives,
                                                        const std::optional<Found>& counted,
                                                        const CustomerSet* found_set) {
  const auto as = typed_as(typed);
  if (as.key.empty()) return std::nullopt;
  const HeldCustomers::Sought sought{.key = as.key, .code = as.code, .document = as.document, .state = as.state};
  const auto sort = query.filters.sort;
  const auto rows_of_page = std::uint64_t{query.offset} + query.limit;
  std::optional<zr_api::CustomerPage> page;
  std::optional<Found> to_keep;
  ZR_TRY(reading_at_once(connection, [&]() -> Stored<> {
    const auto held = ZR_TRY(current_held<HeldCustomers>(connection, customers_table, held_customers));
    if (!held || !held->whole()) return {};
    page = zr_api::CustomerPage{.limit = query.limit, .offset = query.offset};
    auto& kept_last = connection.held(last_found);
    const auto* last = std::any_cast<LastFound>(&kept_last);
    // What was found among customers held no more is let go with them.
    if (last && last->among.lock() != held) {
      kept_last.reset();
      last = nullptr;
    }
    const auto kept = counted ? counted : ZR_TRY(kept_found(connection, question));
    std::optional<std::vector<HeldCustomers::Entry>> entries;
    if (kept) {
      take_found(*page, *kept, alternatives);
      if (last && last->question == question && last->sort == sort) {
        entries = slice(last->in_order, query.offset, query.limit);
      } else if (walks_held(kept->customers, held->size(), rows_of_page)) {
        const auto evenly = rows_of_page * held->size() / static_cast<std::uint64_t>(kept->customers);
        entries = found_set ? held->first_in(sort, *found_set, rows_of_page, walked_beyond_even * evenly)
                            : held->first_holding(sort, sought, rows_of_page, walked_beyond_even * evenly);
        if (entries) *entries = slice(*entries, query.offset, query.limit);
      }
    }
    if (!entries) {
      const auto found = find_held(*held, as);
      page->total = page_total(static_cast<std::int64_t>(found.entries.size()));
      page->matched_by = found.kinds;
      if (found.entries.size() > kept_from) {
        auto ordered = held->in_order(sort, found.entries);
        entries = slice(ordered, query.offset, query.limit);
        kept_last = LastFound{held, question, sort, std::move(ordered)};
        if (!kept) to_keep = found_of(*page, alternatives);
      } else {
        entries = page_entries(held->places(sort), found, query);
      }
    }
    std::vector<std::int64_t> rows;
    for (const auto entry : *entries) rows.push_back(held->row(entry));
    page->items = ZR_TRY(customers_at(connection, rows));
    return {};
  }));
  if (to_keep) keep_found(connection, question, *to_keep);
  return page;
}

/// The length of a day as the filter of recency compares it, "YYYY-MM-DD".
constexpr std::size_t day_length = 10;

/// A chosen recency of purchases, with a typed text or none and nothing else chosen, answered from the customers held
/// in memory, where those of each day of a last order lie together in the order of the latest orders: the count is the
/// length of the spans of the chosen days, at the cost of the days, and the page walks the sort's order testing each
/// customer's place in them, or where they are few, is sorted out of them. A typed text is found as with nothing
/// chosen, and only those within the spans are kept. None where the customers are not held as they are now, their days
/// are not held, a window is bounded by what is not a day, or the typed key is empty. Counted from the store's sets,
/// every day's set of a window was read and joined: its cost grew with the customers found.
Stored<std::optional<zr_api::CustomerPage>> search_held_by_days(Connection& connection,
                                                                const zr_api::CustomersQuery& query,
                                                                const std::vector<DaysBought>& windows) {
  const auto typed = search_text(query.search);
  const auto as = typed ? std::optional(typed_as(*typed)) : std::nullopt;
  if (as && as->key.empty()) return std::nullopt;
  for (const auto& [from, until] : windows)
    if ((from && from->size() != day_length) || (until && until->size() != day_length)) return std::nullopt;
  std::optional<zr_api::CustomerPage> page;
  ZR_TRY(reading_at_once(connection, [&]() -> Stored<> {
    const auto held = ZR_TRY(current_held<HeldCustomers>(connection, customers_table, held_customers));
    if (!held || !held->whole()) return {};
    std::vector<HeldCustomers::Span> spans;
    for (const auto& [from, until] : windows) {
      const auto span = held->ordered_between(from, until);
      if (!span) return {};
      if (span->first < span->second) spans.push_back(*span);
    }
    // Windows that overlap are one span, so that no customer is counted twice.
    std::ranges::sort(spans);
    std::vector<HeldCustomers::Span> joined;
    for (const auto& span : spans) {
      if (!joined.empty() && span.first <= joined.back().second)
        joined.back().second = std::max(joined.back().second, span.second);
      else
        joined.push_back(span);
    }
    const auto sort = query.filters.sort;
    const auto& latest = held->order(CustomerSort::Recent);
    const auto rows_of_page = std::uint64_t{query.offset} + query.limit;
    page = zr_api::CustomerPage{.limit = query.limit, .offset = query.offset};
    std::vector<HeldCustomers::Entry> entries;
    if (as) {
      const auto& places = held->places(CustomerSort::Recent);
      const auto found = find_held(*held, *as, [&](HeldCustomers::Entry entry) {
        return std::ranges::any_of(joined, [&](const HeldCustomers::Span& span) {
          return places[entry] >= span.first && places[entry] < span.second;
        });
      });
      page->total = page_total(static_cast<std::int64_t>(found.entries.size()));
      page->matched_by = found.kinds;
      entries = page_entries(held->places(sort), found, query);
    } else {
      std::int64_t found = 0;
      for (const auto& [first, end] : joined) found += end - first;
      page->total = page_total(found);
      std::optional<std::vector<HeldCustomers::Entry>> first;
      if (sort == CustomerSort::Recent) {
        // In the spans' own order.
        std::vector<HeldCustomers::Entry> in_spans;
        for (const auto& [first_place, end] : joined)
          for (auto place = first_place; place < end && in_spans.size() < rows_of_page; ++place)
            in_spans.push_back(latest[place]);
        first = std::move(in_spans);
      } else if (walks_held(found, held->size(), rows_of_page)) {
        const auto evenly = rows_of_page * held->size() / static_cast<std::uint64_t>(found);
        first = held->first_ordered_within(sort, joined, rows_of_page, walked_beyond_even * evenly);
      }
      if (first) {
        entries = slice(*first, query.offset, query.limit);
      } else {
        FoundHeld all;
        for (const auto& [first_place, end] : joined)
          for (auto place = first_place; place < end; ++place) all.entries.push_back(latest[place]);
        entries = page_entries(held->places(sort), all, query);
      }
    }
    std::vector<std::int64_t> rows;
    rows.reserve(entries.size());
    for (const auto entry : entries) rows.push_back(held->row(entry));
    page->items = ZR_TRY(customers_at(connection, rows));
    return {};
  }));
  return page;
}

}  // namespace

Stored<std::optional<Held<HeldCustomers>>> customers_to_hold(Connection& reader) {
  return make_held<HeldCustomers>(reader, customers_table, [](Connection& connection) -> Stored<HeldCustomers> {
    auto held = ZR_TRY(HeldCustomers::read(connection));
    // Made where the store keeps none of the customers as they are, as after a pull that changed them. Without them
    // the searches count by their statements.
    if (held.whole() && !ZR_TRY(customer_marks_current(connection)))
      if (auto marks = make_customer_marks(connection, held)) held.set_marks(std::move(*marks));
    return held;
  });
}

void hold_customers(Connection& searcher, Held<HeldCustomers> held) {
  if (auto marks = held.value->take_marks(); !marks.empty()) keep_customer_marks(searcher, marks, held.writes);
  keep_held(searcher, held_customers, std::move(held));
}

Stored<bool> holds_customers(Connection& searcher) {
  return ZR_TRY(current_held<HeldCustomers>(searcher, customers_table, held_customers)) != nullptr;
}

Stored<zr_api::CustomerPage> search_customers(Connection& connection, const zr_api::CustomersQuery& query) {
  const auto typed = search_text(query.search);
  // A question is counted once and kept under its conditions as the folded keys write them, whichever way the texts
  // are then matched.
  Values values;
  const auto alternatives = typed ? match_text(*typed, in_folded_keys, values) : Alternatives{};
  const auto where = where_clause(query, alternatives, values);
  const auto question = question_of(where, values);
  auto kept = ZR_TRY(kept_found(connection, question));
  // Counted from the store's sets of the customers where it keeps them as the customers are: a question asked anew
  // then costs what a question asked again does, and its page is read through its set.
  std::optional<Marked> by_marks;
  const auto counted_by_marks = [&](std::int64_t fewest_kept) -> Stored<> {
    if (!by_marks && where != active_customer) by_marks = ZR_TRY(count_by_marks(connection, query, alternatives));
    if (by_marks && !kept && by_marks->found.customers >= fewest_kept) {
      kept = by_marks->found;
      keep_found(connection, question, *kept);
    }
    return {};
  };
  // A chosen recency alone, or with words, is counted and paged among the customers held in memory.
  if (const auto& filter = query.filters; filter.states.empty() && filter.cities.empty() && filter.bills.empty())
    if (const auto windows = days_bought(query); !windows.empty())
      if (auto page = ZR_TRY(search_held_by_days(connection, query, windows))) return std::move(*page);
  if (Values none; typed && where_clause(query, {}, none) == active_customer) {
    // Held in memory, what was asked again walks the sort's order, or finds the few that the count says it finds; the
    // count is kept where finding them again would cost more than the keeping. A tax id is found there at the cost of
    // the few that hold it, where the index of its pieces reads more.
    if (!kept && std::ranges::count(alternatives.kinds, SearchMatch::Document) == 0)
      ZR_TRY(counted_by_marks(static_cast<std::int64_t>(kept_from) + 1));
    const auto counted = kept ? kept : by_marks ? std::optional(by_marks->found) : std::nullopt;
    if (auto page = ZR_TRY(search_held(connection, query, *typed, question, alternatives, counted,
                                       by_marks && by_marks->in_kept_order ? &by_marks->customers : nullptr)))
      return std::move(*page);
  }
  const bool indexed = typed && text::char_count(normalize(*typed)) >= indexed_length;
  const auto& pieces = indexed ? in_key_words : in_folded_keys;
  if (where == active_customer) return search_customers_matching(connection, query, pieces);
  ZR_TRY(counted_by_marks(0));
  if (by_marks) {
    zr_api::CustomerPage page{.limit = query.limit, .offset = query.offset};
    take_found(page, by_marks->found, alternatives);
    // Of sets mended by the customers written since, a page that ends far on is read as a kept count has it.
    if (by_marks->in_kept_order) {
      page.items = ZR_TRY(page_of_set(connection, query, *by_marks));
      return page;
    }
    if (auto items = ZR_TRY(page_of_mended(connection, query, *by_marks))) {
      page.items = std::move(*items);
      return page;
    }
  }
  if (!kept && !indexed && where == all_of({std::string(active_customer), any_of(alternatives.conditions)})) {
    kept = ZR_TRY(count_short_text(connection, typed_as(*typed), alternatives));
    if (kept) keep_found(connection, question, *kept);
  }
  if (!kept) {
    auto page = ZR_TRY(search_customers_matching(connection, query, pieces));
    keep_found(connection, question, found_of(page, alternatives));
    return page;
  }
  zr_api::CustomerPage page{.limit = query.limit, .offset = query.offset};
  take_found(page, *kept, alternatives);
  // Many found are sooner taken by walking the sort's index, which stops at the end of the page, than by looking up
  // every one that the index of pieces finds.
  const auto places =
      places_for(kept->customers, ZR_TRY(active_customers(connection)), std::uint64_t{query.limit} + query.offset);
  page.items = ZR_TRY(page_of(connection, query, pieces, places));
  return page;
}

Stored<zr_api::CustomerPage> search_customers_matching(Connection& connection, const zr_api::CustomersQuery& query,
                                                       const CustomerTextMatch& match) {
  Values values;
  const auto typed = search_text(query.search);
  const auto alternatives = typed ? match_text(*typed, match, values) : Alternatives{};
  const auto where = where_clause(query, alternatives, values);

  zr_api::CustomerPage page{.limit = query.limit, .offset = query.offset};
  const auto active = ZR_TRY(active_customers(connection));
  if (where == active_customer) {
    // Every active customer: as many as the price tables have, which the store keeps counted.
    page.total = page_total(active);
  } else {
    ZR_TRY(count_matches(connection, where, values, alternatives, query.filters, match.through_indexes, page));
  }
  page.items = ZR_TRY(
      page_of(connection, query, match, places_for(page.total, active, std::uint64_t{query.limit} + query.offset)));
  return page;
}

Stored<std::optional<zr_api::Customer>> customer_by_code(Connection& connection, std::int64_t code) {
  return connection.first_row(
      fmt::format("select {} from sk_customers where {} and codigo_cliente = ?1", customer_columns, active_customer),
      {code}, customer_from_row);
}

Stored<zr_api::CustomerPlaces> customer_places(Connection& connection) {
  zr_api::CustomerPlaces places;
  ZR_TRY(
      connection.execute(fmt::format("select trim(end_uf), trim(coalesce(end_cidade, '')), count(*) from sk_customers "
                                     "where {} and trim(end_uf) <> '' group by 1, 2 order by 1, 2",
                                     active_customer),
                         {}, [&](Row& row) {
                           zr_api::PlaceCity city{row.text(0), row.text(1), row.count(2)};
                           if (places.states.empty() || places.states.back().uf != city.uf)
                             places.states.push_back({city.uf});
                           places.states.back().count += city.count;
                           if (!city.name.empty()) places.cities.push_back(std::move(city));
                         }));
  return places;
}

}  // namespace zr_store::queries
