#include "src/forms/PreviewFixture.h"

#include "platform/reporting/DBText.h"
#include "platform/reporting/MemoryPipeline.h"
#include "platform/reporting/PagePainter.h"
#include "src/forms/NumEdit.h"
#include "src/forms/PreviewFindBar.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>

using fin080::PreviewFindBar;
using fin080::TF_Preview;
using namespace korva::reporting;

namespace {

// Five pages of customers, four a page, with their accents and capitals as a ledger keeps them.
const char* const kNames[] = {
    "Açaí do Norte Ltda.",  "JOÃO DA SILVA",      "Padaria Pão Quente",  "Mercado Central",         // page 1
    "Farmácia São João",    "Lojas Açaí",         "Transportes Ágil",    "Comércio Joao Batista",   // page 2
    "Cerâmica Três Irmãos", "Laticínios Serra",   "Açougue Bom Preço",   "Distribuidora Sul",       // page 3
    "Joana Araújo",         "Indústria Itajaí",   "Guaraná Real",        "Conceição Modas",         // page 4
    "Cooperativa Agrícola", "ACAI BRASIL",        "Belém Turismo",       "Ribeirão Peças",          // page 5
};

class PreviewFindBarTest : public fin080::test::PreviewTest {
protected:
    void SetUp() override {
        PreviewTest::SetUp();
        int code = 1;
        for (const char* name : kNames) data_.addRow({code++, QString::fromUtf8(name)});
        report_.setPipeline(&data_);
        report_.setMargins(QMarginsF(0, 0, 0, 0));
        report_.detail().setHeight(297.0 / 4);
        report_.detail().add<DBText>("codigo", "CODIGO", Place::at(10, 10));
        report_.detail().add<DBText>("nome", "NOME", Place::at(30, 10));
    }

    // Where the find bar stands: "n de m" and the page shown.
    static QString where(TF_Preview& p) {
        return QStringLiteral("%1 p%2").arg(p.Panel_Localizar->L_Ocorrencias->text()).arg(p.ppViewer1->absolutePageNo());
    }
    // The text the current hit covers.
    static QString current(TF_Preview& p) {
        const TextFinder::Hit* hit = p.Panel_Localizar->hit(p.Panel_Localizar->currentHit());
        if (!hit) return {};
        const auto& text = std::get<TextCommand>((*p.ppViewer1->pages())[size_t(hit->page)].commands()[size_t(hit->command)]);
        return text.text.mid(hit->start, hit->length);
    }
    // Types the text over what the field holds, a character at a time (an accented
    // one as a keyboard's dead key leaves it).
    static void find(TF_Preview& p, const QString& text) {
        QLineEdit* field = p.Panel_Localizar->Edit_Localizar;
        field->selectAll();
        for (const QChar ch : text) {
            if (ch.unicode() < 0x80) QTest::keyClick(field, ch.toLatin1());
            else field->insert(QString(ch));
        }
    }

    MemoryPipeline data_{{{"CODIGO", FieldType::Integer}, {"NOME", FieldType::Text}}};
    Report report_;
};

TEST_F(PreviewFindBarTest, CtrlFOpensTheBarAndTypingFindsAcrossPagesRegardlessOfCaseAndAccents) {
    preview(report_, [&](TF_Preview& p) {
        ASSERT_EQ(p.ppViewer1->pageCount(), 5);
        EXPECT_FALSE(p.Panel_Localizar->isVisible());
        key(Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(p.Panel_Localizar->isVisible());
        EXPECT_TRUE(p.Panel_Localizar->Edit_Localizar->hasFocus());
        EXPECT_LT(p.Panel_Localizar->y(), p.ppViewer1->y()) << "under the toolbar, above the pages";

        const struct {
            int fromPage;
            const char* text;
            const char* where;    // "n de m" and the page shown
            const char* covered;  // what the current hit covers
        } cases[] = {
            {1, "acai", "1 de 3 p1", "Açaí"},
            {1, "AÇAÍ", "1 de 3 p1", "Açaí"},
            {3, "acai", "3 de 3 p5", "ACAI"},  // from the page shown
            {1, "joao", "1 de 3 p1", "JOÃO"},
            {1, "sao joao", "1 de 1 p2", "São João"},
            {1, "açougue bom", "1 de 1 p3", "Açougue Bom"},
            {4, "padaria", "1 de 1 p1", "Padaria"},  // none after page 4: round to the first page
            {1, "joao da silva ltda", "Nenhuma ocorrência p1", ""},  // the page of the last partial hit stays
            {1, "18 ACAI", "Nenhuma ocorrência p5", ""},  // a code and its name are two texts: "18" was on page 5
        };
        for (const auto& c : cases) {
            p.ppViewer1->gotoPage(c.fromPage);
            find(p, QString::fromUtf8(c.text));
            EXPECT_EQ(where(p), QString::fromUtf8(c.where)) << c.text;
            EXPECT_EQ(current(p), QString::fromUtf8(c.covered)) << c.text;
        }
        find(p, QStringLiteral("x"));
        key(Qt::Key_Backspace);
        EXPECT_EQ(p.Panel_Localizar->L_Ocorrencias->text(), "") << "an empty field finds nothing and says nothing";
        EXPECT_EQ(p.ppViewer1->marks(), nullptr);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(PreviewFindBarTest, NextAndPreviousGoRoundTheHitsFromTheWindowAndFromTheField) {
    preview(report_, [&](TF_Preview& p) {
        key(Qt::Key_F, Qt::ControlModifier);
        find(p, QStringLiteral("joao"));
        EXPECT_EQ(where(p), "1 de 3 p1");
        const struct {
            int key;
            Qt::KeyboardModifiers mods;
            const char* where;
        } steps[] = {
            {Qt::Key_F3, Qt::NoModifier, "2 de 3 p2"},       {Qt::Key_Return, Qt::NoModifier, "3 de 3 p2"},
            {Qt::Key_F3, Qt::NoModifier, "1 de 3 p1"},       {Qt::Key_F3, Qt::ShiftModifier, "3 de 3 p2"},
            {Qt::Key_Return, Qt::ShiftModifier, "2 de 3 p2"}, {Qt::Key_Enter, Qt::NoModifier, "3 de 3 p2"},
        };
        for (const auto& s : steps) {
            key(s.key, s.mods);
            EXPECT_EQ(where(p), QString::fromLatin1(s.where)) << "key " << s.key;
            EXPECT_EQ(p.NumEdit1->Value(), p.ppViewer1->absolutePageNo()) << "the page field follows";
        }
        EXPECT_EQ(current(p), "Joao");
        EXPECT_TRUE(p.Panel_Localizar->Edit_Localizar->hasFocus());

        // The buttons of the bar do the same.
        p.Panel_Localizar->B_Proxima->click();
        EXPECT_EQ(where(p), "1 de 3 p1");
        p.Panel_Localizar->B_Anterior->click();
        EXPECT_EQ(where(p), "3 de 3 p2");

        // Paged away from the hit: the next one from the page shown.
        p.ppViewer1->gotoPage(4);
        key(Qt::Key_F3);
        EXPECT_EQ(where(p), "1 de 3 p1");
        p.ppViewer1->gotoPage(4);
        key(Qt::Key_F3, Qt::ShiftModifier);
        EXPECT_EQ(where(p), "3 de 3 p2");

        // Nothing to go to.
        find(p, QStringLiteral("zzz"));
        key(Qt::Key_F3);
        EXPECT_EQ(where(p), "Nenhuma ocorrência p2");
        EXPECT_NE(p.Panel_Localizar->Edit_Localizar->palette().color(QPalette::Base),
                  p.Panel_Localizar->palette().color(QPalette::Base)) << "the field shows it too";
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The hits are painted by the viewer over the page; the report's pages stay as printed.
TEST_F(PreviewFindBarTest, HitsAreHighlightedOnThePageShown) {
    preview(report_, [&](TF_Preview& p) {
        const size_t commands = (*p.ppViewer1->pages())[0].commands().size();
        key(Qt::Key_F, Qt::ControlModifier);
        find(p, QStringLiteral("acai"));
        ASSERT_NE(p.ppViewer1->marks(), nullptr);
        EXPECT_EQ(p.ppViewer1->marks()->size(), 3u);
        EXPECT_EQ(p.ppViewer1->currentMark(), 0);
        const QRectF mark = p.ppViewer1->markRect(0);
        ASSERT_FALSE(mark.isEmpty());
        EXPECT_TRUE(p.ppViewer1->viewport()->rect().contains(mark.toRect())) << "in view";

        const QImage shown = p.ppViewer1->viewport()->grab().toImage();
        auto colours = [&](const QRectF& r) {
            int marked = 0, dark = 0;
            for (int y = int(r.top()) + 1; y < int(r.bottom()); ++y)
                for (int x = int(r.left()) + 1; x < int(r.right()); ++x) {
                    const QColor c = shown.pixelColor(x, y);
                    if (c.red() > 220 && c.green() > 110 && c.green() < 190 && c.blue() < 90) ++marked;
                    if (c.lightness() < 80) ++dark;
                }
            return std::pair(marked, dark);
        };
        const auto [marked, dark] = colours(mark);
        EXPECT_GT(marked, 20) << "the current hit is marked";
        EXPECT_GT(dark, 5) << "and its text is still read through the mark";
        EXPECT_EQ(colours(mark.translated(0, mark.height() * 3)).first, 0) << "nothing else is";
        EXPECT_EQ((*p.ppViewer1->pages())[0].commands().size(), commands);

        key(Qt::Key_Escape);
        EXPECT_EQ(p.ppViewer1->marks(), nullptr) << "closing the bar takes the marks away";
    });
}

// Esc closes the bar first, the window next; the preview's own keys still work with the bar open.
TEST_F(PreviewFindBarTest, EscClosesTheBarBeforeTheWindowAndThePreviewKeysStay) {
    bool openAfterFirstEsc = false;
    bool openAfterSecondEsc = true;
    preview(report_, [&](TF_Preview& p) {
        key(Qt::Key_F, Qt::ControlModifier);
        find(p, QStringLiteral("acai"));
        key(Qt::Key_F3);
        EXPECT_EQ(where(p), "2 de 3 p2");

        key(Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(p.NumEdit1->hasFocus());
        key(Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 5);
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(p.AdrockComboBox1->hasFocus());
        EXPECT_EQ(p.PopupMenu1->actions().size(), 7);
        EXPECT_EQ(p.Localizar1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));

        // Esc from anywhere in the window takes the bar away, then the window.
        key(Qt::Key_Escape);
        QCoreApplication::processEvents();
        openAfterFirstEsc = p.isVisible();
        EXPECT_FALSE(p.Panel_Localizar->isVisible());
        EXPECT_TRUE(p.NumEdit1->hasFocus()) << "back to the page field";

        // F3 with the bar closed opens it and goes on from the page shown.
        key(Qt::Key_F3);
        EXPECT_TRUE(p.Panel_Localizar->isVisible());
        EXPECT_EQ(where(p), "3 de 3 p5");
        key(Qt::Key_Escape);
        key(Qt::Key_Escape);
        QCoreApplication::processEvents();
        openAfterSecondEsc = p.isVisible();
    });
    EXPECT_TRUE(openAfterFirstEsc);
    EXPECT_FALSE(openAfterSecondEsc);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

}  // namespace
