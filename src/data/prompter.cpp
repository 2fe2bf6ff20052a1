/*
 * Maps a numeric mode onto Prompter calls; only mode 1 can return true.
 */
#include "data/prompter.h"

namespace qarvo {

bool MsgBox(Prompter& prompter, const QString& text, int mode) {
    switch (mode) {
    case 0: prompter.info(text); return false;
    case 1: return prompter.question(text);
    default: return false;
    }
}

}  // namespace qarvo
