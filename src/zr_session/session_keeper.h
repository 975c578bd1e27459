#pragma once

#include <memory>
#include <optional>
#include <stop_token>

#include "zr_session/vault.h"

namespace zr_session::vault {

/// Keeps and forgets the kept session on a thread of its own, one change after another in the order they were asked,
/// so that a secret store that does not answer holds up no one who asks: a sign-in, a sign-out and a sign-in leave the
/// last one's session kept, however long the first change takes.
class SessionKeeper {
 public:
  /// The answer to one change, once the secret store gives it.
  class Change {
   public:
    /// Waits for the answer, or until `stop`, and then gives none.
    std::optional<VaultResult<>> wait(std::stop_token stop) const;

   private:
    friend class SessionKeeper;
    struct Answer;
    explicit Change(std::shared_ptr<Answer> answer) : answer_(std::move(answer)) {}

    std::shared_ptr<Answer> answer_;
  };

  explicit SessionKeeper(std::shared_ptr<Vault> vault);
  /// Gives what is still to be changed a moment to be done, and a sign-out that is asked last as long as the secret
  /// store may take. A change that is not done by then may be lost: that is logged, and those not yet begun are
  /// dropped, so that none is made out of its turn once the program ends.
  ~SessionKeeper();
  SessionKeeper(const SessionKeeper&) = delete;
  SessionKeeper& operator=(const SessionKeeper&) = delete;

  Change keep(const zr_api::Session& session);
  Change forget();

 private:
  struct Queue;
  Change ask(std::optional<zr_api::Session> session);

  std::shared_ptr<Queue> queue_;
};

}  // namespace zr_session::vault
