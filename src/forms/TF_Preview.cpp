/*
 * Builds and runs the report preview window. The constructor stacks the toolbar, a sunken line,
 * the stretching page viewer and a status strip. It adds a popup menu whose shortcuts work
 * anywhere in the window, then routes every handler through Application::guard. Execute attaches
 * the report, maximises the window, runs it modally and detaches the report. The report is printed
 * to its devices when the page field first takes the focus in each showing, because formShow
 * clears Executed. After that, the viewer's page and status signals keep the page field, its width
 * and the status line current.
 */
#include "src/forms/TF_Preview.h"

#include "platform/app/Application.h"
#include "platform/app/Exception.h"
#include "platform/app/FormatSettings.h"
#include "platform/app/WaitCursor.h"
#include "platform/reporting/PageViewer.h"
#include "platform/reporting/Report.h"
#include "src/forms/NumEdit.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace fin080 {
namespace {

using korva::app::Application;
using korva::reporting::PageViewer;

// Colour of the group titles and of the big buttons' captions.
const QColor kNavy(0, 0, 128);
// The paging group and its page field as designed (three digits).
constexpr int kPagingWidth = 155;
// fitPageField grows the paging group by exactly as much as the field grows past this width.
constexpr int kPageFieldWidth = 34;

// Zoom list items and what each makes of the viewer (percentage 0: a zoom mode).
struct ZoomItem {
    const char* text;
    PageViewer::ZoomSetting setting;
    int percent;
};
// Lookup goes by text, so the list order is also the combo order; "Tamanho Normal" and "100%" give
// the same 100 percent.
const ZoomItem kZoomItems[] = {
    {"Largura da Página", PageViewer::PageWidth, 0}, {"Página Inteira", PageViewer::WholePage, 0},
    {"Tamanho Normal", PageViewer::Percentage, 100}, {"10%", PageViewer::Percentage, 10},
    {"25%", PageViewer::Percentage, 25},             {"50%", PageViewer::Percentage, 50},
    {"75%", PageViewer::Percentage, 75},             {"100%", PageViewer::Percentage, 100},
    {"150%", PageViewer::Percentage, 150},
};

// A plain shadow gives no frame at all; any other shadow gives a panel border with that shadow.
QFrame* panel(QWidget* parent, QFrame::Shadow shadow = QFrame::Plain) {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(shadow == QFrame::Plain ? QFrame::NoFrame : QFrame::Panel | shadow);
    return frame;
}

QLabel* groupTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, kNavy);
    label->setPalette(p);
    return label;
}

// The icon comes from the parent's style, so parent must not be null.
QToolButton* speedButton(QWidget* parent, QStyle::StandardPixmap glyph, const QString& hint, QSize size) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);  // flat
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setToolTip(hint);
    button->setFixedSize(size);
    return button;
}

}  // namespace

TF_Preview::TF_Preview(QWidget* parent) : Form(parent) {
    setObjectName("F_Preview");
    setWindowTitle(QStringLiteral("Visualização"));
    // Shortcuts that the page field keeps for itself (Ctrl+Z is its undo) reach the
    // window's menu through the key preview.
    setKeyPreview(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The height fits the 50-pixel big buttons plus the row's 2-pixel margins.
    ToolBar1 = new QFrame(this);
    ToolBar1->setFixedHeight(55);
    ToolBar1->setFrameStyle(QFrame::NoFrame);
    buildToolBar(ToolBar1);
    layout->addWidget(ToolBar1);
    auto* edge = new QFrame(this);
    edge->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    layout->addWidget(edge);

    ppViewer1 = new PageViewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    QPalette viewerColours = ppViewer1->palette();
    viewerColours.setColor(QPalette::Base, palette().color(QPalette::Base));  // the page: window colour
    ppViewer1->setPalette(viewerColours);
    // This matches item 0 of the zoom list, which formShow selects without emitting a change.
    ppViewer1->setZoomSetting(PageViewer::PageWidth);
    // Stretch factor 1 gives the viewer all the height the toolbar and status strip leave.
    layout->addWidget(ppViewer1, 1);

    Panel1 = panel(this);
    Panel1->setFixedHeight(15);
    auto* statusLayout = new QHBoxLayout(Panel1);
    statusLayout->setContentsMargins(4, 0, 4, 0);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    QFont bold = L_Status->font();
    bold.setBold(true);
    L_Status->setFont(bold);
    QPalette black = L_Status->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    L_Status->setPalette(black);
    statusLayout->addWidget(L_Status);
    layout->addWidget(Panel1);

    PopupMenu1 = new QMenu(this);
    Imprime1 = PopupMenu1->addAction(QStringLiteral("Imprime"));
    Imprime1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    PopupMenu1->addSeparator();
    Irparapgina1 = PopupMenu1->addAction(QStringLiteral("Ir para página ..."));
    Irparapgina1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = PopupMenu1->addAction(QStringLiteral("Zoom"));
    Zoom1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    PopupMenu1->addSeparator();
    Sair1 = PopupMenu1->addAction(QStringLiteral("Sair"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction* action : {Imprime1, Irparapgina1, Zoom1, Sair1}) {
        // Window context lets a shortcut fire whichever child has the focus.
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);  // the shortcuts work anywhere in the window
    }

    // Each handler gets its sender, and runs guarded.
    auto bind = [this](auto* sender, auto signal, void (TF_Preview::*handler)(QObject*)) {
        // The sender and the member pointer are captured by value because the connection outlives
        // bind.
        connect(sender, signal, this, [this, sender, handler] {
            Application::guard(sender, [&] { (this->*handler)(sender); });
        });
    };
    bind(Imprime1, &QAction::triggered, &TF_Preview::Imprime1Click);
    bind(Irparapgina1, &QAction::triggered, &TF_Preview::Irparapgina1Click);
    bind(Zoom1, &QAction::triggered, &TF_Preview::Zoom1Click);
    bind(Sair1, &QAction::triggered, &TF_Preview::Sair1Click);
    bind(B_Sair, &QToolButton::clicked, &TF_Preview::B_SairClick);
    bind(B_Imprime, &QToolButton::clicked, &TF_Preview::B_ImprimeClick);
    bind(SpeedButton3, &QToolButton::clicked, &TF_Preview::SpeedButton3Click);
    bind(SpeedButton4, &QToolButton::clicked, &TF_Preview::SpeedButton4Click);
    bind(SpeedButton5, &QToolButton::clicked, &TF_Preview::SpeedButton5Click);
    bind(SpeedButton6, &QToolButton::clicked, &TF_Preview::SpeedButton6Click);

    // Taking the focus generates the report once per showing, and leaving the field jumps to the
    // typed page.
    setEnterHandler(NumEdit1, [this] { NumEdit1Enter(NumEdit1); });
    setExitHandler(NumEdit1, [this] { NumEdit1Exit(NumEdit1); });
    // The key arrives by reference, so the handler gets the same variable the field goes on to
    // use.
    NumEdit1->OnKeyDown = [this](TNumEdit& sender, int& key, Qt::KeyboardModifiers shift) { NumEdit1KeyDown(&sender, key, shift); };
    // This signal also fires on programmatic index changes, which is why formShow blocks it.
    connect(AdrockComboBox1, &QComboBox::currentIndexChanged, this,
            [this] { Application::guard(AdrockComboBox1, [this] { AdrockComboBox1Change(AdrockComboBox1); }); });
    connect(ppViewer1, &PageViewer::pageChanged, this,
            [this] { Application::guard(ppViewer1, [this] { ppViewer1PageChange(ppViewer1); }); });
    connect(ppViewer1, &PageViewer::statusChanged, this,
            [this] { Application::guard(ppViewer1, [this] { ppViewer1StatusChange(ppViewer1); }); });

    setTabOrder(NumEdit1, AdrockComboBox1);
}

void TF_Preview::buildToolBar(QWidget* bar) {
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);

    auto bigButton = [bar](const QString& caption, const QString& hint, QStyle::StandardPixmap glyph) {
        QToolButton* button = speedButton(bar, glyph, hint, QSize(65, 50));
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);  // glyph above the caption
        QFont font = button->font();
        font.setBold(true);
        button->setFont(font);
        QPalette p = button->palette();
        p.setColor(QPalette::ButtonText, kNavy);
        button->setPalette(p);
        return button;
    };
    B_Sair = bigButton(QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"), QStyle::SP_DialogCloseButton);
    B_Imprime = bigButton(QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"), QStyle::SP_DialogSaveButton);
    B_Sair->setObjectName(QStringLiteral("B_Sair"));
    B_Imprime->setObjectName(QStringLiteral("B_Imprime"));
    row->addWidget(B_Sair);
    row->addWidget(B_Imprime);

    // This is not a button: it is an 8-pixel sunken vertical line between the big buttons and the
    // groups.
    ToolButton7 = new QFrame(bar);
    ToolButton7->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    ToolButton7->setFixedWidth(8);
    row->addWidget(ToolButton7);

    Panel4 = panel(bar);
    auto* groups = new QHBoxLayout(Panel4);
    groups->setContentsMargins(0, 0, 0, 0);
    groups->setSpacing(4);
    row->addWidget(Panel4);
    // The stretch keeps the paging and zoom groups packed to the left.
    row->addStretch(1);

    Panel2 = panel(Panel4, QFrame::Sunken);
    // The width changes at run time in fitPageField, while the height stays fixed.
    Panel2->setFixedSize(kPagingWidth, 49);
    auto* paging = new QVBoxLayout(Panel2);
    paging->setContentsMargins(3, 1, 3, 2);
    paging->setSpacing(1);
    Label2 = groupTitle(QStringLiteral("Paginação"), Panel2);
    paging->addWidget(Label2);
    auto* pagingRow = new QHBoxLayout;
    pagingRow->setSpacing(1);
    paging->addLayout(pagingRow);
    const QSize small(25, 25);
    SpeedButton3 = speedButton(Panel2, QStyle::SP_MediaSkipBackward, QStringLiteral("Primeira página"), small);
    SpeedButton4 = speedButton(Panel2, QStyle::SP_MediaSeekBackward, QStringLiteral("Página anterior"), small);
    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setFixedWidth(kPageFieldWidth);
    NumEdit1->setAlignment(Qt::AlignHCenter);
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    QFont pageFont = NumEdit1->font();
    pageFont.setBold(true);
    pageFont.setPixelSize(13);
    NumEdit1->setFont(pageFont);
    NumEdit1->setValue(1);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    SpeedButton5 = speedButton(Panel2, QStyle::SP_MediaSeekForward, QStringLiteral("Próxima página"), small);
    SpeedButton6 = speedButton(Panel2, QStyle::SP_MediaSkipForward, QStringLiteral("Última página"), small);
    // The row reads first, previous, page field, next, last.
    for (QWidget* w : std::initializer_list<QWidget*>{SpeedButton3, SpeedButton4, NumEdit1, SpeedButton5, SpeedButton6})
        pagingRow->addWidget(w);
    groups->addWidget(Panel2);

    Panel3 = panel(Panel4, QFrame::Sunken);
    Panel3->setFixedSize(138, 49);
    auto* zoom = new QVBoxLayout(Panel3);
    zoom->setContentsMargins(6, 1, 6, 2);
    zoom->setSpacing(1);
    Label3 = groupTitle(QStringLiteral("Zoom"), Panel3);
    zoom->addWidget(Label3);
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setFixedWidth(124);
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    for (const ZoomItem& item : kZoomItems) AdrockComboBox1->addItem(QString::fromUtf8(item.text));
    zoom->addWidget(AdrockComboBox1);
    groups->addWidget(Panel3);
}

// showModal returns only once the window closes, so the detach below runs after the user is done.
void TF_Preview::Execute(korva::reporting::Report& report) {
    ppViewer1->setReport(&report);
    setWindowState(windowState() | Qt::WindowMaximized);
    showModal();
    // A closed preview no longer takes the report's screen output.
    ppViewer1->setReport(nullptr);
}

void TF_Preview::formShow() {
    // Cleared on every showing, so each showing generates the report afresh on first focus.
    Executed = false;
    {
        // The viewer starts in page-width mode already.
        const QSignalBlocker quiet(AdrockComboBox1);
        AdrockComboBox1->setCurrentIndex(0);
    }
    activateWindow();
    // Giving the page field the focus is what triggers NumEdit1Enter, and so the report's
    // generation.
    NumEdit1->setFocus(Qt::ActiveWindowFocusReason);
}

// The first action whose shortcut equals the pressed combination is triggered and the key is
// consumed. For example, Ctrl+Z in the page field opens the zoom list instead of undoing. Any
// other key returns false and goes on to its widget.
bool TF_Preview::previewKeyPress(QKeyEvent* event) {
    const QKeySequence pressed(event->keyCombination());
    for (QAction* action : {Imprime1, Irparapgina1, Zoom1, Sair1}) {
        if (action->shortcut() == pressed) {
            action->trigger();
            return true;
        }
    }
    return false;
}

// A right click anywhere in the window opens the same menu the shortcuts use.
void TF_Preview::contextMenuEvent(QContextMenuEvent* event) { PopupMenu1->popup(event->globalPos()); }

void TF_Preview::B_SairClick(QObject*) { close(); }

void TF_Preview::B_ImprimeClick(QObject*) { ppViewer1->print(); }

void TF_Preview::SpeedButton1Click(QObject*) { ppViewer1->print(); }

void TF_Preview::SpeedButton2Click(QObject*) { close(); }

void TF_Preview::SpeedButton3Click(QObject*) { ppViewer1->firstPage(); }

void TF_Preview::SpeedButton4Click(QObject*) { ppViewer1->priorPage(); }

void TF_Preview::SpeedButton5Click(QObject*) { ppViewer1->nextPage(); }

void TF_Preview::SpeedButton6Click(QObject*) { ppViewer1->lastPage(); }

void TF_Preview::NumEdit1Enter(QObject*) {
    // Without a report there is nothing to generate, and once generated the field's later focus
    // changes do nothing.
    if (Executed || !ppViewer1->report()) return;
    korva::app::WaitCursor wait;
    ppViewer1->report()->printToDevices();
    // This is set only after printToDevices returns, so a throw leaves Executed false and the next
    // focus tries again.
    Executed = true;
}

void TF_Preview::NumEdit1Exit(QObject*) { gotoTypedPage(); }

// The number goes through the library's format settings as text and back. A value of 12 becomes
// "12" and then page 12, and text that does not parse as an integer throws instead of moving.
void TF_Preview::gotoTypedPage() {
    const korva::app::FormatSettings& fs = korva::app::FormatSettings::library();
    const QString text = fs.floatToStr(NumEdit1->Value());
    const std::optional<int> page = fs.tryStrToInt(text);
    if (!page) throw korva::app::Exception(QStringLiteral("'%1' is not a valid integer value").arg(text));
    ppViewer1->gotoPage(*page);
}

void TF_Preview::NumEdit1KeyDown(QObject*, int& key, Qt::KeyboardModifiers shift) {
    QScrollBar* vertical = ppViewer1->verticalScrollBar();
    QScrollBar* horizontal = ppViewer1->horizontalScrollBar();
    const int step = vertical->singleStep();
    // The keypad flag is masked off, so Ctrl+Home on the numeric keypad still counts as Ctrl only.
    const bool ctrlOnly = (shift & ~Qt::KeypadModifier) == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        gotoTypedPage();
        break;
    case Qt::Key_Down:
        vertical->setValue(vertical->value() + step);
        break;
    case Qt::Key_Up:
        vertical->setValue(vertical->value() - step);
        break;
    case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
        break;
    case Qt::Key_Left:
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
        break;
    case Qt::Key_PageDown:
        // At the bottom of a page, PageDown turns to the next page and scrolls to its top;
        // otherwise it scrolls ten single steps.
        if (vertical->value() == vertical->maximum()) {
            ppViewer1->nextPage();
            vertical->setValue(0);
        } else {
            vertical->setValue(vertical->value() + 10 * step);
        }
        break;
    case Qt::Key_PageUp:
        // At the top, PageUp turns back a page and shows its bottom. The maximum is read after
        // priorPage, so it belongs to the new page.
        if (vertical->value() == 0) {
            ppViewer1->priorPage();
            vertical->setValue(vertical->maximum());
        } else {
            vertical->setValue(vertical->value() - 10 * step);
        }
        break;
    case Qt::Key_Home:
        // Ctrl+Home goes to the first page, while plain Home only scrolls to the top of the
        // current one.
        if (ctrlOnly) ppViewer1->firstPage();
        else vertical->setValue(0);
        break;
    case Qt::Key_End:
        if (ctrlOnly) ppViewer1->lastPage();
        else vertical->setValue(vertical->maximum());
        break;
    default:
        break;
    }
    // The keys are not consumed: the field receives them after this.
}

void TF_Preview::AdrockComboBox1Change(QObject*) {
    const QString chosen = AdrockComboBox1->currentText();
    for (const ZoomItem& item : kZoomItems) {
        if (chosen != QString::fromUtf8(item.text)) continue;
        // A nonzero percentage sets that zoom, and zero means the item names a mode such as page
        // width. Text that matches no item changes nothing.
        if (item.percent) ppViewer1->setZoomPercentage(item.percent);
        else ppViewer1->setZoomSetting(item.setting);
        break;
    }
    // The focus goes back to the page field so the arrow and page keys keep driving the viewer.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::ppViewer1PageChange(QObject*) {
    // The field is widened before the new number goes in, so the number is never cut.
    fitPageField();
    NumEdit1->setValue(ppViewer1->absolutePageNo());
}

void TF_Preview::fitPageField() {
    // One zero per digit of the page count, counting at least one page: 1234 pages give "0000".
    const QString widest(QString::number(std::max(1, ppViewer1->pageCount())).size(), u'0');
    const int width = std::max(kPageFieldWidth, NumEdit1->widthToShow(widest));
    // A fixed width sets the minimum too, so equality means the field already has this width.
    if (width == NumEdit1->minimumWidth()) return;
    // For example, a field needing 48 pixels makes the paging group 155 + 48 − 34 = 169 wide.
    Panel2->setFixedWidth(kPagingWidth + width - kPageFieldWidth);
    NumEdit1->setFixedWidth(width);
}

void TF_Preview::ppViewer1StatusChange(QObject*) { L_Status->setText(ppViewer1->statusText()); }

// Clicking the button runs its own guarded handler, so the menu and the button print the same way.
void TF_Preview::Imprime1Click(QObject*) { B_Imprime->click(); }

// Moving the focus here also generates the report if this showing has not done so yet.
void TF_Preview::Irparapgina1Click(QObject*) { NumEdit1->setFocus(Qt::ShortcutFocusReason); }

void TF_Preview::Zoom1Click(QObject*) { AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); }

// Esc and the menu close through the button's handler, like a click on "Sair".
void TF_Preview::Sair1Click(QObject*) { B_Sair->click(); }

}  // namespace fin080
