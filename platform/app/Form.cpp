/*
 * Form listens to the application-wide focusChanged signal to run per-control enter and exit
 * handlers, asking FocusExitGate controls first and putting the focus back when a leave is
 * refused; suppressFocusHandlers_ silences this during focus changes the form makes itself.
 * showModal runs a local QEventLoop that setModalResult, closeEvent and the destructor end, and
 * loop_ marks that a modal loop is running. Key preview installs the form as an event filter on
 * the whole application. centred_ and shownOnce_ defer placement to the first show, and later
 * resizes keep the frame inside the available area.
 */
#include "platform/app/Form.h"

#include "platform/app/Application.h"
#include "platform/app/FocusExitGate.h"
#include "platform/app/ModalResult.h"
#include "platform/app/SilentAbort.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace korva::app {
namespace {
// One hook shared by every Form; empty by default, so showModal posts nothing unless a test has
// set one.
Form::ModalHook& modalHook() {
    static Form::ModalHook hook;
    return hook;
}
}  // namespace

Form::Form(QWidget* parent) : QWidget(parent, Qt::Window) {
    connect(qApp, &QApplication::focusChanged, this, &Form::onFocusChanged);
}

Form::~Form() {
    // A focused window being destroyed must not get focus notifications half-way.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    if (keyPreview_) qApp->removeEventFilter(this);
    // A form destroyed while its modal loop runs ends that loop; showModal then sees its QPointer
    // cleared and returns mrCancel without touching members.
    if (loop_) loop_->exit();
}

void Form::setModalHook(ModalHook hook) { modalHook() = std::move(hook); }

int Form::showModal() {
    // Reset so a result left from an earlier showing does not end this one at once.
    modalResult_ = mrNone;
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    loop_ = &loop;
    // Posted with a zero-delay timer so the hook runs inside loop.exec, after show() and after
    // loop_ is set.
    if (auto hook = modalHook()) {
        QPointer<Form> self(this);
        // A window that ended while it was being shown never runs the hook.
        QTimer::singleShot(0, this, [self, hook] {
            if (self && self->inModalLoop()) Application::guard(self, [&] { hook(*self); });
        });
    }
    QPointer<Form> self(this);
    // loop_ is set only after show(), so a show handler calling setModalResult only stores the
    // result; this check then skips the loop entirely, as it does for a window hidden during show.
    if (modalResult_ == mrNone && isVisible()) loop.exec(QEventLoop::DialogExec);
    if (!self) return mrCancel;
    loop_ = nullptr;
    hide();
    setWindowModality(Qt::NonModal);
    // A loop ended without a result, for instance by hiding the window, reports Cancel.
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
    return modalResult_;
}

void Form::setModalResult(int result) {
    modalResult_ = result;
    if (result != mrNone && loop_) loop_->exit();
}

void Form::release() { deleteLater(); }

void Form::setKeyPreview(bool on) {
    // The early return keeps installation balanced, so the application filter is installed at most
    // once per form.
    if (on == keyPreview_) return;
    keyPreview_ = on;
    if (on) qApp->installEventFilter(this);
    else qApp->removeEventFilter(this);
}

void Form::setClientSize(int width, int height) { resize(width, height); }

// The window's frame: before the window system has framed it, its frame
// margins as the platform window knows them.
QRect Form::frameRect() const {
    const QRect frame = frameGeometry();
    if (frame != geometry() || !windowHandle()) return frame;
    return geometry().marginsAdded(windowHandle()->frameMargins());
}

void Form::centerOnScreen() {
    // Set even when the area is empty, so the first show still centres the window at its final
    // size.
    centred_ = true;
    const QRect area = availableArea();
    if (area.isEmpty()) return;
    QRect frame = frameRect();
    frame.moveCenter(area.center());
    move(frame.topLeft());  // a window's position is its frame's
    keepInsideAvailableArea();
}

QRect Form::availableArea() const {
    if (!availableArea_.isEmpty()) return availableArea_;
    // A hidden window has no reliable screen of its own, so the primary screen is used.
    QScreen* screen = isVisible() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void Form::setAvailableArea(const QRect& area) { availableArea_ = area; }

void Form::keepInsideAvailableArea() {
    const QRect area = availableArea();
    if (area.isEmpty() || windowState() != Qt::WindowNoState) return;  // the window system places the others
    QRect frame = frameRect();
    const QRect before = frame;
    // Right and bottom are corrected before left and top so an oversized window ends with its top
    // left inside: area 0..999 wide, frame at left 100 and 1200 wide, moveRight gives left -200,
    // then moveLeft puts it at 0.
    if (frame.right() > area.right()) frame.moveRight(area.right());
    if (frame.bottom() > area.bottom()) frame.moveBottom(area.bottom());
    if (frame.left() < area.left()) frame.moveLeft(area.left());
    if (frame.top() < area.top()) frame.moveTop(area.top());
    if (frame != before) move(frame.topLeft());
}

QWidget* Form::activeControl() const {
    QWidget* focus = QApplication::focusWidget();
    // Excludes the form itself and widgets of other windows.
    return focus && focus != this && focus->window() == this ? focus : nullptr;
}

void Form::setExitHandler(QWidget* control, std::function<void()> handler) { exitHandlers_[control] = std::move(handler); }
void Form::setEnterHandler(QWidget* control, std::function<void()> handler) { enterHandlers_[control] = std::move(handler); }

void Form::runExitHandler(QWidget* control) {
    if (auto it = exitHandlers_.find(control); it != exitHandlers_.end() && *it) (*it)();
}

void Form::clearActiveControl() {
    QWidget* control = activeControl();
    if (!control) return;
    if (auto* gate = dynamic_cast<FocusExitGate*>(control); gate && !gate->allowFocusExit()) throw SilentAbort();
    runExitHandler(control);
    // The focusChanged signal raised by clearFocus must not run handlers again; the exit handler
    // already ran just above.
    suppressFocusHandlers_ = true;
    control->clearFocus();
    suppressFocusHandlers_ = false;
}

void Form::setActiveControl(QWidget* control) {
    if (!control) {
        clearActiveControl();
        return;
    }
    // A non-null control goes through the ordinary focusChanged path, so gates and handlers apply
    // there without throwing.
    control->setFocus(Qt::OtherFocusReason);
}

void Form::selectNextControl() { focusNextPrevChild(true); }

void Form::refocus(QWidget* control) {
    // Suppressed so that moving back to a refused control runs neither the new control's exit
    // handler nor the old one's enter handler.
    suppressFocusHandlers_ = true;
    control->setFocus(Qt::OtherFocusReason);
    suppressFocusHandlers_ = false;
}

bool Form::leaveControl(QWidget* control) {
    if (auto* gate = dynamic_cast<FocusExitGate*>(control); gate && !gate->allowFocusExit()) return false;
    auto it = exitHandlers_.find(control);
    if (it == exitHandlers_.end() || !*it) return true;
    // Copied before the call so a handler that replaces or removes its own entry in exitHandlers_
    // does not destroy the function while it runs.
    const std::function<void()> handler = *it;
    try {
        handler();
        return true;
    } catch (...) {
        // A throwing exit handler is reported and counts as a refusal, so onFocusChanged puts the
        // focus back.
        Application::handleException(control, std::current_exception());
        return false;
    }
}

void Form::onFocusChanged(QWidget* old, QWidget* now) {
    if (suppressFocusHandlers_) return;
    // Only moves between controls of this window count; switching windows is no exit.
    const bool fromHere = old && old != this && old->window() == this;
    const bool toHere = now && now->window() == this;
    if (fromHere && toHere) {
        if (!leaveControl(old)) {
            if (old) refocus(old);
            return;
        }
    }
    // Enter handlers run when the focus arrives from another control of this window, from nowhere
    // or from another window, but not when it comes from the form itself.
    if (toHere && now != this && (fromHere || !old || old->window() != this)) {
        if (auto it = enterHandlers_.find(now); it != enterHandlers_.end() && *it) {
            const std::function<void()> handler = *it;
            Application::guard(now, handler);
        }
    }
}

void Form::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events coming from the window system skip formShow and placement.
    if (event->spontaneous()) return;
    Application::guard(this, [this] { formShow(); });
    // Placed at the size its show handler left it with, which may not be the size it was created with.
    if (!shownOnce_) {
        shownOnce_ = true;
        if (centred_) centerOnScreen();
        else keepInsideAvailableArea();
    }
}

void Form::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isVisible()) keepInsideAvailableArea();
}

void Form::closeEvent(QCloseEvent* event) {
    if (loop_) {
        // Closing during a modal loop keeps a result already chosen, otherwise gives Cancel.
        if (modalResult_ == mrNone) modalResult_ = mrCancel;
        loop_->exit();
    }
    QWidget::closeEvent(event);
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
    if (keyPreview_ && event->type() == QEvent::KeyPress && isVisible()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        // Only the delivery to this window's focused control, or to the form when nothing has
        // focus, counts, so previewKeyPress is called once per key press and never for other
        // windows.
        const bool forThisWindow = widget && widget->window() == this && (widget == focus || (!focus && widget == this));
        if (forThisWindow) {
            bool swallow = false;
            try {
                swallow = previewKeyPress(static_cast<QKeyEvent*>(event));
            } catch (...) {
                Application::handleException(this, std::current_exception());
                // A throwing preview is reported and the key swallowed, so the control never sees
                // it.
                swallow = true;
            }
            if (swallow) return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace korva::app
