// SPDX-License-Identifier: GPL-3.0-or-later
// Every window as a screen reader hears it, in each shipped language: each
// control the keyboard can reach says what it is, and each label that
// captions a field is bound to it.

#include "history/history_store.h"
#include "settings/ini_file.h"
#include "shell_fixture.h"
#include "support/temp_home.h"
#include "ui/about_form.h"
#include "ui/bright_forms.h"
#include "ui/formerror.h"
#include "ui/history_form.h"
#include "ui/item_editor_panel.h"
#include "ui/outcome_words.h"
#include "ui/setform.h"
#include "ui/shell_windows.h"
#include "ui/widgets/week_chart.h"
#include "ui/window_registry.h"
#include "ui_formerror.h"
#include "ui_new_bright.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <cmath>
#include <iostream>

using namespace lc;

namespace {

const char* const kLanguages[] = {"FRANCAIS", "ENGLISH", "NEDERLANDS", "ITALIANO"};

// Shown when its window is: hidden only as a page of a stacked widget (the
// editor's pages, which the kind buttons turn) or not at all.
bool shownWithWindow(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w; p && p != window; p = p->parentWidget())
        if (p->isHidden() && !qobject_cast<const QStackedWidget*>(p->parentWidget()))
            return false;
    return true;
}

QList<QWidget*> focusableControls(QWidget* window) {
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window && w->focusPolicy() != Qt::NoFocus && !w->focusProxy() &&
            shownWithWindow(w, window) && !w->objectName().startsWith(QLatin1String("qt_")))
            out << w;
    return out;
}

QString accessibleName(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name).trimmed() : QString();
}

// Whether a screen reader says `label` with `field`: in its name, or as the
// label it is related to (a choice box's name is its value).
bool heardWith(QWidget* field, QLabel* label, const QString& words) {
    if (accessibleName(field).contains(words, Qt::CaseInsensitive))
        return true;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
    for (const auto& [other, relation] : iface->relations(QAccessible::Label))
        if (other->object() == label)
            return true;
    return false;
}

bool isField(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w);
}

// The field a label captions, judged by where both stand on the screen:
// the nearest field starting just right of the label on its row, or just
// below it (a tall list beside a short label is not its field). Labels
// of punctuation alone (":" between hours and minutes)
// caption nothing.
QWidget* captionedField(QLabel* label, const QList<QWidget*>& fields) {
    if (!label->text().contains(QRegularExpression(QStringLiteral("\\w"))) || !label->pixmap().isNull() ||
        label->height() > 5 * label->fontMetrics().height() / 2)
        return nullptr;  // a picture, or a paragraph that explains
    const QRect l(label->mapTo(label->window(), QPoint(0, 0)), label->size());
    QWidget* best = nullptr;
    int bestGap = 1 << 30;
    for (QWidget* f : fields) {
        const QRect r(f->mapTo(f->window(), QPoint(0, 0)), f->size());
        const int rowOverlap = std::min(l.bottom(), r.bottom()) - std::max(l.top(), r.top());
        const int columnOverlap = std::min(l.right(), r.right()) - std::max(l.left(), r.left());
        int gap = 1 << 30;
        const int fieldMiddle = r.center().y();
        if (rowOverlap >= std::min(l.height(), r.height()) / 2 && fieldMiddle >= l.top() &&
            fieldMiddle <= l.bottom() && r.left() >= l.right() - 2 && r.left() - l.right() <= 24)
            gap = r.left() - l.right();
        else if (columnOverlap >= std::min(l.width(), r.width()) / 2 && r.top() >= l.bottom() - 2 &&
                 r.top() - l.bottom() <= 8)
            gap = r.top() - l.bottom();
        if (gap < bestGap) {
            bestGap = gap;
            best = f;
        }
    }
    return best;
}

struct WindowFaults {
    QStringList unnamed;
    QStringList unbound;
};

WindowFaults faultsOf(QWidget* window) {
    WindowFaults out;
    const QList<QWidget*> controls = focusableControls(window);
    QList<QWidget*> fields;
    for (QWidget* w : controls) {
        if (qEnvironmentVariableIsSet("A11Y_DUMP"))
            std::cout
                << "  " << w->objectName().toStdString() << " = \"" << accessibleName(w).toStdString()
                << "\" / "
                << QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description).toStdString()
                << '\n';
        if (accessibleName(w).isEmpty())
            out.unnamed << w->objectName() + u'(' + QString::fromLatin1(w->metaObject()->className()) + u')';
        if (isField(w))
            fields << w;
    }
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->window() != window || !shownWithWindow(label, window))
            continue;
        QWidget* field = captionedField(label, fields);
        // Bound, and heard: the field's name says the label's words.
        const QString words = label->text().remove(u'&').remove(u':').simplified();
        if (field && (label->buddy() != field || !heardWith(field, label, words)))
            out.unbound << label->objectName() + QStringLiteral(" \"") + label->text() +
                               QStringLiteral("\" -> ") + field->objectName() + QStringLiteral(" \"") +
                               accessibleName(field) + u'"';
    }
    return out;
}

}  // namespace

// Every window in every language: each focusable control has a name, and
// every label that captions a field is its buddy.
TEST(Accessibility, EveryFocusableControlHasANameAndLabelsAreBound) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        test::VirtualHome demo({"LD010-0006", "LD010-0007"}, QString::fromLatin1(language));
        test::Shell s(demo.home);
        // The about box shows a prepared panel per language, outside the
        // translated windows.
        QList<QWidget*> windows = WindowRegistry::windows();
        windows << s.main()->windows().about;
        for (QWidget* window : windows) {
            SCOPED_TRACE(window->objectName().toStdString());
            window->show();
            QApplication::processEvents();
            const WindowFaults faults = faultsOf(window);
            std::cout << language << ' ' << window->objectName().toStdString() << ": "
                      << focusableControls(window).size() << " focusable, " << faults.unnamed.size()
                      << " without a name, " << faults.unbound.size() << " labels not bound\n";
            EXPECT_TRUE(faults.unnamed.isEmpty())
                << "without a name: " << faults.unnamed.join(u' ').toStdString();
            EXPECT_TRUE(faults.unbound.isEmpty())
                << "labels not bound: " << faults.unbound.join(u"; ").toStdString();
            window->hide();
        }
    }
}

namespace {

// WCAG 2's contrast ratio, worked out here from its definition: relative
// luminance of sRGB channels linearised, (lighter + 0.05) / (darker + 0.05).
double luminance(const QColor& c) {
    auto linear = [](int channel) {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

// The formula against figures published with the guidelines' examples.
TEST(Contrast, FormulaGivesTheKnownRatios) {
    const struct {
        QColor fg;
        double ratio;
    } cases[] = {{Qt::black, 21.0},
                 {QColor(0xFF, 0, 0), 4.0},
                 {QColor(0x76, 0x76, 0x76), 4.54},
                 {QColor(0x77, 0x77, 0x77), 4.48},
                 {Qt::white, 1.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(contrast(c.fg, Qt::white), c.ratio, 0.01) << c.fg.name().toStdString();
}

// Every colour that says how something went reads at AA (4.5:1) on the
// windows' white, as the windows paint it.
TEST(Contrast, EveryStatusColourMeetsAa) {
    for (const auto& [name, colour] :
         {std::pair{"done", kDoneColour}, std::pair{"failed", kFailedColour},
          std::pair{"unknown", kUnknownColour}, std::pair{"chosen kind", kChosenText}})
        EXPECT_GE(contrast(colour, Qt::white), 4.5) << name << ' ' << colour.name().toStdString();

    test::VirtualHome demo({"LD010-0006"}, QStringLiteral("ENGLISH"));
    test::Shell s(demo.home);
    Tformerror* communication = s.main()->windows().communication;
    for (const StatusColour status : {StatusColour::Green, StatusColour::Red}) {
        communication->showStatus(QStringLiteral("status"), status);
        QLabel* line = communication->findChild<QLabel*>(QStringLiteral("Label1"));
        const QColor ink = line->palette().color(QPalette::WindowText);
        const QColor paper = communication->palette().color(QPalette::Window);
        EXPECT_GE(contrast(ink, paper), 4.5)
            << ink.name().toStdString() << " on " << paper.name().toStdString();
    }
}

// A name the language file gives goes back into the translator's template.
TEST(Accessibility, TheTemplateHoldsTheNamesOfTheLanguageFile) {
    test::VirtualHome demo({"LD010-0006"}, QStringLiteral("ENGLISH"));
    test::Shell s(demo.home);
    ASSERT_TRUE(s.main()->language().dumpTemplate());
    const IniFile dump(demo.home.file("example.ini"));
    EXPECT_EQ(dump.readString(u"Translations", u"tpform.lst2.Name", {}), "Effect");
    EXPECT_EQ(dump.readString(u"Translations", u"frmHistory.DBGrid1.Name", {}), "Past sends");
}

namespace {

QString stopNames(const QList<QWidget*>& walked) {
    QStringList out;
    for (QWidget* w : walked)
        out << w->objectName();
    return out.join(u' ');
}

// Tab stops in reading order: each one's top is not above the one before
// (controls of one row may stand a few pixels apart).
void expectReadingOrder(const QList<QWidget*>& walked) {
    for (qsizetype i = 1; i < walked.size(); ++i) {
        const int before = walked[i - 1]->mapTo(walked[i - 1]->window(), QPoint(0, 0)).y();
        const int now = walked[i]->mapTo(walked[i]->window(), QPoint(0, 0)).y();
        EXPECT_GE(now, before - 6) << walked[i]->objectName().toStdString() << " comes after "
                                   << walked[i - 1]->objectName().toStdString() << " but stands above it";
    }
}

}  // namespace

// Tab follows the screen: the main window's three columns one after the
// other, each from the top; a dialog from its first control; a table
// takes one Tab, not one per cell.
TEST(Accessibility, TabFollowsTheScreen) {
    test::VirtualHome demo({"LD010-0006"}, QStringLiteral("FRANCAIS"));
    {
        HistoryStore store(demo.home.file("history.db"));
        for (int i = 0; i < 2; ++i)
            ASSERT_GT(store.newRecord(4, "Programme normal", QDateTime::currentDateTime()), 0);
    }
    test::Shell s(demo.home);
    QApplication::setActiveWindow(s.main());
    s.ui()->btn11->click();  // START: a text item, added to the program
    QTest::keyClicks(s.ui()->Memo2, "Garde");
    s.ui()->OK->click();
    s.ui()->btn11->setFocus(Qt::TabFocusReason);
    const QList<QWidget*> walked = test::tabWalk(s.main(), 80);
    std::cout << "main window: " << stopNames(walked).toStdString() << '\n';
    QStringList columns;
    for (QWidget* w : walked) {
        QWidget* area = w;
        while (area && !area->objectName().startsWith(QLatin1String("Area_")))
            area = area->parentWidget();
        ASSERT_TRUE(area) << w->objectName().toStdString();
        if (columns.isEmpty() || columns.back() != area->objectName())
            columns << area->objectName();
    }
    EXPECT_EQ(columns, QStringList({"Area_A", "Area_B", "Area_C"})) << stopNames(walked).toStdString();
    for (const QString& column : columns) {
        QList<QWidget*> inColumn;
        for (QWidget* w : walked)
            if (s.main()->findChild<QWidget*>(column)->isAncestorOf(w))
                inColumn << w;
        expectReadingOrder(inColumn);
    }
    EXPECT_TRUE(walked.contains(s.ui()->listview2) && walked.contains(s.ui()->button6));

    // The Port dialog starts at its top and reads down.
    QDialog* port = s.main()->windows().port;
    port->show();
    QApplication::setActiveWindow(port);
    ASSERT_TRUE(QTest::qWaitForWindowActive(port));
    if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != port)
        QTest::keyClick(port, Qt::Key_Tab);  // the first stop
    const QList<QWidget*> portWalk = test::tabWalk(port, 40);
    std::cout << "Port dialog: " << stopNames(portWalk).toStdString() << '\n';
    ASSERT_GE(portWalk.size(), 5);
    EXPECT_EQ(portWalk.front()->objectName(), "cbbPort");
    expectReadingOrder(portWalk);
    test::shot(port, "a11y-port");
    port->hide();

    // The history: its table is one stop.
    QDialog* history = s.main()->windows().history;
    history->show();
    QApplication::setActiveWindow(history);
    QApplication::processEvents();
    auto* grid = history->findChild<QAbstractItemView*>(QStringLiteral("DBGrid1"));
    ASSERT_EQ(grid->model()->rowCount(), 2);
    grid->setFocus(Qt::TabFocusReason);
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), history->findChild<QWidget*>(QStringLiteral("btnRestore")))
        << "one Tab leaves the table";
    grid->setFocus(Qt::TabFocusReason);
    const QList<QWidget*> historyWalk = test::tabWalk(history, 20);
    std::cout << "history: " << stopNames(historyWalk).toStdString() << '\n';
    EXPECT_EQ(stopNames(historyWalk), "DBGrid1 btnRestore btnDelete");
    history->hide();
}

// Enter presses the dialog's OK wherever the focus is, and the focused
// button where a window has no OK: GUIDE from the keyboard asks its question,
// and Enter answers it with the focused choice.
TEST(Accessibility, EnterPressesTheDefaultOrTheFocusedButton) {
    test::VirtualHome demo({"LD010-0006"}, QStringLiteral("ENGLISH"));
    test::Shell s(demo.home);
    QStringList asked;
    test::Autopilot pilot(
        {{"frmAskOpen", [&](QWidget* w) {
              // The question takes the focus when it comes up.
              const bool focused = QTest::qWaitFor(
                  [&] {
                      const QWidget* f = QApplication::focusWidget();
                      return f && f->window() == w;
                  },
                  2000);
              asked << (focused ? QApplication::focusWidget()->objectName() : "no focus");
              QTest::keyClick(focused ? QApplication::focusWidget() : w,
                              focused ? Qt::Key_Return : Qt::Key_Escape);
              asked << (QTest::qWaitFor([&] { return !w->isVisible(); }, 2000) ? "answered" : "still open");
          }}});
    QString openedFrom;
    s.main()->prompts().chooseOpenFile = [&](const QString& folder) {
        openedFrom = folder;
        return QString();
    };
    QApplication::setActiveWindow(s.main());
    s.ui()->btn13->setFocus(Qt::TabFocusReason);
    QTest::keyClick(s.ui()->btn13, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked.size() == 2; }, 3000));
    EXPECT_EQ(asked.value(1), "answered") << asked.join(u' ').toStdString();
    EXPECT_TRUE(openedFrom.contains("Data1"))
        << "the normal program is asked for: " << openedFrom.toStdString();

    // In the history (no OK), Enter on the table sends nothing; on a
    // focused button it presses that button.
    QDialog* history = s.main()->windows().history;
    history->show();
    QApplication::setActiveWindow(history);
    auto* grid = history->findChild<QWidget*>(QStringLiteral("DBGrid1"));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(history->isVisible());
    auto* erase = history->findChild<QPushButton*>(QStringLiteral("btnDelete"));
    bool pressed = false;
    QObject::disconnect(erase, &QPushButton::clicked, nullptr, nullptr);
    QObject::connect(erase, &QPushButton::clicked, [&] { pressed = true; });
    erase->setFocus();
    QTest::keyClick(erase, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pressed; }, 1000));
}

// How a send went is said without a look at the window: the focus leaves
// the Stop that went grey for OK, whose description is the outcome (the
// status line is also sent to screen readers as an alert, which the
// offscreen platform cannot show).
TEST(Accessibility, TheOutcomeOfASendIsAnnounced) {
    test::VirtualHome demo({"LD010-0006", "LD010-0007"}, QStringLiteral("FRANCAIS"));
    test::Shell s(demo.home);
    Tformerror* communication = s.main()->windows().communication;

    for (const StepResult last : {StepResult::Accepted, StepResult::NotAnswered}) {
        SCOPED_TRACE(resultCode(last).toStdString());
        communication->allowClose(false);
        communication->show();
        QApplication::setActiveWindow(communication);
        communication->startOperation({"LD010-0006", "LD010-0007"});
        communication->form()->btnStop->setFocus();
        StepOutcome step;
        step.kind = StepKind::Clock;
        step.serial = "LD010-0006";
        step.result = StepResult::Accepted;
        communication->showStep(step);
        step.serial = "LD010-0007";
        step.result = last;
        communication->showStep(step);
        communication->operationFinished();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        EXPECT_EQ(focus, communication->form()->Button1);
        EXPECT_TRUE(focus->isEnabled());
        const QString said = QAccessible::queryAccessibleInterface(focus)->text(QAccessible::Description);
        EXPECT_EQ(said, communication->statusText());
        EXPECT_EQ(said.contains("LD010-0007"), last != StepResult::Accepted) << said.toStdString();
        test::shot(communication, "a11y-outcome-" + resultCode(last));
        communication->close();
    }
}

// The pictures say what they show: the week chart its days and hours, the
// simulated cross the item it plays and its text.
TEST(Accessibility, PicturesAreDescribedInWords) {
    WeekChart chart;
    chart.setDayNames({"Lun", "Mar", "Mer", "Jeu", "Ven", "Sam", "Dim"});
    chart.setClosedWord("fermé");
    EXPECT_EQ(chart.accessibleDescription(), "") << "nothing known, nothing said";
    std::array<std::vector<WeekChart::Period>, 7> week;
    week[0] = {{9 * 60, 12 * 60}, {14 * 60, 18 * 60 + 30}};
    for (size_t d = 1; d < 6; ++d)
        week[d] = {{8 * 60, 24 * 60}};
    chart.setWeek(week, true);
    EXPECT_EQ(chart.accessibleDescription(),
              "Lun 09:00–12:00, 14:00–18:30; Mar 08:00–24:00; Mer 08:00–24:00; Jeu 08:00–24:00; "
              "Ven 08:00–24:00; Sam 08:00–24:00; Dim fermé");

    test::VirtualHome demo({"LD010-0006"}, QStringLiteral("FRANCAIS"));
    test::Shell s(demo.home);
    s.ui()->btn11->click();
    QTest::keyClicks(s.ui()->Memo2, "Garde");
    s.ui()->OK->click();
    QApplication::processEvents();
    for (QWidget* picture :
         {static_cast<QWidget*>(s.ui()->Image11), static_cast<QWidget*>(s.ui()->ShockwaveFlash1)}) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(picture);
        EXPECT_EQ(iface->text(QAccessible::Name), "Croix simulée");
        EXPECT_EQ(iface->text(QAccessible::Description), "1/1: Garde");
    }
    test::shot(s.main(), "a11y-main");  // the chosen kind pressed in
    TfrmNewBright* quick = s.shell.newBright();
    quick->show();
    quick->choose(2);
    EXPECT_TRUE(quick->form()->btn9->isChecked());
    EXPECT_FALSE(quick->form()->btn7->isChecked());
    test::shot(quick, "a11y-brightness");
}
