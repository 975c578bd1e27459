/*
 * Gives the API's tests a signed-in client, helpers that unwrap an answer or its error and throw
 * on the opposite, and a look at the last request that the office received.
 */
#pragma once

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "support/backoffice.h"
#include "zr_api/client.h"

namespace zr_api {

inline ApiClient client_of(std::string_view address, TransportSettings settings = {std::string(user_agent)}) {
  return ApiClient::create(Url::parse(address).value(), std::move(settings)).value();
}

/// Throws the error's text, which fails the test with it.
template <class T>
T ok(Answer<T> answer) {
  if (!answer) throw std::runtime_error(answer.error().text);
  return zr_base::take_value(std::move(answer));
}

template <class T, class Error>
Error error_of(const zr_base::Result<T, Error>& result) {
  if (result) throw std::runtime_error("it did not fail");
  return result.error();
}

/// A signed-in client of the stand-in, under a base path.
class Connected : public testing::Test {
 protected:
  zr_test::ReceivedCall last(const zr_test::Target& target = "*") const {
    // With no matching call, the size less 1 wraps round to a huge index, which `at` refuses by
    // throwing.
    const auto calls = office.received(target);
    return calls.at(calls.size() - 1);
  }
  std::string last_input() const { return zr_base::json_text(*last().input); }

  const std::string today = "2024-05-10";
  // Stands between `today` and `api` because members are made in this order and each needs the one
  // before.
  zr_test::BackOffice office{{.today = today}};
  const ApiClient api = client_of(office.url() + "/app/").with_token(office.token());
};

}  // namespace zr_api
