/*
 * Carries the program's messages, questions and progress to a terminal user. Text is written to
 * standard error, and only a yes/no question may read standard input. Progress is a single line
 * redrawn in place between progressOpen() and progressClose(), and only when standard error is a
 * terminal.
 */
#include "cli/cliprompter.h"

#include <iostream>
#include <unistd.h>

namespace gvt::cli {

namespace {
// Windows line breaks in messages read as plain ones on a terminal.
std::string plain(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a \r directly before \n is dropped; a lone one is kept.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out.push_back(text[i]);
    }
    return out;
}
} // namespace

void CliPrompter::message(const std::string& text, MessageIcon, const std::string&)
{
    // The cursor still stands on the progress line, so the message needs a new one.
    if (m_progress)
        std::fputs("\n", stderr);
    std::cerr << plain(text) << "\n";
}

bool CliPrompter::askYesNo(const std::string& text, const std::string&, DefaultButton)
{
    std::cerr << plain(text) << " [y/N] ";
    if (assumeYes) {
        std::cerr << "Yes\n";
        return true;
    }
    // Without a terminal nothing is read, so piped input is not used up by a question.
    if (!::isatty(STDIN_FILENO)) {
        std::cerr << "No\n";
        return false;
    }
    std::string line;
    if (!std::getline(std::cin, line))
        return false;
    return !line.empty() && (line[0] == 'y' || line[0] == 'Y');
}

std::string CliPrompter::input(const std::string& prompt, const std::string&, const std::string&)
{
    std::string answer;
    // Answers are used up in order; when none is left the result is empty, not the default value.
    if (!inputAnswers.empty()) {
        answer = inputAnswers.front();
        inputAnswers.pop_front();
    }
    std::cerr << plain(prompt) << " " << answer << "\n";
    return answer;
}

void CliPrompter::progressOpen(const std::string& caption, const std::string&)
{
    m_progress = ::isatty(STDERR_FILENO) != 0;
    m_value = 0;
    m_panels[0].clear();
    m_panels[1].clear();
    if (m_progress)
        std::fprintf(stderr, "%s\n", caption.c_str());
}

void CliPrompter::progressValue(int value)
{
    m_value = value;
    drawProgress();
}

void CliPrompter::progressPanel(int panel, const std::string& text)
{
    // Panels are numbered from 1; text for another number is ignored.
    if (panel >= 1 && panel <= 2)
        m_panels[panel - 1] = text;
    drawProgress();
}

void CliPrompter::progressClose()
{
    if (m_progress)
        std::fputs("\n", stderr);
    m_progress = false;
}

void CliPrompter::drawProgress()
{
    if (!m_progress)
        return;
    // The padding lets a shorter text cover a longer one, up to 20 and 12 characters.
    std::fprintf(stderr, "\r%3d%%  %-20s %-12s", m_value, m_panels[0].c_str(), m_panels[1].c_str());
    std::fflush(stderr);
}

} // namespace gvt::cli
