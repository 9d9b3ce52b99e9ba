#pragma once

namespace korva::app {

// Outcome of a modal window or message box. Closing by the window's close box is Cancel.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

}  // namespace korva::app
