#pragma once

#include <vector>

#include "zr_desktop/screens/screen.h"
#include "zr_session/preferences.h"

namespace zr_test {

/// What a screen's update is given, in English, for a user of no branches, without a store; the backend points
/// nowhere, so an update that asked the office would fail.
struct ScreenEnv {
  const zr_desktop::Translations t{zr_core::Language::En};
  const zr_session::Preferences preferences{};
  const zr_api::AuthUser user{};
  const std::vector<zr_core::Branch> branches;
  const zr_desktop::Backend backend{zr_api::ApiClient::create(zr_api::Url::parse("http://127.0.0.1:9").value()).value(),
                                    nullptr};
  const zr_desktop::Env env{{t, preferences, user, nullptr, branches}, backend};
};

}  // namespace zr_test
