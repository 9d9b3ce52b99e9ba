#pragma once

namespace korva::app {

// A control that may refuse to lose the focus (a range check, say). When it
// refuses, it keeps the focus and its exit handler does not run.
class FocusExitGate {
public:
    virtual ~FocusExitGate() = default;
    virtual bool allowFocusExit() = 0;
};

}  // namespace korva::app
