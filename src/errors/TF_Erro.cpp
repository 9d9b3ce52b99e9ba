#include "src/errors/TF_Erro.h"

#include "platform/app/Application.h"
#include "platform/app/Desktop.h"
#include "platform/app/Exception.h"
#include "platform/app/ModalResult.h"
#include "platform/app/SpeedButton.h"
#include "platform/data/Query.h"
#include "platform/data/TempQuery.h"
#include "src/errors/TF_ProcessarContabilizacaoInconsistencia.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>

namespace fin080 {
namespace {

const QColor kNavy(0, 0, 128);

// The dialog's own artwork: a white card with a blue band on the left.
QPixmap background(const QSize& size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 0, size.height());
    band.setColorAt(0, QColor(38, 84, 160));
    band.setColorAt(1, QColor(18, 44, 100));
    p.fillRect(QRect(0, 0, 140, size.height()), band);
    p.setPen(QPen(QColor(18, 44, 100), 2));
    p.drawRect(QRect(QPoint(1, 1), size - QSize(2, 2)));
    p.setPen(QColor(255, 255, 255, 200));
    QFont f(QStringLiteral("Sans Serif"), 13, QFont::Bold);
    p.setFont(f);
    p.drawText(QRect(0, size.height() - 60, 140, 40), Qt::AlignCenter, QStringLiteral("Korva"));
    return pixmap;
}

// An exclamation mark in a warm circle.
QPixmap warningIcon(const QSize& size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const int d = std::min(size.width(), size.height()) - 4;
    const QRectF circle((size.width() - d) / 2.0, (size.height() - d) / 2.0, d, d);
    QRadialGradient fill(circle.center(), d / 2.0);
    fill.setColorAt(0, QColor(255, 170, 60));
    fill.setColorAt(1, QColor(215, 90, 20));
    p.setBrush(fill);
    p.setPen(QPen(QColor(150, 60, 10), 1.5));
    p.drawEllipse(circle);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const double cx = circle.center().x();
    p.drawRoundedRect(QRectF(cx - 3.5, circle.top() + d * 0.18, 7, d * 0.45), 3, 3);
    p.drawEllipse(QPointF(cx, circle.top() + d * 0.78), 4, 4);
    return pixmap;
}

QString crlf(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

}  // namespace

TF_Erro::TF_Erro(QWidget* parent) : korva::app::Form(parent) {
    setObjectName("F_Erro");
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(479, 208);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setKeyPreview(true);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setPixmap(background(QSize(479, 208)));

    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setPixmap(warningIcon(QSize(53, 57)));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Text, kNavy);
    memoPalette.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memoPalette);
    Memo1->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    SpeedButton1 = new korva::app::SpeedButton(QStringLiteral("&OK"), QString(), this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    QFont bold(QStringLiteral("MS Sans Serif"), 8);
    bold.setBold(true);
    SpeedButton1->setFont(bold);
    QPalette buttonPalette = SpeedButton1->palette();
    buttonPalette.setColor(QPalette::ButtonText, kNavy);
    SpeedButton1->setPalette(buttonPalette);
    SpeedButton1->setOnClick([this](QObject* s) { SpeedButton1Click(s); });

    // PopupMenu1, the memo's context menu.
    Copiarinformaestcnicas1 = new QAction(QStringLiteral("Copiar informações técnicas"), this);
    Fechar1 = new QAction(QStringLiteral("Fechar\tEnter"), this);
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            [this] { korva::app::Application::guard(Copiarinformaestcnicas1, [this] { Copiarinformaestcnicas1Click(Copiarinformaestcnicas1); }); });
    connect(Fechar1, &QAction::triggered, this, [this] { SpeedButton1Click(Fechar1); });
    Memo1->addActions({Copiarinformaestcnicas1, Fechar1});
    Memo1->setContextMenuPolicy(Qt::ActionsContextMenu);
    setFocusProxy(Memo1);
    centerOnScreen();
}

void TF_Erro::setMemoText(const QString& text) {
    memoText_ = crlf(text);
    QString shown = memoText_;
    Memo1->setPlainText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TF_Erro::Translate(QObject*, const std::exception& E) {
    const QString message = korva::app::messageOf(E);
    if (message.contains(QStringLiteral("CTB_ONLINE"), Qt::CaseSensitive)) {
        processAccountingError();
        return;
    }
    sMensagemTecnica = message;
    setMemoText(mensagemTraduzida(message));
    showModal();
}

QString TF_Erro::mensagemTraduzida(const QString& mensagemTecnica) {
    korva::data::TempQuery translation;
    translation->setSqlText(QStringLiteral("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual"));
    translation->paramByName(QStringLiteral("1")).setAsString(mensagemTecnica);
    translation->open();
    return translation->eof() ? QString() : translation->fieldByName(QStringLiteral("mensagem")).asString();
}

QString TF_Erro::mensagemCompleta(const QString& mensagemTecnica) {
    QString traduzida;
    try {
        traduzida = mensagemTraduzida(mensagemTecnica);
    } catch (const std::exception&) {
        return mensagemTecnica;  // the database that translates may be what failed
    }
    if (traduzida.isEmpty() || traduzida == mensagemTecnica) return mensagemTecnica;
    return traduzida + u'\n' + mensagemTecnica;
}

void TF_Erro::processAccountingError() {
    {
        korva::data::TempQuery grava;
        grava->setSqlText(QStringLiteral("BEGIN") + QStringLiteral("  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;") +
                          QStringLiteral("END;"));
        grava->execSql();
    }
    QPointer<TF_ProcessarContabilizacaoInconsistencia> form;
    auto cleanUp = [&form] {
        if (form) form->release();
        korva::data::TempQuery zera;
        zera->setSqlText(QStringLiteral("BEGIN") + QStringLiteral("  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;") +
                         QStringLiteral("  DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;") + QStringLiteral("END;"));
        zera->execSql();
    };
    try {
        form = new TF_ProcessarContabilizacaoInconsistencia();
        korva::app::Application::own(form);
        form->Q_Inconsistencia->close();
        form->Q_Inconsistencia->open();
        if (!form->Q_Inconsistencia->isEmpty()) form->showModal();
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
}

void TF_Erro::SpeedButton1Click(QObject*) { setModalResult(korva::app::mrOk); }

void TF_Erro::Copiarinformaestcnicas1Click(QObject*) {
    const QString text = QStringLiteral("****** Mensagem Exibida ******\r\n") + memoText_ + QStringLiteral("\r\n") +
                         QStringLiteral("\r\n") + QStringLiteral("****** Mensagem Técnica ******\r\n") + sMensagemTecnica +
                         QStringLiteral("\r\n");
    korva::app::Desktop::instance().setClipboardText(text);
}

bool TF_Erro::previewKeyPress(QKeyEvent* event) {
    // Enter is the shortcut of "Fechar" while the memo has the focus.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && activeControl() == Memo1) {
        SpeedButton1Click(Fechar1);
        return true;
    }
    return false;
}

}  // namespace fin080
