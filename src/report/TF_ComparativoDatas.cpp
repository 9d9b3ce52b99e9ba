/*
 * Shows a modal dialog that lets the user pick earlier base dates to compare against, and returns
 * them in ascending order. The constructor offers the month-ends before the base date, with the
 * nearest ones ticked, in a list kept in descending order. Typed dates are added to that same list
 * through inclui. escolhe runs the dialog and reads datas() before releasing it. btnOKClick first
 * includes any date still in the field, then checks that the count of ticked dates is between one
 * and ResultadoFinanceiroComparativo::kMaximoDatas.
 */
#include "src/report/TF_ComparativoDatas.h"

#include "platform/app/Application.h"
#include "platform/app/FormatSettings.h"
#include "platform/app/MessageBox.h"
#include "platform/app/ModalResult.h"
#include "platform/app/OleDate.h"
#include "src/forms/DateEdit.h"
#include "src/report/ResultadoFinanceiroComparativo.h"

#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace fin080 {

using korva::app::Application;
using korva::app::OleDate;

namespace {

// Counts from the nearest month-end. The first three rows added are ticked and the rest start
// unticked.
constexpr int kMarcadas = 3;  // month-ends ticked when the dialog opens
// Each row stores its day count under this role; the row's text is only the formatted date.
constexpr int kDataRole = Qt::UserRole;

// Formats a day count with the application's date format, for list rows and messages.
QString texto(double data) { return korva::app::FormatSettings::library().dateToStr(data); }

}  // namespace

TF_ComparativoDatas::TF_ComparativoDatas(double dataBase, QWidget* parent)
    : korva::app::Form(parent), dataBase_(OleDate::truncDay(dataBase)) {
    setObjectName("F_ComparativoDatas");
    setWindowTitle(QStringLiteral("Comparar com datas anteriores"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setKeyPreview(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(6);

    lblDatas = new QLabel(QStringLiteral("Datas anteriores a %1:").arg(texto(dataBase_)), this);
    lblDatas->setObjectName("lblDatas");
    layout->addWidget(lblDatas);
    lstDatas = new QListWidget(this);
    lstDatas->setObjectName("lstDatas");
    // Tall enough for about fourteen rows, which shows the twelve default month-ends without
    // scrolling.
    lstDatas->setMinimumHeight(lstDatas->fontMetrics().height() * 14);
    layout->addWidget(lstDatas, 1);
    lblDatas->setBuddy(lstDatas);

    auto* outra = new QHBoxLayout;
    lblOutraData = new QLabel(QStringLiteral("Outra data"), this);
    lblOutraData->setObjectName("lblOutraData");
    edtOutraData = new DateEdit(this);
    edtOutraData->setObjectName("edtOutraData");
    edtOutraData->setFixedWidth(100);
    lblOutraData->setBuddy(edtOutraData);
    btnIncluir = new QPushButton(QStringLiteral("&Incluir"), this);
    btnIncluir->setObjectName("btnIncluir");
    btnIncluir->setAutoDefault(false);
    outra->addWidget(lblOutraData);
    outra->addWidget(edtOutraData);
    outra->addWidget(btnIncluir);
    outra->addStretch(1);
    layout->addLayout(outra);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName("btnOK");
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName("btnCancelar");
    // No button is auto-default; previewKeyPress decides what Enter does.
    for (QPushButton* b : {btnOK, btnCancelar}) b->setAutoDefault(false);
    botoes->addWidget(btnOK);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);

    // The nearest month-end first.
    const std::vector<double> meses = fimDeMes(dataBase_);
    // fimDeMes returns ascending dates, so walking it backwards adds the nearest month-end first.
    // The index from rbegin ticks only the first kMarcadas rows (positions 0, 1 and 2).
    for (auto it = meses.rbegin(); it != meses.rend(); ++it) inclui(*it, it - meses.rbegin() < kMarcadas);
    if (lstDatas->count()) lstDatas->setCurrentRow(0);

    // Each button's handler is run inside Application::guard with the button as sender.
    connect(btnIncluir, &QPushButton::clicked, this, [this] { Application::guard(btnIncluir, [this] { btnIncluirClick(btnIncluir); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { Application::guard(btnOK, [this] { btnOKClick(btnOK); }); });
    connect(btnCancelar, &QPushButton::clicked, this,
            [this] { Application::guard(btnCancelar, [this] { btnCancelarClick(btnCancelar); }); });

    setTabOrder(lstDatas, edtOutraData);
    setTabOrder(edtOutraData, btnIncluir);
    setTabOrder(btnIncluir, btnOK);
    setTabOrder(btnOK, btnCancelar);
    adjustSize();
    // Keeps the natural height but makes the dialog at least 320 wide, then fixes the size.
    setFixedSize(std::max(width(), 320), height());
    centerOnScreen();
}

std::vector<double> TF_ComparativoDatas::fimDeMes(double dataBase, int quantas) {
    std::vector<double> out;
    // Example: for a base date in month M, the loop yields the last days of M−1, M−2 and so on
    // back to M−12. The reverse makes that list ascending.
    const QDate base = OleDate::toDate(dataBase);
    // The end of the month before the base date's month, then one month back each time.
    QDate mes(base.year(), base.month(), 1);
    for (int i = 0; i < quantas; ++i) {
        mes = mes.addMonths(-1);
        out.push_back(OleDate::fromDate(QDate(mes.year(), mes.month(), mes.daysInMonth())));
    }
    std::reverse(out.begin(), out.end());
    return out;
}

std::optional<std::vector<double>> TF_ComparativoDatas::escolhe(double dataBase, QWidget* parent) {
    // The dialog is created on the heap and released on every path, including when showModal
    // throws; the exception is then rethrown.
    auto* dialog = new TF_ComparativoDatas(dataBase, parent);
    std::optional<std::vector<double>> escolhidas;
    try {
        // The dates are read before release, while the list still exists; on cancel the result
        // stays empty.
        if (dialog->showModal() == korva::app::mrOk) escolhidas = dialog->datas();
    } catch (...) {
        dialog->release();
        throw;
    }
    dialog->release();
    return escolhidas;
}

std::vector<double> TF_ComparativoDatas::datas() const {
    std::vector<double> out;
    for (int i = 0; i < lstDatas->count(); ++i)
        if (lstDatas->item(i)->checkState() == Qt::Checked) out.push_back(lstDatas->item(i)->data(kDataRole).toDouble());
    // The list is stored newest first, so sorting gives callers ascending dates.
    std::sort(out.begin(), out.end());
    return out;
}

void TF_ComparativoDatas::inclui(double data, bool marcada) {
    // The list stays in descending order; a date already there is only ticked.
    int linha = 0;
    // Finds the first row whose date is older than the new one. Example: with rows 30, 20, 10,
    // inserting 15 stops at row 2 and goes before 10.
    for (; linha < lstDatas->count(); ++linha) {
        const double ali = lstDatas->item(linha)->data(kDataRole).toDouble();
        // A duplicate is never added twice. It is ticked only when marcada is true, and it becomes
        // the current row.
        if (ali == data) {
            if (marcada) lstDatas->item(linha)->setCheckState(Qt::Checked);
            lstDatas->setCurrentRow(linha);
            return;
        }
        if (ali < data) break;
    }
    auto* item = new QListWidgetItem(texto(data));
    item->setData(kDataRole, data);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(marcada ? Qt::Checked : Qt::Unchecked);
    lstDatas->insertItem(linha, item);
}

void TF_ComparativoDatas::recusa(const QString& texto) {
    korva::app::MessageBox::show({texto, QString(), korva::app::MsgIcon::Warning, korva::app::mbOK});
}

bool TF_ComparativoDatas::btnIncluirClick(QObject*) {
    // An empty field is not an error; btnOKClick relies on this to carry on.
    if (edtOutraData->isEmpty()) return true;
    const std::optional<double> data = edtOutraData->date();
    if (!data) {
        recusa(QStringLiteral("Atenção: A data %1 não é válida. Por favor verifique.").arg(edtOutraData->text()));
        edtOutraData->setFocus();
        return false;
    }
    // A date equal to the base date is refused as well, since only strictly earlier dates are
    // compared.
    if (OleDate::truncDay(*data) >= dataBase_) {
        recusa(QStringLiteral("Atenção: A data %1 não é anterior à data base %2. Por favor verifique.").arg(texto(*data), texto(dataBase_)));
        edtOutraData->setFocus();
        return false;
    }
    // The stored date is truncated to the day, so it matches month-ends and duplicates exactly.
    inclui(OleDate::truncDay(*data), true);
    edtOutraData->clearDate();
    return true;
}

void TF_ComparativoDatas::btnOKClick(QObject* Sender) {
    // A date typed and not yet included counts as chosen.
    if (!btnIncluirClick(Sender)) return;
    const std::vector<double> escolhidas = datas();
    if (escolhidas.empty()) {
        recusa(QStringLiteral("Atenção: Escolha ao menos uma data para comparar. Por favor verifique."));
        lstDatas->setFocus();
        return;
    }
    // The limit comes from ResultadoFinanceiroComparativo, so the dialog accepts no more dates
    // than the comparison takes.
    if (escolhidas.size() > size_t(ResultadoFinanceiroComparativo::kMaximoDatas)) {
        recusa(QStringLiteral("Atenção: Compare com até %1 datas anteriores (%2 escolhidas). Por favor verifique.")
                   .arg(ResultadoFinanceiroComparativo::kMaximoDatas)
                   .arg(escolhidas.size()));
        lstDatas->setFocus();
        return;
    }
    setModalResult(korva::app::mrOk);
}

void TF_ComparativoDatas::btnCancelarClick(QObject*) { setModalResult(korva::app::mrCancel); }

bool TF_ComparativoDatas::previewKeyPress(QKeyEvent* event) {
    // Any modifier other than the keypad one (Ctrl+Enter, for example) is left to normal handling.
    if (event->modifiers() & ~Qt::KeypadModifier) return false;
    switch (event->key()) {
    case Qt::Key_Escape:
        btnCancelar->click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // In the date field Enter includes the date; elsewhere it is OK.
        if (focusWidget() == edtOutraData) btnIncluir->click();
        else btnOK->click();
        return true;
    default:
        return false;
    }
}

}  // namespace fin080
