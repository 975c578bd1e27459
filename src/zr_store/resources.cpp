/*
 * Describes, in tables fixed at compile time, what can be pulled: each entry joins a resource name
 * to a table name and a list of columns, and each column has a camelCase key and a kind. Callers
 * either walk the whole list or look up one resource by name; both read the same constant array,
 * so nothing has to be set up first. A column's snake_case name is worked out from its key on each
 * call, so changing a key changes the name too. A new resource needs an entry in the array as well
 * as its columns: a list without an entry is reached by neither function.
 */
#include "zr_store/resources.h"

#include "zr_base/text.h"

namespace zr_store::pull {
namespace {

using enum ColumnKind;

// clang-format off
constexpr PullColumn customers[] = {
    {"id"}, {"codigoCliente", Number}, {"tipo"}, {"cnpjCpf"}, {"ieRg"}, {"nome"}, {"razao"}, {"ativo", Bool}, {"email"},
    {"telefoneDdd"}, {"telefoneNumero"}, {"limiteCredito", Number}, {"codigoTabelaPreco"}, {"codigoVendedor", Number},
    {"codigoEmpresaPreferencial", Number}, {"codigoSegmento", Number}, {"endLogradouro"}, {"endNumero"},
    {"endComplemento"}, {"endBairro"}, {"endCidade"}, {"endUf"}, {"endCep"}, {"endLatitude"}, {"endLongitude"},
    {"contatos", Json}, {"enderecoCobranca", Json}, {"ultimoPedidoEm"}, {"titulosAbertos", Number},
    {"valorTitulosAbertos", Number}, {"titulosVencidos", Number}, {"valorTitulosVencidos", Number}, {"syncHash"},
    {"syncedAt", Timestamp}, {"deletedAt", Timestamp}, {"createdAt", Timestamp}, {"updatedAt", Timestamp},
};
// A kind belongs to a column of one table, not to the key: ativo has the default kind here but is
// Bool among the customers.
constexpr PullColumn products[] = {
    {"id"}, {"codigoProduto", Number}, {"descricao"}, {"unidade"}, {"referencia"}, {"ativo"}, {"imageHash"},
    {"caixaMaster", Number}, {"capacidade"}, {"alturaCm", Number}, {"larguraCm", Number}, {"profundidadeCm", Number},
    {"pesoBrutoKg", Number}, {"pesoLiquidoKg", Number}, {"cubagemM3", Number}, {"marca"}, {"ncm"}, {"caracteristicas"},
    {"lancamento", Bool}, {"outlet", Bool}, {"classificacoes", Json}, {"syncHash"}, {"syncedAt", Timestamp},
    {"deletedAt", Timestamp}, {"createdAt", Timestamp}, {"updatedAt", Timestamp},
};
// Unlike products and price tables, prices have no deletedAt, so code that handles every table
// alike cannot count on that column.
constexpr PullColumn prices[] = {
    {"id"}, {"codigoProduto", Number}, {"codigoTabela"}, {"codigoLocalEstoque"}, {"controle"}, {"unidade"},
    {"valorUnitario", Number}, {"precoAnterior", Number}, {"syncHash"}, {"syncedAt", Timestamp},
    {"createdAt", Timestamp}, {"updatedAt", Timestamp},
};
constexpr PullColumn price_tables[] = {
    {"id"}, {"codigoTabela"}, {"nome"}, {"enabledForRegistration", Bool}, {"syncHash"}, {"syncedAt", Timestamp},
    {"deletedAt", Timestamp}, {"createdAt", Timestamp}, {"updatedAt", Timestamp},
};
constexpr PullColumn payment_types[] = {
    {"id"}, {"codigoTipoVenda", Number}, {"descricao"}, {"subTipoVenda"}, {"vendaMin", Number}, {"prazoMedio", Number},
    {"syncHash"}, {"syncedAt", Timestamp}, {"deletedAt", Timestamp}, {"createdAt", Timestamp}, {"updatedAt", Timestamp},
};
constexpr PullColumn business_segments[] = {
    {"id"}, {"codigoSegmento", Number}, {"nome"}, {"syncHash"}, {"syncedAt", Timestamp}, {"deletedAt", Timestamp},
    {"createdAt", Timestamp}, {"updatedAt", Timestamp},
};
constexpr PullColumn cities[] = {
    {"id"}, {"codigoCidade", Number}, {"nome"}, {"nomeBusca"}, {"uf"}, {"codigoIbge"}, {"syncHash"},
    {"syncedAt", Timestamp}, {"deletedAt", Timestamp}, {"createdAt", Timestamp}, {"updatedAt", Timestamp},
};
constexpr PullColumn inventory[] = {
    {"id"}, {"codigoProduto", Number}, {"codigoEmpresa", Number}, {"codigoLocal"}, {"controle"},
    {"qtdDisponivel", Number}, {"qtdReservado", Number}, {"syncHash"}, {"syncedAt", Timestamp},
    {"createdAt", Timestamp}, {"updatedAt", Timestamp},
};
constexpr PullColumn stock_locations[] = {
    {"id"}, {"codigoLocal"}, {"nome"}, {"ativo"}, {"syncHash"}, {"syncedAt", Timestamp}, {"createdAt", Timestamp},
    {"updatedAt", Timestamp},
};
constexpr PullColumn sales_reps[] = {
    {"id"}, {"codigoVendedor", Number}, {"nome"}, {"email"}, {"ativo"}, {"syncHash"}, {"syncedAt", Timestamp},
    {"deletedAt", Timestamp}, {"createdAt", Timestamp}, {"updatedAt", Timestamp},
};
// The two data columns keep the default kind; only the keys ending in At are Timestamp here. There
// is no syncHash either, though syncedAt is present.
constexpr PullColumn imported_orders[] = {
    {"id"}, {"nunota", Number}, {"kind"}, {"codigoTipoOperacao", Number}, {"codigoEmpresa", Number}, {"branch"},
    {"codigoParceiro", Number}, {"clienteNome"}, {"clienteRazao"}, {"clienteCnpjCpf"}, {"clienteTelefone"},
    {"clienteEmail"}, {"clienteCidade"}, {"clienteUf"}, {"codigoVendedor", Number}, {"codigoTipoVenda", Number},
    {"dataNegociacao"}, {"dataMovimento"}, {"valorNota", Number}, {"observacao"}, {"numeroPedido2"}, {"origin"},
    {"stage"}, {"itemsSyncedAt", Timestamp}, {"syncedAt", Timestamp}, {"createdAt", Timestamp},
    {"updatedAt", Timestamp},
};
constexpr PullColumn imported_order_items[] = {
    {"id"}, {"nunota", Number}, {"sequencia", Number}, {"codigoProduto", Number}, {"quantidade", Number}, {"unidade"},
    {"valorUnitario", Number}, {"valorDesconto", Number}, {"valorTotal", Number}, {"syncedAt", Timestamp},
    {"createdAt", Timestamp}, {"updatedAt", Timestamp},
};
constexpr PullColumn team_orders[] = {
    {"id"}, {"number", Number}, {"status"}, {"subRepId"}, {"customerSkId"}, {"customerSnapshot", Json},
    {"subtotal", Number}, {"shippingCost", Number}, {"total", Number}, {"branch"}, {"kind"}, {"sankhyaOrderNumber"},
    {"sankhyaStage"}, {"notes"}, {"paymentTypeCode"}, {"submittedAt", Timestamp}, {"createdAt", Timestamp},
    {"updatedAt", Timestamp},
};
// Two entries below share this list, team-order-items and own-order-items, so a column added or
// changed here alters both tables.
constexpr PullColumn order_items[] = {
    {"id"}, {"orderId"}, {"productSkId"}, {"productSnapshot", Json}, {"quantity", Number}, {"unitPrice", Number},
    {"discount", Number}, {"lineTotal", Number}, {"createdAt", Timestamp}, {"updatedAt", Timestamp},
};
// The same columns as the team's orders, except for subRepId. The lists are separate, so a column
// meant for both has to be added to each.
constexpr PullColumn own_orders[] = {
    {"id"}, {"number", Number}, {"status"}, {"customerSkId"}, {"customerSnapshot", Json}, {"subtotal", Number},
    {"shippingCost", Number}, {"total", Number}, {"branch"}, {"kind"}, {"sankhyaOrderNumber"}, {"sankhyaStage"},
    {"notes"}, {"paymentTypeCode"}, {"submittedAt", Timestamp}, {"createdAt", Timestamp}, {"updatedAt", Timestamp},
};
constexpr PullColumn stock_alerts[] = {
    {"id"}, {"passId"}, {"codigoProduto", Number}, {"branch"}, {"kind"}, {"detectedAt", Timestamp},
    {"createdAt", Timestamp}, {"updatedAt", Timestamp},
};
// vencimento and emissao have the default kind, not Timestamp, and the list has neither syncHash
// nor syncedAt.
constexpr PullColumn receivables[] = {
    {"id"}, {"nufin", Number}, {"codigoParceiro", Number}, {"vencimento"}, {"valor", Number}, {"numeroNota", Number},
    {"emissao"}, {"parcela"}, {"codigoEmpresa", Number}, {"tipoTitulo", Number}, {"tipoTituloDescricao"},
    {"createdAt", Timestamp}, {"updatedAt", Timestamp},
};
// clang-format on

constexpr PullTable tables[] = {
    {"customers", "sk_customers", customers},
    {"products", "sk_products", products},
    {"prices", "sk_prices", prices},
    {"price-tables", "sk_price_tables", price_tables},
    {"payment-types", "sk_payment_types", payment_types},
    {"business-segments", "sk_business_segments", business_segments},
    {"cities", "sk_cities", cities},
    {"inventory", "sk_inventory", inventory},
    {"stock-locations", "sk_stock_locations", stock_locations},
    {"sales-reps", "sk_sales_reps", sales_reps},
    {"imported-orders", "sk_orders", imported_orders},
    {"imported-order-items", "sk_order_items", imported_order_items},
    {"team-orders", "team_orders", team_orders},
    {"team-order-items", "team_order_items", order_items},
    {"own-orders", "own_orders", own_orders},
    {"own-order-items", "own_order_items", order_items},
    {"stock-alerts", "stock_alerts", stock_alerts},
    {"receivables", "sk_receivables", receivables},
};

}  // namespace

// Puts an underscore before each capital, then lowers the whole: customerSkId gives
// customer_Sk_Id, then customer_sk_id. Two capitals in a row would be split, ID into _i_d, and a
// leading capital would give a leading underscore, so keys have to begin in lower case and write
// short forms as Id or Uf.
std::string PullColumn::name() const {
  std::string snake_case;
  for (const char letter : key) {
    // Digits mark no new word: cubagemM3 becomes cubagem_m3 and numeroPedido2 becomes
    // numero_pedido2.
    if (letter >= 'A' && letter <= 'Z') snake_case += '_';
    snake_case += letter;
  }
  // Lowering comes last because the capitals are what tell where a word begins.
  return zr_base::text::ascii_lower(snake_case);
}

// The span views an array that lives as long as the program, so a caller may keep it. Entries come
// in the order written above.
std::span<const PullTable> pull_tables() { return tables; }

// The name must match exactly, hyphens and case included: own-orders is found, own_orders is not,
// although it is that entry's table name.
Stored<PullTable> table_for(std::string_view resource) {
  // A plain scan is enough for so short a list. The first match wins, so a second entry with the
  // same resource name would never be returned.
  for (const auto& table : tables)
    if (table.resource == resource) return table;
  // An unknown or empty name comes back as an error that is given the name asked for, so callers
  // must check the result before using the table.
  return zr_base::fail(StoreError::no_table(resource));
}

}  // namespace zr_store::pull
