#include "platform/app/MessageBox.h"

#include "platform/app/ModalResult.h"

#include <QMessageBox>
#include <QPushButton>

namespace korva::app {
namespace {
MessageBox::Responder& responder() {
    static MessageBox::Responder r;
    return r;
}
MessageTexts& currentTexts() {
    static MessageTexts t;
    return t;
}
}  // namespace

void MessageBox::setResponder(Responder r) { responder() = std::move(r); }
void MessageBox::setTexts(const MessageTexts& texts) { currentTexts() = texts; }
const MessageTexts& MessageBox::texts() { return currentTexts(); }

QString MessageBox::standardTitle(MsgIcon icon) {
    const MessageTexts& t = currentTexts();
    switch (icon) {
    case MsgIcon::Warning: return t.warning;
    case MsgIcon::Error: return t.error;
    case MsgIcon::Question: return t.confirm;
    default: return t.information;
    }
}

int MessageBox::show(const MessageRequest& request) {
    if (auto& r = responder()) return r(request);
    QMessageBox box;
    // Texts written for the original toolkit break lines with "\r\n".
    box.setText(QString(request.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box.setWindowTitle(request.title.isEmpty() ? standardTitle(request.icon) : request.title);
    switch (request.icon) {
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: break;
    }
    const MessageTexts& t = currentTexts();
    QAbstractButton* yes = nullptr;
    QAbstractButton* no = nullptr;
    QAbstractButton* ok = nullptr;
    QAbstractButton* cancel = nullptr;
    if (request.buttons & mbYes) yes = box.addButton(t.yes, QMessageBox::YesRole);
    if (request.buttons & mbNo) no = box.addButton(t.no, QMessageBox::NoRole);
    if (request.buttons & mbOK) ok = box.addButton(t.ok, QMessageBox::AcceptRole);
    if (request.buttons & mbCancel) cancel = box.addButton(t.cancel, QMessageBox::RejectRole);
    if (!yes && !no && !ok && !cancel) ok = box.addButton(t.ok, QMessageBox::AcceptRole);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (clicked && clicked == yes) return mrYes;
    if (clicked && clicked == no) return mrNo;
    if (clicked && clicked == ok) return mrOk;
    // Escape or the close box: Cancel, or No in a Yes/No box.
    if (no && !cancel) return mrNo;
    return mrCancel;
}

}  // namespace korva::app
