#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// Message, question and input boxes and the common file dialogs.
enum class MsgStyle { Plain, Exclamation, Critical, Information, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Shows a modal box; an empty title shows the application's title.
    virtual MsgResult message(const QString &text, MsgStyle style = MsgStyle::Plain,
                              MsgButtons buttons = MsgButtons::Ok, const QString &title = {},
                              MsgResult defaultButton = MsgResult::Ok) = 0;
    // Returns nothing when the operator cancels.
    virtual std::optional<QString> inputBox(const QString &prompt, const QString &title = {},
                                            const QString &defaultText = {}) = 0;
    virtual std::optional<QString> openFile(const QString &title, const QString &filter,
                                            const QString &dir = {}) = 0;
    virtual std::optional<QString> saveFile(const QString &title, const QString &filter,
                                            const QString &dir = {}, const QString &suggested = {}) = 0;
};

// Convenience wrappers used throughout the windows.
inline void mensaje(Dialogs &d, const QString &text) { d.message(text, MsgStyle::Plain); }
inline void aviso(Dialogs &d, const QString &text) { d.message(text, MsgStyle::Exclamation); }
inline void critico(Dialogs &d, const QString &text) { d.message(text, MsgStyle::Critical); }
inline bool preguntaSiNo(Dialogs &d, const QString &text, const QString &title = {}) {
    return d.message(text, MsgStyle::Question, MsgButtons::YesNo, title, MsgResult::No) == MsgResult::Yes;
}
