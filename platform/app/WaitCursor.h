#pragma once

#include <Qt>

namespace korva::app {

// Shows the wait cursor while alive; the default cursor returns also when the guarded work throws.
class WaitCursor {
public:
    explicit WaitCursor(Qt::CursorShape shape = Qt::WaitCursor);
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    // Depth of nested wait cursors, for tests.
    static int depth();
};

}  // namespace korva::app
