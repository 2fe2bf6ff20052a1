#pragma once
// A Prompter for tests: records every text shown and answers questions from a script.

#include "data/prompter.h"

#include <QStringList>
#include <deque>

namespace qarvo::test {

class ScriptedPrompter : public Prompter {
public:
    // Answers for question() and confirm(), in order; when they run out the answer is |fallback|.
    void answer(bool yes) { answers_.push_back(yes); }
    bool fallback = false;

    void info(const QString& text) override { shown << text; }
    bool question(const QString& text) override { shown << text; return next(); }
    void tip(const QString& text) override { shown << text; }
    bool confirm(const QString& text) override { shown << text; return next(); }

    QString last() const { return shown.isEmpty() ? QString() : shown.last(); }
    QStringList shown;

private:
    bool next();
    std::deque<bool> answers_;
};

}  // namespace qarvo::test
