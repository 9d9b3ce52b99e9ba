#pragma once

class QKeyEvent;

namespace korva::app {
class Form;
}

namespace fin080 {

// The Enter key of the library's forms: in an ordinary control it moves the
// focus to the next control (and is swallowed); in a data grid it selects the
// next column, wrapping to the first (and the grid still receives it); in a
// memo it is left alone so the memo breaks the line.
class EnterKey {
public:
    // Returns true when the key must be swallowed.
    static bool handle(korva::app::Form& form, QKeyEvent* event);
};

}  // namespace fin080
