/*
 * Holds the product data that travels as JSON: searches and their pages, the choices for the
 * filters, one product in detail, and stock alerts. A ProductsQuery wraps a ProductsFilter with
 * search text and paging, and a ProductPage answers with rows and repeats the limit and offset.
 * Product, ClassificationPath and TablePrice come from zr_core and are reused here under zr_api
 * names. The word branches has several meanings in these types, so check the element type before
 * passing such a list on.
 */
#pragma once

#include <map>
#include <vector>

#include "zr_api/types/common.h"
#include "zr_core/catalogue.h"
#include "zr_core/stock_alerts.h"

namespace zr_api {

using zr_core::ClassificationPath;
using zr_core::Product;
using zr_core::TablePrice;

/// Its prices are those of the page's table, and its stocks are keyed by branch code.
struct ProductRow {
  Product product;
  // Nothing here checks that this equals the sum of the stocks by branch.
  double stock = 0;
  std::map<std::string, double> stock_by_branch;
  // None means that there is no price, so it must not be shown or summed as 0.
  std::optional<double> price;
  std::optional<double> previous_price;
};

constexpr auto describe(Tag<ProductRow>) {
  using R = ProductRow;
  // flatten puts the product's own keys on the same level as stock and price, so a key added here
  // must not repeat one of Product's.
  return record("ProductRow", flatten(&R::product), defaulted("stock", &R::stock),
                defaulted("stockByBranch", &R::stock_by_branch), optional("price", &R::price),
                optional("previousPrice", &R::previous_price));
}

struct ProductPage {
  std::vector<ProductRow> items;
  std::uint32_t total = 0;
  std::uint32_t limit = 0;
  std::uint32_t offset = 0;
  std::optional<std::string> price_table;
  bool by_barcode = false;
};

constexpr auto describe(Tag<ProductPage>) {
  using R = ProductPage;
  return record("ProductPage", required("items", &R::items), required("total", &R::total), required("limit", &R::limit),
                required("offset", &R::offset), defaulted("priceTable", &R::price_table),
                defaulted("byBarcode", &R::by_barcode));
}

enum class ProductMark { Launch, Outlet };
constexpr auto describe(Tag<ProductMark>) { return enumeration("launch", "outlet"); }

enum class ProductSort { Name, Code, Stock, PriceLow, PriceHigh };
// Text and enumerator pair by position, so "priceLow" is PriceLow; add or move both together.
constexpr auto describe(Tag<ProductSort>) { return enumeration("name", "code", "stock", "priceLow", "priceHigh"); }

/// Without a price table the default one is used.
struct ProductsFilter {
  std::vector<std::string> segments;
  std::vector<std::string> categories;
  std::vector<std::string> collections;
  std::vector<ProductMark> marks;
  std::vector<Branch> branches;
  std::optional<std::string> price_table;
  ProductSort sort = ProductSort::Name;

  // Lists compare in order, so segments {A, B} and {B, A} make unequal filters. A new member joins
  // the comparison by itself.
  bool operator==(const ProductsFilter&) const = default;
};

constexpr auto describe(Tag<ProductsFilter>) {
  using R = ProductsFilter;
  // The five lists are required, so a filter that leaves one empty still has to carry its key.
  return record("ProductsFilter", required("segments", &R::segments), required("categories", &R::categories),
                required("collections", &R::collections), required("marks", &R::marks),
                required("branches", &R::branches), optional("priceTable", &R::price_table),
                defaulted("sort", &R::sort));
}

struct ProductsQuery {
  ProductsFilter filters;
  std::optional<std::string> search;
  std::uint32_t limit = 0;
  std::uint32_t offset = 0;
  bool active_only = true;
};

constexpr auto describe(Tag<ProductsQuery>) {
  using R = ProductsQuery;
  // The offset travels under the key cursor here, while ProductPage gives it back as offset.
  return record("ProductsQuery", required("filters", &R::filters), defaulted("search", &R::search).omit_none(),
                required("limit", &R::limit), required("cursor", &R::offset), defaulted("activeOnly", &R::active_only));
}

struct CatalogProduct {
  std::int64_t sankhya_product_code = 0;
  std::string name;
  std::optional<std::string> image_hash;
};

constexpr auto describe(Tag<CatalogProduct>) {
  using R = CatalogProduct;
  return record("CatalogProduct", required("sankhyaProductCode", &R::sankhya_product_code), required("name", &R::name),
                defaulted("imageHash", &R::image_hash));
}

struct CodeStock {
  std::int64_t code = 0;
  double stock = 0;
};

constexpr auto describe(Tag<CodeStock>) {
  // The stock is marked amount(), unlike the stock in ProductRow and the figures in BranchStock.
  return record("CodeStock", required("code", &CodeStock::code), required("stock", &CodeStock::stock).amount());
}

struct PriceTable {
  std::string code;
  std::optional<std::string> name;

  // Compares the name as well as the code, so the same table with and without its name gives
  // unequal values.
  bool operator==(const PriceTable&) const = default;
};

constexpr auto describe(Tag<PriceTable>) {
  return record("PriceTable", required("code", &PriceTable::code), optional("name", &PriceTable::name));
}

/// Its "branches" are those of the classification tree, not the firm's.
struct FilterOptions {
  std::vector<ClassificationPath> branches;
  std::vector<PriceTable> price_tables;
  // May be none, so a caller cannot count on a table being chosen already.
  std::optional<std::string> default_price_table;
};

constexpr auto describe(Tag<FilterOptions>) {
  using R = FilterOptions;
  return record("FilterOptions", required("branches", &R::branches), required("priceTables", &R::price_tables),
                optional("defaultPriceTable", &R::default_price_table));
}

struct BranchStock {
  // A plain text, where ProductsFilter and StockAlert use the Branch type.
  std::string branch;
  double available = 0;
  double reserved = 0;
};

constexpr auto describe(Tag<BranchStock>) {
  using R = BranchStock;
  return record("BranchStock", required("branch", &R::branch), required("available", &R::available),
                required("reserved", &R::reserved));
}

struct ProductDetail {
  Product product;
  std::vector<ClassificationPath> classifications;
  std::vector<TablePrice> prices;
  std::optional<std::string> default_price_table;
  std::vector<BranchStock> branches;
};

constexpr auto describe(Tag<ProductDetail>) {
  using R = ProductDetail;
  // The product sits under its own key here, not flattened as in ProductRow, so the two shapes are
  // not interchangeable.
  return record("ProductDetail", required("product", &R::product), required("classifications", &R::classifications),
                required("prices", &R::prices), defaulted("defaultPriceTable", &R::default_price_table),
                defaulted("branches", &R::branches));
}

struct StockAlert {
  std::string id;
  // Its key is codigoProduto, while CatalogProduct has sankhyaProductCode and CodeStock has code.
  std::int64_t codigo_produto = 0;
  Branch branch;
  zr_core::StockAlertKind kind;
  std::string detected_at;
};

constexpr auto describe(Tag<StockAlert>) {
  using R = StockAlert;
  return record("StockAlert", required("id", &R::id), required("codigoProduto", &R::codigo_produto),
                required("branch", &R::branch), required("kind", &R::kind), required("detectedAt", &R::detected_at));
}

}  // namespace zr_api
