#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace korva::app {

enum class MsgIcon { None, Warning, Error, Information, Question };
enum MsgButtons : int { mbOK = 1, mbYes = 2, mbNo = 4, mbCancel = 8, mbYesNo = mbYes | mbNo, mbOKCancel = mbOK | mbCancel };

struct MessageRequest {
    QString text;
    QString title;  // empty: the standard title of the icon
    MsgIcon icon = MsgIcon::Information;
    int buttons = mbOK;
};

// Standard dialog words, switched by the language dispatcher.
struct MessageTexts {
    QString warning = QStringLiteral("Warning"), error = QStringLiteral("Error"),
            information = QStringLiteral("Information"), confirm = QStringLiteral("Confirm");
    QString yes = QStringLiteral("&Yes"), no = QStringLiteral("&No"), ok = QStringLiteral("OK"),
            cancel = QStringLiteral("Cancel");
};

// Every message box of the library goes through here; tests install a responder
// that records the request and answers with a modal result.
class MessageBox {
public:
    using Responder = std::function<int(const MessageRequest&)>;
    static int show(const MessageRequest& request);  // returns mrOk, mrYes, mrNo or mrCancel
    static void setResponder(Responder responder);
    static void setTexts(const MessageTexts& texts);
    static const MessageTexts& texts();
    static QString standardTitle(MsgIcon icon);
};

}  // namespace korva::app
