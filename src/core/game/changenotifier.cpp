/*
 * Keeps a numbered list of listeners and calls them in the order they subscribed. The notifier
 * owns the list through a shared pointer and a subscription only watches it through a weak one, so
 * ending a subscription after the notifier has gone does nothing. Ids count up from 1, which
 * leaves 0 for "no subscription".
 */
#include "core/game/changenotifier.h"

#include <algorithm>

namespace gvt {

ChangeNotifier::ChangeNotifier() : m_state(std::make_shared<State>()) {}

ChangeNotifier::Subscription& ChangeNotifier::Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        // Must come before the id is overwritten, or the old listener would stay in the list.
        reset();
        m_state = std::move(other.m_state);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void ChangeNotifier::Subscription::reset()
{
    if (auto state = m_state.lock()) {
        auto& ls = state->listeners;
        ls.erase(std::remove_if(ls.begin(), ls.end(), [&](const auto& l) { return l.first == m_id; }),
                 ls.end());
    }
    m_state.reset();
    m_id = 0;
}

ChangeNotifier::Subscription ChangeNotifier::subscribe(Listener listener)
{
    const std::uint64_t id = m_state->nextId++;
    m_state->listeners.emplace_back(id, std::move(listener));
    return Subscription(m_state, id);
}

void ChangeNotifier::notify(const RecordChange& change) const
{
    // The list may change while listeners run: each one still subscribed
    // when its turn comes is called, on a copy so it may unsubscribe itself.
    std::vector<std::uint64_t> ids;
    ids.reserve(m_state->listeners.size());
    for (const auto& l : m_state->listeners)
        ids.push_back(l.first);
    // A listener added during delivery has no id here and first hears the next notice.
    for (std::uint64_t id : ids) {
        const auto& ls = m_state->listeners;
        auto it = std::find_if(ls.begin(), ls.end(), [&](const auto& l) { return l.first == id; });
        if (it == ls.end())
            continue;
        const Listener listener = it->second;
        listener(change);
    }
}

} // namespace gvt
