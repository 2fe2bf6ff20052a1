#pragma once
// How logic asks the operator something mid-way. Windows pass the real one; tests a scripted one,
// so nothing ever blocks on a modal box.

#include <QString>

namespace qarvo {

inline const QString kPromptCaption = QStringLiteral("系统提示");
inline const QString kDefaultConfirmText = QStringLiteral("真的要删除吗？");

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual void info(const QString& text) = 0;        // information box "系统提示"
    virtual bool question(const QString& text) = 0;    // Yes/No box, true on Yes
    virtual void tip(const QString& text) = 0;         // tip window with one button
    virtual bool confirm(const QString& text) = 0;     // Yes (Enter) / No (Esc) window
};

// Mode 0: information, returns false. Mode 1: Yes/No question, true on Yes. Other modes: nothing.
bool MsgBox(Prompter& prompter, const QString& text, int mode);

}  // namespace qarvo
