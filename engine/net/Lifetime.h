#pragma once
#include <atomic>
#include <memory>
#include <utility>

#include "engine/platform/MainThreadQueue.h"

namespace engine {
namespace detail {

// How an owner's transfers and their queued callbacks see it: shared with each, and ended
// first thing in the owner's destructor, so that no callback reaches a destroyed owner,
// not even one already queued.
template <typename Owner>
class Lifetime {
 public:
  explicit Lifetime(Owner* owner) : _owner(owner) {}

  // Main thread only, before anything the owner holds goes.
  void end() { _alive = false; }

 private:
  template <typename Token, typename Call>
  friend void postWhileAlive(const std::shared_ptr<Token>& token, Call call);

  std::atomic<bool> _alive{true};
  Owner* const _owner;
};

// From any thread: runs call(owner) on the main thread unless the owner has ended by then.
// Token is a Lifetime, or a kind of it that shares more with the transfers.
template <typename Token, typename Call>
void postWhileAlive(const std::shared_ptr<Token>& token, Call call) {
  MainThreadQueue::getInstance().post([token, call = std::move(call)] {
    if (token->_alive) call(*token->_owner);
  });
}

}  // namespace detail
}  // namespace engine
