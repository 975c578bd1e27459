/*
 * Checks which messages are held back while the kept session is still being read. The table pairs
 * a message with whether it waits, and the loop asks waits_for_the_session about it in both states
 * of reading_session.
 */
#include <gtest/gtest.h>

#include "zr_desktop/app/shell.h"

namespace zr_desktop::app {
namespace {

TEST(KeptSession, OnlyWhatActsOnTheSignInWaitsForTheSecretStore) {
  App app{.client = zr_api::ApiClient::create(zr_api::Url::parse("http://127.0.0.1:1").value()).value(),
          .t = Translations(zr_core::Language::En),
          .images = Images(),
          .reading_session = true,
          .auth = screens::auth::AuthScreens(std::nullopt)};
  const std::pair<Message, bool> cases[] = {
      // A second start without an invitation only asks for the window, which may be hidden.
      {SystemMessage{instance::InstanceMessage{}}, false},
      {SystemMessage{instance::InstanceMessage{"a-token"}}, true},
      {screens::auth::Message{screens::auth::NextSlide{}}, true},
      {TourTick{}, true},
      {SystemMessage{ShowWindow{}}, false},
  };
  for (const auto& [message, waits] : cases) {
    EXPECT_EQ(waits_for_the_session(app, message), waits) << message.index();
    // Once the session has been read nothing waits, whatever the message. The flag is set again
    // for the next row.
    app.reading_session = false;
    EXPECT_FALSE(waits_for_the_session(app, message)) << message.index();
    app.reading_session = true;
  }
}

}  // namespace
}  // namespace zr_desktop::app
