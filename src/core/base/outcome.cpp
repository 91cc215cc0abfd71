/*
 * Collects warnings and failures in the order they happen, merges the lists of several steps and
 * finally plays them to a Prompter. Showing does not empty the list, so a second call would repeat
 * each message.
 */
#include "core/base/outcome.h"

#include "core/base/runtimeerror.h"

#include <algorithm>

namespace gvt {

void Outcome::warn(std::string text, MessageIcon icon)
{
    m_reports.push_back({0, std::move(text), icon, false});
}

void Outcome::fail(int status, std::string text, MessageIcon icon)
{
    m_reports.push_back({status, std::move(text), icon, true});
}

void Outcome::fail(const RuntimeError& error)
{
    fail(error.number(), runtimeErrorMessage(error));
}

void Outcome::append(Outcome&& other)
{
    if (m_reports.empty()) {
        m_reports = std::move(other.m_reports);
    } else {
        m_reports.insert(m_reports.end(), std::make_move_iterator(other.m_reports.begin()),
                         std::make_move_iterator(other.m_reports.end()));
    }
    // The moved reports would otherwise stay behind as hollow entries in the other outcome.
    other.m_reports.clear();
}

bool Outcome::ok() const
{
    // The flag decides, not the number: a failure with status 0 is still not ok.
    return std::none_of(m_reports.begin(), m_reports.end(), [](const Report& r) { return r.failure; });
}

int Outcome::status() const
{
    const auto it = std::find_if(m_reports.begin(), m_reports.end(), [](const Report& r) { return r.failure; });
    return it == m_reports.end() ? 0 : it->status;
}

void Outcome::showTo(Prompter& prompter) const
{
    for (const Report& r : m_reports)
        prompter.message(r.text, r.icon);
}

} // namespace gvt
