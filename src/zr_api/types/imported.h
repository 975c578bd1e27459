/*
 * Describes an order that was made in the ERP, as it is read here. ImportedOrder ties the parts
 * together: a header, its items, and the products, customer and payment type that give names to
 * the codes in them. Header and items are required, while the parts that only explain codes may be
 * absent. A reader therefore has to be able to show the bare code.
 */
#pragma once

#include <map>
#include <vector>

#include "zr_api/types/common.h"

namespace zr_api {

struct ImportedHeader {
  std::int64_t nunota = 0;
  // kind, origin, stage and branch are plain text here, not the OrderKind and Branch enums that
  // other types use. A value unknown to those enums can still be held, but it has to be converted
  // before it is compared with them.
  std::string kind;
  std::string origin;
  std::optional<std::string> stage;
  std::optional<std::string> branch;
  std::string data_negociacao;
  std::optional<std::string> data_movimento;
  double valor_nota = 0;
  std::int64_t codigo_parceiro = 0;
  std::optional<std::int64_t> codigo_tipo_venda;
  std::optional<std::string> observacao;
  // Starts as false and is defaulted in the description, so an empty list of items should be read
  // together with this flag.
  bool items_read = false;
};

constexpr auto describe(Tag<ImportedHeader>) {
  using R = ImportedHeader;
  return record("ImportedHeader", required("nunota", &R::nunota), required("kind", &R::kind),
                required("origin", &R::origin), defaulted("stage", &R::stage), defaulted("branch", &R::branch),
                required("dataNegociacao", &R::data_negociacao), defaulted("dataMovimento", &R::data_movimento),
                required("valorNota", &R::valor_nota), required("codigoParceiro", &R::codigo_parceiro),
                defaulted("codigoTipoVenda", &R::codigo_tipo_venda), defaulted("observacao", &R::observacao),
                defaulted("itemsRead", &R::items_read));
}

/// The discount is an amount in reais.
struct ImportedItem {
  std::int64_t sequencia = 0;
  std::int64_t codigo_produto = 0;
  double quantidade = 0;
  std::optional<std::string> unidade;
  double valor_unitario = 0;
  double valor_desconto = 0;
  // Carried beside the quantity, unit price and discount; nothing here computes it from them or
  // checks that they agree.
  double valor_total = 0;
};

constexpr auto describe(Tag<ImportedItem>) {
  using R = ImportedItem;
  return record("ImportedItem", required("sequencia", &R::sequencia), required("codigoProduto", &R::codigo_produto),
                required("quantidade", &R::quantidade), defaulted("unidade", &R::unidade),
                required("valorUnitario", &R::valor_unitario), required("valorDesconto", &R::valor_desconto),
                required("valorTotal", &R::valor_total));
}

// The product's code is not repeated inside: it is known only from the key in
// ImportedOrder::products, so keep the key when passing a product on.
struct ImportedProduct {
  std::optional<std::string> description;
  std::optional<std::string> unit;
  std::optional<std::string> image_hash;
};

constexpr auto describe(Tag<ImportedProduct>) {
  using R = ImportedProduct;
  return record("ImportedProduct", defaulted("description", &R::description), defaulted("unit", &R::unit),
                defaulted("imageHash", &R::image_hash));
}

struct ImportedCustomer {
  std::int64_t code = 0;
  // Only the code is certain; even the company name may be absent, so a label needs the code to
  // fall back on.
  std::optional<std::string> company_name;
  std::optional<std::string> trade_name;
  std::optional<std::string> tax_id;
  std::optional<std::string> phone;
  std::optional<std::string> email;
  std::optional<std::string> city;
  std::optional<std::string> state;
  bool blocked = false;
};

constexpr auto describe(Tag<ImportedCustomer>) {
  using R = ImportedCustomer;
  return record("ImportedCustomer", required("code", &R::code), defaulted("companyName", &R::company_name),
                defaulted("tradeName", &R::trade_name), defaulted("taxId", &R::tax_id), defaulted("phone", &R::phone),
                defaulted("email", &R::email), defaulted("city", &R::city), defaulted("state", &R::state),
                defaulted("blocked", &R::blocked));
}

struct ImportedPayment {
  std::int64_t code = 0;
  // May be absent, which leaves only the code to show.
  std::optional<std::string> description;
};

constexpr auto describe(Tag<ImportedPayment>) {
  return record("ImportedPayment", required("code", &ImportedPayment::code),
                defaulted("description", &ImportedPayment::description));
}

/// An order that was made in the ERP. Its products are keyed by their codes in decimal.
struct ImportedOrder {
  ImportedHeader order;
  std::vector<ImportedItem> items;
  // To find an item's product, turn codigo_produto into decimal text: 1203 is looked up as "1203".
  // The lookup may find nothing. Use find rather than operator[], which would insert an empty
  // product. The map is sorted as text, so "10" comes before "9"; take the order of display from
  // items.
  std::map<std::string, ImportedProduct> products;
  std::optional<ImportedCustomer> customer;
  std::optional<ImportedPayment> payment_type;
};

constexpr auto describe(Tag<ImportedOrder>) {
  using R = ImportedOrder;
  // "products" is defaulted, so an order whose products are not described is still accepted with
  // an empty map.
  return record("ImportedOrder", required("order", &R::order), required("items", &R::items),
                defaulted("products", &R::products), defaulted("customer", &R::customer),
                defaulted("paymentType", &R::payment_type));
}

}  // namespace zr_api
