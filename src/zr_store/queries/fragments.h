#pragma once

#include <optional>
#include <span>
#include <string>

#include "zr_core/catalogue.h"
#include "zr_core/orders.h"
#include "zr_store/connection.h"

/// What the queries are put together from. Whatever comes from outside is bound, never written into the text.
namespace zr_store::queries {

inline constexpr std::string_view active_customer = "deleted_at is null and coalesce(ativo, 1) = 1";
inline constexpr std::string_view active_product = "p.deleted_at is null and p.ativo = 'S'";

inline constexpr std::string_view product_columns =
    "p.codigo_produto, p.descricao, p.unidade, p.image_hash, p.referencia, p.caixa_master, p.capacidade, p.altura_cm, "
    "p.largura_cm, p.profundidade_cm, p.peso_bruto_kg, p.peso_liquido_kg, p.cubagem_m3, p.marca, p.ncm, p.lancamento, "
    "p.outlet, p.caracteristicas";
inline constexpr int product_column_count = 18;
/// Of a row that begins with `product_columns`.
zr_core::Product product_from_row(Row& row);

/// The branch's company in the ERP.
std::int64_t company_of(zr_core::Branch branch);

/// Adds the value and gives its placeholder.
std::string placeholder(Values& values, Value value);
/// "?3, ?4"
std::string placeholders(Values& values, std::span<const std::string> texts);
/// "(a or b)"
std::string any_of(const std::vector<std::string>& conditions);
std::string all_of(const std::vector<std::string>& conditions);

/// Of the search box: none when it is blank.
std::optional<std::string_view> search_text(const std::optional<std::string>& typed);
bool is_all_digits(std::string_view text);

/// The most digits of a product's code.
inline constexpr std::size_t most_code_digits = 9;
/// Every code in `column` that is written with these digits first.
std::string code_begins_with(std::string_view digits, std::int64_t code, std::string_view column, Values& values);
/// The LIKE pattern of a barcode that these digits find: six or seven are its end, more may stand anywhere in it.
std::optional<std::string> barcode_pattern(std::string_view digits);
std::uint32_t page_total(std::int64_t count);

/// A counted question as the store keeps its count: the conditions and the values bound to them.
std::string question_of(std::string_view conditions, const Values& values);
/// How many counted questions of each kind the store keeps; the oldest give way.
inline constexpr std::int64_t most_kept_questions = 200;
/// Writes what a search keeps of its counts, if the store can be written. A kept count lost to a power cut is counted
/// again, so its write waits for no disk: its journal is not synced for it, which loses at most that write and leaves
/// the store whole, and the next write that is synced takes it along. The store's own setting is put back after.
void keep_counted(Connection& connection, const std::function<Stored<>()>& write);

/// How the products search finds the names that hold a typed text: by the index of their three-character pieces, which
/// looks each one up, or by reading every product, which is sooner once many hold it.
enum class NameSearch { ByPieces, ByReading };
Stored<NameSearch> name_search(Connection& connection, std::string_view typed);

}  // namespace zr_store::queries
