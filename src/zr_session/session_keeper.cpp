#include "zr_session/session_keeper.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "zr_base/log.h"

namespace zr_session::vault {
namespace {

constexpr const char* log_target = "zr_session::vault";
/// Long enough for a secret store that answers, as they do within milliseconds; short enough that a closing window
/// does not seem to hang.
constexpr std::chrono::seconds patience{1};
/// A sign-out that is lost signs its user in again at the next start, unasked and on a computer that may be someone
/// else's by then, so it is waited for as long as the secret store's own calls may take. The window is gone by then.
constexpr std::chrono::seconds patience_to_forget{30};

}  // namespace

struct SessionKeeper::Change::Answer {
  std::mutex mutex;
  std::condition_variable_any given;
  std::optional<VaultResult<>> result;

  void give(VaultResult<> made) {
    const std::lock_guard lock(mutex);
    result = std::move(made);
    given.notify_all();
  }
};

std::optional<VaultResult<>> SessionKeeper::Change::wait(std::stop_token stop) const {
  std::unique_lock lock(answer_->mutex);
  answer_->given.wait(lock, stop, [&] { return answer_->result.has_value(); });
  return answer_->result;
}

/// Shared with its thread, which a secret store that never answers keeps past the keeper's end.
struct SessionKeeper::Queue {
  struct Asked {
    /// None to forget.
    std::optional<zr_api::Session> session;
    std::shared_ptr<Change::Answer> answer;
  };

  explicit Queue(std::shared_ptr<Vault> vault) : vault(std::move(vault)) {}

  /// Runs on the queue's thread until nothing waits.
  static void make_changes(const std::shared_ptr<Queue>& self) {
    std::unique_lock lock(self->mutex);
    while (!self->waiting.empty()) {
      const Asked asked = std::move(self->waiting.front());
      self->waiting.pop_front();
      lock.unlock();
      auto made = asked.session ? keep_session(*self->vault, *asked.session) : forget_session(*self->vault);
      asked.answer->give(std::move(made));
      lock.lock();
    }
    self->running = false;
    self->idle.notify_all();
  }

  const std::shared_ptr<Vault> vault;
  std::mutex mutex;
  std::condition_variable idle;
  std::deque<Asked> waiting;
  /// While its thread makes changes: there is at most one, so that they are made in their order.
  bool running = false;
  /// Whether the last change asked for keeps a session, rather than forgetting it.
  bool last_keeps = false;
};

SessionKeeper::SessionKeeper(std::shared_ptr<Vault> vault) : queue_(std::make_shared<Queue>(std::move(vault))) {}

SessionKeeper::~SessionKeeper() {
  std::unique_lock lock(queue_->mutex);
  if (queue_->idle.wait_for(lock, queue_->last_keeps ? patience : patience_to_forget, [&] { return !queue_->running; }))
    return;
  const auto dropped = std::exchange(queue_->waiting, {}).size();
  zr_base::log::warn(log_target,
                     queue_->last_keeps ? "the secret store did not answer in time: the session may not be kept, and "
                                          "the next start may ask to sign in again"
                                        : "the secret store did not answer in time: the kept session may not be "
                                          "forgotten, and the next start may sign in as before",
                     {{"dropped", std::to_string(dropped)}});
}

SessionKeeper::Change SessionKeeper::keep(const zr_api::Session& session) { return ask(session); }

SessionKeeper::Change SessionKeeper::forget() { return ask(std::nullopt); }

SessionKeeper::Change SessionKeeper::ask(std::optional<zr_api::Session> session) {
  auto answer = std::make_shared<Change::Answer>();
  const std::lock_guard lock(queue_->mutex);
  queue_->last_keeps = session.has_value();
  queue_->waiting.push_back({std::move(session), answer});
  if (!std::exchange(queue_->running, true)) std::thread([queue = queue_] { Queue::make_changes(queue); }).detach();
  return Change(std::move(answer));
}

}  // namespace zr_session::vault
