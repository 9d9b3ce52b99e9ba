#pragma once

#include <QToolButton>
#include <functional>

namespace korva::app {

// A flat toolbar button whose click handler is a replaceable property (the
// report forms wrap their buttons' handlers at creation). click() runs the
// handler even when the button is disabled, as a programmatic click does; a
// user's click runs it only when enabled, through the application-wide handler.
class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    using Handler = std::function<void(QObject* sender)>;

    explicit SpeedButton(QWidget* parent = nullptr);
    SpeedButton(const QString& caption, const QString& hint, QWidget* parent = nullptr);

    void setOnClick(Handler handler) { onClick_ = std::move(handler); }
    const Handler& onClick() const { return onClick_; }
    // Runs the click handler now; its failure propagates to the caller.
    void click();

private:
    Handler onClick_;
};

}  // namespace korva::app
