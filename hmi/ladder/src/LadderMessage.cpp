#include "LadderMessage.h"

#include <cstdio>

namespace {
LadderMessageHook& hook() {
    static LadderMessageHook h;
    return h;
}
} // namespace

void lvxSetMessageHook(LadderMessageHook h) {
    hook() = std::move(h);
}

int lvxMessage(const std::string& text, const std::string& caption, int buttons) {
    if (hook()) return hook()(text, caption, buttons);
    std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
    if (buttons == kLadderButtonsYesNo) return kLadderAnswerNo;
    return buttons == kLadderButtonsOkCancel ? kLadderAnswerCancel : kLadderAnswerOk;
}
