#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class QEventLoop;
class QKeyEvent;

namespace korva::app {

// A top-level window with what the screens rely on: a modal result and one
// showModal path, deferred release, key preview (the form sees keys before the
// focused control), and enter/exit handlers of its controls that run when the
// focus moves between them. Exceptions escaping any of these handlers go to the
// application-wide handler.
class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // Shows the window modally and returns its modal result (the close box gives Cancel).
    int showModal();
    int modalResult() const { return modalResult_; }
    // A non-zero result ends a running modal loop.
    void setModalResult(int result);
    bool inModalLoop() const { return loop_ != nullptr; }
    // Frees the window once the message queue is next processed.
    void release();

    void setKeyPreview(bool on);
    bool keyPreview() const { return keyPreview_; }
    void setClientSize(int width, int height);
    // Centres the window on its screen now and again when it is first shown,
    // so that a window that grows after creation is centred at its final size.
    void centerOnScreen();
    // Where the window must stay: the available area of its screen (without the
    // panels), or the area set here (an empty rectangle restores the screen's).
    QRect availableArea() const;
    void setAvailableArea(const QRect& area);

    // The control of this window that has the focus, or nullptr.
    QWidget* activeControl() const;
    // Takes the focus from the active control: its exit handling runs now and a
    // failure propagates to the caller (a control that refuses to lose the focus
    // ends the caller with a silent abort).
    void clearActiveControl();
    void setActiveControl(QWidget* control);
    // Moves the focus to the next control in tab order.
    void selectNextControl();

    void setExitHandler(QWidget* control, std::function<void()> handler);
    void setEnterHandler(QWidget* control, std::function<void()> handler);
    // Runs the control's exit handler directly (as a programmatic call would).
    void runExitHandler(QWidget* control);

    // Tests act on each modal window once it is shown.
    using ModalHook = std::function<void(Form&)>;
    static void setModalHook(ModalHook hook);

protected:
    // The window is being shown (every time it is shown).
    virtual void formShow() {}
    // Key preview: called before the focused control sees the key; return true to swallow it.
    virtual bool previewKeyPress(QKeyEvent* event) { return false; }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A shown window whose size changes is moved back inside the available area.
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onFocusChanged(QWidget* old, QWidget* now);
    bool leaveControl(QWidget* control);
    void refocus(QWidget* control);
    // Moves the window (its frame) so that it lies inside the available area,
    // up and to the left as needed; a window larger than the area keeps its top left corner inside.
    void keepInsideAvailableArea();
    QRect frameRect() const;

    int modalResult_ = 0;
    QEventLoop* loop_ = nullptr;
    bool keyPreview_ = false;
    bool suppressFocusHandlers_ = false;
    bool centred_ = false;
    bool shownOnce_ = false;
    QRect availableArea_;
    QHash<QWidget*, std::function<void()>> exitHandlers_;
    QHash<QWidget*, std::function<void()>> enterHandlers_;
};

}  // namespace korva::app
