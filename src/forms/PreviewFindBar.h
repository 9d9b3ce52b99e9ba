#pragma once

#include "platform/reporting/TextFinder.h"

#include <QFrame>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QToolButton;

namespace korva::reporting {
class PageViewer;
}

namespace fin080 {

// The preview's find bar: a text looked for on every page of the report shown,
// regardless of case and accents; the hits are marked on the page, the next and the
// previous one are reached across the pages (going round at the ends), and the bar
// says which hit is shown of how many ("3 de 27").
class PreviewFindBar : public QFrame {
    Q_OBJECT
public:
    explicit PreviewFindBar(korva::reporting::PageViewer* viewer, QWidget* parent = nullptr);
    ~PreviewFindBar() override;

    QLabel* Label_Localizar;
    QLineEdit* Edit_Localizar;
    QToolButton* B_Anterior;
    QToolButton* B_Proxima;
    QLabel* L_Ocorrencias;
    QToolButton* B_FecharLocalizar;

    // Shows the bar with the focus in its field, the text there selected.
    void open();
    // Hides the bar and takes the marks off the pages.
    void dismiss();
    // The next / previous hit from the one shown, or from the page shown when the
    // user has paged away from it. Without hits yet, searches first.
    void findNext() { step(+1); }
    void findPrevious() { step(-1); }

    int hitCount() const { return hits_ ? int(hits_->size()) : 0; }
    int currentHit() const { return current_; }  // 0-based; -1: none
    const korva::reporting::TextFinder::Hit* hit(int index) const;

signals:
    // The bar was hidden (the window puts the focus back).
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search();
    void step(int delta);
    void show(int current);
    void showCount();
    void pagesChanged();
    korva::reporting::TextFinder& finder();

    korva::reporting::PageViewer* viewer_;
    std::unique_ptr<korva::reporting::TextFinder> finder_;
    std::shared_ptr<std::vector<korva::reporting::TextFinder::Hit>> hits_;
    QString searched_;  // the text that hits_ holds the hits of
    int current_ = -1;
};

}  // namespace fin080
