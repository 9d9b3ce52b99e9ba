#include "platform/reporting/TextFinder.h"

#include <QStringMatcher>
#include <algorithm>
#include <array>
#include <cmath>

namespace korva::reporting {
namespace {

// What each UTF-16 unit becomes when folded; 0: dropped (combining marks, NUL).
// Surrogates stay as they are: letters outside the basic plane are compared exactly.
using FoldTable = std::array<char16_t, 0x10000>;

char16_t baseLetter(char16_t c) {
    // Canonical decomposition puts the base letter first and its accents after it.
    for (int guard = 0; guard < 4; ++guard) {
        const QChar ch(c);
        if (ch.decompositionTag() != QChar::Canonical) break;
        const QString parts = ch.decomposition();
        if (parts.isEmpty() || parts.front().isSurrogate()) break;
        c = parts.front().unicode();
    }
    return c;
}

const FoldTable& foldTable() {
    static const FoldTable table = [] {
        FoldTable t{};
        for (char32_t u = 0; u < 0x10000; ++u) {
            const auto c = char16_t(u);
            const QChar ch(c);
            if (u == 0) t[u] = 0;
            else if (ch.isSurrogate()) t[u] = c;
            else if (ch.isMark()) t[u] = 0;
            else if (ch.isSpace() || ch.category() == QChar::Other_Control) t[u] = u' ';
            else t[u] = baseLetter(QChar(baseLetter(c)).toCaseFolded().unicode());
        }
        return t;
    }();
    return table;
}

}  // namespace

// The folded texts of one page, in reading order, each ended by a NUL so that no
// hit runs from one text into the next.
struct TextFinder::PageText {
    struct Entry {
        long long line;
        double left;
        int command;
        const QString* text;
    };
    std::vector<Entry> entries;  // the page's texts, put in reading order

    QString folded;
    std::vector<int> starts;    // where each text begins in `folded`
    std::vector<int> commands;  // the page command each text is
    std::vector<int> mapAt;     // -1: one folded character per character of the text;
    std::vector<int> origins;   // else where, here, the text's characters for its folded ones begin (its length last)

    int textAt(qsizetype offset) const { return int(std::upper_bound(starts.begin(), starts.end(), int(offset)) - starts.begin()) - 1; }
    // Folded offset (within text k) <-> character of the text.
    int original(int k, int folded) const { return mapAt[size_t(k)] < 0 ? folded : origins[size_t(mapAt[size_t(k)] + folded)]; }
    int foldedLength(int k) const {
        return (size_t(k) + 1 < starts.size() ? starts[size_t(k) + 1] : int(folded.size())) - starts[size_t(k)] - 1;
    }
    int foldedOffset(int k, int original) const {
        const int length = foldedLength(k);
        if (mapAt[size_t(k)] < 0) return std::min(original, length);
        const auto first = origins.begin() + mapAt[size_t(k)];
        return int(std::lower_bound(first, first + length, original) - first);
    }
};

// The folded text looked for, with the skip table of a long one computed once.
class TextFinder::Needle {
public:
    explicit Needle(QStringView text) : folded_(fold(text)), matcher_(folded_) {}
    bool empty() const { return folded_.isEmpty(); }
    qsizetype size() const { return folded_.size(); }
    qsizetype indexIn(QStringView haystack, qsizetype from) const {
        // A short needle is found faster by the plain search than by skipping.
        return folded_.size() <= 2 ? haystack.indexOf(folded_, from) : matcher_.indexIn(haystack, from);
    }

private:
    QString folded_;
    QStringMatcher matcher_;
};

TextFinder::TextFinder(std::shared_ptr<const PageList> pages)
    : pages_(std::move(pages)), scratch_(std::make_unique<PageText>()) {}

TextFinder::~TextFinder() = default;

QString TextFinder::fold(QStringView text) {
    const FoldTable& table = foldTable();
    QString out(text.size(), Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    char16_t* const begin = to;
    for (const QChar ch : text)
        if (const char16_t f = table[ch.unicode()]) *to++ = f;
    out.truncate(to - begin);
    return out;
}

const TextFinder::PageText& TextFinder::page(int index) {
    // One buffer for every page, its room kept: a search writes nothing new to memory.
    using Entry = PageText::Entry;
    PageText& page = *scratch_;
    page.starts.clear();
    page.commands.clear();
    page.mapAt.clear();
    page.origins.clear();

    // Reading order: by line (a tenth of a millimetre apart), then from the left.
    std::vector<Entry>& entries = page.entries;
    entries.clear();
    const std::vector<DrawCommand>& commands = (*pages_)[size_t(index)].commands();
    qsizetype total = 0;
    for (size_t i = 0; i < commands.size(); ++i) {
        const auto* text = std::get_if<TextCommand>(&commands[i]);
        if (!text || text->text.isEmpty()) continue;
        entries.push_back({std::llround(text->box.top() * 10), text->box.left(), int(i), &text->text});
        total += text->text.size() + 1;
    }
    const auto reading = [](const Entry& a, const Entry& b) { return a.line != b.line ? a.line < b.line : a.left < b.left; };
    if (!std::is_sorted(entries.begin(), entries.end(), reading)) std::stable_sort(entries.begin(), entries.end(), reading);

    const FoldTable& table = foldTable();
    page.folded.resize(total);  // never smaller than before: the room stays
    char16_t* const begin = reinterpret_cast<char16_t*>(page.folded.data());
    char16_t* to = begin;
    // The texts lie apart in memory: each is asked for a few texts ahead of its turn.
    constexpr size_t kAhead = 8;
    for (size_t j = 0; j < std::min(kAhead, entries.size()); ++j) __builtin_prefetch(entries[j].text->constData());
    for (size_t j = 0; j < entries.size(); ++j) {
        const Entry& e = entries[j];
        if (j + kAhead < entries.size()) __builtin_prefetch(entries[j + kAhead].text->constData());
        const char16_t* from = reinterpret_cast<const char16_t*>(e.text->constData());
        const qsizetype n = e.text->size();
        char16_t* const start = to;
        page.starts.push_back(int(start - begin));
        page.commands.push_back(e.command);
        qsizetype i = 0;
        for (; i < n; ++i) {
            const char16_t f = table[from[i]];
            if (!f) break;
            *to++ = f;
        }
        if (i == n) {
            page.mapAt.push_back(-1);
        } else {
            // Something is dropped (a combining accent): keep where each folded character came from.
            page.mapAt.push_back(int(page.origins.size()));
            to = start;
            for (i = 0; i < n; ++i) {
                if (const char16_t f = table[from[i]]) {
                    *to++ = f;
                    page.origins.push_back(int(i));
                }
            }
            page.origins.push_back(int(n));
        }
        *to++ = u'\0';
    }
    page.folded.truncate(to - begin);
    return page;
}

void TextFinder::scan(int index, const Needle& needle, int fromText, int fromStart, std::vector<Hit>& out, bool firstOnly) {
    const PageText& p = page(index);
    if (size_t(fromText) >= p.starts.size()) return;
    qsizetype at = p.starts[size_t(fromText)] + p.foldedOffset(fromText, fromStart);
    const QStringView haystack(p.folded);
    while ((at = needle.indexIn(haystack, at)) >= 0) {
        const int k = p.textAt(at);
        const int local = int(at - p.starts[size_t(k)]);
        const int start = p.original(k, local);
        const int end = p.original(k, local + int(needle.size()));
        out.push_back({index, k, p.commands[size_t(k)], start, end - start});
        if (firstOnly) return;
        at += needle.size();
    }
}

std::optional<TextFinder::Hit> TextFinder::findFirst(QStringView text, Position from) {
    const Needle needle(text);
    const int count = pages_ ? int(pages_->size()) : 0;
    if (needle.empty() || count == 0) return std::nullopt;
    from.page = std::clamp(from.page, 0, count - 1);
    std::vector<Hit> found;
    scan(from.page, needle, std::max(0, from.text), std::max(0, from.start), found, true);
    for (int i = 1; found.empty() && i <= count; ++i) scan((from.page + i) % count, needle, 0, 0, found, true);
    if (found.empty()) return std::nullopt;
    return found.front();
}

std::vector<TextFinder::Hit> TextFinder::findAll(QStringView text) {
    const Needle needle(text);
    std::vector<Hit> found;
    if (needle.empty()) return found;
    const int count = pages_ ? int(pages_->size()) : 0;
    for (int i = 0; i < count; ++i) scan(i, needle, 0, 0, found, false);
    return found;
}

}  // namespace korva::reporting
