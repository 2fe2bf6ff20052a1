#pragma once
// A prompter for benchmarks: no box is shown, every question gets the one answer it was made with.

#include "data/prompter.h"

namespace qarvo::bench {

class AnsweringPrompter : public Prompter {
public:
    explicit AnsweringPrompter(bool answer) : answer_(answer) {}
    void info(const QString&) override {}
    bool question(const QString&) override { return answer_; }
    void tip(const QString&) override {}
    bool confirm(const QString&) override { return answer_; }

private:
    bool answer_;
};

}  // namespace qarvo::bench
