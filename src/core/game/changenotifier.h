#pragma once

#include "core/game/recordchange.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace gvt {

// Tells every listener what the write path changed. A listener stays
// subscribed while its Subscription lives; a Subscription may outlive the
// notifier, and a listener may subscribe or unsubscribe others (or itself)
// while a notice is being delivered.
class ChangeNotifier {
    struct State;

  public:
    using Listener = std::function<void(const RecordChange&)>;

    class Subscription {
      public:
        Subscription() = default;
        ~Subscription() { reset(); }
        Subscription(Subscription&& other) noexcept { *this = std::move(other); }
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;

        // Unsubscribes now.
        void reset();
        bool active() const { return !m_state.expired() && m_id != 0; }

      private:
        friend class ChangeNotifier;
        Subscription(std::weak_ptr<State> state, std::uint64_t id) : m_state(std::move(state)), m_id(id) {}
        std::weak_ptr<State> m_state;
        std::uint64_t m_id = 0;
    };

    ChangeNotifier();

    [[nodiscard]] Subscription subscribe(Listener listener);
    void notify(const RecordChange& change) const;

  private:
    struct State {
        std::vector<std::pair<std::uint64_t, Listener>> listeners;
        std::uint64_t nextId = 1;
    };
    std::shared_ptr<State> m_state;
};

} // namespace gvt
