#pragma once

#include "platform/reporting/Page.h"

#include <QString>
#include <QStringView>
#include <memory>
#include <optional>
#include <vector>

namespace korva::reporting {

// Finds a text on the pages of a report as a reader looks for it: regardless of
// case and accents ("acai" finds "Açaí"), within one printed text (a phrase that
// two elements print side by side is two texts). A search reads each page it
// passes in reading order (top to bottom, left to right), folds its texts into one
// buffer kept from page to page, and scans that: no index is kept, so the pages of
// a long report cost no memory twice and the first search is as fast as the next.
class TextFinder {
public:
    // Where a search stands: a page (0-based), a text of it in reading order, and a
    // character of that text.
    struct Position {
        int page = 0;
        int text = 0;
        int start = 0;
    };
    struct Hit {
        int page;     // 0-based
        int text;     // the page's text in reading order
        int command;  // index of that TextCommand in the page's commands
        int start;    // first character of the hit in the command's text
        int length;   // characters of the command's text that the hit covers
        Position position() const { return {page, text, start}; }
        friend bool operator==(const Hit&, const Hit&) = default;
    };

    explicit TextFinder(std::shared_ptr<const PageList> pages);
    ~TextFinder();
    TextFinder(const TextFinder&) = delete;
    TextFinder& operator=(const TextFinder&) = delete;

    const std::shared_ptr<const PageList>& pages() const { return pages_; }

    // The text as it is compared: case folded, accents dropped, any space a blank.
    static QString fold(QStringView text);

    // The first hit at `from` or after it, going round to the first page; none when
    // the text is nowhere (or empty). Reads only the pages it passes.
    std::optional<Hit> findFirst(QStringView text, Position from);
    // Every hit, in page and reading order; hits do not overlap.
    std::vector<Hit> findAll(QStringView text);

private:
    struct PageText;
    class Needle;
    // The page's texts folded (valid until the next page is read).
    const PageText& page(int index);
    void scan(int index, const Needle& needle, int fromText, int fromStart, std::vector<Hit>& out, bool firstOnly);

    std::shared_ptr<const PageList> pages_;
    std::unique_ptr<PageText> scratch_;
};

}  // namespace korva::reporting
