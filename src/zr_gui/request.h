#pragma once

#include <cstdint>

namespace zr_gui {

/// Names one request for the whole run of the process: no two are ever equal.
enum class Token : std::uint64_t { None = 0 };

Token new_token();

/// The one answer that a state waits for. An answer carries its token, so that one meant for an older request, another
/// record or an earlier sign-in is recognised and dropped:
///
///     if (!screen.request.finish(answer.token)) return {};
class Request {
 public:
  /// Whatever was asked before no longer counts.
  Token start() { return token_ = new_token(); }
  void cancel() { token_ = Token::None; }

  bool pending() const { return token_ != Token::None; }
  bool is(Token token) const { return pending() && token == token_; }

  /// Whether this is the awaited answer; if so, the wait is over.
  bool finish(Token token) {
    if (!is(token)) return false;
    cancel();
    return true;
  }

 private:
  Token token_ = Token::None;
};

}  // namespace zr_gui
