#include "src/forms/ToolbarStrip.h"

#include "platform/app/SpeedButton.h"

#include <QEvent>
#include <algorithm>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace fin080 {
namespace {
void paintWhite(QWidget* w) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
}
}  // namespace

ToolbarStrip::ToolbarStrip(QWidget* window, int buttonRowHeight) : QWidget(window) {
    setObjectName("Panel_ToolBar");
    paintWhite(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    top_ = new QWidget(this);
    top_->setObjectName("Panel_TopToolBar");
    top_->setFixedHeight(5);
    row_ = new QWidget(this);
    row_->setObjectName("ToolBar1");
    row_->setFixedHeight(buttonRowHeight);
    rowLayout_ = new QHBoxLayout(row_);
    rowLayout_->setContentsMargins(0, 0, 0, 0);
    rowLayout_->setSpacing(0);
    rowLayout_->addStretch(1);
    bevel_ = new QFrame(this);
    bevel_->setObjectName("Bevel_Panel");
    bevel_->setFrameShape(QFrame::HLine);
    bevel_->setFrameShadow(QFrame::Sunken);
    bevel_->setFixedHeight(3);
    column->addWidget(top_);
    column->addWidget(row_);
    column->addStretch(1);
    column->addWidget(bevel_);
    setFixedHeight(std::max(kHeight, 5 + buttonRowHeight + 2));
    window->installEventFilter(this);
    setGeometry(0, 0, window->width(), height());
}

korva::app::SpeedButton* ToolbarStrip::addButton(const QString& name, const QString& caption, const QString& hint, int width,
                                                 int height) {
    auto* b = new korva::app::SpeedButton(caption, hint, row_);
    b->setObjectName(name);
    b->setFixedSize(width, height);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    QPalette p = b->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, QPalette::ButtonText, QColor(0, 0, 128));  // navy; a disabled button stays grey
    b->setPalette(p);
    rowLayout_->insertWidget(rowLayout_->count() - 1, b);
    return b;
}

QWidget* ToolbarStrip::addDivider(const QString& name, int width) { return addPanel(name, width); }

QWidget* ToolbarStrip::addPanel(const QString& name, int width) {
    auto* w = new QWidget(row_);
    w->setObjectName(name);
    w->setFixedWidth(width);
    rowLayout_->insertWidget(rowLayout_->count() - 1, w);
    return w;
}

bool ToolbarStrip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(0, 0, parentWidget()->width(), height());
    return QWidget::eventFilter(watched, event);
}

}  // namespace fin080
