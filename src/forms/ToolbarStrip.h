#pragma once

#include <QFrame>
#include <QWidget>

class QHBoxLayout;

namespace korva::app {
class SpeedButton;
}

namespace fin080 {

// The white toolbar strip along the top of the library's windows: a 5 px
// spacer (Panel_TopToolBar), the button row (ToolBar1) and a bottom line
// (Bevel_Panel). It keeps itself aligned to the top of its window.
class ToolbarStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 37;

    explicit ToolbarStrip(QWidget* window, int buttonRowHeight = 30);

    // A flat button with bold navy caption (glyph above the text), appended to the row.
    korva::app::SpeedButton* addButton(const QString& name, const QString& caption, const QString& hint, int width = 65,
                                       int height = 26);
    QWidget* addDivider(const QString& name, int width = 8);
    QWidget* addPanel(const QString& name, int width);
    QWidget* topPanel() const { return top_; }
    QWidget* buttonRow() const { return row_; }
    QFrame* bevel() const { return bevel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* top_;
    QWidget* row_;
    QHBoxLayout* rowLayout_;
    QFrame* bevel_;
};

}  // namespace fin080
