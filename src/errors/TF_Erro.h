#pragma once

#include "platform/app/Form.h"

#include <exception>

class QAction;
class QLabel;
class QPlainTextEdit;

namespace korva::app {
class SpeedButton;
}

namespace fin080 {

// The application-wide exception handler and its borderless message dialog: an
// ordinary error is translated by the host database and shown, with the raw
// message kept as technical information; an error of the online accounting
// lists the accounting inconsistencies instead.
class TF_Erro : public korva::app::Form {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    // The raw message of the last ordinary error shown.
    QString sMensagemTecnica;

    QLabel* Image1;
    korva::app::SpeedButton* SpeedButton1;
    QLabel* Image2;
    QPlainTextEdit* Memo1;
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;

    void Translate(QObject* Sender, const std::exception& E);
    // The user's message for a raw error message, as the host database words it.
    static QString mensagemTraduzida(const QString& mensagemTecnica);
    // For callers without a window: the user's message followed by the technical
    // text on a line of its own (only the technical text when the two agree or
    // the translation itself fails).
    static QString mensagemCompleta(const QString& mensagemTecnica);
    void SpeedButton1Click(QObject* Sender);
    void Copiarinformaestcnicas1Click(QObject* Sender);

    // The memo's text as the dialog keeps it (lines ended by CR LF).
    const QString& memoText() const { return memoText_; }

protected:
    bool previewKeyPress(QKeyEvent* event) override;

private:
    void processAccountingError();
    void setMemoText(const QString& text);
    QString memoText_;
};

}  // namespace fin080
