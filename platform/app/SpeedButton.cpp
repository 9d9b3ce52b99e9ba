#include "platform/app/SpeedButton.h"

#include "platform/app/Application.h"

namespace korva::app {

SpeedButton::SpeedButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);  // speed buttons never take the focus
    connect(this, &QToolButton::clicked, this, [this] { Application::guard(this, [this] { click(); }); });
}

SpeedButton::SpeedButton(const QString& caption, const QString& hint, QWidget* parent) : SpeedButton(parent) {
    setText(caption);
    setToolTip(hint);
}

void SpeedButton::click() {
    if (onClick_) {
        const Handler handler = onClick_;  // the handler may replace itself
        handler(this);
    }
}

}  // namespace korva::app
