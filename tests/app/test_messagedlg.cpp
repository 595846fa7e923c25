/*
 * Tests the modal box that ShowMessageDlg opens: its caption, the button captions taken from the
 * language table, which button is default and focused, the result each way of closing gives,
 * wrapping of long text, and whether an icon label is present. WithMessageBox queues a zero-delay
 * timer before it calls ShowMessageDlg, so the action runs once the box is the active modal
 * widget. Buttons sorts the push buttons by x, so index 0 is always the leftmost. Each test gets a
 * fresh TLanguage from the fixture and may replace it before it shows a box.
 */
#include "TempHome.h"
#include "app/MessageDlg.h"
#include "support/Language.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs AAction on the message box once it is shown, then returns the result
// of ShowMessageDlg.
int WithMessageBox(const std::function<void(QDialog *)> &AAction, TMsgDlgButtons AButtons,
                   int ADefault, const QString &AText = QStringLiteral("text"),
                   TMsgDlgType AType = TMsgDlgType::mtCustom)
{
    // Set only inside the timer callback and checked after ShowMessageDlg returns, so a box that
    // never became the active modal widget fails the test instead of passing without its checks.
    bool ran = false;
    // A zero-delay timer cannot fire until an event loop runs, so the action sees the box that
    // ShowMessageDlg is showing; the captures by reference stay valid because this frame is still
    // live while ShowMessageDlg runs.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        EXPECT_NE(dialog, nullptr);
        // Without a dialog the action is skipped and ran stays false, so the check after the call
        // fails too.
        if (!dialog)
            return;
        // Waiting for exposure lets geometry, focus and painting settle before the action inspects
        // them or sends keys.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        ran = true;
        AAction(dialog);
    });
    const int result = ShowMessageDlg(MessageCaption(), AText, AType, AButtons, ADefault, 0);
    EXPECT_TRUE(ran);
    return result;
}

// Sorting by x gives on-screen order, whatever order the children were created in: with mbYes |
// mbNo, index 0 is Yes and index 1 is No.
QList<QPushButton *> Buttons(QDialog *ADialog)
{
    QList<QPushButton *> buttons = ADialog->findChildren<QPushButton *>();
    std::sort(buttons.begin(), buttons.end(),
              [](QPushButton *a, QPushButton *b) { return a->x() < b->x(); });
    return buttons;
}

QStringList Captions(QDialog *ADialog)
{
    QStringList captions;
    for (QPushButton *b : Buttons(ADialog))
        captions << b->text();
    return captions;
}

class MessageBox : public ::testing::Test
{
protected:
    // The fixture never writes none.ini, so the captions the tests expect are the ones TLanguage
    // gives when its file is absent.
    void SetUp() override { Language = std::make_unique<TLanguage>(FHome.file("none.ini")); }
    // Language is not a fixture member, so it is reset here to keep one test's table from reaching
    // the next.
    void TearDown() override { Language.reset(); }
    TempHome FHome;
};

TEST_F(MessageBox, ExitQuestionShowsYesNoWithNoAsDefault)
{
    const int result = WithMessageBox(
        [](QDialog *d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("오빌렌"));
            EXPECT_EQ(Captions(d), (QStringList{QStringLiteral("예"), QStringLiteral("아니오")}));
            QPushButton *no = Buttons(d).at(1);
            // Both the default flag and the focus are checked, because in a QDialog a focused
            // auto-default button takes Enter ahead of the default one.
            EXPECT_TRUE(no->isDefault());
            EXPECT_FALSE(Buttons(d).at(0)->isDefault());
            EXPECT_TRUE(no->hasFocus());
            // Enter presses the default button, not the dangerous one.
            QTest::keyClick(d, Qt::Key_Return);
        },
        mbYes | mbNo, mrNo, Language->Msg.q_Exit);
    EXPECT_EQ(result, mrNo);
}

TEST_F(MessageBox, EachWayOfClosingGivesItsResult)
{
    struct Case
    {
        const char *What;
        TMsgDlgButtons Buttons;
        // Passed as ADefault; the Escape case sets mrYes here to show that Escape gives No
        // whichever button is the default.
        int DefaultResult;
        std::function<void(QDialog *)> Action;
        int Expected;
    } cases[] = {
        {"click Yes", mbYes | mbNo, mrNo,
         [](QDialog *d) { QTest::mouseClick(Buttons(d).at(0), Qt::LeftButton); }, mrYes},
        {"click No", mbYes | mbNo, mrNo,
         [](QDialog *d) { QTest::mouseClick(Buttons(d).at(1), Qt::LeftButton); }, mrNo},
        {"Escape presses No", mbYes | mbNo, mrYes,
         [](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }, mrNo},
        {"close control", mbYes | mbNo, mrNo, [](QDialog *d) { d->close(); }, mrClose},
        {"click OK", mbOK, mrOk,
         [](QDialog *d) { QTest::mouseClick(Buttons(d).at(0), Qt::LeftButton); }, mrOk},
        {"Escape presses OK", mbOK, mrOk, [](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); },
         mrOk},
        {"Enter on OK", mbOK, mrOk, [](QDialog *d) { QTest::keyClick(d, Qt::Key_Enter); }, mrOk},
        {"OK closed by its control", mbOK, mrOk, [](QDialog *d) { d->close(); }, mrClose},
    };
    // One fresh box per case; SCOPED_TRACE labels any failure with the case's What text.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(WithMessageBox(c.Action, c.Buttons, c.DefaultResult), c.Expected);
    }
}

TEST_F(MessageBox, OkBoxUsesTheLanguageTableAndWrapsLongTexts)
{
    // Only Ok and Yes in [COMMON] are overridden; an OK-only box then shows the single caption
    // Close.
    writeFile(FHome.file("language.ini"), "[COMMON]\nOk=Close\nYes=Sure\n");
    Language = std::make_unique<TLanguage>(FHome.file("language.ini"));
    // 400 repetitions give a 2000-character paragraph that does break at blanks, so it has to wrap
    // inside the box.
    const QString longText = QString("word ").repeated(400);
    WithMessageBox(
        [&](QDialog *d) {
            EXPECT_EQ(Captions(d), QStringList{"Close"});
            EXPECT_TRUE(Buttons(d).at(0)->isDefault());
            auto *label = d->findChild<QLabel *>("Message");
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(label->wordWrap());
            EXPECT_EQ(label->text(), longText);
            // The custom kind shows no icon: the only label is the text.
            EXPECT_EQ(d->findChildren<QLabel *>().size(), 1);
            // The width bound shows that the text wraps instead of stretching the dialog.
            EXPECT_LT(d->width(), 800);
            d->close();
        },
        mbOK, mrOk, longText);
}

TEST_F(MessageBox, AWordWiderThanTheBoxIsWrappedAnywhere)
{
    // A saved message with a path whose folder name offers no place to break
    // a line (no blank, no slash): one "word" far wider than the box.
    const QString path = QDir::homePath() + "/" +
                         QString("Mathematics_Grade3_Fractions_").repeated(12) +
                         "/2026_12_10_08_15.jpg";
    // The message takes the first line and the path the second, so the label needs at least one
    // line more than the path alone.
    const QString text = Language->Msg.m_Saved + "\n" + path;
    WithMessageBox(
        [&](QDialog *d) {
            auto *label = d->findChild<QLabel *>("Message");
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), text);
            EXPECT_LT(d->width(), 800);
            const QFontMetrics metrics(label->font());
            // The path alone needs this many full lines of the label's width.
            const int pathLines = metrics.horizontalAdvance(path) / label->width() + 1;
            // At least five lines proves the path is far wider than the label, not something that
            // fits on a line or two.
            EXPECT_GE(pathLines, 5);
            EXPECT_GE(label->height(), (1 + pathLines) * metrics.lineSpacing());

            // Ink reaches the last of those lines, and no line is cut at the
            // right edge: the last column stays clear.
            const QImage image = label->grab().toImage();
            int lastInkRow = -1;
            bool inkAtRightEdge = false;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 128) {
                        lastInkRow = y;
                        inkAtRightEdge = inkAtRightEdge || x >= image.width() - 1;
                    }
            // The top of line pathLines + 1 (the last of the message and path lines) is pathLines
            // times the line spacing, so ink from there on proves the wrapped path was drawn to
            // its end.
            EXPECT_GE(lastInkRow, pathLines * metrics.lineSpacing());
            EXPECT_FALSE(inkAtRightEdge);
            d->close();
        },
        mbOK, mrOk, text);
}

TEST_F(MessageBox, OtherKindsShowAnIcon)
{
    WithMessageBox(
        [](QDialog *d) {
            // A warning box has two labels, icon and text, against the single label of the custom
            // kind.
            EXPECT_EQ(d->findChildren<QLabel *>().size(), 2);
            d->close();
        },
        mbOK, mrOk, "warning", TMsgDlgType::mtWarning);
}

} // namespace
