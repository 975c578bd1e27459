#include "zr_gui/engine/loop.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zr_gui {
namespace {

std::atomic<Duration> time_skipped{};

}  // namespace

Instant now() { return std::chrono::steady_clock::now() + time_skipped.load(); }

namespace engine {

/// Shared with the threads, which may outlive the loop.
struct Loop::Mailbox : std::enable_shared_from_this<Mailbox> {
  std::mutex mutex;
  std::condition_variable thread_ended;
  Host* host = nullptr;
  std::vector<Action> letters;
  int workers = 0;
  int streams = 0;
  std::stop_source closing;
  /// Threads asked for while they are held, each to be started when they are let go.
  std::optional<std::vector<std::function<void()>>> held;

  struct Queued {
    std::stop_token stop;
    std::function<Action(std::stop_token)> work;
  };
  /// What waits on each lane whose worker runs, in the order queued.
  std::map<std::string, std::deque<Queued>> lanes;

  void post(std::stop_token stop, Action action) {
    if (!action) return;
    const std::lock_guard lock(mutex);
    if (!host) return;
    letters.push_back([stop, action = std::move(action)] {
      if (!stop.stop_requested()) action();
    });
    host->wake();
  }

  /// A thread each: they mostly wait for the server or the disk, and must never queue behind one another.
  void start_thread(int Mailbox::*count, std::stop_token stop, std::function<void(std::stop_token)> body) {
    const std::lock_guard lock(mutex);
    ++(this->*count);
    auto start = [self = shared_from_this(), count, stop, body = std::move(body)]() mutable {
      std::thread([self = std::move(self), count, stop, body = std::move(body)]() mutable {
        std::stop_source either;
        const auto pass_on = [&] { either.request_stop(); };
        const std::stop_callback aborted(stop, pass_on), closed(self->closing.get_token(), pass_on);
        std::exchange(body, nullptr)(either.get_token());
        const std::lock_guard ending(self->mutex);
        --(*self.*count);
        self->thread_ended.notify_all();
      }).detach();
    };
    // Streams, such as the instance channel's listener, are not held.
    held&& count == &Mailbox::workers ? held->push_back(std::move(start)) : start();
  }

  /// A lane's worker runs until its lane is empty; work queued meanwhile waits for it.
  void queue(const std::string& lane, Queued queued) {
    std::unique_lock lock(mutex);
    auto [waiting, idle] = lanes.try_emplace(lane);
    waiting->second.push_back(std::move(queued));
    lock.unlock();
    if (idle)
      start_thread(&Mailbox::workers, {},
                   [self = shared_from_this(), lane](std::stop_token closing) { self->drain(lane, closing); });
  }

  /// Each piece runs even once the loop closes, since what waits on a lane is mostly writing; only its answer is lost.
  void drain(const std::string& lane, std::stop_token closing) {
    std::unique_lock lock(mutex);
    for (auto& waiting = lanes.at(lane); !waiting.empty(); lock.lock()) {
      auto next = std::move(waiting.front());
      waiting.pop_front();
      lock.unlock();
      std::stop_source either;
      const auto pass_on = [&] { either.request_stop(); };
      const std::stop_callback aborted(next.stop, pass_on), closed(closing, pass_on);
      post(next.stop, next.work(either.get_token()));
    }
    lanes.erase(lane);
  }

  void release() {
    std::unique_lock lock(mutex);
    auto waiting = std::exchange(held, std::nullopt);
    lock.unlock();
    if (!waiting || waiting->empty()) return;
    // From a thread of their own: the first of them load libraries, such as the transport's, and the start of a thread
    // waits until a library is loaded, which would hold up the GUI thread and the frame that it is about to draw.
    std::thread([waiting = std::move(*waiting)] {
      for (const auto& start : waiting) start();
    }).detach();
  }
};

Loop::Loop(Host& host, std::unique_ptr<Program> program, Clock clock)
    : host_(host), program_(std::move(program)), mailbox_(std::make_shared<Mailbox>()) {
  mailbox_->host = &host;
  if (clock == Clock::Manual) manual_time_ = now();
  program_->attach(*this);
}

Loop::~Loop() {
  constexpr std::chrono::seconds patience{2};
  // What waits on a lane is mostly the user's work on its way to the disk, such as a few saves on a slow one: it is
  // waited for longer, before the program that it writes for is let go.
  constexpr std::chrono::seconds patience_for_lanes{15};
  // Those still held start, find the loop closed, and end at once.
  mailbox_->release();
  std::unique_lock lock(mailbox_->mutex);
  mailbox_->host = nullptr;
  const auto unread = std::exchange(mailbox_->letters, {});
  lock.unlock();
  mailbox_->closing.request_stop();
  lock.lock();
  mailbox_->thread_ended.wait_for(lock, patience_for_lanes, [&] { return mailbox_->lanes.empty(); });
  mailbox_->thread_ended.wait_for(lock, patience, [&] { return mailbox_->workers + mailbox_->streams == 0; });
}

Instant Loop::time() const { return manual_time_ ? *manual_time_ : now(); }

bool Loop::has_workers() const {
  const std::lock_guard lock(mailbox_->mutex);
  return mailbox_->workers > 0 || !mailbox_->letters.empty();
}

void Loop::spawn(std::stop_token stop, std::function<Action(std::stop_token)> work) {
  mailbox_->start_thread(
      &Mailbox::workers, stop,
      [mailbox = mailbox_.get(), stop, work = std::move(work)](auto either) { mailbox->post(stop, work(either)); });
}

void Loop::queue(Lane lane, std::stop_token stop, std::function<Action(std::stop_token)> work) {
  mailbox_->queue(std::string(lane.name), {stop, std::move(work)});
}

void Loop::hold_threads() {
  const std::lock_guard lock(mailbox_->mutex);
  mailbox_->held.emplace();
}

void Loop::release_threads() { mailbox_->release(); }

void Loop::after(Duration delay, Action action) { timers_.emplace(time() + delay, std::move(action)); }

void Loop::run_due_timers() {
  while (!timers_.empty() && timers_.begin()->first <= time()) timers_.extract(timers_.begin()).mapped()();
}

void Loop::advance(Duration time) {
  const Instant end = *manual_time_ + time;
  while (*manual_time_ < end) {
    const Instant next = timers_.empty() ? end : std::clamp(timers_.begin()->first, *manual_time_, end);
    time_skipped = time_skipped.load() + std::chrono::ceil<Duration>(next - *manual_time_);
    manual_time_ = next;
    turn();
  }
}

void Loop::turn() {
  if (std::exchange(turning_, true)) return;
  std::unique_lock lock(mailbox_->mutex);
  const auto letters = std::exchange(mailbox_->letters, {});
  lock.unlock();
  for (const auto& letter : letters) letter();
  run_due_timers();

  while (!updates_.empty() || !when_shown_.empty()) {
    bool changed = false;
    for (; !updates_.empty(); updates_.pop_front()) {
      view_kept_ = view_needed_ = false;
      updates_.front()();
      changed |= !view_kept_ || view_needed_;
    }
    if (changed) {
      subscribe();
      host_.use_language(program_->language());
      host_.present(program_->current_view(), program_->theme(), program_->title());
    }
    for (const auto& action : std::exchange(when_shown_, {})) action();
  }
  if (!manual_time_ && !timers_.empty())
    host_.wake_after(std::max(std::chrono::ceil<Duration>(timers_.begin()->first - time()), Duration::zero()));
  turning_ = false;
}

void Loop::subscribe() {
  subscriptions_ = program_->current_subscriptions();
  auto before = std::exchange(running_, {});
  const auto is_new = [&](const std::string& id) { return !running_.insert(before.extract(id)).inserted; };

  for (const auto& timer : subscriptions_.timers)
    if (is_new(timer.id))
      after(timer.period, [this, id = timer.id, stop = running_[timer.id].renew()] { tick(id, stop); });
  for (const auto& stream : subscriptions_.streams) {
    if (!is_new(stream.id)) continue;
    const auto stop = running_[stream.id].renew();
    mailbox_->start_thread(
        &Mailbox::streams, stop, [mailbox = mailbox_.get(), stop, id = stream.id, run = stream.run](auto either) {
          run_logging_failure(id, [&] { run(either, [=](Action action) { mailbox->post(stop, std::move(action)); }); });
        });
  }
}

void Loop::tick(const std::string& id, std::stop_token stop) {
  if (stop.stop_requested()) return;
  const auto& timer = *std::ranges::find(subscriptions_.timers, id, &Subscriptions::Timer::id);
  after(timer.period, [this, id, stop] { tick(id, stop); });
  timer.tick();
}

}  // namespace engine
}  // namespace zr_gui
