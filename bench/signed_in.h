#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "support/backoffice.h"
#include "zr_api/auth.h"
#include "zr_desktop/app/app.h"

namespace zr_bench {

/// The start of the whole application for the seeded representative, who is signed in already. Without a home, the
/// program keeps nothing on disk.
inline zr_desktop::app::StartFlags signed_in(const zr_test::BackOffice& office,
                                             const std::optional<std::filesystem::path>& home = std::nullopt,
                                             zr_session::Preferences preferences = {}) {
  const auto client = zr_api::ApiClient::create(zr_api::Url::parse(office.url()).value()).value();
  return {.client = client,
          .vault = std::make_shared<zr_session::vault::MemoryVault>(),
          .folders = home ? std::optional(zr_session::paths::Folders::under(*home)) : std::nullopt,
          .preferences = std::move(preferences),
          .session = zr_api::auth::sign_in(client, zr_test::seeded::rep, zr_test::BackOffice::password()).value()};
}

}  // namespace zr_bench
