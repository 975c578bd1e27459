// The product search against a statement of it written here on its own, over the mirrored tables, summing the stock and
// looking up the prices of every product that it looks at. Both must find the same products, in the same order and on
// the same pages, for every question.
#include <random>
#include <set>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "support/store.h"
#include "zr_base/record.h"
#include "zr_base/text.h"
#include "zr_store/queries.h"
#include "zr_store/queries/fragments.h"

namespace zr_store::queries {
namespace {

using namespace testing;
using namespace zr_test;
using zr_api::ProductMark;
using zr_api::ProductsFilter;
using zr_api::ProductSort;
using zr_core::Branch;
namespace text = zr_base::text;

/// Adds the value and gives its placeholder.
std::string bound(Values& values, Value value) {
  // Placeholders count from one, so the value goes in first: the first one bound gives "?1". Being
  // numbered, a placeholder may be used several times in a statement.
  values.push_back(std::move(value));
  return fmt::format("?{}", values.size());
}

// No condition means that nothing matches, hence "0"; a caller for whom an empty choice means no
// limit has to handle that first. The parentheses keep the "or" together when the result is joined
// to others by "and".
std::string either(const std::vector<std::string>& conditions) {
  return conditions.empty() ? "0" : "(" + text::join(conditions, " or ") + ")";
}

// The branch's value is an index into the three companies, so a new branch needs its company here.
// Negative rows count against positive ones before the sum is raised to zero: 5 and -8 give 0,
// while 5 and -2 give 3. A product without rows has a null sum, which coalesce turns into 0.
std::string available_at(Branch branch) {
  // The ERP's company of each branch, and its locations whose goods can be sold.
  const int company = std::array{1, 2, 4}[static_cast<std::size_t>(branch)];
  return fmt::format(
      "max(coalesce((select sum(inv.qtd_disponivel) from sk_inventory inv where inv.codigo_produto = p.codigo_produto "
      "and inv.codigo_empresa = {} and inv.codigo_local in ('10100', '10400', '11200')), 0), 0)",
      company);
}

/// One for each branch; "0" for a branch that is not searched.
std::vector<std::string> stock_expressions(std::span<const Branch> searched) {
  // The list keeps the order of the enum, whatever order the searched branches come in, because
  // product_row tells the stocks apart by their position alone.
  std::vector<std::string> stocks;
  for (const auto branch : zr_base::enum_values<Branch>())
    stocks.push_back(std::ranges::count(searched, branch) ? available_at(branch) : "0");
  return stocks;
}

// Takes a copy, since the caller still needs the bare expressions for the columns and the order. A
// branch that is not searched becomes "0 > 0", so a question without branches finds nothing.
std::string in_stock(std::vector<std::string> stocks) {
  for (auto& stock : stocks) stock += " > 0";
  return either(stocks);
}

// The defaults serve a search without text: every product passes and none counts as found by its
// barcode.
struct TextMatch {
  std::string condition = "1";
  std::string by_barcode = "0";
  /// The product with this very code comes first.
  std::optional<std::int64_t> code;
};

// Backslash, percent and underscore are escaped so that they stand for themselves: "50%" becomes
// "%50\%%". Going byte by byte does not split a letter, as the bytes of a multi-byte UTF-8
// character are never equal to these three. The text is lowered here because SQLite's like ignores
// case only for ASCII letters.
std::string containing_pattern(std::string_view typed) {
  std::string pattern = "%";
  for (const char byte : text::to_lower(typed)) {
    if (byte == '\\' || byte == '%' || byte == '_') pattern += '\\';
    pattern += byte;
  }
  return pattern + '%';
}

/// By the name; typed digits also by the code they begin and by the barcode.
TextMatch match_text(std::string_view typed, Values& values) {
  // Expects trimmed text that is not blank. For an empty one all_of would hold and stoll would
  // throw.
  TextMatch match;
  std::vector alternatives{
      fmt::format(R"(unicode_lower(p.descricao) like {} escape '\')", bound(values, containing_pattern(typed)))};
  if (std::ranges::all_of(typed, [](char byte) { return byte >= '0' && byte <= '9'; })) {
    // Codes have nine digits at most; digits with a leading zero stand only for their own code.
    if (typed.size() <= 9) {
      // Nine digits fit easily into 64 bits, so stoll cannot overflow. The code is also kept for
      // the order: search_by_scan puts its product first under every sort.
      match.code = std::stoll(std::string(typed));
      // "0123" asks for code 123 alone, while "123" becomes the pattern "123%" and also finds
      // 1230.
      alternatives.push_back(typed.starts_with('0') ? fmt::format("p.codigo_produto = {}", *match.code)
                                                    : fmt::format("cast(p.codigo_produto as text) like {}",
                                                                  bound(values, std::string(typed) + "%")));
    }
    // Six or seven digits end a barcode; eight to fourteen stand anywhere in it.
    if (typed.size() >= 6 && typed.size() <= 14)
      alternatives.push_back(match.by_barcode =
                                 fmt::format("trim(p.referencia) like {}",
                                             bound(values, fmt::format("%{}{}", typed, typed.size() >= 8 ? "%" : ""))));
  }
  // Any one of the name, the code and the barcode is enough. For example "10000012" has eight
  // digits and is found inside the barcode 7891000001230 of product 1230; with seven digits or
  // fewer it would have to stand at the barcode's end.
  match.condition = either(alternatives);
  return match;
}

/// All the chosen levels must hold for one and the same path of the product.
std::string classified_as(const ProductsFilter& filter, Values& values) {
  // The place in this array is the place in the path: segment 0, category 1, collection 2. The
  // order must stay as it is, since the level's number goes straight into json_extract.
  const std::vector<std::string>* levels[] = {&filter.segments, &filter.categories, &filter.collections};
  std::vector<std::string> chosen;
  for (std::size_t level = 0; level < std::size(levels); ++level) {
    // A level without a choice sets no limit. Left in, it would give an empty "in ()", which is
    // never true.
    if (levels[level]->empty()) continue;
    std::vector<std::string> names;
    for (const auto& name : *levels[level]) names.push_back(bound(values, name));
    // Within a level any of the chosen names will do, across levels all must hold. Categories
    // Canecas and Vasos with collection Verão give '$[1]' in two names and '$[2]' in one.
    chosen.push_back(fmt::format("json_extract(b.value, '$[{}]') in ({})", level, text::join(names, ", ")));
  }
  // Without a choice the exists is left out altogether; over an empty list of paths it would drop
  // the product.
  if (chosen.empty()) return "1";
  return fmt::format("exists (select 1 from json_each(p.classificacoes) b where {})", text::join(chosen, " and "));
}

std::string marked_as(const std::vector<zr_api::ProductMark>& marks) {
  std::vector<std::string> conditions;
  for (const auto mark : marks)
    conditions.push_back(mark == zr_api::ProductMark::Launch ? "p.lancamento = 1" : "p.outlet = 1");
  // Several marks widen the search, as either one is enough. An empty list must not reach
  // either(), which would answer "0" and find nothing.
  return marks.empty() ? "1" : either(conditions);
}

struct Prices {
  std::string current, previous;
};

Prices price_expressions(const std::optional<std::string>& price_table, Values& values) {
  // Without a price table null is bound, and a comparison with null is never true: no row is read
  // and both prices come out null. Both expressions share this text and with it the one
  // placeholder.
  const auto rows =
      fmt::format("from sk_prices pr where pr.codigo_tabela = {} and pr.codigo_produto = p.codigo_produto",
                  bound(values, price_table ? Value(*price_table) : Null{}));
  // The current price is the lowest above zero among the product's units, so a unit priced 0 does
  // not make it free. The previous price is the highest of all its rows and may come from another
  // unit than the current one.
  return {fmt::format("(select min(pr.valor_unitario) {} and pr.valor_unitario > 0)", rows),
          fmt::format("(select max(pr.preco_anterior) {})", rows)};
}

std::string ordering(ProductSort sort, const std::vector<std::string>& stocks, const std::string& price) {
  // Since fill ends each name with the product's code, the name also settles ties in stock or
  // price.
  const std::string by_name = "p.descricao collate nocase";
  switch (sort) {
    case ProductSort::Name: break;
    case ProductSort::Code: return "p.codigo_produto";
    // The added fraction keeps a bare 0 from being read as a column's number.
    case ProductSort::Stock: return fmt::format("0.0 + {} desc, {}", text::join(stocks, " + "), by_name);
    // SQLite takes null for the smallest value and would put products without a price first here,
    // so their place is stated.
    case ProductSort::PriceLow: return fmt::format("{} nulls last, {}", price, by_name);
    case ProductSort::PriceHigh: return fmt::format("{} desc nulls last, {}", price, by_name);
  }
  return by_name;
}

/// The product's code, its two prices, and its stock at each branch: what the search adds to the product's columns.
zr_api::ProductRow product_row(Row& row) {
  // Columns are read by position: code, current price, previous price, then the stocks. The select
  // in search_by_scan has to list them in the same order.
  zr_api::ProductRow item{{.sankhya_product_code = row.integer(0)}};
  item.price = row.optional_real(1);
  item.previous_price = row.optional_real(2);
  int column = 3;
  for (const auto branch : zr_base::enum_values<Branch>()) {
    // A branch that was not searched still gets its entry, with 0, and so adds nothing to the
    // total.
    const double stock = row.real(column++);
    item.stock_by_branch.emplace(zr_base::enum_name(branch), stock);
    item.stock += stock;
  }
  return item;
}

Stored<zr_api::ProductPage> search_by_scan(Connection& connection, const zr_api::ProductsQuery& query,
                                           const std::optional<std::string>& price_table,
                                           std::span<const Branch> branches) {
  Values values;
  // Blank text counts as no search at all, so "" and "  " must give the same products as a
  // question without text.
  const auto typed =
      query.search && !text::is_blank(*query.search) ? std::optional(text::trim(*query.search)) : std::nullopt;
  const auto match = typed ? match_text(*typed, values) : TextMatch{};
  const auto stocks = stock_expressions(branches);
  // Each part has to hold its own when joined by "and"; the lists of alternatives come in
  // parentheses from either().
  const auto where =
      text::join({"p.deleted_at is null and p.ativo = 'S'", match.condition, marked_as(query.filters.marks),
                  classified_as(query.filters, values), in_stock(stocks)},
                 " and ");
  // Comes after the conditions, so the price table takes the last placeholder. The count below
  // names no price and leaves that last value of the shared list unused.
  const auto prices = price_expressions(price_table, values);
  auto order = ordering(query.filters.sort, stocks, prices.current);
  // A true comparison is 1 and a false one 0, so "desc" puts the product with the typed code
  // first; the chosen sort orders the others.
  if (match.code) order = fmt::format("p.codigo_produto = {} desc, {}", *match.code, order);

  zr_api::ProductPage page{.limit = query.limit, .offset = query.offset, .price_table = price_table};
  ZR_TRY(
      connection.execute(fmt::format("select count(*), max({}) from sk_products p where {}", match.by_barcode, where),
                         values, [&](Row& row) {
                           // The total is that of all matching products, whatever the limit and
                           // the offset.
                           page.total = static_cast<std::uint32_t>(row.integer(0));
                           // The maximum is 1 as soon as one product found matches by its barcode.
                           // Over no products it is null, which compares unequal to 1 and gives
                           // false.
                           page.by_barcode = row.optional_integer(1) == 1;
                         }));
  page.items = ZR_TRY(connection.rows(
      fmt::format("select p.codigo_produto, {}, {}, {} from sk_products p where {} order by {} limit {} offset {}",
                  prices.current, prices.previous, text::join(stocks, ", "), where, order, query.limit, query.offset),
      values, product_row));
  return page;
}

/// Products whose names share words in several cases and accents, each made unique by its code so that the order of
/// two products is never left to chance; stock at sellable and other locations, some of it negative; prices of several
/// units in some tables.
void fill(const Store& store, int products, std::uint32_t seed) {
  // The standard fixes the sequence of mt19937 for a given seed, so a question that fails will
  // fail again on the next run.
  std::mt19937 random(seed);
  // Gives 0 to count - 1; count must be above zero.
  const auto pick = [&](int count) { return static_cast<int>(random() % count); };
  // Among them are letters beyond ASCII in both cases and the characters that mean something in
  // patterns: % and _ for like, * ? and [ for glob, and the backslash used for escaping.
  const char* words[] = {"Caneca", "CANECA", "caneca", "Xícara", "XÍCARA", "Prato", "Açucareiro", "AÇÚCAR",
                         "Vaso",   "azul",   "Azul",   "50%",    "a_b",    "a*b",   "C:\\temp",   "Café",
                         "café",   "CAFÉ",   "Ǆemper", "İzmir",  "straße", "Ølen",  "Bule",       "ca",
                         "a",      "15\"",   "Tela",   "x?y",    "[b]"};
  // Mesa and Verão each stand in two paths, so a filter on one level finds products that a second
  // level must tell apart.
  const char* levels[][3] = {{"Mesa", "Canecas", "Verão"}, {"Mesa", "Pratos", "Inverno"}, {"Jardim", "Vasos", "Verão"}};
  std::string sql = "begin;";
  for (int index = 0; index < products; ++index) {
    // Every seventh product gets a short code, the others a five-digit one: index 0 gives 1230,
    // index 1 gives 30001 and index 7 gives 1237. The two ranges stay apart for the numbers of
    // products used here.
    const int code = index % 7 == 0 ? 123 * 10 + index : 30000 + index;
    std::string name;
    for (int word = 0, count = 1 + pick(3); word < count; ++word)
      name += std::string(words[pick(std::size(words))]) + " ";
    name += std::to_string(code);
    const auto* path = levels[pick(3)];
    // Three in four have a barcode of thirteen digits. The blanks in front of it are what the trim
    // in match_text is for.
    const auto barcode = pick(4) ? fmt::format("'  78910{:08d}'", code) : std::string("null");
    // Some products are deleted, and some are inactive by 'N' or by null; none of these may be
    // found.
    sql += fmt::format(
        "insert into sk_products (id, codigo_produto, descricao, referencia, ativo, deleted_at, lancamento, outlet, "
        "classificacoes, created_at, updated_at) values ('p{0}', {0}, '{1}', {2}, {3}, {4}, {5}, {6}, '{7}', 0, 0);",
        code, text::replace_all(name, "'", "''"), barcode, pick(8) ? "'S'" : (pick(2) ? "'N'" : "null"),
        pick(10) ? "null" : "1", pick(5) == 0, pick(6) == 0,
        fmt::format(R"([["{}","{}","{}"]])", path[0], path[1], path[2]));
    // Location 999 and company 3 are in no branch's sum, so rows there must change neither the
    // stock nor the result. A product may also get no row at all.
    const char* locations[] = {"10100", "10400", "11200", "999"};
    for (int row = 0, count = pick(5); row < count; ++row)
      sql += fmt::format(
          "insert into sk_inventory (id, codigo_produto, codigo_empresa, codigo_local, qtd_disponivel, controle, "
          "created_at, updated_at) values ('i{}-{}', {}, {}, '{}', {}, '', 0, 0);",
          code, row, code, std::array{1, 2, 3, 4}[pick(4)], locations[pick(4)],
          pick(6) ? fmt::format("{}", pick(40) - 8) : "2.5");
    for (const char* table : {"1", "2", "A'"})
      for (const char* unit : {"UN", "CX"})
        if (pick(3))
          sql += fmt::format(
              "insert into sk_prices (id, codigo_produto, codigo_tabela, unidade, valor_unitario, preco_anterior, "
              "codigo_local_estoque, controle, created_at, updated_at) values ('{}-{}-{}', {}, '{}', '{}', {}, {}, "
              "'', '', 0, 0);",
              code, text::replace_all(table, "'", "''"), unit, code, text::replace_all(table, "'", "''"), unit,
              pick(5) ? fmt::format("{}.{}", pick(90), pick(100)) : "0", pick(3) ? "null" : std::to_string(pick(99)));
  }
  // The whole text runs as one transaction, which spares SQLite a commit for each of the many
  // rows.
  execute(store, sql + "commit;");
}

/// A product by its code alone: what the search adds to it is compared, what its own columns hold is not.
std::string page_of(Stored<zr_api::ProductPage> page) {
  // The whole page becomes text, so the total, the price table and the barcode flag are compared
  // along with the items and their order.
  auto found = must(std::move(page));
  for (auto& item : found.items) item.product = {.sankhya_product_code = item.product.sankhya_product_code};
  return zr_base::json_text(zr_base::to_json(found));
}

// One search with everything that both sides are given; the branches and the price table are
// separate because they are arguments of their own and not part of the query.
struct Question {
  std::optional<std::string> search;
  ProductsFilter filter;
  std::optional<std::string> price_table;
  std::vector<Branch> branches;
  std::uint32_t limit, offset;
};

std::vector<Question> questions() {
  using enum Branch;
  // Blank texts, cases, wildcards and quotes are each asked for, and digits on both sides of the
  // limits in match_text: "789100" has six, "7891000003" ten and "78910000030001" fourteen.
  const std::optional<std::string> searches[] = {std::nullopt, "",
                                                 "  ",         "a",
                                                 "A",          "ca",
                                                 "caneca",     "CANECA AZUL",
                                                 "xícara",     "AÇÚ",
                                                 "50%",        "a_b",
                                                 "a*b",        "[",
                                                 "c:\\temp",   "123",
                                                 "0123",       "1230",
                                                 "30001",      "789100",
                                                 "7891000003", "78910000030001",
                                                 "ǅ",          "i̇zmir",
                                                 "STRASSE",    "' or 1 --",
                                                 "15\" tela",  "*",
                                                 "?",          "a*",
                                                 "[b",         "x?y",
                                                 "10000012"};
  const ProductsFilter filters[] = {{},
                                    {.segments = {"Mesa"}},
                                    {.categories = {"Canecas", "Vasos"}, .collections = {"Verão"}},
                                    {.marks = {ProductMark::Launch}},
                                    {.marks = {ProductMark::Launch, ProductMark::Outlet}}};
  // The empty set is there on purpose: with no branch to search, both sides must give an empty
  // page.
  const std::vector<Branch> branch_sets[] = {{Sadik, Wmb, Twb}, {Wmb}, {Twb, Sadik}, {}};
  const std::optional<std::string> tables[] = {"1", "A'", std::nullopt, "missing"};
  std::vector<Question> all;
  for (std::size_t index = 0; index < std::size(searches); ++index)
    for (const auto sort : zr_base::enum_values<ProductSort>())
      for (std::size_t variant = 0; variant < std::size(filters); ++variant) {
        auto filter = filters[variant];
        filter.sort = sort;
        // Tables and branch sets turn together, as both lists have four entries: "1" always goes
        // with all three branches and "missing" with none. Another length for one list changes
        // these pairs. Odd variants ask for 7 products, and variant 3 skips 14, which is the third
        // page of seven.
        all.push_back({searches[index], filter, tables[(index + variant) % std::size(tables)],
                       branch_sets[(index + variant) % std::size(branch_sets)], variant % 2 ? 7u : 50u,
                       variant == 3 ? 14u : 0u});
      }
  // Deep pages of the price sorts, which end among the products without a price or begin past the priced ones.
  for (const auto sort : {ProductSort::PriceLow, ProductSort::PriceHigh})
    for (const auto& search : {std::optional<std::string>(), std::optional<std::string>("123")})
      for (std::uint32_t offset = 0; offset < 600; offset += 37)
        all.push_back({search, {.sort = sort}, "1", {Sadik, Wmb, Twb}, 40, offset});
  // The deep pages are 40 long and 37 apart, so neighbours share three products, and a slip in the
  // order at a page's edge shows up twice.
  return all;
}

TEST(ProductSearch, GivesTheSamePagesAsTheSearchOverTheMirroredTables) {
  const Store store = must(Store::open(":memory:", std::nullopt));
  fill(store, 700, 20);
  // Names that few products hold are found through the index of their pieces, the others by reading every product.
  std::set<NameSearch> ways;
  for (const auto& question : questions()) {
    // Trimmed just as search_by_scan does it, so that the way noted is the one for the text that
    // is searched.
    if (question.search && !text::is_blank(*question.search))
      ways.insert(must(store.run(name_search, text::trim(*question.search))));
    const zr_api::ProductsQuery query{question.filter, question.search, question.limit, question.offset};
    const auto described =
        fmt::format("\"{}\" sort {} table {} branches {} filter {}", question.search.value_or("(none)"),
                    zr_base::enum_name(question.filter.sort), question.price_table.value_or("(none)"),
                    question.branches.size(), zr_base::json_text(zr_base::to_json(question.filter)));
    // Stops at the first difference, as one fault would otherwise be reported for hundreds of
    // questions.
    ASSERT_EQ(page_of(store.run(search_products, query, question.price_table, question.branches)),
              page_of(store.run(search_by_scan, query, question.price_table, question.branches)))
        << described;
  }
  // Guards the test itself: if the names changed so that every question went one way, the other
  // would no longer be compared.
  EXPECT_THAT(ways, UnorderedElementsAre(NameSearch::ByPieces, NameSearch::ByReading));
  // Nothing of a search stays for the next.
  EXPECT_THAT(column(store, "select count(*) from temp.search_named"), ElementsAre("0"));
}

/// The search's table follows every write to the products and their stock, whoever makes it.
TEST(ProductSearch, FollowsChangesToProductsAndStock) {
  const Store store = must(Store::open(":memory:", std::nullopt));
  fill(store, 120, 7);
  // The statements build on each other. Product 30015 is first renamed to "Renamed 30015" and then
  // gets code 130015, so its name and code no longer agree. The insert from sk_prices reuses ids
  // that are already there, so its rows all take the "do update" branch.
  execute(store, R"sql(
    update sk_products set descricao = 'Renamed ' || codigo_produto, ativo = 'S' where codigo_produto % 3 = 0;
    update sk_products set codigo_produto = codigo_produto + 100000 where codigo_produto % 5 = 0;
    delete from sk_products where codigo_produto % 7 = 1;
    update sk_inventory set qtd_disponivel = qtd_disponivel + 3 where codigo_produto % 2 = 0;
    update sk_inventory set codigo_produto = 30002 where codigo_produto = 30004;
    delete from sk_inventory where codigo_produto % 11 = 0;
    insert into sk_inventory (id, codigo_produto, codigo_empresa, codigo_local, qtd_disponivel, controle, created_at,
                              updated_at) values ('new', 30003, 4, '11200', 9, '', 0, 0);
    update sk_prices set valor_unitario = valor_unitario * 2 where codigo_produto % 4 = 0;
    update sk_prices set valor_unitario = 0 where codigo_produto % 9 = 0 and unidade = 'UN';
    update sk_prices set codigo_tabela = '1' where codigo_tabela = '2' and codigo_produto % 6 = 0;
    update sk_prices set codigo_produto = 30008 where codigo_produto = 30010;
    delete from sk_prices where codigo_produto % 13 = 0;
    insert into sk_prices (id, codigo_produto, codigo_tabela, unidade, valor_unitario, codigo_local_estoque, controle,
                           created_at, updated_at)
    select id, codigo_produto + 1, 'A''', unidade, 1.5, '', '', 0, 0 from sk_prices where codigo_produto % 8 = 1
    on conflict(id) do update set codigo_produto = excluded.codigo_produto, codigo_tabela = excluded.codigo_tabela,
                                  valor_unitario = excluded.valor_unitario;
    delete from sk_prices where codigo_tabela = '2';
  )sql");
  // The prices kept in order answer as those read from every row.
  const auto kept = "select price_table, price, name, product from product_prices";
  // Each side is taken from the other, because one empty difference only shows that the first is
  // contained in the second. The third count makes sure that two empty tables do not pass as
  // equal.
  const auto read = "select price_table, price, name, product from product_prices_source";
  EXPECT_THAT(column(store, fmt::format("select count(*) from ({} except {}) union all select count(*) from ({} except "
                                        "{}) union all select count(*) > 100 from product_prices",
                                        kept, read, read, kept)),
              ElementsAre("0", "0", "1"));
  for (const auto& search :
       {std::optional<std::string>(), std::optional<std::string>("renamed"), std::optional<std::string>("caneca")})
    for (const auto sort : zr_base::enum_values<ProductSort>()) {
      // The limit of 200 is above the 120 products filled in, so one page holds everything found.
      const zr_api::ProductsQuery query{{.sort = sort}, search, 200};
      const std::vector branches{Branch::Sadik, Branch::Wmb, Branch::Twb};
      EXPECT_EQ(page_of(store.run(search_products, query, "1", branches)),
                page_of(store.run(search_by_scan, query, "1", branches)))
          << search.value_or("") << " " << zr_base::enum_name(sort);
    }
  // Deleted products must have left the search's table, and those given a new code must be in it
  // just once.
  EXPECT_THAT(column(store, "select count(*) from product_search"),
              ElementsAre(column(store, "select count(*) from sk_products").at(0)));
}

TEST(ProductSearch, IsFilledFromWhatAnEarlierStoreHolds) {
  const zr_test::TempDir folder;
  const auto path = folder / "earlier.sqlite";
  {
    // Opened with today's whole schema, from which the block then takes away what the search
    // needs.
    const auto earlier = must(open_keyed(path));
    // The objects and their entries in zr_migrations go together. With an entry left, its
    // migration would not run again and the table would stay missing; with an object left,
    // creating it again would fail. The underscores are escaped because like takes a bare one for
    // any character.
    execute(earlier, R"sql(
      drop table product_search;
      drop table product_words;
      drop view product_search_source;
      drop trigger product_search_product_added;
      drop trigger product_search_product_changed;
      drop trigger product_search_product_removed;
      drop trigger product_search_stock_added;
      drop trigger product_search_stock_changed;
      drop trigger product_search_stock_removed;
      drop table products_in_stock;
      drop table products_found;
      drop table customers_found;
      drop trigger customers_found_added;
      drop trigger customers_found_changed;
      drop trigger customers_found_removed;
      drop table product_prices;
      drop view product_prices_source;
      drop trigger product_prices_price_adding;
      drop trigger product_prices_price_added;
      drop trigger product_prices_price_changing;
      drop trigger product_prices_price_changed;
      drop trigger product_prices_price_removing;
      drop trigger product_prices_price_removed;
      delete from zr_migrations where tag like '0034\_%' escape '\' or tag like '%\_products\_by\_stock' escape '\'
        or tag like '%\_searches\_in\_order\_and\_counted' escape '\'
        or tag like '%\_typed\_searches\_counted' escape '\' or tag like '%\_prices\_in\_order' escape '\';
    )sql");
    EXPECT_THAT(column(earlier, R"(select count(*) from sqlite_master where name like 'product\_search%' escape '\')"),
                ElementsAre("0"));
    // Filled while the triggers are gone, so these rows can reach the search only through the
    // migrations of the next opening.
    fill(earlier, 150, 3);
  }
  // The earlier store is closed by the end of its block; this opening applies the removed
  // migrations again over rows that already exist.
  const auto store = must(open_keyed(path));
  for (const auto sort : zr_base::enum_values<ProductSort>()) {
    const zr_api::ProductsQuery query{{.sort = sort}, "a", 100};
    const std::vector branches{Branch::Sadik, Branch::Wmb, Branch::Twb};
    EXPECT_EQ(page_of(store.run(search_products, query, "2", branches)),
              page_of(store.run(search_by_scan, query, "2", branches)));
  }
  // Shows that the table was filled from most of the 150 products, whatever the single search
  // above has found.
  EXPECT_THAT(column(store, "select count(*) > 100 from product_search"), ElementsAre("1"));
}

}  // namespace
}  // namespace zr_store::queries
