#pragma once

#include <vector>

#include "zr_core/catalogue.h"

namespace zr_core {

/// For the names that the ERP writes in capitals: "Acessórios para Casa/Cozinha".
std::string title_case(std::string_view name);
/// "Casa › Panelas"
std::string classification_path(const ClassificationPath& path);

struct Classifications {
  std::vector<std::string> segments, categories, collections;
  bool operator==(const Classifications&) const = default;
};

/// Each level narrows to what is chosen above it, and a chosen value is always offered.
Classifications classification_options(const std::vector<ClassificationPath>& paths, const Classifications& chosen);

}  // namespace zr_core
