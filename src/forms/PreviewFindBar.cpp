/*
 * Lays out a find row over a page viewer and keeps a search state that the viewer's marks mirror:
 * typing in the field reruns the search, while the arrow buttons and Enter or Shift+Enter step
 * through the hits. The hit list is a shared vector handed to the viewer as its marks, with
 * current_ as the highlighted index and searched_ as the text the list belongs to. The text finder
 * is built lazily over the viewer's pages. When the viewer signals a new page set, the hits, the
 * searched text and the index are dropped together, so a stale list never outlives its pages.
 */
#include "src/forms/PreviewFindBar.h"

#include "platform/app/Application.h"
#include "platform/reporting/PageViewer.h"
#include "platform/reporting/Report.h"  // the viewer hands its report out

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

namespace fin080 {
namespace {

using korva::app::Application;
using korva::reporting::PageViewer;
using korva::reporting::TextFinder;
using Hit = TextFinder::Hit;

// Orders positions by page, then text item, then offset; the lower_bound calls below assume the
// hit list is in this order.
bool before(const TextFinder::Position& a, const TextFinder::Position& b) {
    return std::tie(a.page, a.text, a.start) < std::tie(b.page, b.text, b.start);
}

// Icons come from the parent's style, so they follow the platform theme.
QToolButton* barButton(QWidget* parent, const char* name, QStyle::StandardPixmap glyph, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);  // the focus stays in the field
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setToolTip(hint);
    return button;
}

}  // namespace

PreviewFindBar::PreviewFindBar(PageViewer* viewer, QWidget* parent) : QFrame(parent), viewer_(viewer) {
    setObjectName(QStringLiteral("Panel_Localizar"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 6, 3);
    row->setSpacing(4);

    Label_Localizar = new QLabel(QStringLiteral("&Localizar:"), this);
    Edit_Localizar = new QLineEdit(this);
    Edit_Localizar->setObjectName(QStringLiteral("Edit_Localizar"));
    Edit_Localizar->setPlaceholderText(QStringLiteral("Texto a localizar no relatório"));
    Edit_Localizar->setClearButtonEnabled(true);
    Edit_Localizar->setFixedWidth(260);
    Label_Localizar->setBuddy(Edit_Localizar);
    B_Anterior = barButton(this, "B_Anterior", QStyle::SP_ArrowUp, QStringLiteral("Ocorrência anterior (Shift+F3)"));
    B_Proxima = barButton(this, "B_Proxima", QStyle::SP_ArrowDown, QStringLiteral("Próxima ocorrência (F3)"));
    L_Ocorrencias = new QLabel(this);
    L_Ocorrencias->setObjectName(QStringLiteral("L_Ocorrencias"));
    // The count label is as wide as its longest text, so the close button does not shift as the
    // count changes.
    L_Ocorrencias->setMinimumWidth(L_Ocorrencias->fontMetrics().horizontalAdvance(QStringLiteral("Nenhuma ocorrência  ")));
    B_FecharLocalizar = barButton(this, "B_FecharLocalizar", QStyle::SP_TitleBarCloseButton, QStringLiteral("Fechar a busca (Esc)"));

    row->addWidget(Label_Localizar);
    row->addWidget(Edit_Localizar);
    row->addWidget(B_Anterior);
    row->addWidget(B_Proxima);
    row->addSpacing(6);
    row->addWidget(L_Ocorrencias);
    row->addStretch(1);
    row->addWidget(B_FecharLocalizar);

    // The filter catches Enter in the field before QLineEdit handles it.
    Edit_Localizar->installEventFilter(this);
    // Each connected action runs inside Application::guard, attributed to the widget that
    // triggered it.
    auto guarded = [this](QObject* sender, void (PreviewFindBar::*action)()) {
        return [this, sender, action] { Application::guard(sender, [&] { (this->*action)(); }); };
    };
    connect(Edit_Localizar, &QLineEdit::textChanged, this, guarded(Edit_Localizar, &PreviewFindBar::search));
    connect(B_Anterior, &QToolButton::clicked, this, guarded(B_Anterior, &PreviewFindBar::findPrevious));
    connect(B_Proxima, &QToolButton::clicked, this, guarded(B_Proxima, &PreviewFindBar::findNext));
    connect(B_FecharLocalizar, &QToolButton::clicked, this, guarded(B_FecharLocalizar, &PreviewFindBar::dismiss));
    connect(viewer_, &PageViewer::pagesChanged, this, &PreviewFindBar::pagesChanged);
    // The bar starts hidden; open shows it.
    hide();
}

PreviewFindBar::~PreviewFindBar() = default;

const Hit* PreviewFindBar::hit(int index) const {
    // An index is checked before use: a null list, -1 or an index past the end gives nullptr,
    // which is how callers test for no current hit.
    return hits_ && index >= 0 && size_t(index) < hits_->size() ? &(*hits_)[size_t(index)] : nullptr;
}

TextFinder& PreviewFindBar::finder() {
    // The finder is reused only while it was built over the pages the viewer holds now.
    if (!finder_ || finder_->pages() != viewer_->pages()) finder_ = std::make_unique<TextFinder>(viewer_->pages());
    return *finder_;
}

void PreviewFindBar::open() {
    if (!isVisible()) {
        setVisible(true);
        // Back after a close: the hits found before are marked again, where the reader is.
        const Hit* shown = hit(current_);
        // Marks come back only if the field still holds the text the list was found for. Hit pages
        // are 0-based and absolutePageNo is 1-based, so the current hit stays highlighted only
        // when it lies on the page now shown; otherwise -1 marks the hits without one.
        if (hits_ && searched_ == Edit_Localizar->text())
            viewer_->setMarks(hits_, shown && shown->page + 1 == viewer_->absolutePageNo() ? current_ : -1);
    }
    Edit_Localizar->setFocus(Qt::ShortcutFocusReason);
    Edit_Localizar->selectAll();
}

void PreviewFindBar::dismiss() {
    // An empty list clears the marks, but hits_, searched_ and current_ are kept so open can
    // restore them.
    viewer_->setMarks({});
    setVisible(false);
    emit dismissed();
}

void PreviewFindBar::pagesChanged() {
    // Other pages: what was found is gone with the old ones.
    finder_.reset();
    hits_.reset();
    searched_.clear();
    current_ = -1;
    // With hits_ null, showCount clears the label and resets the field colour.
    showCount();
}

void PreviewFindBar::search() {
    const QString text = Edit_Localizar->text();
    // Typing on from a hit keeps it while it still matches; after paging away the
    // search starts at the page shown.
    TextFinder::Position from{std::max(0, viewer_->absolutePageNo() - 1), 0, 0};
    // If the current hit lies on page index 2 and the viewer shows page 3, the search starts at
    // that hit's position rather than at the top of the page.
    if (const Hit* shown = hit(current_); shown && shown->page == from.page) from = shown->position();
    searched_ = text;
    hits_.reset();
    current_ = -1;
    // An empty text, an empty report or a text that fold reduces to nothing leaves hits_ null, so
    // the label is cleared instead of reading "Nenhuma ocorrência".
    if (text.isEmpty() || !viewer_->pageCount() || TextFinder::fold(text).isEmpty()) {
        viewer_->setMarks({});
        showCount();
        return;
    }
    const std::optional<Hit> first = finder().findFirst(text, from);
    if (!first) {
        // An empty list, unlike a null one, means searched and not found: showCount turns the
        // field red.
        hits_ = std::make_shared<std::vector<Hit>>();
        viewer_->setMarks({});
        showCount();
        return;
    }
    // The first hit is shown at once; counting them all can take a moment on a long report.
    viewer_->setMarks(std::make_shared<const std::vector<Hit>>(1, *first), 0);
    L_Ocorrencias->setText(QStringLiteral("..."));
    // The repaint happens at once, not scheduled, so the first hit and the "..." appear before
    // findAll holds the event loop.
    viewer_->viewport()->repaint();
    L_Ocorrencias->repaint();

    hits_ = std::make_shared<std::vector<Hit>>(finder().findAll(text));
    // The shown index is the first hit's place in the full list: if it is the eighth overall, the
    // bar reads "8 de N".
    const auto at = std::lower_bound(hits_->begin(), hits_->end(), first->position(),
                                     [](const Hit& h, const TextFinder::Position& p) { return before(h.position(), p); });
    show(int(at - hits_->begin()));
}

void PreviewFindBar::step(int delta) {
    // With an empty field, the key only brings the bar up with the focus there.
    if (Edit_Localizar->text().isEmpty()) {
        open();
        return;
    }
    if (!isVisible()) open();
    // A list found for another text, or no list at all, is rebuilt first.
    if (!hits_ || searched_ != Edit_Localizar->text()) {
        search();
        // The search shows the first hit from where the reader is: that is the next one.
        if (delta > 0 || !hitCount()) {
            if (!hitCount()) QApplication::beep();
            return;
        }
    }
    const int n = hitCount();
    if (n == 0) {
        QApplication::beep();
        return;
    }
    const int page = viewer_->absolutePageNo() - 1;
    const Hit* shown = hit(current_);
    int next;
    // With 5 hits, stepping back from 0 gives (0 - 1 + 5) % 5 = 4, the last, and stepping on from
    // 4 gives 0.
    if (shown && shown->page == page) {
        next = (current_ + delta + n) % n;
    } else {
        // Paged away from the last hit: the nearest one from the page shown, that way.
        const auto byPage = [](const Hit& h, int p) { return h.page < p; };
        if (delta > 0) {
            // This is the first hit on or after the shown page; past the last hit's page
            // lower_bound gives n, and % n wraps it to 0.
            next = int(std::lower_bound(hits_->begin(), hits_->end(), page, byPage) - hits_->begin()) % n;
        } else {
            // This is the last hit on or before the shown page, one before the first hit beyond
            // it; if there is none, -1 wraps to n - 1.
            next = int(std::lower_bound(hits_->begin(), hits_->end(), page + 1, byPage) - hits_->begin()) - 1;
            if (next < 0) next = n - 1;
        }
    }
    show(next);
}

void PreviewFindBar::show(int current) {
    current_ = current;
    // The viewer gets the same shared list, so the marks and hit() read the same hits.
    viewer_->setMarks(hits_, current_);
    showCount();
}

void PreviewFindBar::showCount() {
    QPalette field = Edit_Localizar->palette();
    // The base colour is reset to the bar's each time, so the red of a failed search goes away
    // once a search finds something or is cleared.
    field.setColor(QPalette::Base, palette().color(QPalette::Base));
    if (!hits_) {
        L_Ocorrencias->clear();
    } else if (hits_->empty()) {
        L_Ocorrencias->setText(QStringLiteral("Nenhuma ocorrência"));
        field.setColor(QPalette::Base, QColor(255, 214, 214));  // the field says it at a glance
    } else {
        // current_ is 0-based; the label counts from 1.
        L_Ocorrencias->setText(QStringLiteral("%1 de %2").arg(current_ + 1).arg(hits_->size()));
    }
    Edit_Localizar->setPalette(field);
}

bool PreviewFindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit_Localizar && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter steps forward and Shift+Enter steps back; returning true keeps the key from the
        // line edit.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Application::guard(Edit_Localizar, [&] {
                if (key->modifiers() & Qt::ShiftModifier) findPrevious();
                else findNext();
            });
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace fin080
