// The About box: its layout and anchors, the credit text, the version list filled once
// from the program's version data, Escape from every control, the mouse wheel over the
// credit text, and the About menu item that shows it modally.
#include "about/ui/AboutFU.h"
#include "support/MainWindowFixture.h"
#include "support/MainWindowParts.h"

#include <QAction>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Reads the rows back in the order shown, column 0 as resource and column 1 as value, so a whole
// list compares with the result of BuildVersionRows.
std::vector<TVersionRow> ListedRows(const QTreeWidget* list)
{
    std::vector<TVersionRow> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows.push_back({list->topLevelItem(i)->text(0).toStdString(), list->topLevelItem(i)->text(1).toStdString()});
    return rows;
}

// Goes by the list's own column count, so a column too many or too few fails the comparison.
QStringList HeaderLabels(const QTreeWidget* list)
{
    QStringList labels;
    for (int i = 0; i < list->columnCount(); ++i) labels << list->headerItem()->text(i);
    return labels;
}

// Where each row's name stands in the table of entries; increasing means table order.
std::vector<long> EntryPositions(const std::vector<TVersionRow>& rows)
{
    // A name missing from the table gets the table's length as its position, since std::find then
    // returns the end.
    std::vector<long> positions;
    for (const TVersionRow& row : rows)
        positions.push_back(std::find(std::begin(VersionEntryNames), std::end(VersionEntryNames), row.resource)
                            - std::begin(VersionEntryNames));
    return positions;
}

// The controls that Tab reaches, in order, starting from the first one of the chain.
std::vector<QWidget*> TabOrder(QWidget& form)
{
    // The focus chain is a ring through the form itself, so the loop ends on coming back to it.
    // The chain also holds children that Tab skips, hence the test of the TabFocus bit.
    std::vector<QWidget*> order;
    for (QWidget* w = form.nextInFocusChain(); w != &form; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus) order.push_back(w);
    return order;
}

// Delivers one wheel event directly to the target, at its centre, and returns once it is handled.
// Angles are in eighths of a degree: 120 is the usual notch of 15 degrees, and a negative value
// turns downwards.
void SendWheel(QWidget* target, int angleDeltaY)
{
    const QPointF pos(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, angleDeltaY), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

// GoogleTest makes a new fixture object for each test, so a size, mark or result set on the box in
// one test does not reach another.
class AboutBox : public ::testing::Test {
protected:
    TAboutF about;
};

// Looks at the box before it is shown, so these are the values its construction leaves.
TEST_F(AboutBox, LayoutAsDesigned)
{
    EXPECT_EQ(about.windowTitle(), "About Quillrun");
    EXPECT_EQ(about.size(), QSize(TAboutF::DesignClientWidth, TAboutF::DesignClientHeight));
    EXPECT_EQ(about.pos(), QPoint(310, 153));
    EXPECT_EQ(about.Button1->geometry(), QRect(374, 194, 75, 25));
    EXPECT_EQ(about.Button1->text(), "&Ok");
    EXPECT_TRUE(about.Button1->isDefault());
    EXPECT_EQ(about.RichEdit1->geometry(), QRect(6, 7, 441, 122));
    EXPECT_TRUE(about.RichEdit1->isReadOnly());
    EXPECT_EQ(about.RichEdit1->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_FALSE(about.RichEdit1->acceptRichText());
    EXPECT_EQ(about.RichEdit1->palette().color(QPalette::Base), about.palette().color(QPalette::Button));
    EXPECT_EQ(about.ListView1->geometry(), QRect(6, 136, 361, 89));
    EXPECT_EQ(about.ListView1->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(about.ListView1->isSortingEnabled());
    EXPECT_FALSE(about.ListView1->header()->sectionsClickable());
    EXPECT_EQ(about.ListView1->palette().color(QPalette::Base), about.palette().color(QPalette::Button));
    // The button is the first Tab stop although it lies below the credit text. Comparing the whole
    // order also catches an additional control that Tab would reach.
    EXPECT_EQ(TabOrder(about), (std::vector<QWidget*>{about.Button1, about.RichEdit1, about.ListView1}));
}

TEST_F(AboutBox, CreditTextHasItsEightLines)
{
    const QStringList lines = about.RichEdit1->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], "Quillrun: A simple editor for the WebL Scripting language.");
    EXPECT_TRUE(lines[1].startsWith("Author: "));
    // Accepts whatever address stands in parentheses at the end of the line, so the test does not
    // depend on the address itself.
    EXPECT_TRUE(QRegularExpression(R"(\(\S+@\S+\.\S+\)$)").match(lines[1]).hasMatch()) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("Home page: http"));
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "WebL is a scripting language from the Digital/compaq System Research Center.");
    EXPECT_TRUE(lines[5].startsWith("Home page: http"));
    EXPECT_NE(lines[5], lines[2]);
    EXPECT_EQ(lines[6], "");
    EXPECT_TRUE(lines[7].contains("free of charge") && lines[7].contains("own risk")) << lines[7].toStdString();
}

// Right and bottom anchors keep their distances to the edges; left and top ones stay put.
TEST_F(AboutBox, AnchorsFollowResizing)
{
    struct TCase {
        int dw, dh;
    };
    // Qt holds back the resize event of a hidden widget until it is shown, so the box must be up
    // before its anchors can act.
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    // The changes count from the design size, not from the previous round. With 147,170 the button
    // moves to 521,364 and the list grows to 508 by 259; 0,0 comes last to show that the design
    // layout returns exactly.
    for (const TCase c : {TCase{147, 170}, TCase{-40, -20}, TCase{0, 0}}) {
        SCOPED_TRACE(std::to_string(c.dw) + "," + std::to_string(c.dh));
        about.resize(TAboutF::DesignClientWidth + c.dw, TAboutF::DesignClientHeight + c.dh);
        QApplication::processEvents();
        ASSERT_EQ(about.size(), QSize(TAboutF::DesignClientWidth + c.dw, TAboutF::DesignClientHeight + c.dh));
        EXPECT_EQ(about.Button1->geometry(), QRect(374 + c.dw, 194 + c.dh, 75, 25));
        EXPECT_EQ(about.RichEdit1->geometry(), QRect(6, 7, 441 + c.dw, 122));
        EXPECT_EQ(about.ListView1->geometry(), QRect(6, 136, 361 + c.dw, 89 + c.dh));
    }
}

// The expected rows come from BuildVersionRows itself, so this checks that the box shows them
// unchanged; fixed row texts are checked in FillsRowsFromARecord.
TEST_F(AboutBox, ListsTheProgramsVersionRowsInTableOrder)
{
    const auto expected = BuildVersionRows(ProgramVersionRecord());
    EXPECT_EQ(HeaderLabels(about.ListView1), (QStringList{"Resource", "Value"}));
    EXPECT_EQ(ListedRows(about.ListView1), expected);
    ASSERT_GE(expected.size(), 9u); // every string of the program's record has a value
    const auto positions = EntryPositions(ListedRows(about.ListView1));
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    // With the positions in rising order the last one is the largest, so this bounds them all.
    EXPECT_LT(positions.back(), 11);
    // Each column is at least as wide as its header and its widest value.
    for (int column = 0; column < 2; ++column) {
        const QFontMetrics metrics(about.ListView1->font());
        int widest = 0;
        for (const TVersionRow& row : expected)
            widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(column == 0 ? row.resource : row.value)));
        EXPECT_GE(about.ListView1->columnWidth(column), widest) << column;
        EXPECT_GE(about.ListView1->columnWidth(column), about.ListView1->header()->sectionSizeHint(column)) << column;
    }
}

// Works on records made by hand, so the expected texts do not change with the program's own
// version data.
TEST(VersionList, FillsRowsFromARecord)
{
    TVersionRecord preRelease;
    preRelease.fixed = TFixedFileInfo{0x00020001, 0x00030004, 0x00050006, 0x00070008, 0x02};
    preRelease.translations = {{0x0409, 1252}};
    // The key is the translation pair in hexadecimal: 0409, then 1252 written as 04E4.
    TVersionStringTable table{"040904E4", {}};
    // These seven strings and the three rows from the fixed numbers make the ten rows expected
    // below. No trademarks string is given, and a missing string must leave no empty row.
    for (const char* name : {"ProductName", "CompanyName", "LegalCopyright", "FileDescription", "InternalName",
                             "OriginalFilename", "Comments"})
        table.values.emplace_back(name, std::string("the ") + name);
    preRelease.stringTables = {table};

    struct TCase {
        const char* name;
        TVersionRecord record;
        std::vector<TVersionRow> rows;
    };
    const TCase cases[] = {
        {"pre_release_without_trademarks", preRelease,
         {{"ProductName", "the ProductName"},
          {"ProductVersion", "5.6.7.8"},
          {"CompanyName", "the CompanyName"},
          {"LegalCopyright", "the LegalCopyright"},
          {"FileDescription", "the FileDescription"},
          {"FileVersion", "2.1.3.4"},
          {"InternalName", "the InternalName"},
          {"OriginalFilename", "the OriginalFilename"},
          {"BuildFlags", "Pre-Release"},
          {"Comments", "the Comments"}}},
        {"no_version_data", TVersionRecord{}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTreeWidget list;
        // A header and a row left from earlier use must go, even when the record is empty and no
        // new rows replace them.
        list.setHeaderLabels({"stale"});
        new QTreeWidgetItem(&list, {"stale row"});
        // Declared after the list, so it is destroyed first, while the list it was given still
        // exists.
        TVersionInfoResource resource;
        resource.Record = c.record;
        resource.SetListView(&list);
        EXPECT_EQ(HeaderLabels(&list), (QStringList{"Resource", "Value"}));
        EXPECT_EQ(ListedRows(&list), c.rows);
    }
}

// Escape closes the box with OK whichever control has the focus; its press alone does not.
TEST_F(AboutBox, EscapeClosesFromEveryControl)
{
    for (QWidget* control : std::initializer_list<QWidget*>{about.Button1, about.RichEdit1, about.ListView1}) {
        SCOPED_TRACE(control->objectName().toStdString());
        // Clears the Accepted left by the previous round, so the check of the result below can
        // only pass through this round's closing.
        about.setResult(-1);
        // Unlike exec, open returns at once, which lets the test send the keys itself.
        about.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
        control->setFocus();
        QTest::keyPress(control, Qt::Key_Escape);
        // A plain QDialog would already close on the press, with Rejected; this box has to wait
        // for the release.
        EXPECT_TRUE(about.isVisible());
        QTest::keyRelease(control, Qt::Key_Escape);
        EXPECT_FALSE(about.isVisible());
        EXPECT_EQ(about.result(), QDialog::Accepted);
    }
}

TEST_F(AboutBox, WheelDownOverTheCreditTextDoesNotScrollIt)
{
    about.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    about.RichEdit1->setFixedHeight(40); // taller text than box, so that it could scroll
    QApplication::processEvents();
    QScrollBar* bar = about.RichEdit1->verticalScrollBar();
    // Without room to scroll, the value would stay 0 whatever the wheel did and the check below
    // would prove nothing.
    ASSERT_GT(bar->maximum(), 0);

    bar->setValue(0);
    // The wheel is tried over the text and over its scroll bar, as either could move the text. The
    // viewport is the widget that gets wheel events inside a Qt scroll area.
    SendWheel(about.RichEdit1->viewport(), -120);
    SendWheel(bar, -120);
    EXPECT_EQ(bar->value(), 0);

    // Starts from the bottom, since a wheel turned up at the top could not move anything.
    bar->setValue(bar->maximum());
    SendWheel(about.RichEdit1->viewport(), 120); // wheel up still scrolls
    EXPECT_LT(bar->value(), bar->maximum());
    about.done(QDialog::Accepted);
}

// The box is built once: showing it again does not rebuild the list.
TEST_F(AboutBox, ListIsNotRefilledWhenShownAgain)
{
    ASSERT_GT(about.ListView1->topLevelItemCount(), 0);
    // The mark differs from the row's real value, so a refill on showing would overwrite it and be
    // noticed.
    about.ListView1->topLevelItem(0)->setText(1, "marked");
    about.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    about.done(QDialog::Accepted);
    EXPECT_EQ(about.ListView1->topLevelItem(0)->text(1), "marked");
}

// The window here starts with the fixture's aboutBox already handed in; the second test deletes
// that box first.
class AboutCommand : public MainWindowFixture {};

// "About" shows the box modally; a user's Escape ends it and the program goes on.
TEST_F(AboutCommand, AboutShowsTheBoxModally)
{
    ASSERT_EQ(window->AboutBox(), aboutBox.get());
    bool seenModal = false;
    // Runs inside the box's own event loop, once it is up.
    auto reply = [&] {
        seenModal = aboutBox->isVisible() && aboutBox->isModal() && QApplication::activeModalWidget() == aboutBox.get();
        // Sends press and release, as the box closes on the release.
        QTest::keyClick(aboutBox->ListView1, Qt::Key_Escape);
    };
    // Watches for the box's Show event, because the test itself is held up inside trigger while
    // the box is open.
    struct TOnShow : QObject {
        std::function<void()> onShow;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // The event arrives while the box is still being shown; the zero timer puts the reply
            // off until the event loop runs again.
            if (e->type() == QEvent::Show) QTimer::singleShot(0, this, [this] { onShow(); });
            return false;
        }
    } onShow;
    onShow.onShow = reply;
    aboutBox->installEventFilter(&onShow);
    // Returns after the reply has closed the box, so the checks below see the final state.
    Parts(window).About1->trigger();
    EXPECT_TRUE(seenModal);
    EXPECT_FALSE(aboutBox->isVisible());
    EXPECT_TRUE(dialogs.errors.empty());
}

// The program gives the window no box at start-up: the first About makes it, with the
// credit text, the program icon and the version rows, and a second About shows that box.
TEST_F(AboutCommand, FirstAboutMakesTheBoxWithItsData)
{
    // The window must notice that its box is gone, or the next About would use a deleted one.
    aboutBox.reset();
    ASSERT_EQ(window->AboutBox(), nullptr);
    std::vector<TAboutF*> shown;
    // No box exists yet to put an event filter on, so a timer looks for the active modal one. It
    // keeps ticking inside the box's own event loop.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<TAboutF*>(QApplication::activeModalWidget());
        // A tick can come before the box is up; the next one tries again.
        if (!box || !box->isVisible()) return;
        // Escape closes the box in this same tick, so one showing adds one entry and two calls of
        // About give two.
        shown.push_back(box);
        EXPECT_EQ(ListedRows(box->ListView1), BuildVersionRows(ProgramVersionRecord()));
        EXPECT_TRUE(box->RichEdit1->toPlainText().startsWith("Quillrun: A simple editor"));
        EXPECT_FALSE(box->windowIcon().isNull());
        QTest::keyClick(box->ListView1, Qt::Key_Escape);
    });
    closer.start(10);
    Parts(window).About1->trigger();
    Parts(window).About1->trigger();
    closer.stop();
    ASSERT_EQ(shown.size(), 2u);
    // The same address both times means that the second About made no new box.
    EXPECT_EQ(shown[0], shown[1]);
    EXPECT_EQ(window->AboutBox(), shown[0]);
    EXPECT_TRUE(dialogs.errors.empty());
}

} // namespace
