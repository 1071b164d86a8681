// SPDX-License-Identifier: GPL-3.0-or-later
// Every window as a screen reader hears it, in each shipped language: each
// control the keyboard can reach says what it is, and each label that
// captions a field is bound to it.

#include "shell_fixture.h"
#include "support/temp_home.h"
#include "settings/ini_file.h"
#include "ui/about_form.h"
#include "ui/formerror.h"
#include "ui/item_editor_panel.h"
#include "ui/outcome_words.h"
#include "ui/shell_windows.h"
#include "ui/window_registry.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextEdit>
#include <gtest/gtest.h>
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
        if (rowOverlap >= std::min(l.height(), r.height()) / 2 && fieldMiddle >= l.top() && fieldMiddle <= l.bottom() &&
            r.left() >= l.right() - 2 && r.left() - l.right() <= 24)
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
            std::cout << "  " << w->objectName().toStdString() << " = \"" << accessibleName(w).toStdString() << "\" / "
                      << QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description).toStdString() << '\n';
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
            out.unbound << label->objectName() + QStringLiteral(" \"") + label->text() + QStringLiteral("\" -> ") +
                               field->objectName() + QStringLiteral(" \"") + accessibleName(field) + u'"';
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
            EXPECT_TRUE(faults.unnamed.isEmpty()) << "without a name: " << faults.unnamed.join(u' ').toStdString();
            EXPECT_TRUE(faults.unbound.isEmpty()) << "labels not bound: " << faults.unbound.join(u"; ").toStdString();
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
    } cases[] = {{Qt::black, 21.0}, {QColor(0xFF, 0, 0), 4.0}, {QColor(0x76, 0x76, 0x76), 4.54},
                 {QColor(0x77, 0x77, 0x77), 4.48}, {Qt::white, 1.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(contrast(c.fg, Qt::white), c.ratio, 0.01) << c.fg.name().toStdString();
}

// Every colour that says how something went reads at AA (4.5:1) on the
// windows' white, as the windows paint it.
TEST(Contrast, EveryStatusColourMeetsAa) {
    for (const auto& [name, colour] : {std::pair{"done", kDoneColour}, std::pair{"failed", kFailedColour},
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
        EXPECT_GE(contrast(ink, paper), 4.5) << ink.name().toStdString() << " on " << paper.name().toStdString();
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
