#pragma once

#include "platform/app/FocusExitGate.h"

#include <QLineEdit>
#include <functional>

namespace fin080 {

// A single-line edit box for one decimal number. Focused, it holds the number as
// plain fixed-point text behind a keyboard filter that lets through only what keeps
// the text a number; unfocused it paints the number itself, aligned and, if wanted,
// with thousands separators. With a range set, the box keeps the focus until the
// value lies inside it (the window, a korva::app::Form, asks allowFocusExit before
// the focus moves on). Separators are the library's (FormatSettings::library()).
class TNumEdit : public QLineEdit, public korva::app::FocusExitGate {
    Q_OBJECT
    Q_PROPERTY(Qt::Alignment Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(int Decimals READ Decimals WRITE setDecimals)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE setShowSeparator)
    Q_PROPERTY(double Value READ Value WRITE setValue)
public:
    explicit TNumEdit(QWidget* parent = nullptr);

    // The number the text stands for. A text that is no number (pasted) throws
    // korva::app::Exception.
    double Value() const;
    // Replaces the text by the value with Decimals digits after the separator.
    void setValue(double value);

    int Decimals() const { return decimals_; }
    void setDecimals(int decimals);  // 0..255
    // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter.
    Qt::Alignment Alignment() const { return alignment() & Qt::AlignHorizontal_Mask; }
    void setAlignment(Qt::Alignment alignment);
    double MaxValue() const { return maxValue_; }
    void setMaxValue(double value) { maxValue_ = value; }
    double MinValue() const { return minValue_; }
    void setMinValue(double value) { minValue_ = value; }
    bool ShowSeparator() const { return showSeparator_; }
    void setShowSeparator(bool on);

    // Called instead of the beep when the range check fails.
    std::function<void(TNumEdit& sender)> OnOutOfRange;
    // Every key pressed, before the box handles it; setting key to 0 consumes it.
    std::function<void(TNumEdit& sender, int& key, Qt::KeyboardModifiers shift)> OnKeyDown;
    // Every character key, before the filter; it may change the key, or drop it (QChar()).
    std::function<void(TNumEdit& sender, QChar& key)> OnKeyPress;

    // The range check run when the focus is to move on: false keeps the focus here.
    bool allowFocusExit() override;
    // What the box paints while it does not have the focus.
    QString paintedText() const;
    // The width at which the box shows `sample` whole (it takes no more text than it shows).
    int widthToShow(const QString& sample) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The character a key event types, QChar() for keys that type none.
    static QChar characterOf(const QKeyEvent* event);
    // The filter, sign, separator and decimal-limit steps; QChar() drops the key.
    QChar filterCharacter(QChar key);
    void deliver(QChar key, QChar typed, QKeyEvent* event);
    bool allSelected() const;
    int caret() const;
    void reject();
    bool inRange() const;

    int decimals_ = 2;
    double maxValue_ = 0;
    double minValue_ = 0;
    bool showSeparator_ = true;
    bool selectOnClick_ = false;
};

}  // namespace fin080
