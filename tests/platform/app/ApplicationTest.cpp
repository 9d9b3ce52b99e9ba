/*
 * Tests how korva::app::Application routes exceptions: one thrown in a Qt event handler or inside
 * Application::guard goes to the handler installed with setOnException, and to a message box when
 * there is no handler or the handler itself throws; SilentAbort is dropped in both paths. The
 * fixture's responder stands in for real dialogs, answering mrOk and recording each request in
 * boxes. WaitCursor's restore on failure and the freeing order of Application::own and freeOwned
 * are covered too.
 */
#include "platform/app/Application.h"
#include "platform/app/DatabaseError.h"
#include "platform/app/MessageBox.h"
#include "platform/app/ModalResult.h"
#include "platform/app/SilentAbort.h"
#include "platform/app/WaitCursor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <gtest/gtest.h>

using namespace korva::app;

namespace {

// An object whose event handler throws what the test asks for.
class Thrower : public QObject {
public:
    // Run only for QEvent::User events; all others go straight to QObject::event.
    std::function<void()> onEvent;
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User && onEvent) onEvent();
        return QObject::event(e);
    }
};

struct Recorded {
    QObject* sender = nullptr;
    QString message;
    int calls = 0;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Records each message box request and answers mrOk at once, so no dialog blocks the test.
        MessageBox::setResponder([this](const MessageRequest& r) {
            boxes.push_back(r);
            return int(mrOk);
        });
    }
    // Both hooks are reset so a handler capturing this test's locals cannot run in a later test.
    void TearDown() override {
        Application::setOnException({});
        MessageBox::setResponder({});
    }
    void deliver(Thrower& t) {
        // Posting and then sending the posted event at once runs the handler, and routes its
        // exception, before deliver returns.
        QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
        QCoreApplication::sendPostedEvents(&t, QEvent::User);
    }
    std::vector<MessageRequest> boxes;
};

TEST_F(ApplicationTest, ExceptionFromAnEventHandlerReachesTheInstalledHandler) {
    ASSERT_TRUE(Application::ownsQtApplication()) << "tests run under the library's application object";
    Recorded rec;
    Application::setOnException([&](QObject* sender, const std::exception& e) {
        rec.sender = sender;
        rec.message = messageOf(e);
        ++rec.calls;
    });
    Thrower t;
    t.onEvent = [] { throw DatabaseError("ORA-00942: table or view does not exist"); };
    deliver(t);
    EXPECT_EQ(rec.calls, 1);
    EXPECT_EQ(rec.sender, &t);
    EXPECT_EQ(rec.message, "ORA-00942: table or view does not exist");
    // With a handler installed, no message box is shown.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ApplicationTest, SilentAbortIsIgnored) {
    int calls = 0;
    Application::setOnException([&](QObject*, const std::exception&) { ++calls; });
    Thrower t;
    t.onEvent = [] { throw SilentAbort(); };
    deliver(t);
    // guard drops SilentAbort just as the event path does.
    Application::guard(&t, [] { throw SilentAbort(); });
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ApplicationTest, WithoutAHandlerTheMessageIsShown) {
    Thrower t;
    t.onEvent = [] { throw Exception("Falhou"); };
    deliver(t);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Falhou");
    EXPECT_EQ(boxes[0].icon, MsgIcon::Error);
}

TEST_F(ApplicationTest, AnErrorRaisedByTheHandlerIsStillShown) {
    Application::setOnException([](QObject*, const std::exception&) { throw DatabaseError("ORA-06550: translation failed"); });
    // The handler's own exception takes over: the box shows its text, not "first".
    Application::guard(nullptr, [] { throw Exception("first"); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ORA-06550: translation failed");
}

TEST_F(ApplicationTest, GuardRoutesNonStandardExceptions) {
    // An int is not a std::exception, yet guard still turns it into one message box.
    Application::guard(nullptr, [] { throw 42; });
    ASSERT_EQ(boxes.size(), 1u);
}

TEST_F(ApplicationTest, WaitCursorIsRestoredWhenTheWorkFails) {
    EXPECT_THROW(
        {
            WaitCursor wait;
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
            throw Exception("boom");
        },
        Exception);
    // Leaving the block by an exception must clear the override cursor and bring the nesting depth
    // back to 0.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(WaitCursor::depth(), 0);
}

TEST_F(ApplicationTest, OwnedObjectsAreFreedInCreationOrder) {
    std::vector<int> order;
    for (int i = 0; i < 3; ++i) {
        auto* o = new QObject;
        QObject::connect(o, &QObject::destroyed, [&order, i] { order.push_back(i); });
        Application::own(o);
    }
    auto* early = new QObject;
    Application::own(early);
    delete early;  // freed by its user before teardown: not freed twice
    Application::freeOwned();
    // Objects are destroyed in the order they were owned; the one deleted early is not in the
    // list, having already left.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

}  // namespace
