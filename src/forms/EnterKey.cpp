/*
 * Walks up from the form's active control to decide what Enter does: a grid among its ancestors
 * moves its column, a text-edit ancestor keeps the key, and anything else advances the form's
 * focus.
 */
#include "src/forms/EnterKey.h"

#include "platform/app/DataGrid.h"
#include "platform/app/Form.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace fin080 {

bool EnterKey::handle(korva::app::Form& form, QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    QWidget* active = form.activeControl();
    // A grid's in-place editor or a combo's view counts as its owner.
    for (QWidget* w = active; w && w != &form; w = w->parentWidget()) {
        if (auto* grid = qobject_cast<korva::app::DataGrid*>(w)) {
            // With 4 columns, a selected column 3 (the last) goes to 0, and any other goes to the
            // one after it.
            const int next = grid->selectedColumn() < grid->columnCount() - 1 ? grid->selectedColumn() + 1 : 0;
            grid->setSelectedColumn(next);
            return false;
        }
        if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) return false;
    }
    form.selectNextControl();
    return true;
}

}  // namespace fin080
