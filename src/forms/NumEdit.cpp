#include "src/forms/NumEdit.h"

#include "platform/app/Application.h"
#include "platform/app/Desktop.h"
#include "platform/app/FormatSettings.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>
#include <algorithm>

namespace fin080 {
namespace {

using korva::app::Application;
using korva::app::FormatSettings;

constexpr char16_t kCopy = 3, kBackspace = 8, kPaste = 22, kCut = 24;
// The edit's own space between its frame and the text.
constexpr int kTextMargin = 2;

// The box takes no more text than its width shows: it does not scroll.
// The width the edit's text may take: its contents area less the text margins.
int textRoom(const QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect area = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).marginsRemoved(edit->textMargins());
    return area.width() - 2 * kTextMargin;
}

class FitsWidth : public QValidator {
public:
    explicit FitsWidth(QLineEdit* edit) : QValidator(edit), edit_(edit) {}
    State validate(QString& input, int&) const override {
        return edit_->fontMetrics().horizontalAdvance(input) <= textRoom(edit_) ? Acceptable : Invalid;
    }

private:
    QLineEdit* edit_;
};

}  // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
    QLineEdit::setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new FitsWidth(this));
}

double TNumEdit::Value() const {
    const QString t = text();
    // At design time the box shows its own name.
    if (!objectName().isEmpty() && t == objectName()) return 0;
    const FormatSettings& fs = FormatSettings::library();
    QString digits = QStringLiteral("0");
    bool separator = false;
    for (QChar c : t) {
        if (c == fs.decimalSeparator && !separator) {
            digits += c;
            separator = true;
        } else if (c >= u'0' && c <= u'9') {
            digits += c;
        }
    }
    const double value = fs.strToFloat(digits);
    return digits != u"0" && t.startsWith(u'-') ? -value : value;
}

void TNumEdit::setValue(double value) {
    setText(FormatSettings::library().fixed(value, decimals_));
    if (hasFocus()) selectAll();
    update();
}

void TNumEdit::setDecimals(int decimals) {
    const double value = Value();
    decimals_ = std::clamp(decimals, 0, 255);
    setValue(value);
}

void TNumEdit::setAlignment(Qt::Alignment alignment) {
    QLineEdit::setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    if (hasFocus()) selectAll();
}

void TNumEdit::setShowSeparator(bool on) {
    showSeparator_ = on;
    update();
}

bool TNumEdit::allSelected() const { return selectedText().size() == text().size(); }

int TNumEdit::caret() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

void TNumEdit::reject() { korva::app::Desktop::instance().beep(); }

bool TNumEdit::inRange() const {
    if (maxValue_ == 0 && minValue_ == 0) return true;
    const double value = Value();
    return minValue_ <= value && value <= maxValue_;
}

int TNumEdit::widthToShow(const QString& sample) const {
    return width() - textRoom(this) + fontMetrics().horizontalAdvance(sample);
}

bool TNumEdit::allowFocusExit() {
    try {
        if (inRange()) return true;
        if (OnOutOfRange) OnOutOfRange(*this);
        else reject();
    } catch (...) {
        Application::handleException(this, std::current_exception());
    }
    selectAll();
    return false;
}

QChar TNumEdit::characterOf(const QKeyEvent* event) {
    // Editing shortcuts that type nothing reach the edit itself, never the filter.
    if (event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))
        return QChar();
    if (event->matches(QKeySequence::Copy)) return QChar(kCopy);
    if (event->matches(QKeySequence::Paste)) return QChar(kPaste);
    if (event->matches(QKeySequence::Cut)) return QChar(kCut);
    switch (event->key()) {
    case Qt::Key_Backspace: return QChar(kBackspace);
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(u'\r');
    case Qt::Key_Escape: return QChar(27);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: return QChar();
    default: break;
    }
    const QString typed = event->text();
    if (typed.size() != 1) return QChar();
    const QChar c = typed[0];
    if (c.isPrint() || c.unicode() < 32) return c;
    return QChar();
}

QChar TNumEdit::filterCharacter(QChar key) {
    const FormatSettings& fs = FormatSettings::library();
    const QChar separator = fs.decimalSeparator;

    // 1. Filter: only editing characters, the sign, separators and digits.
    if (!key.isNull()) {
        if (key == u',' || key == u'.') key = separator;
        const char16_t k = key.unicode();
        const bool allowed = k == kCopy || k == kBackspace || k == kPaste || k == kCut || k == u',' || k == u'-' ||
                             k == u'.' || (k >= u'0' && k <= u'9');
        // Nothing may be typed in front of the minus sign.
        const bool beforeSign = Value() < 0 && cursorPosition() == 0 && !hasSelectedText() && key != u'-';
        const bool noDecimals = key == separator && decimals_ == 0;
        if (!allowed || beforeSign || noDecimals) {
            reject();
            key = QChar();
        }
    }

    // 2. Sign: the minus toggles the sign in front of the number (unless it replaces all).
    if (key == u'-' && !allSelected()) {
        const int position = caret();
        const qsizetype before = text().size();
        const double value = Value();
        if (value > 0) setText(u'-' + text());
        else if (value < 0) setText(text().mid(1));
        setCursorPosition(std::max(0, position + int(text().size() - before)));
        key = QChar();
    }

    // 3. Separator: one only, followed by at most Decimals digits.
    if (!key.isNull() && key == separator) {
        const qsizetype existing = text().indexOf(separator);
        if (existing >= 0 && !allSelected()) {
            setCursorPosition(int(existing) + 1);
            key = QChar();
        } else if (!allSelected() && caret() + decimals_ < text().size()) {
            const int position = caret();
            setText(text().left(position + decimals_));
            setCursorPosition(position);
        }
    }

    // 4. Decimal limit: with every decimal place taken, a digit typed among the decimals
    // pushes the last one out, and at the end it is refused. Only digits count: editing
    // keys (backspace, copy, cut, paste) never drop a digit.
    if (!key.isNull() && key >= u'0' && key <= u'9') {
        const qsizetype p = text().indexOf(separator) + 1;  // 1-based; 0 without a separator
        const int position = cursorPosition();
        if (p > 0 && position >= p && text().size() - p >= decimals_ && !hasSelectedText()) {
            if (position < text().size()) {
                setText(text().left(text().size() - 1));
                setCursorPosition(position);
            } else {
                reject();
                key = QChar();
            }
        }
    }
    return key;
}

void TNumEdit::deliver(QChar key, QChar typed, QKeyEvent* event) {
    if (key == typed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    switch (key.unicode()) {
    case kCopy: copy(); break;
    case kPaste: paste(); break;
    case kCut: cut(); break;
    case kBackspace: backspace(); break;
    default: insert(QString(key));
    }
    event->accept();
}

void TNumEdit::keyPressEvent(QKeyEvent* event) {
    event->accept();
    Application::guard(this, [&] {
        int key = event->key();
        if (OnKeyDown) {
            OnKeyDown(*this, key, event->modifiers());
            if (key == 0) return;
        }
        const QChar typed = characterOf(event);
        if (typed.isNull()) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        QChar pending = typed;
        if (OnKeyPress) OnKeyPress(*this, pending);
        pending = filterCharacter(pending);
        if (!pending.isNull()) deliver(pending, typed, event);
    });
}

void TNumEdit::focusInEvent(QFocusEvent* event) {
    // Editing starts from the plain fixed-point text, all of it selected.
    Application::guard(this, [this] { setValue(Value()); });
    QLineEdit::focusInEvent(event);
    selectAll();
    selectOnClick_ = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    // The click that brings the focus selects the whole number.
    if (selectOnClick_ && event->button() == Qt::LeftButton) selectAll();
    selectOnClick_ = false;
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    selectOnClick_ = false;
    update();
}

QString TNumEdit::paintedText() const {
    const FormatSettings& fs = FormatSettings::library();
    try {
        const double value = Value();
        return showSeparator_ ? fs.number(value, decimals_) : fs.fixed(value, decimals_);
    } catch (const std::exception&) {
        return text();  // a pasted text that is no number shows as it is
    }
}

void TNumEdit::paintEvent(QPaintEvent* event) {
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    const QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    const QString shown = paintedText();
    const QFontMetrics fm = fontMetrics();
    const int width = fm.horizontalAdvance(shown);
    int x = area.left() + kTextMargin;
    if (Alignment() & Qt::AlignRight) x = area.left() + area.width() - width - kTextMargin - 1;
    else if (Alignment() & Qt::AlignHCenter) x = (area.left() + area.left() + area.width() - width) / 2;
    // Vertically where the edit itself puts the text, so focusing does not move it.
    const int baseline = area.top() + (area.height() - fm.height() + 1) / 2 + fm.ascent();
    painter.setClipRect(area);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(x, baseline, shown);
}

}  // namespace fin080
