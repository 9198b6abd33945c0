#include "screens/home/shortcut_keys.h"

namespace zelko::ShortcutKeys {

namespace {

// Letters of the standard Persian layout on the keys of N, K and C, and the shifted C and slash keys.
constexpr int persianOnN = 0x062F; // د
constexpr int persianOnK = 0x0646; // ن
constexpr int persianOnC = 0x0632; // ز
constexpr int persianOnShiftC = 0x0698; // ژ
constexpr int persianQuestionMark = 0x061F; // ؟ (shifted slash)

QKeySequence ctrl(int key, Qt::KeyboardModifiers more = {})
{
    return QKeySequence(QKeyCombination(Qt::ControlModifier | more, Qt::Key(key)));
}

} // namespace

QList<QKeySequence> newChat()
{
    return { ctrl(Qt::Key_N), ctrl(persianOnN) };
}

QList<QKeySequence> findConversation()
{
    return { ctrl(Qt::Key_K), ctrl(persianOnK) };
}

QList<QKeySequence> copyLastReply()
{
    return { ctrl(Qt::Key_C, Qt::ShiftModifier), ctrl(persianOnC, Qt::ShiftModifier),
        ctrl(persianOnShiftC, Qt::ShiftModifier) };
}

QList<QKeySequence> showShortcuts()
{
    return { ctrl(Qt::Key_Slash), QKeySequence(Qt::Key_F1), ctrl(persianQuestionMark, Qt::ShiftModifier),
        ctrl(Qt::Key_Question, Qt::ShiftModifier) };
}

} // namespace zelko::ShortcutKeys
