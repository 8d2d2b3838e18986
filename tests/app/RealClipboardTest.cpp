// The Paste action follows another program's clipboard on a real X server: xclip takes the
// clipboard with text, then with a picture only, and the next key in the code editor shows
// each change, while nothing before that key does.
#include "support/RealXWindowFixture.h"
#include "support/MainWindowParts.h"

#include <QAction>
#include <QClipboard>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>

#include <functional>

namespace {

class RealClipboard : public RealXWindowFixture {
protected:
    void TearDown() override
    {
        StopOwner();
        RealXWindowFixture::TearDown();
    }

    void StopOwner()
    {
        if (FOwner.state() == QProcess::NotRunning) return;
        FOwner.kill();
        FOwner.waitForFinished();
    }

    // xclip holds the clipboard with the given content until another owner takes it; true once
    // this program reads it there (in the form the check looks for).
    bool TakeClipboard(const QString& target, const QByteArray& content, const std::function<bool(const QMimeData&)>& seen)
    {
        StopOwner();
        FOwner.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                               QStringLiteral("-t"), target, QStringLiteral("-i")});
        if (!FOwner.waitForStarted()) return false;
        FOwner.write(content);
        FOwner.closeWriteChannel();
        return QTest::qWaitFor([&] {
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            return data && seen(*data);
        }, 5000);
    }

    bool PasteEnabled() const { return Parts(window).EditPaste1->isEnabled(); }
    // Presses a key that moves the caret and waits until the editor has acted on it.
    bool MoveCaret(const std::string& key)
    {
        const long before = Parts(window).edCode->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        return TRealX::Keys({key}) && QTest::qWaitFor([&] {
            return Parts(window).edCode->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS) != before;
        }, 5000);
    }

    QProcess FOwner;
};

TEST_F(RealClipboard, AnotherProgramsClipboardIsSeenAtTheNextKeyInTheEditor)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) GTEST_SKIP() << "xclip is not installed";
    Parts(window).edCode->SetFileBytes("abc\r\n");
    Parts(window).edCode->setFocus();
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(MoveCaret("Right"));
    ASSERT_FALSE(PasteEnabled());

    ASSERT_TRUE(TakeClipboard(QStringLiteral("UTF8_STRING"), "from another program",
                              [](const QMimeData& data) { return data.text() == QStringLiteral("from another program"); }));
    QTest::qWait(100);
    EXPECT_FALSE(PasteEnabled()); // not before the next key
    ASSERT_TRUE(MoveCaret("Right"));
    EXPECT_TRUE(PasteEnabled());

    // A picture without text: Paste goes off again at the next key.
    ASSERT_TRUE(TakeClipboard(QStringLiteral("image/png"), QByteArray("\x89PNG\r\n\x1a\n", 8),
                              [](const QMimeData& data) { return data.hasFormat(QStringLiteral("image/png")); }));
    ASSERT_TRUE(MoveCaret("Left"));
    EXPECT_FALSE(PasteEnabled());

    // This program's own copy is seen the same way.
    Parts(window).edCode->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0UL, 2L);
    ASSERT_TRUE(TRealX::Keys({"ctrl+c"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text() == QStringLiteral("ab"); }, 5000))
        << QGuiApplication::clipboard()->text().toStdString() << " copy enabled: " << Parts(window).EditCopy1->isEnabled();
    ASSERT_TRUE(MoveCaret("End"));
    EXPECT_TRUE(PasteEnabled());
    EXPECT_EQ(Parts(window).edCode->Text(), "abc"); // no key changed the text
}

} // namespace
